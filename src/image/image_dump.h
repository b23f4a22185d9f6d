#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessary {

// A readable listing of a device image (bank.bin or bank_K.bin): its kind, the
// records of every section or table with their fields decoded, the counts and
// settings, and for the Ethernet image whether the stored checksum is right.
// Fails (ok false) for bytes that are neither image kind.
struct ImageListing {
  bool ok = false;
  std::string text;  // the listing, or why the bytes are not an image
};
ImageListing describe_image(const std::vector<std::uint8_t>& image);

}  // namespace tessary
