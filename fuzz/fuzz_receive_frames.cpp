// RCobDef.xml as the receive frame editor opens, checks and saves it, on both
// device layouts; a container input ("@@0" ParGen.xml, "@@1" RCobDef.xml)
// brings its own settings file, e.g. with a global data timeout.

#include "editors/receive_frames.h"
#include "fuzz_table_editor.h"

namespace {

void run(const std::optional<std::string>& par_gen, const std::optional<std::string>& file) {
  using namespace tessary;
  std::vector<std::string> clipboard;
  ReceiveFramesEditor editor(clipboard, fuzz::texts());
  fuzz::exercise_table_editor(
      editor, [&](const std::optional<std::string>& text) { editor.open(par_gen, text); }, file);
  (void)editor.header_hints();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tessary::fuzz::run_table_input(
      data, size, [](const tessary::fuzz::ConfigurationInput& files) { run(files.files[0], files.files[1]); },
      [](const std::string& par_gen, const std::string& file) { run(par_gen, file); });
}
