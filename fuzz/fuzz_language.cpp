// The language file loader: any bytes, in any of the recognised encodings, on
// top of the English texts.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessary;
  const std::string_view bytes = fuzz::as_text(data, size);
  TextTable table;
  table.apply_language_bytes(bytes);
  // Applying the same file twice gives the same texts.
  TextTable again = table;
  again.apply_language_bytes(bytes);
  for (int i = 0; i < TextTable::kSize; ++i) {
    if (again.at(i) != table.at(i)) fuzz::fail("applying a language file twice changed a text");
  }
  (void)decode_language_bytes(bytes);
  return 0;
}
