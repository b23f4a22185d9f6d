#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessary {

// A readable listing of a device image (bank.bin or bank_K.bin): its kind, the
// records of every section or table with their fields decoded, the counts and
// settings, and for the Ethernet image whether the stored checksum is right.
// Fails (ok false) for bytes that are neither image kind. An image that can be
// listed but is damaged (a wrong checksum, a header or count the format cannot
// hold) is listed, and problems says what is wrong.
struct ImageListing {
  bool ok = false;
  std::string text;                   // the listing, or why the bytes are not an image
  std::vector<std::string> problems;  // damage found in a listed image
};
ImageListing describe_image(const std::vector<std::uint8_t>& image);

// No image is larger than the Ethernet image, and a serial image is at most
// 65535 bytes: a file of any other size is refused before it is read.
inline constexpr std::size_t kLargestImageSize = 79872;
bool is_possible_image_size(std::uintmax_t size);
// Why bytes of that size (or the bytes looked at) are no image.
std::string not_an_image(std::uintmax_t size);

}  // namespace tessary
