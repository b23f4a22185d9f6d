#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/commands.h"
#include "support/cli_run.h"
#include "support/files.h"
#include "model/file_io.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

using testing::CliRun;
using testing::run_cli;
using testing::write_file;

TEST(Cli, VersionHelpAndUnknownCommands) {
  EXPECT_EQ(run_cli({"--version"}).out, "2.001\n");
  const CliRun help = run_cli({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("image CONFDIR"), std::string::npos);
  EXPECT_NE(help.out.find("dump IMAGEFILE"), std::string::npos);
  EXPECT_EQ(run_cli({"frobnicate"}).code, 2);
  EXPECT_EQ(run_cli({}).code, 2);
  EXPECT_EQ(run_cli({"image"}).code, 2);
  EXPECT_EQ(run_cli({"dump", "a", "b"}).code, 2);
}

TEST(Cli, ImageBuildsAndDumpLists) {
  testing::TempDir dir;
  const auto conf = dir.path() / "Plant";
  std::filesystem::create_directories(conf);
  write_file(conf / "ParGen.xml", "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
  const CliRun built = run_cli({"image", path_utf8(conf)});
  EXPECT_EQ(built.code, 0) << built.err;
  EXPECT_EQ(built.out, "Ethernet device image bin/bank_K.bin, 79872 bytes\n");
  EXPECT_EQ(std::filesystem::file_size(conf / "bin" / "bank.bin"), 0u);

  const CliRun dump = run_cli({"dump", path_utf8(conf / "bin" / "bank_K.bin")});
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_NE(dump.out.find("Checksum 4912 (correct)"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("gateway 255.255.255.255"), std::string::npos) << dump.out;

  // A damaged checksum is pointed out.
  std::string bytes = read_file(conf / "bin" / "bank_K.bin").value();
  bytes[0x13000] = 7;
  write_file(conf / "bin" / "bank_K.bin", bytes);
  EXPECT_NE(run_cli({"dump", path_utf8(conf / "bin" / "bank_K.bin")}).out.find("WRONG"), std::string::npos);

  write_file(conf / "ParGen.xml", "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>");
  write_file(conf / "TCobDef.xml", "<Receive_Frames><row Priority=\"x\" New_PGN=\"1\" ID_DEV=\"1\"/></Receive_Frames>");
  const CliRun failed = run_cli({"image", path_utf8(conf)});
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("TCobDef.xml, row 1"), std::string::npos) << failed.err;
  EXPECT_EQ(std::filesystem::file_size(conf / "bin" / "bank_K.bin"), 79872u);  // old files stay

  std::filesystem::remove(conf / "TCobDef.xml");
  std::filesystem::remove(conf / "ParGen.xml");
  ASSERT_EQ(run_cli({"image", path_utf8(conf)}).code, 0);
  const CliRun serial = run_cli({"dump", path_utf8(conf / "bin" / "bank.bin")});
  EXPECT_EQ(serial.code, 0) << serial.err;
  EXPECT_NE(serial.out.find("Serial device image (bank.bin), 68 bytes"), std::string::npos) << serial.out;

  EXPECT_EQ(run_cli({"dump", path_utf8(conf / "bin" / "bank_K.bin")}).code, 1);  // empty file
  EXPECT_EQ(run_cli({"dump", path_utf8(conf / "missing.bin")}).code, 1);
  EXPECT_EQ(run_cli({"image", path_utf8(dir.path() / "nowhere")}).code, 1);
}

TEST(Cli, EdsWritesTheFileStampedBySourceDateEpoch) {
  testing::TempDir dir;
  const auto conf = dir.path() / "Plant";
  std::filesystem::create_directories(conf);
  const auto out = dir.path() / "plant.eds";
  ::setenv("SOURCE_DATE_EPOCH", "1709820300", 1);
  const CliRun written = run_cli({"eds", path_utf8(conf), path_utf8(out)});
  ::unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(written.code, 0) << written.err;
  const std::string text = read_file(out).value_or("");
  EXPECT_NE(text.find("CreationTime=02:05PM\r\n"), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("CreationDate=03-07-2024\r\n"), std::string::npos);

  EXPECT_EQ(run_cli({"eds", path_utf8(conf)}).code, 2);
  EXPECT_EQ(run_cli({"eds", path_utf8(dir.path() / "missing"), path_utf8(out)}).code, 1);

  // A configuration the EDS cannot describe writes nothing and keeps the old file.
  std::ofstream(conf / "pdoJ1939.xml") << "<PDOJ1939><row Dimension=\"8\"/></PDOJ1939>";
  const CliRun failed = run_cli({"eds", path_utf8(conf), path_utf8(out)});
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("pdoJ1939.xml, row 1"), std::string::npos) << failed.err;
  EXPECT_EQ(read_file(out).value_or(""), text);
}

}  // namespace
}  // namespace tessary
