// SDOClient.xml as the SDO client editor opens, checks and saves it.

#include "editors/sdo_client.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessary;
  SdoClientEditor editor(fuzz::texts());
  const std::string_view input = fuzz::as_text(data, size);
  // A container input ("@@7" SDOClient.xml) may also say that there is no file.
  editor.open(fuzz::is_container(input) ? fuzz::split_configuration(input).files[7] : std::string(input));
  // Only a file that passes the checks of OK is ever written.
  if (editor.check()) return 0;
  const std::string saved = editor.file_text();
  editor.open(saved);
  if (editor.check()) fuzz::fail("a saved SDOClient.xml fails the checks that passed before");
  if (editor.file_text() != saved) fuzz::fail("a saved SDOClient.xml does not open to the same lines");
  return 0;
}
