// NodeGuard_CAN.xml (and NodeGuard.xml, which the same editor opens with it) as
// the node guarding editor opens, checks and saves them. The input is tried as
// the frame file beside a small node file, and as the node file beside a small
// frame file. A container input ("@@8" NodeGuard.xml, "@@9" NodeGuard_CAN.xml)
// gives both.

#include "editors/node_guarding.h"
#include "fuzz_support.h"

namespace {

const std::string kNodes =
    "<Node_Guarding><row NodeID=\"5\" GuardTime=\"1000\" LifeTimeFactor=\"3\" Mnemonic=\"\"/></Node_Guarding>";
const std::string kFrames =
    "<NG_NMEA_2000_Frames><row Priority=\"6\" PGN=\"0x1FF01\" SourceAddress=\"1\"/></NG_NMEA_2000_Frames>";

void exercise(const std::optional<std::string>& nodes, const std::optional<std::string>& frames) {
  using namespace tessary;
  NodeGuardingEditor editor(fuzz::texts());
  editor.open(nodes, frames);
  // Only files that pass the checks of OK are ever written.
  if (editor.check()) return;
  const std::string saved_nodes = editor.nodes_file_text();
  const std::string saved_frames = editor.frames_file_text();
  editor.open(saved_nodes, saved_frames);
  if (editor.check()) tessary::fuzz::fail("saved node guarding files fail the checks that passed before");
  if (editor.nodes_file_text() != saved_nodes || editor.frames_file_text() != saved_frames) {
    fuzz::fail("saved node guarding files do not open to the same values");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(tessary::fuzz::as_text(data, size));
  if (tessary::fuzz::is_container(input)) {
    const tessary::fuzz::ConfigurationInput files = tessary::fuzz::split_configuration(input);
    exercise(files.files[8], files.files[9]);
    return 0;
  }
  exercise(kNodes, input);
  exercise(input, kFrames);
  return 0;
}
