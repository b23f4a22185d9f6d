// Saves that fail: a write that breaks off half-way, a rename that is refused
// and a folder that cannot hold the file. Every save must report why, keep the
// previous file byte for byte and leave no temporary file behind. Readers must
// cope with files and folders that vanish between listing and opening.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "editors/node_guarding.h"
#include "editors/receive_frames.h"
#include "editors/receive_pdos.h"
#include "editors/sdo_client.h"
#include "editors/server_sdo.h"
#include "editors/transmit_frames.h"
#include "editors/transmit_pdos.h"
#include "eds/eds_writer.h"
#include "i18n/text_table.h"
#include "image/image_builder.h"
#include "model/file_io.h"
#include "model/par_gen.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/write_fault.h"
#include "workspace/configurations.h"
#include "workspace/settings.h"
#include "workspace/workspace.h"

namespace tessary {
namespace {

using testing::file_contents;
using testing::write_file;

namespace fs = std::filesystem;

using testing::FaultyFileSystem;
using testing::temporaries;
using testing::WriteFault;

// What the error of each injected fault must name besides the file.
const char* reason_of(WriteFault fault) {
  // Tests call this with PartialWrite and Rename only; the DiskFull case further down brings its
  // own expected text.
  return fault == WriteFault::PartialWrite ? "writing failed" : "Input/output error";
}

// ---------------------------------------------------------------------------
// The atomic writer itself

// The system's files, noting the files that temporaries are created to replace
// and the targets of the renames.
class RecordingFileSystem : public FileSystem {
 public:
  // Notes the file to be replaced, not the temporary path, and does so before the real call, so an
  // attempt that fails is recorded too.
  std::unique_ptr<File> create(const fs::path& path, const fs::path& replaced, int& error) const override {
    created_for.push_back(replaced);
    return real_file_system().create(path, replaced, error);
  }
  // Takes down the target only; the source is the temporary file.
  std::error_code rename(const fs::path& from, const fs::path& to) const override {
    renamed_to.push_back(to);
    return real_file_system().rename(from, to);
  }
  void remove(const fs::path& path) const noexcept override { real_file_system().remove(path); }

  // Mutable because the overrides are const and the writer receives the file system as a const
  // reference.
  mutable std::vector<fs::path> created_for;
  mutable std::vector<fs::path> renamed_to;
};

TEST(WriteFaultSeam, WithoutAFaultWritesGoThroughTheGivenFileSystemForTheTarget) {
  testing::TempDir dir;
  const RecordingFileSystem recording;
  const WriteResult written = write_file_atomic(dir.path() / "a.txt", "new", recording);
  EXPECT_TRUE(written.ok) << written.error;
  EXPECT_EQ(file_contents(dir.path() / "a.txt"), "new");
  // Comparing whole vectors also proves that there was exactly one creation and one rename.
  EXPECT_EQ(recording.created_for, std::vector<fs::path>{dir.path() / "a.txt"});
  EXPECT_EQ(recording.renamed_to, std::vector<fs::path>{dir.path() / "a.txt"});
  EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST(WriteFaultSeam, AFailedFirstWriteCreatesNoFile) {
  testing::TempDir dir;
  // Both rounds can share the folder, because the first must leave nothing behind in it.
  for (WriteFault fault : {WriteFault::PartialWrite, WriteFault::Rename}) {
    const FaultyFileSystem failing("new.txt", fault);
    const WriteResult written = write_file_atomic(dir.path() / "new.txt", "0123456789", failing);
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error.find(reason_of(fault)), std::string::npos) << written.error;
    EXPECT_FALSE(fs::exists(dir.path() / "new.txt"));
    EXPECT_TRUE(temporaries(dir.path()).empty());
  }
}

// ---------------------------------------------------------------------------
// Every save of the core, under every fault

const std::string kSerialParGen =
    "<GeneralParameter><Device_Type>0</Device_Type><BaudRateCAN>4</BaudRateCAN><IDDev_CANopen>1</IDDev_CANopen>"
    "<Baud_CANopen>7</Baud_CANopen><Set_Ope_CANopen>0</Set_Ope_CANopen><Net_Start_CANopen>0</Net_Start_CANopen>"
    "<Delay_CANopen>10</Delay_CANopen></GeneralParameter>";
// Device_Type 1 alone is enough for an Ethernet image to build. A serial image also needs elements
// such as BaudRateCAN, which is why the serial text above is longer.
const std::string kEthernetParGen = "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>";
// Holds exactly one row, so references to frame 1 in the PDO and SDO tables below are valid.
const std::string kReceiveFrames =
    "<Receive_Frames><row Enable=\"Y\" New_PGN=\"0x1F805\" ID_DEV=\"10\" MultiFrame=\"N\" FastPacket=\"Y\" "
    "StartByte=\"1\" NByte=\"8\" TimeOut=\"500\" Mnemonic=\"GNSS\"/></Receive_Frames>";
// The transmit file uses the root name Receive_Frames as well.
const std::string kTransmitFrames =
    "<Receive_Frames><row Enable=\"Y\" Priority=\"6\" New_PGN=\"0x1F801\" ID_DEV=\"1\" Protocol=\"None\" "
    "Num_Bytes=\"8\" Start_Byte=\"0\" OnRPDO=\"Y\" DataChange=\"N\" OnTimer=\"N\" OnTimer_Time=\"\" "
    "Mnemonic=\"\"/></Receive_Frames>";

// One save of the program: writes the file of that name into the folder and
// returns what the save reported.
struct SaveCase {
  const char* name;
  // The name the test looks for in the error and hands to FaultyFileSystem, so it must match the
  // file the lambda writes.
  const char* file;
  // The file system is a parameter so that the same save can run once with a fault and once
  // without.
  std::function<WriteResult(const fs::path& dir, const FileSystem& file_system)> save;
  friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

// What the editors take in their constructors. Each save makes its own set before its editor, so
// the set is destroyed after the editor and nothing carries over from one save to the next.
struct Editors {
  TextTable texts;
  std::vector<std::string> clipboard;
  SdoCopyBuffer copy_buffer;
};

// Called once for each of the two suites below. A new kind of save added here is tested against
// both faults and against an impossible folder without further code.
std::vector<SaveCase> save_cases() {
  return {
      {"ParGen", "ParGen.xml",
       [](const fs::path& dir, const FileSystem& file_system) {
         return write_par_gen(dir / "ParGen.xml", GeneralParameters{}, file_system);
       }},
      {"Settings", "Tessary.xml",
       [](const fs::path& dir, const FileSystem& file_system) {
         return write_settings_file(dir / "Tessary.xml", ProgramSettings{}, file_system);
       }},
      {"ReceiveFrames", "RCobDef.xml",
       [](const fs::path& dir, const FileSystem& file_system) {
         Editors e;
         ReceiveFramesEditor editor(e.clipboard, e.texts);
         editor.open(kEthernetParGen, kReceiveFrames);
         return editor.save(dir / "RCobDef.xml", file_system);
       }},
      {"TransmitFrames", "TCobDef.xml",
       [](const fs::path& dir, const FileSystem& file_system) {
         Editors e;
         TransmitFramesEditor editor(e.clipboard, e.texts);
         editor.open(kEthernetParGen, kTransmitFrames);
         return editor.save(dir / "TCobDef.xml", file_system);
       }},
      {"TransmitPdos", "TpdoJ1939.xml",
       [](const fs::path& dir, const FileSystem& file_system) {
         Editors e;
         TransmitPdosEditor editor(e.clipboard, e.texts);
         // A PDO editor needs the frame table it refers to as well as its own: transmit PDOs point
         // at receive frames, receive PDOs at transmit frames.
         editor.open(kEthernetParGen, kReceiveFrames,
                     std::string("<PDOJ1939><row COB-ID=\"0x181\" Dimension=\"4\" Frame_J1939=\"1\"/></PDOJ1939>"));
         return editor.save(dir / "TpdoJ1939.xml", file_system);
       }},
      {"ReceivePdos", "pdoJ1939.xml",
       [](const fs::path& dir, const FileSystem& file_system) {
         Editors e;
         ReceivePdosEditor editor(e.clipboard, e.texts);
         editor.open(kEthernetParGen, kTransmitFrames,
                     std::string("<PDOJ1939><row COB-ID=\"0x201\" Dimension=\"4\" Frame_J1939=\"1\"/></PDOJ1939>"));
         return editor.save(dir / "pdoJ1939.xml", file_system);
       }},
      {"ServerSdoRead", "RInfoCob.xml",
       [](const fs::path& dir, const FileSystem& file_system) {
         Editors e;
         ServerSdoEditor editor(SdoDirection::Read, e.copy_buffer, e.texts);
         editor.open(kSerialParGen, kReceiveFrames,
                     std::string("<RInfoCob><row NrPdo=\"1\" Index=\"0x2001\" SubIndex=\"1\" Dimension=\"0\" "
                                 "B1=\"1\" B2=\"2\" B3=\"3\" B4=\"4\"/></RInfoCob>"));
         return editor.save(dir / "RInfoCob.xml", file_system);
       }},
      {"SdoClient", "SDOClient.xml",
       [](const fs::path& dir, const FileSystem& file_system) {
         Editors e;
         SdoClientEditor editor(e.texts);
         // Opening without a file is enough for a save that writes something, as the successful
         // retry in the test shows.
         editor.open(std::nullopt);
         return editor.save(dir / "SDOClient.xml", file_system);
       }},
      {"NodeGuardingNodes", "NodeGuard.xml",
       [](const fs::path& dir, const FileSystem& file_system) {
         Editors e;
         NodeGuardingEditor editor(e.texts);
         editor.open(std::nullopt, std::nullopt);
         // Writes two files but is listed under the first only, so the fault hits NodeGuard.xml
         // here. Faults on the second file have a test of their own below.
         return editor.save(dir / "NodeGuard.xml", dir / "NodeGuard_CAN.xml", file_system);
       }},
      {"EdsFile", "out.eds",
       [](const fs::path& dir, const FileSystem& file_system) {
         // The source configuration lives in a folder of its own, as the target folder may be a
         // plain file in one of the tests. Being static, it lasts until the program ends and is
         // shared by all runs of this save.
         static const testing::TempDir conf;
         write_file(conf.path() / "ParGen.xml", kEthernetParGen);
         const eds::EdsResult result = eds::write_eds(
             conf.path(), dir / "out.eds",
             [] {
               // A fixed clock keeps the written file independent of the time of the run.
               return eds::EdsDateTime{2024, 3, 7, 14, 5};
             },
             file_system);
         // Converts the result so that the EDS writer fits the same signature as the other saves.
         return WriteResult{result.ok, result.error};
       }},
  };
}

class FailingSave : public ::testing::TestWithParam<std::tuple<SaveCase, WriteFault>> {};

TEST_P(FailingSave, ReportsWhyAndKeepsTheOldFile) {
  const auto& [save, fault] = GetParam();
  testing::TempDir dir;
  // The bytes 0x01 and 0xFF are not ordinary text, and 0xFF is never valid UTF-8, so an old file
  // that was read and written back as text would show up in the comparison.
  const std::string old = std::string("previous ") + save.file + "\n\x01\xff";
  write_file(dir.path() / save.file, old);

  // The temporary FaultyFileSystem lives until the end of this full expression and so outlasts the
  // save.
  const WriteResult written = save.save(dir.path(), FaultyFileSystem(save.file, fault));
  EXPECT_FALSE(written.ok);
  EXPECT_NE(written.error.find(save.file), std::string::npos) << written.error;
  EXPECT_NE(written.error.find(reason_of(fault)), std::string::npos) << written.error;
  EXPECT_EQ(file_contents(dir.path() / save.file), old);
  // Comparing with an empty list, rather than asking for empty(), prints the names of leftover
  // files when the check fails.
  EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});

  // The same save goes through once the fault is gone.
  const WriteResult again = save.save(dir.path(), real_file_system());
  EXPECT_TRUE(again.ok) << again.error;
  // Guards against a save that reports success without touching the file.
  EXPECT_NE(file_contents(dir.path() / save.file), old);
}

// Every save is combined with both faults, so ten saves make twenty tests.
INSTANTIATE_TEST_SUITE_P(EverySave, FailingSave,
                         ::testing::Combine(::testing::ValuesIn(save_cases()),
                                            ::testing::Values(WriteFault::PartialWrite, WriteFault::Rename)),
                         [](const ::testing::TestParamInfo<FailingSave::ParamType>& info) {
                           // Builds names such as ParGen_PartialWrite. GoogleTest needs them to be
                           // unique and to consist of letters, digits and underscores.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == WriteFault::PartialWrite ? "_PartialWrite" : "_Rename");
                         });

class SaveIntoAFile : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveIntoAFile, IsRefusedWithAReason) {
  const SaveCase& save = GetParam();
  testing::TempDir dir;
  // A folder that cannot exist, for root as for everyone: its parent is a file.
  write_file(dir.path() / "file.txt", "a file");
  // The file name is used as the folder, so the target becomes a path such as file.txt/ParGen.xml,
  // which the system cannot create.
  const WriteResult written = save.save(dir.path() / "file.txt", real_file_system());
  EXPECT_FALSE(written.ok);
  EXPECT_NE(written.error.find(save.file), std::string::npos) << written.error;
  EXPECT_NE(written.error.find("Not a directory"), std::string::npos) << written.error;
  EXPECT_EQ(file_contents(dir.path() / "file.txt"), "a file");
  EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EverySave, SaveIntoAFile, ::testing::ValuesIn(save_cases()),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// The node guarding editor saves two files as one step: a write that fails
// leaves both old files; only a rename that fails between the two leaves the
// first replaced, and the error says so.
TEST(FailingSave, NodeGuardingReplacesBothFilesOrSaysWhichWasReplaced) {
  struct Case {
    const char* name;
    const char* failing;
    WriteFault fault;
    bool nodes_replaced;
    const char* note;
  };
  // Both new files are written before either is renamed, and the nodes are renamed first. A write
  // fault in either file therefore replaces nothing. When the rename of NodeGuard_CAN.xml fails,
  // NodeGuard.xml is already new, and the error lists it as replaced.
  const Case cases[] = {
      {"frames not written", "NodeGuard_CAN.xml", WriteFault::PartialWrite, false, "(replaced: none; "},
      {"frames disk full", "NodeGuard_CAN.xml", WriteFault::DiskFull, false, "No space left on device"},
      {"nodes not written", "NodeGuard.xml", WriteFault::PartialWrite, false, "(replaced: none; "},
      {"frames not renamed", "NodeGuard_CAN.xml", WriteFault::Rename, true, "NodeGuard.xml; not replaced: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    write_file(dir.path() / "NodeGuard.xml", "old nodes");
    write_file(dir.path() / "NodeGuard_CAN.xml", "old frames");
    TextTable texts;
    NodeGuardingEditor editor(texts);
    editor.open(std::nullopt, std::nullopt);
    const WriteResult written = editor.save(dir.path() / "NodeGuard.xml", dir.path() / "NodeGuard_CAN.xml",
                                            FaultyFileSystem(c.failing, c.fault));
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error.find(c.note), std::string::npos) << written.error;
    // Turns the comparison into a yes or no, so that one line covers the cases with and without a
    // replaced file.
    EXPECT_EQ(file_contents(dir.path() / "NodeGuard.xml") != "old nodes", c.nodes_replaced);
    EXPECT_EQ(file_contents(dir.path() / "NodeGuard_CAN.xml"), "old frames");
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
  }
}

// ---------------------------------------------------------------------------
// Image files

class FailingImageWrite : public ::testing::TestWithParam<WriteFault> {};

TEST_P(FailingImageWrite, AFailedImageLeavesBothOldFiles) {
  testing::TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  write_file(bin / "bank.bin", "old serial image");
  write_file(bin / "bank_K.bin", "old ethernet image");
  // The second round relies on the first having left both old files as they were, since they are
  // not written again.
  for (const std::string& par_gen : {kEthernetParGen, kSerialParGen}) {
    ConfigurationBytes files;
    files.par_gen = par_gen;
    const ImageBuild build = build_device_image(files);
    ASSERT_TRUE(build.ok()) << build.error();
    // An Ethernet image goes to bank_K.bin and a serial one to bank.bin. Each build also writes
    // the other file, empty, as its companion. The image is renamed first, so a fault on it leaves
    // the companion alone too.
    const char* image_file = build.ethernet ? "bank_K.bin" : "bank.bin";
    const WriteResult written = write_image_files(bin, build, FaultyFileSystem(image_file, GetParam()));
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error.find(image_file), std::string::npos) << written.error;
    EXPECT_EQ(file_contents(bin / "bank.bin"), "old serial image");
    EXPECT_EQ(file_contents(bin / "bank_K.bin"), "old ethernet image");
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
  }
}

TEST_P(FailingImageWrite, AFailedEmptyCompanionFileIsReportedWithWhatWasReplaced) {
  testing::TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  write_file(bin / "bank.bin", "old serial image");
  write_file(bin / "bank_K.bin", "old ethernet image");
  ConfigurationBytes files;
  files.par_gen = kEthernetParGen;
  const ImageBuild build = build_device_image(files);
  ASSERT_TRUE(build.ok()) << build.error();
  // For an Ethernet build bank.bin is the companion, so this fault strikes the second of the two
  // files.
  const WriteResult written = write_image_files(bin, build, FaultyFileSystem("bank.bin", GetParam()));
  EXPECT_FALSE(written.ok);
  EXPECT_NE(written.error.find("bank.bin"), std::string::npos) << written.error;
  EXPECT_EQ(file_contents(bin / "bank.bin"), "old serial image");
  if (GetParam() == WriteFault::PartialWrite) {
    // The companion's temporary file failed before any rename: nothing was replaced.
    EXPECT_NE(written.error.find("(replaced: none; not replaced: " + path_utf8(bin / "bank_K.bin") + ", " +
                                 path_utf8(bin / "bank.bin") + ")"),
              std::string::npos)
        << written.error;
    EXPECT_EQ(file_contents(bin / "bank_K.bin"), "old ethernet image");
  } else {
    // Only the last rename failed: the image itself is whole and said to be so.
    EXPECT_NE(written.error.find("(replaced: " + path_utf8(bin / "bank_K.bin") +
                                 "; not replaced: " + path_utf8(bin / "bank.bin") + ")"),
              std::string::npos)
        << written.error;
    // Dereferencing relies on the image file being readable, which holds here because its rename
    // came before the one that failed.
    EXPECT_EQ(read_file(bin / "bank_K.bin")->size(), build.image.size());
  }
  EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(BothFaults, FailingImageWrite, ::testing::Values(WriteFault::PartialWrite, WriteFault::Rename),
                         [](const ::testing::TestParamInfo<WriteFault>& info) {
                           return info.param == WriteFault::PartialWrite ? "PartialWrite" : "Rename";
                         });

// A plain TEST can share this name with the fixture, because the parameterized tests are
// registered under BothFaults/FailingImageWrite.
TEST(FailingImageWrite, AnImageFolderThatIsAFileIsRefused) {
  testing::TempDir dir;
  write_file(dir.path() / "bin", "not a folder");
  ConfigurationBytes files;
  const ImageBuild build = build_device_image(files);
  ASSERT_TRUE(build.ok()) << build.error();
  // Passes no file system, so the default one is used and the refusal comes from the folder itself
  // and not from an injected fault.
  const WriteResult written = write_image_files(dir.path() / "bin", build);
  EXPECT_FALSE(written.ok);
  EXPECT_NE(written.error.find("bin"), std::string::npos) << written.error;
  EXPECT_EQ(file_contents(dir.path() / "bin"), "not a folder");
}

// ---------------------------------------------------------------------------
// Files and folders that vanish between listing and opening

TEST(VanishingFiles, ALanguageThatVanishedFallsBackToEnglish) {
  testing::TempDir dir;
  write_file(dir.path() / "Deutsch.lng", "STR0 = Anfang\n");
  write_file(dir.path() / "English.lng", "//VERSION 9\n");
  TextTable table;
  // Taken before any language is selected, so this is the built-in text. English.lng above has no
  // STR0, and the same text must therefore still be there after it is loaded.
  const std::string english0 = table[0];
  // Listed, then deleted before it is opened.
  fs::remove(dir.path() / "Deutsch.lng");
  EXPECT_EQ(table.select_language(dir.path(), "Deutsch"), "English");
  EXPECT_EQ(table[0], english0);
  // Version 9 stands only in English.lng, which proves that the fallback read that file and did
  // not just keep the built-in texts.
  EXPECT_EQ(table.version(), "9");

  // Gone with English.lng as well: the built-in texts.
  fs::remove(dir.path() / "English.lng");
  EXPECT_EQ(table.select_language(dir.path(), "Deutsch"), "English");
  EXPECT_EQ(table.version(), "NO VER.");
  // A failed load must leave the current texts alone, which the next line checks.
  EXPECT_FALSE(table.load_language_file(dir.path() / "Deutsch.lng"));
  EXPECT_EQ(table[0], english0);
}

TEST(VanishingFiles, ALanguageFileThatCannotBeOpenedKeepsTheEnglishTexts) {
  testing::TempDir dir;
  // Still listed under its name, but nothing that can be read.
  fs::create_directories(dir.path() / "Deutsch.lng");
  TextTable table;
  const std::string english0 = table[0];
  const std::string chosen = table.select_language(dir.path(), "Deutsch");
  // Either name passes; the texts and the version below are what the test pins down.
  EXPECT_TRUE(chosen == "Deutsch" || chosen == "English") << chosen;
  EXPECT_EQ(table[0], english0);
  EXPECT_EQ(table.version(), "NO VER.");
}

TEST(VanishingFiles, AConfigurationThatVanishedAfterListingOpensEmpty) {
  testing::TempDir dir;
  Workspace workspace(dir.path());
  workspace.create_folders();
  ASSERT_EQ(create_configuration(workspace, "Alpha"), 0);
  ASSERT_EQ(create_configuration(workspace, "Beta"), 0);
  // Gives Beta a receive table with one row, so the empty table seen later can only come from the
  // folder being gone.
  write_file(workspace.projects_dir() / "Beta" / "RCobDef.xml", kReceiveFrames);
  const std::vector<std::string> listed = list_configurations(workspace.projects_dir());
  // ASSERT, because listed[1] is used below and must exist.
  ASSERT_EQ(listed, (std::vector<std::string>{"Alpha", "Beta"}));

  fs::remove_all(workspace.projects_dir() / "Beta");
  workspace.open_configuration(listed[1]);
  TextTable texts;
  std::vector<std::string> clipboard;
  ReceiveFramesEditor editor(clipboard, texts);
  // An absent file is reported as NoFile, apart from Unreadable, which the next test gets for a
  // name that exists but cannot be read.
  EXPECT_EQ(editor.open_files(workspace.files().par_gen, workspace.files().receive_frames), TableLoad::NoFile);
  EXPECT_EQ(editor.table().used_rows(), 0);

  const LoadedConfiguration loaded = load_configuration_bytes(workspace.conf_dir());
  // Missing configuration files are no error for the loader; they leave their member unset, and
  // the image builder accepts that.
  EXPECT_TRUE(loaded.error.empty()) << loaded.error;
  EXPECT_FALSE(loaded.files.receive_frames.has_value());
  // Listing reads the disk again, so Beta is gone although it was opened a moment ago.
  EXPECT_EQ(list_configurations(workspace.projects_dir()), std::vector<std::string>{"Alpha"});
}

TEST(VanishingFiles, AConfigurationFileThatCannotBeOpenedIsNamed) {
  // A file that is listed but cannot be opened any more (here a folder took its
  // name): the image builder names it, the editor opens an empty table and says
  // the file is unreadable.
  testing::TempDir dir;
  fs::create_directories(dir.path() / "RCobDef.xml");
  const LoadedConfiguration loaded = load_configuration_bytes(dir.path());
  EXPECT_NE(loaded.error.find("RCobDef.xml"), std::string::npos) << loaded.error;

  TextTable texts;
  std::vector<std::string> clipboard;
  ReceiveFramesEditor editor(clipboard, texts);
  // ParGen.xml does not exist in this folder, yet the result describes the receive file alone.
  EXPECT_EQ(editor.open_files(dir.path() / "ParGen.xml", dir.path() / "RCobDef.xml"), TableLoad::Unreadable);
  EXPECT_EQ(editor.table().used_rows(), 0);
  EXPECT_FALSE(read_file(dir.path() / "RCobDef.xml").has_value());
  // No settings file was ever written here, so reading one gives the defaults.
  EXPECT_EQ(read_settings_file(dir.path() / "Tessary.xml"), ProgramSettings{});
}

}  // namespace
}  // namespace tessary
