// tessary-cli dump: the listing of a device image file, which may be any file
// a user points it at (a damaged download, an image of an older version).

#include <vector>

#include "fuzz_support.h"
#include "image/image_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessary;
  const ImageListing listing = describe_image(std::vector<std::uint8_t>(data, data + size));
  if (!listing.ok && listing.text.empty()) fuzz::fail("a refused image gave no reason");
  if (!listing.ok && !listing.problems.empty()) fuzz::fail("a refused image was also called damaged");
  return 0;
}
