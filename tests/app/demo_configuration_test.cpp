// The demo configuration that ships with the program: it must pass every check
// of the editors and of the image builder, build both outputs, and hold exactly
// what the editors write, so that opening and confirming an editor on it
// changes nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/check_command.h"
#include "cli/commands.h"
#include "editors/receive_frames.h"
#include "editors/receive_pdos.h"
#include "editors/server_sdo.h"
#include "editors/transmit_frames.h"
#include "editors/transmit_pdos.h"
#include "i18n/text_table.h"
#include "model/configuration_files.h"
#include "model/file_io.h"
#include "model/messages.h"
#include "model/par_gen.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

// The macro has to expand to a string literal, because it is joined to the rest of the path at
// compile time. The folder lies in the source tree, so tests that build outputs work on
// copy_demo's copy instead.
const std::filesystem::path kDemo = std::filesystem::path(TESSARY_TEST_DATA_DIR "/../resources/demo/Demo");

// One command's exit code with the text of both its streams, so that a failed assertion on the
// code can print err as the reason.
struct CliRun {
  int code;
  std::string out;
  std::string err;
};

// Runs the command line inside the test process with string streams in place of the real ones. The
// arguments start at the command, such as "check", with no program name before it.
CliRun run(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = cli::run(args, out, err);
  return {code, out.str(), err.str()};
}

// The windows of the demo's tables open without a notice and OK saves without
// a question.
class AnyMessageFails : public Messages {
 public:
  void error(const std::string& text) override { ADD_FAILURE() << "error shown: " << text; }
  void warning(const std::string& text) override { ADD_FAILURE() << "warning shown: " << text; }
  void information(const std::string& text) override { ADD_FAILURE() << "information shown: " << text; }
  bool ask(const std::string& text) override {
    // ADD_FAILURE records the failure and carries on, so an answer is still needed; false stands
    // for No.
    ADD_FAILURE() << "question asked: " << text;
    return false;
  }
};

// An unreadable file comes back as an empty string, just like an empty one. The first test
// therefore demands that each of the six mapping files is non-empty; otherwise a missing file
// could compare equal to an editor's empty output.
std::string file(std::string_view name) { return read_file(kDemo / std::string(name)).value_or(std::string()); }

// A copy of the demo in a temporary folder, so that the outputs are not
// written into the source tree.
std::filesystem::path copy_demo(const testing::TempDir& dir) {
  const std::filesystem::path conf = dir.path() / "Demo";
  // Without the recursive option the subfolders of the demo would be left out of the copy.
  std::filesystem::copy(kDemo, conf, std::filesystem::copy_options::recursive);
  return conf;
}

TEST(DemoConfiguration, ShipsAnEthernetConfigurationWithEveryMappingFile) {
  ASSERT_TRUE(std::filesystem::is_directory(kDemo)) << kDemo;
  const std::optional<GeneralParameters> settings = read_par_gen(kDemo / std::string(files::kParGen));
  // Must be an ASSERT, since the next line dereferences the optional.
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->device_type, 1);
  for (std::string_view name : {files::kReceiveFrames, files::kTransmitFrames, files::kServerSdoRead,
                                files::kServerSdoWrite, files::kTransmitPdos, files::kReceivePdos}) {
    EXPECT_FALSE(file(name).empty()) << name;
  }
}

TEST(DemoConfiguration, PassesEveryCheck) {
  const std::vector<cli::Finding> findings = cli::check_configuration(kDemo);
  // Each finding becomes a failure of its own with its formatted text, so one run lists them all.
  // The command is then run on the same folder, because its exit code is a separate result that
  // scripts see.
  for (const cli::Finding& finding : findings) ADD_FAILURE() << cli::format_finding(finding);
  EXPECT_EQ(run({"check", path_utf8(kDemo)}).code, 0);
}

TEST(DemoConfiguration, FilesAreExactlyWhatTheEditorsWrite) {
  TextTable texts;
  AnyMessageFails messages;
  std::vector<std::string> clipboard;
  // These optionals hold a value in every case, since file() returns a plain string: an unreadable
  // file reaches the editors as empty text, not as nullopt.
  const std::optional<std::string> par_gen = file(files::kParGen);
  const std::optional<std::string> receive_frames = file(files::kReceiveFrames);
  const std::optional<std::string> transmit_frames = file(files::kTransmitFrames);

  // Parsing and writing back must give the same bytes, so the shipped ParGen.xml has to follow the
  // serializer's own layout and not merely the same values.
  EXPECT_EQ(serialize_par_gen(parse_par_gen(*par_gen)), *par_gen);

  ReceiveFramesEditor receive(clipboard, texts);
  ASSERT_EQ(receive.open(par_gen, receive_frames), TableLoad::Loaded);
  // Pins the content of the demo: adding or removing a receive frame there means changing this
  // number.
  EXPECT_EQ(receive.table().used_rows(), 5);
  EXPECT_EQ(receive.file_text(), *receive_frames);
  // The return value is not looked at; a notice about hidden rows would fail the test through
  // AnyMessageFails. The next call must likewise find nothing to drop and so ask nothing.
  receive.report_rows_not_shown(std::string(files::kReceiveFrames), messages);
  EXPECT_EQ(receive.confirm_rows_below_end(messages), 0);

  TransmitFramesEditor transmit(clipboard, texts);
  ASSERT_EQ(transmit.open(par_gen, transmit_frames), TableLoad::Loaded);
  EXPECT_EQ(transmit.file_text(), *transmit_frames);
  transmit.report_rows_not_shown(std::string(files::kTransmitFrames), messages);
  EXPECT_EQ(transmit.confirm_rows_below_end(messages), 0);

  TransmitPdosEditor tpdos(clipboard, texts);
  // The frame files are crossed: transmit PDOs are opened against the receive frames and receive
  // PDOs, further down, against the transmit frames. Swapping them would check the mappings
  // against the wrong frames.
  ASSERT_EQ(tpdos.open(par_gen, receive_frames, file(files::kTransmitPdos)), TableLoad::Loaded);
  EXPECT_TRUE(tpdos.lost_frame_rows().empty());
  EXPECT_FALSE(tpdos.report_lost_frames(messages));
  EXPECT_EQ(tpdos.file_text(), file(files::kTransmitPdos));

  ReceivePdosEditor rpdos(clipboard, texts);
  ASSERT_EQ(rpdos.open(par_gen, transmit_frames, file(files::kReceivePdos)), TableLoad::Loaded);
  EXPECT_TRUE(rpdos.lost_frame_rows().empty());
  EXPECT_FALSE(rpdos.report_lost_frames(messages));
  EXPECT_EQ(rpdos.file_text(), file(files::kReceivePdos));

  for (const SdoDirection direction : {SdoDirection::Read, SdoDirection::Write}) {
    SdoCopyBuffer buffer;
    ServerSdoEditor sdo(direction, buffer, texts);
    // The kind belongs to the direction and names both the frame file and the object file, so the
    // loop body needs no case for Read or Write.
    const ServerSdoKind& kind = sdo.kind();
    sdo.open(par_gen, file(kind.frame_file), file(kind.object_file));
    EXPECT_TRUE(sdo.open_notices().empty()) << kind.object_file;
    EXPECT_EQ(sdo.file_text(), file(kind.object_file)) << kind.object_file;
  }
}

TEST(DemoConfiguration, BuildsTheEthernetImage) {
  testing::TempDir dir;
  const std::filesystem::path conf = copy_demo(dir);
  const CliRun built = run({"image", path_utf8(conf)});
  // Stops here on a failed build, because file_size throws when the image does not exist.
  ASSERT_EQ(built.code, 0) << built.err;
  // The expected size is 78 * 1024 = 79872 bytes.
  EXPECT_EQ(std::filesystem::file_size(conf / "bin" / "bank_K.bin"), 79872u);

  const CliRun dump = run({"dump", path_utf8(conf / "bin" / "bank_K.bin")});
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_NE(dump.out.find("(correct)"), std::string::npos) << dump.out;
}

TEST(DemoConfiguration, WritesTheEdsWithItsPdoMappingAndSdoObjects) {
  testing::TempDir dir;
  const std::filesystem::path conf = copy_demo(dir);
  const std::filesystem::path eds = dir.path() / "demo.eds";
  const CliRun written = run({"eds", path_utf8(conf), path_utf8(eds)});
  ASSERT_EQ(written.code, 0) << written.err;
  const std::string text = read_file(eds).value_or(std::string());
  ASSERT_FALSE(text.empty());
  // Each string is sought on its own anywhere in the text, so a value is not tied to the section
  // listed before it. In CANopen terms 0x00000205 is 0x200 + node 5, 0x40000185 is 0x180 + node 5
  // with bit 30 set, and 0x70000608 maps index 0x7000, sub-index 6, 8 bits.
  for (const char* expected : {
           "[1400sub1]", "DefaultValue=0x00000205",   // the receive PDO of the engine frame
           "[1600sub6]", "DefaultValue=0x70000608",   // its sixth byte
           "[1800sub1]", "DefaultValue=0x40000185",   // the position PDO
           "[1A00sub8]", "DefaultValue=0x70500808",   // its eighth byte
           "[1A04]",                                  // the depth PDO, the fifth
           "[2100sub2]", "[2104sub1]", "[2200sub2]",  // server SDO objects
       }) {
    // EXPECT rather than ASSERT, so that one run names every missing entry.
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
}

}  // namespace
}  // namespace tessary
