// TpdoJ1939.xml as the transmit PDO editor opens, checks and saves it, on both
// device layouts, with a receive frame file that offers a few frames; a
// container input ("@@0" ParGen.xml, "@@1" RCobDef.xml, "@@5" TpdoJ1939.xml)
// brings its own files.

#include "editors/transmit_pdos.h"
#include "fuzz_table_editor.h"

namespace {

const std::string kReceiveFrames =
    "<Receive_Frames>"
    "<row Enable=\"Y\" New_PGN=\"0x1F801\" ID_DEV=\"10\" MultiFrame=\"N\" FastPacket=\"N\" NByte=\"\"/>"
    "<row Enable=\"N\" New_PGN=\"0x1F802\" ID_DEV=\"11\"/>"
    "<row Enable=\"Y\" New_PGN=\"129025\" ID_DEV=\"7\" MultiFrame=\"N\" FastPacket=\"Y\" StartByte=\"1\" NByte=\"20\"/>"
    "<row Enable=\"Y\" New_PGN=\"1\" MultiFrame=\"Y\" NByte=\"1000\"/>"
    "</Receive_Frames>";

void run(const std::optional<std::string>& par_gen, const std::optional<std::string>& frames,
         const std::optional<std::string>& file) {
  using namespace tessary;
  std::vector<std::string> clipboard;
  TransmitPdosEditor editor(clipboard, fuzz::texts());
  fuzz::exercise_table_editor(
      editor, [&](const std::optional<std::string>& text) { editor.open(par_gen, frames, text); }, file);
  (void)editor.lost_frame_message();
  (void)editor.header_hints();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tessary::fuzz::run_table_input(
      data, size,
      [](const tessary::fuzz::ConfigurationInput& files) { run(files.files[0], files.files[1], files.files[5]); },
      [](const std::string& par_gen, const std::string& file) { run(par_gen, kReceiveFrames, file); });
}
