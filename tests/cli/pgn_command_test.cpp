/*
 * Looks up PGNs through the pgn command, by number and by words of the name, and compares the
 * printed lines and exit codes. The first tests read the database in the source tree, and the last
 * one writes small databases of its own to go through the ways a lookup can fail. An unknown PGN
 * gives 1, and a missing or empty database gives 2.
 */
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "model/file_io.h"
#include "support/cli_run.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

using testing::run_cli;

// The path is built from the test data folder set at compile time, so the tests do not depend on
// the working directory.
const std::string kShippedDatabase =
    path_utf8(std::filesystem::path(TESSARY_TEST_DATA_DIR) / ".." / "resources" / "PGN" / "pgns.xml");

TEST(PgnCommand, ListsAPgnWithItsFields) {
  const testing::CliRun run = run_cli({"pgn", "--database", kShippedDatabase, "129025"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "129025 Position, Rapid Update \xC2\xB7 single frame \xC2\xB7 8 bytes\n"
            "  bytes 1-4         Latitude (int32, 1e-7 deg)\n"
            "  bytes 5-8         Longitude (int32, 1e-7 deg)\n");
}

TEST(PgnCommand, WordsSearchTheNames) {
  const testing::CliRun run = run_cli({"pgn", "--database", kShippedDatabase, "wind", "data"});
  EXPECT_EQ(run.code, 0) << run.err;
  // The lower-case words match the capitalised name, and the matching PGN has to come first in the
  // output.
  EXPECT_TRUE(run.out.starts_with("130306 Wind Data")) << run.out;
  EXPECT_NE(run.out.find("Wind Speed (uint16, 0.01 m/s)"), std::string::npos) << run.out;
}

TEST(PgnCommand, NothingFoundOrNoDatabase) {
  const testing::CliRun unknown = run_cli({"pgn", "--database", kShippedDatabase, "1"});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(unknown.err, "tessary-cli pgn: the database knows no PGN for '1'\n");

  testing::TempDir dir;
  const std::string missing = path_utf8(dir.path() / "pgns.xml");
  const testing::CliRun no_file = run_cli({"pgn", "--database", missing, "129025"});
  EXPECT_EQ(no_file.code, 2);
  EXPECT_EQ(no_file.err, "tessary-cli pgn: " + missing + ": no such file\n");

  // This creates the file that the variable named missing points to, so the next run gets past the
  // existence check and fails on the content.
  testing::write_file(dir.path() / "pgns.xml", "<PGNs/>");
  const testing::CliRun empty = run_cli({"pgn", "--database", missing, "129025"});
  EXPECT_EQ(empty.code, 2);
  EXPECT_EQ(empty.err, "tessary-cli pgn: " + missing + ": the file holds no PGN\n");

  // Without --database the database beside the program is read.
  std::filesystem::create_directories(dir.path() / "bin" / "PGN");
  testing::write_file(dir.path() / "bin" / "PGN" / "pgns.xml",
                      "<PGNs><PGN number=\"7\" name=\"Seven\" kind=\"fast\"/></PGNs>");
  std::ostringstream out;
  std::ostringstream err;
  // The program's folder is the last argument here. run_cli supplies none, as the runs below show,
  // so the command is called directly.
  EXPECT_EQ(cli::run({"pgn", "7"}, out, err, real_file_system(), dir.path() / "bin"), 0) << err.str();
  EXPECT_EQ(out.str(), "7 Seven \xC2\xB7 Fast Packet\n");

  // Without --database and without the program's folder there is none to read.
  EXPECT_EQ(run_cli({"pgn", "129025"}).code, 2);
  EXPECT_EQ(run_cli({"pgn"}).code, 2);
}

}  // namespace
}  // namespace tessary
