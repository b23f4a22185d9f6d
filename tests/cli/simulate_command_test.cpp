#include "cli/simulate_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/file_io.h"
#include "support/cli_run.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/write_fault.h"

namespace tessary {
namespace {

using testing::run_cli;
namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(TESSARY_TEST_DATA_DIR) / "..";
const std::string kDemo = path_utf8(kSourceDir / "resources" / "demo" / "Demo");
const fs::path kData = fs::path(TESSARY_TEST_DATA_DIR) / "preview" / "data";
const std::string kNmeaLog = path_utf8(kData / "demo-nmea2000.log");
const std::string kCanOpenLog = path_utf8(kData / "demo-canopen.log");

// A few seconds of the demo configuration's PGNs and a CANopen master's
// requests give exactly the frames checked in beside them
// (scripts/generate-preview-sample writes all three).
TEST(SimulateCommand, ReplaysTheDemoLogsToTheExpectedFrames) {
  const testing::CliRun run = run_cli({"simulate", kDemo, "--nmea", kNmeaLog, "--canopen", kCanOpenLog});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, testing::file_contents(kData / "demo-expected.log"));
  for (const char* expected : {"receive row 1 (PGN 129025 from 2): 80 matched",
                               "unmatched: 1, the PGN's rows are for "
                               "other source addresses",
                               "SDO: 1 uploads, 1 downloads, 1 aborts", "transmit row 1 (PGN 127488): 85 messages"}) {
    EXPECT_NE(run.err.find(expected), std::string::npos) << expected << "\n" << run.err;
  }
}

// The same run into a file: the file holds the frames, nothing goes to out.
TEST(SimulateCommand, WritesTheFramesToTheOutputFile) {
  testing::TempDir dir;
  const fs::path output = dir.path() / "sent.log";
  const testing::CliRun run =
      run_cli({"simulate", kDemo, "--nmea", kNmeaLog, "--canopen", kCanOpenLog, "-o", path_utf8(output)});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(testing::file_contents(output), testing::file_contents(kData / "demo-expected.log"));
}

// The report names the fields from the database and plots them; a log whose
// name holds markup comes out escaped.
TEST(SimulateCommand, WritesTheReportPage) {
  testing::TempDir dir;
  const fs::path log = dir.path() / "<script>boat.log";
  fs::copy_file(kData / "demo-nmea2000.log", log);
  const fs::path report = dir.path() / "preview.html";
  const std::string database = path_utf8(kSourceDir / "resources" / "PGN" / "pgns.xml");
  const testing::CliRun run = run_cli({"simulate", "--database", database, kDemo, "--nmea", path_utf8(log), "--canopen",
                                       kCanOpenLog, "--report", path_utf8(report)});
  EXPECT_EQ(run.code, 0) << run.err;
  const std::string page = testing::file_contents(report);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  for (const char* expected : {"Converter preview: Demo", "&lt;script&gt;boat.log", "Latitude", "<svg",
                               "receive row 1 (PGN 129025 from 2): 80 matched"}) {
    EXPECT_NE(page.find(expected), std::string::npos) << expected;
  }
  // A report that cannot be written fails the run, and says why.
  const testing::CliRun failed = run_cli({"simulate", kDemo, "--nmea", kNmeaLog, "--report", path_utf8(report)},
                                         testing::FaultyFileSystem("preview.html", testing::WriteFault::DiskFull));
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("No space left on device"), std::string::npos) << failed.err;
  EXPECT_EQ(testing::file_contents(report), page);
}

// A failed write of the output log says why and leaves the old log whole.
TEST(SimulateCommand, AFailedOutputWriteKeepsTheOldLog) {
  testing::TempDir dir;
  const fs::path output = dir.path() / "sent.log";
  testing::write_file(output, "old log\n");
  for (const testing::WriteFault fault : {testing::WriteFault::DiskFull, testing::WriteFault::Rename}) {
    const testing::CliRun run = run_cli({"simulate", kDemo, "--nmea", kNmeaLog, "-o", path_utf8(output)},
                                        testing::FaultyFileSystem("sent.log", fault));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("Cannot write \"" + path_utf8(output) + "\""), std::string::npos) << run.err;
    EXPECT_EQ(testing::file_contents(output), "old log\n");
  }
}

// Bad lines of a log are told with their line numbers and skipped; the good
// lines around them are replayed, and the run does not fail for them.
TEST(SimulateCommand, TellsAndSkipsMalformedLines) {
  testing::TempDir dir;
  const std::string good = "(1765800000.001000) can0 09F80102#40170C1AD05A6C04\n";
  struct Case {
    const char* name;
    std::string line;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"truncated", "(1765800000.002000) can0 09F8", "no frame"},
      {"bad hex", "(1765800000.002000) can0 09F80102#40170C1AD05A6CXY", "data"},
      {"odd data length", "(1765800000.002000) can0 09F80102#40170C1AD05A6C0", "odd"},
      {"huge line", "(1765800000.002000) can0 09F80102#" + std::string(100000, 'A'), "long"},
      {"binary", std::string("\x00\x01\xFF\xFE garbage \x7F", 14), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path log = dir.path() / "bad.log";
    testing::write_file(log, good + c.line + "\n" + good);
    const testing::CliRun run = run_cli({"simulate", kDemo, "--nmea", path_utf8(log)});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find(path_utf8(log) + ":2: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("; line skipped"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1 malformed (skipped)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("receive row 1 (PGN 129025 from 2): 2 matched"), std::string::npos) << run.err;
  }
}

// A log full of bad lines is told up to a limit, then counted.
TEST(SimulateCommand, TellsSoManyMalformedLinesThenCounts) {
  testing::TempDir dir;
  const fs::path log = dir.path() / "noise.log";
  std::string noise;
  for (int line = 0; line < 500; ++line) noise += "noise\n";
  testing::write_file(log, noise);
  const testing::CliRun run = run_cli({"simulate", kDemo, "--nmea", path_utf8(log)});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find(":100: "), std::string::npos);
  EXPECT_EQ(run.err.find(":101: "), std::string::npos);
  EXPECT_NE(run.err.find("further malformed lines are counted, not shown"), std::string::npos);
  EXPECT_NE(run.err.find("500 malformed (skipped)"), std::string::npos) << run.err;
}

TEST(SimulateCommand, RefusesWrongArgumentsAndUnreadableInput) {
  testing::TempDir dir;
  const fs::path broken = dir.path() / "Broken";
  fs::create_directories(broken);
  // A transmit PDO naming a frame row that is not a number: the image cannot be built.
  testing::write_file(broken / "RCobDef.xml", "<Receive_Frames><row Enable=\"Y\" New_PGN=\"x\"/></Receive_Frames>");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"no log", {"simulate", kDemo}, 2, "Usage: tessary-cli simulate"},
      {"no value", {"simulate", kDemo, "--nmea"}, 2, "option '--nmea' needs a value"},
      {"unknown option", {"simulate", kDemo, "--nmea", kNmeaLog, "--fast"}, 2, "unknown option '--fast'"},
      {"no folder", {"simulate", path_utf8(dir.path() / "none"), "--nmea", kNmeaLog}, 2, "is not a configuration"},
      {"missing log", {"simulate", kDemo, "--nmea", path_utf8(dir.path() / "none.log")}, 2, "No such file"},
      {"log is a folder", {"simulate", kDemo, "--nmea", path_utf8(dir.path())}, 2, "it is a folder"},
      {"missing CANopen log",
       {"simulate", kDemo, "--nmea", kNmeaLog, "--canopen", path_utf8(dir.path() / "none.log")},
       2,
       "No such file"},
      {"configuration not buildable", {"simulate", path_utf8(broken), "--nmea", kNmeaLog}, 1, "cannot be built"},
  };
  for (const Case& c : cases) {
    const testing::CliRun run = run_cli(c.args);
    EXPECT_EQ(run.code, c.code) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.name;
  }
}

}  // namespace
}  // namespace tessary
