// pdoJ1939.xml as the receive PDO editor opens, checks and saves it, on both
// device layouts, with a transmit frame file that offers a few frames; a
// container input ("@@0" ParGen.xml, "@@2" TCobDef.xml, "@@6" pdoJ1939.xml)
// brings its own files.

#include "editors/receive_pdos.h"
#include "fuzz_table_editor.h"

namespace {

const std::string kTransmitFrames =
    "<Receive_Frames>"
    "<row Enable=\"Y\" Priority=\"6\" New_PGN=\"0x1F801\" ID_DEV=\"1\" Protocol=\"None\" Num_Bytes=\"8\" "
    "Start_Byte=\"0\"/>"
    "<row Enable=\"N\" Priority=\"3\" New_PGN=\"0x1F802\" ID_DEV=\"2\" Protocol=\"None\" Num_Bytes=\"8\"/>"
    "<row Enable=\"Y\" Priority=\"3\" New_PGN=\"0x1F010\" ID_DEV=\"20\" Protocol=\"Fast Packet\" "
    "Num_Bytes=\"40\"/>"
    "</Receive_Frames>";

void run(const std::optional<std::string>& par_gen, const std::optional<std::string>& frames,
         const std::optional<std::string>& file) {
  using namespace tessary;
  std::vector<std::string> clipboard;
  ReceivePdosEditor editor(clipboard, fuzz::texts());
  fuzz::exercise_table_editor(
      editor, [&](const std::optional<std::string>& text) { editor.open(par_gen, frames, text); }, file);
  (void)editor.lost_frame_message();
  (void)editor.header_hints();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tessary::fuzz::run_table_input(
      data, size,
      [](const tessary::fuzz::ConfigurationInput& files) { run(files.files[0], files.files[2], files.files[6]); },
      [](const std::string& par_gen, const std::string& file) { run(par_gen, kTransmitFrames, file); });
}
