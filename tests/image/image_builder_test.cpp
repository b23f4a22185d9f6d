/*
 * Takes configurations through to the image files and checks what is left on disk after good and
 * failed builds. The ImageFiles tests write XML into a temporary folder, load it with
 * load_configuration_bytes, build the image and pass the result to write_image_files. The failure
 * text test skips the disk and compares both the fields of a BuildFailure and the message made
 * from them.
 */
#include "image/image_builder.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace tessary {
namespace {

using testing::file_contents;

using testing::write_file;

class ImageFiles : public ::testing::Test {
 protected:
  ImageFiles() : conf(dir.path() / "Plant") { std::filesystem::create_directories(conf); }

  // Reads the folder afresh on each call, so a test can change a file and build again. A load
  // error is reported here, but a failed build is left to the caller, since some tests expect one.
  ImageBuild build() {
    const LoadedConfiguration loaded = load_configuration_bytes(conf);
    EXPECT_TRUE(loaded.error.empty()) << loaded.error;
    return build_device_image(loaded.files);
  }

  // Writes every setting the serial build asks for, so the same text serves both devices and only
  // the type differs. Other files in the folder stay as they are.
  void set_device(const char* type) {
    write_file(conf / "ParGen.xml", std::string("<GeneralParameter><Device_Type>") + type +
                                        "</Device_Type><BaudRateCAN>4</BaudRateCAN><IDDev_CANopen>1</IDDev_CANopen>"
                                        "<Baud_CANopen>7</Baud_CANopen><Set_Ope_CANopen>0</Set_Ope_CANopen>"
                                        "<Net_Start_CANopen>0</Net_Start_CANopen><Delay_CANopen>10</Delay_CANopen>"
                                        "</GeneralParameter><!--SW_VERSION = 2.001-->");
  }

  // Must stay declared before conf: members are initialised in this order, and conf is made from
  // dir.path().
  testing::TempDir dir;
  std::filesystem::path conf;
};

TEST_F(ImageFiles, BothFilesAreWrittenTheOtherOneEmpty) {
  set_device("1");
  const ImageBuild ethernet = build();
  ASSERT_TRUE(ethernet.ok()) << ethernet.error();
  ASSERT_TRUE(write_image_files(conf / "bin", ethernet));  // creates bin
  EXPECT_EQ(std::filesystem::file_size(conf / "bin" / "bank_K.bin"), 79872u);
  EXPECT_EQ(std::filesystem::file_size(conf / "bin" / "bank.bin"), 0u);

  // The folder still holds the full Ethernet image, so this second round shows that writing a
  // serial image empties the file of the other device.
  set_device("0");
  const ImageBuild serial = build();
  ASSERT_TRUE(serial.ok()) << serial.error();
  ASSERT_TRUE(write_image_files(conf / "bin", serial));
  EXPECT_EQ(std::filesystem::file_size(conf / "bin" / "bank.bin"), 90u);
  EXPECT_EQ(std::filesystem::file_size(conf / "bin" / "bank_K.bin"), 0u);
}

TEST_F(ImageFiles, BuildingTwiceGivesIdenticalFiles) {
  for (const char* type : {"0", "1"}) {
    set_device(type);
    write_file(conf / "RCobDef.xml",
               "<Receive_Frames><row Enable=\"Y\" New_PGN=\"0x1F805\" ID_DEV=\"10\" MultiFrame=\"N\" FastPacket=\"Y\" "
               "StartByte=\"1\" NByte=\"20\" Delete=\"N\" TimeOut=\"0\" Mnemonic=\"\"/></Receive_Frames>");
    ASSERT_TRUE(write_image_files(conf / "bin", build()));
    const std::string first = file_contents(conf / "bin" / "bank.bin") + file_contents(conf / "bin" / "bank_K.bin");
    ASSERT_TRUE(write_image_files(conf / "bin", build()));
    EXPECT_EQ(file_contents(conf / "bin" / "bank.bin") + file_contents(conf / "bin" / "bank_K.bin"), first) << type;
  }
}

TEST_F(ImageFiles, NonNumericPriorityStopsASerialBuildButNotAnEthernetOne) {
  set_device("0");
  std::filesystem::create_directories(conf / "bin");
  // Recognisable old contents: if the failed build below touched either file, even just to empty
  // it, the comparisons would show it.
  write_file(conf / "bin" / "bank.bin", "old serial");
  write_file(conf / "bin" / "bank_K.bin", "old ethernet");
  write_file(
      conf / "TCobDef.xml",
      "<Receive_Frames><row Enable=\"Y\" Priority=\"high\" New_PGN=\"0x1F805\" ID_DEV=\"10\"/></Receive_Frames>");

  const ImageBuild serial = build();
  EXPECT_FALSE(serial.ok());
  EXPECT_EQ(serial.error(), "TCobDef.xml, row 1: attribute \"Priority\" is not a number (\"high\")");
  EXPECT_FALSE(write_image_files(conf / "bin", serial));
  EXPECT_EQ(file_contents(conf / "bin" / "bank.bin"), "old serial");
  EXPECT_EQ(file_contents(conf / "bin" / "bank_K.bin"), "old ethernet");

  // The same frame file is still in place. The Ethernet build counts an unreadable priority as 0
  // and goes on.
  set_device("1");
  const ImageBuild ethernet = build();
  EXPECT_TRUE(ethernet.ok()) << ethernet.error();
}

// The failure's fields and the message the programs show, which must not change.
TEST(BuildFailureText, FieldsAndMessage) {
  // Lacks BaudRateCAN on purpose. The cases with a bad frame file still report that file, so the
  // frame tables are checked before this element; with no frame files the build gets as far as the
  // missing setting.
  const std::string serial_settings = "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>";
  std::string many_rows = "<Receive_Frames>";
  for (int i = 0; i < 251; ++i) many_rows += "<row/>";
  many_rows += "</Receive_Frames>";
  // The settings with, at most, frame files.
  const auto files = [&](std::optional<std::string> receive_frames, std::optional<std::string> transmit_frames) {
    ConfigurationBytes bytes;
    bytes.par_gen = serial_settings;
    bytes.receive_frames = std::move(receive_frames);
    bytes.transmit_frames = std::move(transmit_frames);
    return bytes;
  };
  // The failure lists file, row, item and reason. With a row the item is called an attribute,
  // without one an element; with neither, the reason follows the file name directly.
  struct Case {
    const char* name;
    ConfigurationBytes files;
    BuildFailure failure;
    const char* message;
  };
  const Case cases[] = {
      {"value of a row",
       files(std::nullopt, "<T><row Enable=\"Y\" Priority=\"high\" New_PGN=\"0x1F805\" ID_DEV=\"10\"/></T>"),
       {"TCobDef.xml", 1, "Priority", "is not a number (\"high\")"},
       "TCobDef.xml, row 1: attribute \"Priority\" is not a number (\"high\")"},
      {"settings element",
       files(std::nullopt, std::nullopt),
       {"ParGen.xml", std::nullopt, "BaudRateCAN", "is missing"},
       "ParGen.xml: element \"BaudRateCAN\" is missing"},
      {"whole file",
       files(many_rows, std::nullopt),
       {"RCobDef.xml", std::nullopt, std::nullopt, "has 251 rows; the serial device takes at most 250"},
       "RCobDef.xml has 251 rows; the serial device takes at most 250"},
      {"damaged file",
       files("<Receive_Frames><row", std::nullopt),
       {"RCobDef.xml", std::nullopt, std::nullopt, "is not a readable configuration file"},
       "RCobDef.xml is not a readable configuration file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageBuild build = build_device_image(c.files);
    // Has to be ASSERT, because the next line dereferences the failure, which is there only when
    // the build failed.
    ASSERT_FALSE(build.ok());
    EXPECT_EQ(*build.failure, c.failure);
    EXPECT_EQ(build.error(), c.message);
    EXPECT_TRUE(build.image.empty());
  }
  // About the image as a whole: the reason alone.
  EXPECT_EQ(format_build_failure({{}, std::nullopt, std::nullopt, "the serial image would be 70000 bytes"}),
            "the serial image would be 70000 bytes");
}

TEST_F(ImageFiles, UnreadableFileIsReported) {
  // A folder of that name exists but cannot be read as a file, which gives a read error without
  // changing permissions.
  std::filesystem::create_directories(conf / "RCobDef.xml");  // a folder where a file should be
  const LoadedConfiguration loaded = load_configuration_bytes(conf);
  EXPECT_NE(loaded.error.find("RCobDef.xml"), std::string::npos) << loaded.error;
}

}  // namespace
}  // namespace tessary
