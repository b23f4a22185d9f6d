// The program settings file (Tessary.xml): parsed, written back and parsed
// again. What the program writes must read back as the same settings.

#include "fuzz_support.h"
#include "workspace/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessary;
  const ProgramSettings settings = parse_settings(fuzz::as_text(data, size));
  const std::string written = serialize_settings(settings);
  if (parse_settings(written) != settings) fuzz::fail("settings changed on the way through the file");
  return 0;
}
