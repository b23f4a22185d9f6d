/*
 * Runs the command line through run_cli, which hands back exit code, standard output and error
 * text, and checks the version, help, image, dump and eds commands. The files involved sit in a
 * fresh temporary folder: a configuration is written as XML, built into bin/bank_K.bin or
 * bin/bank.bin, and the result is fed back to dump. Steps within a test depend on their order,
 * since a later command reads or must preserve what an earlier one wrote. Damaged images are made
 * by editing the bytes of an intact one, so that the expected message can be tied to a particular
 * change.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "image/image_builder.h"
#include "model/file_io.h"
#include "support/cli_run.h"
#include "support/files.h"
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
  // Exit code 2 stands for a command line that cannot be run: an unknown word, no command, a
  // missing folder argument, or one argument too many for dump. Failures while a well-formed
  // command runs give 1 in the tests below.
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
  // The image kind that was not built is left as an empty file, so the folder holds one usable
  // image at a time.
  EXPECT_EQ(std::filesystem::file_size(conf / "bin" / "bank.bin"), 0u);

  const CliRun dump = run_cli({"dump", path_utf8(conf / "bin" / "bank_K.bin")});
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_NE(dump.out.find("Checksum 4912 (correct)"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("gateway 255.255.255.255"), std::string::npos) << dump.out;

  // A damaged checksum is pointed out.
  std::string bytes = read_file(conf / "bin" / "bank_K.bin").value();
  // This byte counts towards the sum, while the stored sum stays 4912. The table test below makes
  // the same change and sees 4855, 57 less, so the byte held 64 before it became 7.
  bytes[0x13000] = 7;
  write_file(conf / "bin" / "bank_K.bin", bytes);
  EXPECT_NE(run_cli({"dump", path_utf8(conf / "bin" / "bank_K.bin")}).out.find("WRONG"), std::string::npos);

  // The device type changes to serial together with the bad priority. Had the build written
  // anything, bank_K.bin would now be empty, so its old size further down proves that the failure
  // came before the first write.
  write_file(conf / "ParGen.xml", "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>");
  write_file(conf / "TCobDef.xml", "<Receive_Frames><row Priority=\"x\" New_PGN=\"1\" ID_DEV=\"1\"/></Receive_Frames>");
  const CliRun failed = run_cli({"image", path_utf8(conf)});
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("TCobDef.xml, row 1"), std::string::npos) << failed.err;
  EXPECT_EQ(std::filesystem::file_size(conf / "bin" / "bank_K.bin"), 79872u);  // old files stay

  // With neither file left the folder is still a valid configuration. The missing ParGen.xml means
  // default parameters, which describe the serial device, so this time bank.bin is filled and
  // bank_K.bin emptied.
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

// Little-endian u32 at a byte offset.
void put_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
  // The string must already hold four bytes from the offset on, because indexing does not grow it.
  // For example 300, which is 0x12C, is stored as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

TEST(Cli, DumpRefusesDamagedImagesAndFilesOfNoImageSize) {
  ConfigurationBytes ethernet_files;
  ethernet_files.par_gen = "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>";
  const std::vector<std::uint8_t> built = build_device_image(ethernet_files).image;
  const std::string ethernet(built.begin(), built.end());
  // The empty serial image: the header (entries 1 to 8 at 36, 36, ..., 68) and the zero bitmap.
  std::string serial(68, '\0');
  // Nine entries of 4 bytes fill bytes 0 to 35, so 36 is the first position after the header.
  // Equal neighbouring entries mean an empty block, and the last entry, 68, is the end of the
  // 32-byte bitmap that starts at 36.
  for (int i = 0; i < 8; ++i) put_u32(serial, 4 * static_cast<std::size_t>(i), 36);
  put_u32(serial, 32, 68);

  // The exit code and the listing are separate expectations: an image with a recognisable layout
  // but wrong contents is still listed and yet ends with 1, while a file that is no image gives no
  // listing.
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    int code;
    const char* said;  // on stderr; empty when nothing is
    bool listed;       // the listing is printed
  };
  const Case cases[] = {
      {"whole Ethernet image", [](std::string&) {}, 0, "", true},
      {"whole serial image", [&](std::string& b) { b = serial; }, 0, "", true},
      {"wrong checksum", [](std::string& b) { b[0x13000] = 7; }, 1,
       "is damaged: wrong checksum: 4912 is stored, the bytes sum to 4855", true},
      {"count beyond its table", [](std::string& b) { put_u32(b, 0x13000 + 344, 300); }, 1,
       "is damaged: Receive frames: 300 counted, the table holds 256", true},
      {"serial records cut short",
       [&](std::string& b) {
         // Five bytes go in right after the header and the later entries move up by five. The
         // first block then runs from 36 to 41 and the bitmap from 41 to 73, still 32 bytes, so
         // only the record length is wrong.
         b = serial;
         b.insert(36, 5, '\0');
         for (int i = 1; i < 8; ++i) put_u32(b, 4 * static_cast<std::size_t>(i), 41);
         put_u32(b, 32, 73);
       },
       1, "is damaged: receive frames: 5 bytes, not a whole number of 11-byte records", true},
      {"serial bitmap too long",
       [&](std::string& b) {
         // One more byte at the end with the end entry moved to 69 makes the bitmap 69 - 36 = 33
         // bytes long.
         b = serial + std::string(1, '\0');
         put_u32(b, 32, 69);
       },
       1, "is damaged: delete bitmap: 33 bytes, not 32", true},
      {"serial keys without frames", [&](std::string& b) { b = serial + std::string(4, '\0'); }, 1,
       "is damaged: receive key list: 1 keys for 0 receive frames", true},
      {"serial header out of order",
       [&](std::string& b) {
         b = serial;
         // The second entry now says 60 while the third still says 36. A block would end before it
         // starts, so the file is not taken for a serial image in spite of its fitting size.
         put_u32(b, 4, 60);
       },
       1, "not a device image: 68 bytes", false},
      {"beyond the serial format", [](std::string& b) { b.assign(65536, '\0'); }, 1,
       "not a device image: 65536 bytes, neither a 79872-byte Ethernet image nor a serial image of at most 65535 bytes",
       false},
      {"one byte over the Ethernet image", [](std::string& b) { b.push_back('\0'); }, 1,
       "not a device image: 79873 bytes", false},
  };
  testing::TempDir dir;
  // Ethernet images are stored under this name too, so dump has to tell the two kinds apart by
  // content and size, not by file name.
  const std::filesystem::path file = dir.path() / "bank.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new copy, so one case's damage does not carry over into the next.
    std::string bytes = ethernet;
    c.damage(bytes);
    write_file(file, bytes);
    const CliRun dump = run_cli({"dump", path_utf8(file)});
    EXPECT_EQ(dump.code, c.code);
    // A search for an empty text succeeds in any string, so silence needs its own exact
    // comparison.
    if (*c.said == '\0') {
      EXPECT_EQ(dump.err, "");
    } else {
      EXPECT_NE(dump.err.find(c.said), std::string::npos) << dump.err;
    }
    EXPECT_EQ(dump.out.find(" device image (bank") != std::string::npos, c.listed) << dump.out.substr(0, 200);
  }
}

TEST(Cli, DumpRefusesAHugeFileWithoutReadingIt) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "huge.bin";
  write_file(file, "");
  // 60 * 1024 * 1024 is 62914560, the size the message has to quote.
  std::filesystem::resize_file(file, 60u * 1024 * 1024);  // sparse: costs no disk space
  // The steady clock does not jump when the system time is adjusted during the run.
  const auto started = std::chrono::steady_clock::now();
  const CliRun dump = run_cli({"dump", path_utf8(file)});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_EQ(dump.code, 1);
  EXPECT_EQ(dump.out, "");
  EXPECT_NE(dump.err.find("not a device image: 62914560 bytes"), std::string::npos) << dump.err;
}

TEST(Cli, EdsWritesTheFileStampedBySourceDateEpoch) {
  testing::TempDir dir;
  const auto conf = dir.path() / "Plant";
  std::filesystem::create_directories(conf);
  const auto out = dir.path() / "plant.eds";
  ::setenv("SOURCE_DATE_EPOCH", "1709820300", 1);
  // The stamp 1709820300 is 7 March 2024, 14:05 UTC, hence 02:05PM and the month-first date below.
  // The variable is set only around this call, so later tests run without it.
  const CliRun written = run_cli({"eds", path_utf8(conf), path_utf8(out)});
  ::unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(written.code, 0) << written.err;
  // A missing file becomes an empty text, which fails the expectations below without raising an
  // exception.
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
  // The whole content is compared, so a truncated or partly rewritten file would fail as well.
  EXPECT_EQ(read_file(out).value_or(""), text);
}

}  // namespace
}  // namespace tessary
