// TCobDef.xml as the transmit frame editor opens, checks and saves it, on both
// device layouts, with the start bytes it computes; a container input ("@@0"
// ParGen.xml, "@@2" TCobDef.xml) brings its own settings file.

#include "editors/transmit_frames.h"
#include "fuzz_table_editor.h"

namespace {

void run(const std::optional<std::string>& par_gen, const std::optional<std::string>& file) {
  using namespace tessary;
  std::vector<std::string> clipboard;
  TransmitFramesEditor editor(clipboard, fuzz::texts());
  fuzz::exercise_table_editor(
      editor, [&](const std::optional<std::string>& text) { editor.open(par_gen, text); }, file);
  for (int column = 1; column <= 14; ++column) (void)editor.header_hint(column);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tessary::fuzz::run_table_input(
      data, size, [](const tessary::fuzz::ConfigurationInput& files) { run(files.files[0], files.files[2]); },
      [](const std::string& par_gen, const std::string& file) { run(par_gen, file); });
}
