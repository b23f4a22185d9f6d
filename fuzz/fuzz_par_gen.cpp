// ParGen.xml as the communication settings editor loads, checks and saves it,
// and as the readers with rules of their own (image builder) see its elements.

#include "editors/communication_settings.h"
#include "fuzz_support.h"
#include "model/par_gen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessary;
  const std::string_view bytes = fuzz::as_text(data, size);
  const GeneralParameters parsed = parse_par_gen(bytes);
  const GeneralParameters shown = parameters_for_editing(parsed);
  (void)check_communication_settings(shown);
  for (int type : {0, 1, shown.device_type}) {
    (void)communication_layout(type, {true, false, true, true});
  }
  // What the dialog saves reads back as what it showed.
  const std::string saved = serialize_par_gen(shown);
  if (parse_par_gen(saved) != shown) fuzz::fail("ParGen.xml changed on the way through the file");

  if (const auto elements = ParGenElements::parse(bytes)) {
    (void)elements->text("Device_Type");
    (void)elements->text("TimeOut_Data");
  }
  return 0;
}
