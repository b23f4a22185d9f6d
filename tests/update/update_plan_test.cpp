#include "update/update_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "model/file_io.h"
#include "support/temp_dir.h"

namespace tessary::update {
namespace {

using Args = std::vector<std::string>;

const UpdateFolders kWindowsFolders{"C:\\Tessary", "C:\\Tessary\\MASTER", "C:\\Tessary\\PROJECTS\\Plant"};
const UpdateFolders kPosixFolders{"/opt/tessary", "/opt/tessary/MASTER", "/opt/tessary/PROJECTS/Plant"};

TEST(UpdateOptionCodes, EveryEntryWithAndWithoutReadBack) {
  EXPECT_EQ(option_codes(0, true), "FW FR PW PR ");
  EXPECT_EQ(option_codes(0, false), "FW NO PW NO ");
  EXPECT_EQ(option_codes(1, true), "FW FR NO NO ");
  EXPECT_EQ(option_codes(1, false), "FW NO NO NO ");
  EXPECT_EQ(option_codes(2, true), "NO NO PW PR ");
  EXPECT_EQ(option_codes(2, false), "NO NO PW NO ");
}

TEST(UpdateOptionCodes, NoEntryGivesNothing) {
  EXPECT_EQ(option_codes(-1, true), "");
  EXPECT_EQ(option_codes(3, false), "");
  EXPECT_EQ(Update_Options("x ", -1, true), "x ");
  EXPECT_EQ(Update_Options("x ", 1, false), "x FW NO NO NO ");
}

TEST(UpdatePortDevice, PlatformSpelling) {
  EXPECT_EQ(port_device("COM3", Platform::windows_style()), "\\\\.\\COM3");
  EXPECT_EQ(port_device("ttyUSB0", Platform::posix_style()), "/dev/ttyUSB0");
  EXPECT_EQ(port_device("", Platform::windows_style()), "\\\\.\\");
}

TEST(UpdateSerialCall, WindowsCom3FirmwareAndConfigurationWithReadBack) {
  const UpdaterCall call =
      serial_update_call("\\\\.\\COM3", 0, true, kWindowsFolders, Platform::windows_style());
  EXPECT_EQ(call.program, "C:\\Tessary\\Ser_73958_Update.exe");
  EXPECT_EQ(call.parameter,
            "\\\\.\\COM3 FW FR PW PR \"C:\\Tessary\\MASTER\\sim73958.sim\" "
            "\"C:\\Tessary\\PROJECTS\\Plant\\bin\\\"");
  EXPECT_EQ(call.required_files,
            (Args{"C:\\Tessary\\Ser_73958_Update.exe", "C:\\Tessary\\MASTER\\sim73958.sim"}));
}

TEST(UpdateSerialCall, PosixPortAndArguments) {
  for (const int entry : {0, 1, 2}) {
    for (const bool read_back : {true, false}) {
      const UpdaterCall call =
          serial_update_call("/dev/ttyUSB0", entry, read_back, kPosixFolders, Platform::posix_style());
      EXPECT_EQ(call.program, "/opt/tessary/Ser_73958_Update");
      EXPECT_EQ(call.parameter, "/dev/ttyUSB0 " + option_codes(entry, read_back) +
                                    "\"/opt/tessary/MASTER/sim73958.sim\" \"/opt/tessary/PROJECTS/Plant/bin/\"");
      Args expected{"/dev/ttyUSB0"};
      for (std::size_t i = 0; i < 4; ++i) expected.push_back(option_codes(entry, read_back).substr(i * 3, 2));
      expected.push_back("/opt/tessary/MASTER/sim73958.sim");
      expected.push_back("/opt/tessary/PROJECTS/Plant/bin/");
      EXPECT_EQ(call.arguments, expected) << entry << read_back;
    }
  }
}

TEST(UpdateSerialCall, PathsWithBlanksStayOneArgument) {
  const UpdateFolders folders{"/home/a b/Tessary", "/home/a b/Tessary/MASTER", "/home/a b/Tessary/PROJECTS/My  Plant"};
  const UpdaterCall call = serial_update_call("/dev/ttyS0", 1, false, folders, Platform::posix_style());
  EXPECT_EQ(call.arguments, (Args{"/dev/ttyS0", "FW", "NO", "NO", "NO", "/home/a b/Tessary/MASTER/sim73958.sim",
                                  "/home/a b/Tessary/PROJECTS/My  Plant/bin/"}));
}

TEST(UpdateSerialCall, EmptyPortStillBuildsTheText) {
  const UpdaterCall call =
      serial_update_call(port_device("", Platform::windows_style()), 0, true, kWindowsFolders,
                         Platform::windows_style());
  EXPECT_EQ(call.parameter.rfind("\\\\.\\ FW FR PW PR ", 0), 0u);
}

TEST(UpdateEthernetCall, AddressPortAndCodes) {
  const UpdaterCall call =
      ethernet_update_call("192.168.0.10", 2, false, kWindowsFolders, Platform::windows_style());
  EXPECT_EQ(call.program, "C:\\Tessary\\TCP_73958_Update.exe");
  EXPECT_EQ(call.parameter,
            "192.168.0.10 2007 NO NO PW NO \"C:\\Tessary\\MASTER\\sim73958K.sim\" "
            "\"C:\\Tessary\\PROJECTS\\Plant\\bin\\bank_K.bin\"");
  EXPECT_EQ(call.arguments, (Args{"192.168.0.10", "2007", "NO", "NO", "PW", "NO",
                                  "C:\\Tessary\\MASTER\\sim73958K.sim",
                                  "C:\\Tessary\\PROJECTS\\Plant\\bin\\bank_K.bin"}));
  EXPECT_EQ(call.required_files,
            (Args{"C:\\Tessary\\TCP_73958_Update.exe", "C:\\Tessary\\MASTER\\sim73958K.sim"}));
}

TEST(UpdateEthernetCall, EveryEntryOnPosixWithBlanks) {
  const UpdateFolders folders{"/w s/T", "/w s/T/MASTER", "/w s/T/PROJECTS/P 1"};
  for (const int entry : {0, 1, 2}) {
    for (const bool read_back : {true, false}) {
      const UpdaterCall call = ethernet_update_call("10.0.0.5", entry, read_back, folders, Platform::posix_style());
      EXPECT_EQ(call.program, "/w s/T/TCP_73958_Update");
      EXPECT_EQ(call.parameter, "10.0.0.5 2007 " + option_codes(entry, read_back) +
                                    "\"/w s/T/MASTER/sim73958K.sim\" \"/w s/T/PROJECTS/P 1/bin/bank_K.bin\"");
      Args expected{"10.0.0.5", "2007"};
      for (std::size_t i = 0; i < 4; ++i) expected.push_back(option_codes(entry, read_back).substr(i * 3, 2));
      expected.push_back("/w s/T/MASTER/sim73958K.sim");
      expected.push_back("/w s/T/PROJECTS/P 1/bin/bank_K.bin");
      EXPECT_EQ(call.arguments, expected);
    }
  }
}

TEST(UpdateCommandLine, WindowsRuntimeSplitting) {
  EXPECT_EQ(split_command_line(""), Args{});
  EXPECT_EQ(split_command_line("  a\t b  "), (Args{"a", "b"}));
  EXPECT_EQ(split_command_line("a \"b c\" d"), (Args{"a", "b c", "d"}));
  EXPECT_EQ(split_command_line("x\"y z\"w"), (Args{"xy zw"}));
  EXPECT_EQ(split_command_line("\"\""), (Args{""}));
  EXPECT_EQ(split_command_line("\\\\.\\COM3 FW"), (Args{"\\\\.\\COM3", "FW"}));
  EXPECT_EQ(split_command_line("a\\\"b"), (Args{"a\"b"}));
  EXPECT_EQ(split_command_line("\"a\\\\\" b"), (Args{"a\\", "b"}));
  EXPECT_EQ(split_command_line("\"a\"\"b\""), (Args{"a\"b"}));
}

TEST(UpdateAddressSplit, FillsOnlyValidAddresses) {
  EXPECT_EQ(split_address("10.0.0.5"), (std::array<std::string, 4>{"10", "0", "0", "5"}));
  EXPECT_EQ(split_address(" 192 . 168.2 .205 "), (std::array<std::string, 4>{"192", "168", "2", "205"}));
  EXPECT_FALSE(split_address("10.0.0.256"));
  EXPECT_FALSE(split_address("10.0.0"));
  EXPECT_FALSE(split_address("10.0..1"));
  EXPECT_FALSE(split_address("10.0.0.5.6"));  // the fourth part is "5.6"
  EXPECT_FALSE(split_address("a.b.c.d"));
  EXPECT_FALSE(split_address("-1.0.0.0"));
  EXPECT_EQ(join_address({"1", "2", "3", "4"}), "1.2.3.4");
}

TEST(UpdateAddressSplit, Ipv4Literals) {
  EXPECT_TRUE(is_ipv4_literal("127.0.0.1"));
  EXPECT_TRUE(is_ipv4_literal("255.255.255.255"));
  EXPECT_FALSE(is_ipv4_literal("localhost"));
  EXPECT_FALSE(is_ipv4_literal("127.0.0"));
  EXPECT_FALSE(is_ipv4_literal("127.0.0.1.2"));
  EXPECT_FALSE(is_ipv4_literal("127.0.0.256"));
  EXPECT_FALSE(is_ipv4_literal("127.0.0.0001"));
  EXPECT_FALSE(is_ipv4_literal(" 127.0.0.1"));
  EXPECT_FALSE(is_ipv4_literal("127..0.1"));
}

TEST(UpdatePortOrder, NumbersInAscendingOrder) {
  std::vector<std::string> names{"COM10", "COM2", "ttyUSB1", "COM1", "ttyS0", "ttyUSB0"};
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return port_name_less(a, b); });
  EXPECT_EQ(names, (Args{"COM1", "COM2", "COM10", "ttyS0", "ttyUSB0", "ttyUSB1"}));
}

TEST(UpdateMissingFiles, NamesEachMissingFile) {
  testing::TempDir dir;
  const std::string program_dir = path_utf8(dir.path());
  const UpdateFolders folders{program_dir, program_dir + "/MASTER", program_dir + "/PROJECTS/P"};
  const UpdaterCall call = serial_update_call("/dev/ttyS0", 0, true, folders, Platform::posix_style());
  EXPECT_EQ(missing_files(call), call.required_files);
  std::ofstream(utf8_path(call.program)) << "x";
  EXPECT_EQ(missing_files(call), Args{program_dir + "/MASTER/sim73958.sim"});
  std::filesystem::create_directories(dir.path() / "MASTER");
  std::ofstream(dir.path() / "MASTER" / "sim73958.sim") << "x";
  EXPECT_TRUE(missing_files(call).empty());
}

}  // namespace
}  // namespace tessary::update
