// tessary-cli when its outputs cannot be written or its configuration folder
// changes under it: a non-zero exit, a message on stderr, the old outputs byte
// for byte, no temporary files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/commands.h"
#include "model/configuration_files.h"
#include "model/file_io.h"
#include "support/cli_run.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/write_fault.h"

namespace tessary {
namespace {

using testing::CliRun;
using testing::file_contents;
using testing::run_cli;
using testing::write_file;

namespace fs = std::filesystem;
using testing::FaultyFileSystem;
using testing::temporaries;
using testing::WriteFault;

// Starts each test with outputs from an earlier run in place, as short texts that no real run
// would write. A command that fails must leave them untouched, and one that succeeds visibly
// replaces them.
class CliFault : public ::testing::Test {
 protected:
  // The EDS lies beside the configuration folder and the two images in its bin folder, so the
  // tests cover outputs inside and outside the configuration.
  CliFault() : conf(dir.path() / "Plant") {
    fs::create_directories(conf / "bin");
    write_file(conf / "ParGen.xml", "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
    write_file(conf / "bin" / "bank.bin", "old serial image");
    write_file(conf / "bin" / "bank_K.bin", "old ethernet image");
    write_file(dir.path() / "Plant.eds", "old eds");
  }

  // Asserts that a failed command changed nothing. The search for temporary files starts at dir,
  // above the configuration folder, so it also covers the place where the EDS is written.
  // Comparing with an empty list prints the names of leftovers on failure.
  void expect_old_outputs() {
    EXPECT_EQ(file_contents(conf / "bin" / "bank.bin"), "old serial image");
    EXPECT_EQ(file_contents(conf / "bin" / "bank_K.bin"), "old ethernet image");
    EXPECT_EQ(file_contents(dir.path() / "Plant.eds"), "old eds");
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
  }

  // Must stay above conf: members are initialised in the order of their declaration, and the
  // constructor builds conf from dir.path().
  testing::TempDir dir;
  fs::path conf;
};

TEST_F(CliFault, ImageAndEdsFailWhenTheirFilesCannotBeWritten) {
  struct Case {
    const char* file;
    WriteFault fault;
    // The arguments depend on the temporary folder, which is known only while the test runs, so a
    // case holds a function that builds them. The lambdas below capture nothing and therefore
    // convert to this plain pointer.
    std::vector<std::string> (*args)(const fs::path& dir, const fs::path& conf);
  };
  const auto image = [](const fs::path&, const fs::path& conf) {
    return std::vector<std::string>{"image", path_utf8(conf)};
  };
  const auto eds = [](const fs::path& dir, const fs::path& conf) {
    return std::vector<std::string>{"eds", path_utf8(conf), path_utf8(dir / "Plant.eds")};
  };
  // The fault is set on bank_K.bin because the image command replaces it before bank.bin. A
  // failure there comes before either image is replaced, as expect_old_outputs demands.
  for (const Case& c :
       {Case{"bank_K.bin", WriteFault::PartialWrite, image}, Case{"bank_K.bin", WriteFault::Rename, image},
        Case{"Plant.eds", WriteFault::PartialWrite, eds}, Case{"Plant.eds", WriteFault::Rename, eds}}) {
    SCOPED_TRACE(std::string(c.file) + (c.fault == WriteFault::Rename ? " rename" : " partial write"));
    const CliRun result = run_cli(c.args(dir.path(), conf), FaultyFileSystem(c.file, c.fault));
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.file), std::string::npos) << result.err;
    expect_old_outputs();
  }
  // Without the fault both go through.
  EXPECT_EQ(run_cli({"image", path_utf8(conf)}).code, 0);
  // Same arguments, no fault: this shows that the failures above came from the fault and not from
  // the configuration.
  EXPECT_EQ(run_cli({"eds", path_utf8(conf), path_utf8(dir.path() / "Plant.eds")}).code, 0);
  EXPECT_NE(file_contents(dir.path() / "Plant.eds"), "old eds");
}

// The message has to carry the system's own text for a full disk, not just the name of the file
// that could not be written.
TEST_F(CliFault, AFullDiskIsReportedWithTheSystemsReason) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"image", path_utf8(conf)},
        std::vector<std::string>{"eds", path_utf8(conf), path_utf8(dir.path() / "Plant.eds")}}) {
    SCOPED_TRACE(args[0]);
    const CliRun result =
        run_cli(args, FaultyFileSystem(args[0] == "image" ? "bank_K.bin" : "Plant.eds", WriteFault::DiskFull));
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    expect_old_outputs();
  }
}

// Here the second file fails after the first has already been replaced. The old state cannot be
// expected any more, so the message must list which file is new and which is old.
TEST_F(CliFault, AnImageWriteThatStopsBetweenItsTwoFilesSaysWhatWasReplaced) {
  const CliRun result = run_cli({"image", path_utf8(conf)}, FaultyFileSystem("bank.bin", WriteFault::Rename));
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("(replaced: " + path_utf8(conf / "bin" / "bank_K.bin") +
                            "; not replaced: " + path_utf8(conf / "bin" / "bank.bin") + ")"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(file_contents(conf / "bin" / "bank.bin"), "old serial image");
  // The old text was 18 bytes long, so this size shows that the new image really is in place.
  EXPECT_EQ(fs::file_size(conf / "bin" / "bank_K.bin"), 79872u);
  EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
}

TEST_F(CliFault, OutputsWhoseFolderCannotExistAreRefused) {
  // bin is a file, and the EDS is to go into a "folder" that is a file: both
  // fail for root as for everyone.
  fs::remove_all(conf / "bin");
  // A plain file now has the name of the folder the images go into. The command must neither
  // replace it nor write beside it.
  write_file(conf / "bin", "a file");
  const CliRun image = run_cli({"image", path_utf8(conf)});
  EXPECT_EQ(image.code, 1);
  EXPECT_NE(image.err.find("bin"), std::string::npos) << image.err;
  EXPECT_EQ(file_contents(conf / "bin"), "a file");

  // The target path leads through the plain file bin, which the system refuses with "Not a
  // directory".
  const CliRun eds = run_cli({"eds", path_utf8(conf), path_utf8(conf / "bin" / "Plant.eds")});
  EXPECT_EQ(eds.code, 1);
  EXPECT_NE(eds.err.find("Plant.eds"), std::string::npos) << eds.err;
  EXPECT_NE(eds.err.find("Not a directory"), std::string::npos) << eds.err;
  EXPECT_EQ(file_contents(conf / "bin"), "a file");
  EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
}

TEST_F(CliFault, AConfigurationFileThatCannotBeOpenedStopsTheImageAndIsCheckedAsUnreadable) {
  // A folder with the name of a configuration file appears in the listing but cannot be read as a
  // file. It must not be treated like a file that is missing, which would be accepted.
  fs::create_directories(conf / "RCobDef.xml");  // listed, but nothing that can be read
  const CliRun image = run_cli({"image", path_utf8(conf)});
  EXPECT_EQ(image.code, 1);
  EXPECT_NE(image.err.find("RCobDef.xml"), std::string::npos) << image.err;
  expect_old_outputs();

  const CliRun check = run_cli({"check", path_utf8(conf)});
  // For check, the unreadable file is a result: it is named on out with exit code 1, while image
  // names it on err.
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("RCobDef.xml"), std::string::npos) << check.out;
}

// Ways a configuration file can be there and still not be a readable one.
enum class Damage { Garbage, LinkLoop, Folder, NoPermission };

struct DamageKind {
  const char* name;
  Damage damage;
  const char* reason;  // what the message says, beside the file's name
};

// Puts a damaged entry in the place of file. Removing the old entry first makes this work whatever
// was there, since remove_all deletes files, folders and links, and a link itself rather than its
// target.
void damage_file(const fs::path& file, Damage damage) {
  fs::remove_all(file);
  switch (damage) {
    case Damage::Garbage:
      write_file(file, "\x01\x02 not a configuration file");
      break;
    case Damage::LinkLoop:
      // The target is the bare file name, which is resolved from the folder of the link, so it
      // leads back to the link.
      fs::create_symlink(file.filename(), file);  // a link to itself
      break;
    case Damage::Folder:
      fs::create_directories(file);
      break;
    case Damage::NoPermission:
      // The content is well-formed XML, so a refusal can come only from the missing permissions.
      write_file(file, "<PDOJ1939/>");
      fs::permissions(file, fs::perms::none);
      break;
  }
}

// Every configuration file, damaged each way, stops image and eds with a message
// naming it, leaves their old outputs byte for byte, and is reported by check.
// Only "no such file" means a missing file.
TEST_F(CliFault, DamagedFilesAreRefusedByImageAndEdsAndReportedByCheck) {
  const DamageKind kinds[] = {
      {"garbage", Damage::Garbage, "not a readable configuration file"},
      {"link loop", Damage::LinkLoop, "Too many levels of symbolic links"},
      {"folder", Damage::Folder, "Is a directory"},
      {"no permission", Damage::NoPermission, "Permission denied"},
  };
  // The files the Ethernet device's EDS is built from.
  const std::vector<std::string_view> eds_files = {files::kParGen, files::kReceivePdos, files::kTransmitPdos,
                                                   files::kServerSdoRead, files::kServerSdoWrite};
  // Damages one file at a time and clears it away before the next, so that a message can be
  // matched to a single cause.
  for (const DamageKind& kind : kinds) {
    // root reads whatever the permissions say.
    if (kind.damage == Damage::NoPermission && ::geteuid() == 0) continue;
    for (const std::string_view name : files::kAll) {
      SCOPED_TRACE(std::string(name) + ", " + kind.name);
      const bool par_gen = name == files::kParGen;
      damage_file(conf / std::string(name), kind.damage);

      const CliRun check = run_cli({"check", path_utf8(conf)});
      EXPECT_EQ(check.code, 1);
      EXPECT_NE(check.out.find(std::string(name) + ": could not be read: "), std::string::npos) << check.out;
      // For garbage, check is held to the opening words alone; the reason in the table is then
      // asked only of image and eds.
      if (kind.damage != Damage::Garbage) {
        EXPECT_NE(check.out.find(kind.reason), std::string::npos) << check.out;
      }

      // A settings file that is not XML gives the serial device to both
      // outputs; one that cannot be read at all stops them.
      if (!(par_gen && kind.damage == Damage::Garbage)) {
        const CliRun image = run_cli({"image", path_utf8(conf)});
        EXPECT_EQ(image.code, 1);
        EXPECT_EQ(image.out, "");
        EXPECT_NE(image.err.find(std::string(name)), std::string::npos) << image.err;
        EXPECT_NE(image.err.find(kind.reason), std::string::npos) << image.err;

        // The EDS must fail just for files it is built from. For the others eds has to succeed,
        // although image refuses the same folder.
        const bool read_by_eds = std::find(eds_files.begin(), eds_files.end(), name) != eds_files.end();
        const CliRun eds = run_cli({"eds", path_utf8(conf), path_utf8(dir.path() / "Plant.eds")});
        EXPECT_EQ(eds.code, read_by_eds ? 1 : 0) << eds.err;
        if (read_by_eds) {
          EXPECT_NE(eds.err.find(std::string(name)), std::string::npos) << eds.err;
          EXPECT_NE(eds.err.find(kind.reason), std::string::npos) << eds.err;
        }
        // A successful eds run has replaced Plant.eds, so the old text is put back before the
        // outputs are compared and the next round begins.
        if (!read_by_eds) write_file(dir.path() / "Plant.eds", "old eds");
        expect_old_outputs();
      }

      fs::remove_all(conf / std::string(name));
      // The other configuration files were absent at the start and may stay so, but ParGen.xml
      // holds the Device_Type that makes this an Ethernet device for the next rounds.
      if (par_gen) write_file(conf / "ParGen.xml", "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
    }
  }
}

TEST_F(CliFault, AConfigurationFolderThatVanishedIsAnErrorForEveryCommand) {
  const fs::path gone = dir.path() / "Gone";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"image", path_utf8(gone)},
                                               {"eds", path_utf8(gone), path_utf8(dir.path() / "Plant.eds")},
                                               {"check", path_utf8(gone)}}) {
    SCOPED_TRACE(args[0]);
    const CliRun result = run_cli(args);
    // Asks only for a code other than 0, since the commands differ: check returns 2 for a folder
    // that does not exist.
    EXPECT_NE(result.code, 0);
    EXPECT_NE(result.err.find("Gone"), std::string::npos) << result.err;
  }
  // A command that writes into bin must not create the missing configuration folder on the way.
  EXPECT_FALSE(fs::exists(gone));
  expect_old_outputs();
}

}  // namespace
}  // namespace tessary
