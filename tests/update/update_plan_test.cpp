/*
 * Checks how the calls of the two external updaters are built, and the text rules underneath:
 * option codes, quoting, addresses, port order and missing files. A call holds its arguments
 * twice, as one command line in parameter and as a list in arguments, and several tests split the
 * first to get the second back, so the two cannot drift apart. The platform is passed in as a
 * value, which lets Windows and POSIX spellings be checked on either system. No updater is
 * started, and just the last test touches the disk.
 */
#include "update/update_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "model/file_io.h"
#include "support/temp_dir.h"

namespace tessary::update {
namespace {

using Args = std::vector<std::string>;

// These folders serve as text only; nothing is opened under them.
const UpdateFolders kWindowsFolders{"C:\\Tessary", "C:\\Tessary\\MASTER", "C:\\Tessary\\PROJECTS\\Plant"};
const UpdateFolders kPosixFolders{"/opt/tessary", "/opt/tessary/MASTER", "/opt/tessary/PROJECTS/Plant"};

// The result is four codes of two letters, each followed by a blank, the last one too, so the next
// argument can be appended directly. A part that is switched off becomes NO instead of being
// dropped, which keeps the positions fixed. read_back decides on FR and PR and leaves FW and PW as
// they are.
TEST(UpdateOptionCodes, EveryEntryWithAndWithoutReadBack) {
  EXPECT_EQ(option_codes(0, true), "FW FR PW PR ");
  EXPECT_EQ(option_codes(0, false), "FW NO PW NO ");
  EXPECT_EQ(option_codes(1, true), "FW FR NO NO ");
  EXPECT_EQ(option_codes(1, false), "FW NO NO NO ");
  EXPECT_EQ(option_codes(2, true), "NO NO PW PR ");
  EXPECT_EQ(option_codes(2, false), "NO NO PW NO ");
}

TEST(UpdateOptionCodes, NoEntryGivesNothing) {
  // -1 and 3 lie just outside the valid entries 0 to 2. They give no codes at all, not four times
  // NO.
  EXPECT_EQ(option_codes(-1, true), "");
  EXPECT_EQ(option_codes(3, false), "");
  EXPECT_EQ(Update_Options("x ", -1, true), "x ");
  // The codes are appended as they are; the blank after x comes from the caller's text.
  EXPECT_EQ(Update_Options("x ", 1, false), "x FW NO NO NO ");
}

TEST(UpdatePortDevice, PlatformSpelling) {
  EXPECT_EQ(port_device("COM3", Platform::windows_style()), "\\\\.\\COM3");
  EXPECT_EQ(port_device("ttyUSB0", Platform::posix_style()), "/dev/ttyUSB0");
  // An empty name is not refused: the bare prefix comes back, and a caller has to notice the
  // missing port itself.
  EXPECT_EQ(port_device("", Platform::windows_style()), "\\\\.\\");
}

TEST(UpdateSerialCall, WindowsCom3FirmwareAndConfigurationWithReadBack) {
  const UpdaterCall call = serial_update_call("\\\\.\\COM3", 0, true, kWindowsFolders, Platform::windows_style());
  EXPECT_EQ(call.program, "C:\\Tessary\\Ser_73958_Update.exe");
  // The backslash that ends the bin folder is doubled before the closing quote,
  // so that the runtime does not read it as a literal quote.
  EXPECT_EQ(call.parameter,
            "\\\\.\\COM3 FW FR PW PR \"C:\\Tessary\\MASTER\\sim73958.sim\" "
            "\"C:\\Tessary\\PROJECTS\\Plant\\bin\\\\\"");
  // The list holds the plain texts, without quotes and with the single backslash at the end of the
  // folder; quoting belongs to parameter alone.
  EXPECT_EQ(call.arguments, (Args{"\\\\.\\COM3", "FW", "FR", "PW", "PR", "C:\\Tessary\\MASTER\\sim73958.sim",
                                  "C:\\Tessary\\PROJECTS\\Plant\\bin\\"}));
  EXPECT_EQ(split_command_line(call.parameter), call.arguments);
  // The project's bin folder is passed to the updater but is not among the files that must exist.
  EXPECT_EQ(call.required_files, (Args{"C:\\Tessary\\Ser_73958_Update.exe", "C:\\Tessary\\MASTER\\sim73958.sim"}));
}

TEST(UpdateSerialCall, PosixPortAndArguments) {
  for (const int entry : {0, 1, 2}) {
    for (const bool read_back : {true, false}) {
      const UpdaterCall call =
          serial_update_call("/dev/ttyUSB0", entry, read_back, kPosixFolders, Platform::posix_style());
      EXPECT_EQ(call.program, "/opt/tessary/Ser_73958_Update");
      // No blank is added before the first quote, because option_codes already ends with one.
      EXPECT_EQ(call.parameter, "/dev/ttyUSB0 " + option_codes(entry, read_back) +
                                    "\"/opt/tessary/MASTER/sim73958.sim\" \"/opt/tessary/PROJECTS/Plant/bin/\"");
      Args expected{"/dev/ttyUSB0"};
      // Each code takes three characters with its blank, so code i starts at i * 3: for "FW FR PW
      // PR ", i = 2 starts at 6 and gives "PW".
      for (std::size_t i = 0; i < 4; ++i) expected.push_back(option_codes(entry, read_back).substr(i * 3, 2));
      expected.push_back("/opt/tessary/MASTER/sim73958.sim");
      expected.push_back("/opt/tessary/PROJECTS/Plant/bin/");
      EXPECT_EQ(call.arguments, expected) << entry << read_back;
    }
  }
}

TEST(UpdateSerialCall, PathsWithBlanksStayOneArgument) {
  // The two blanks in a row show that a name is neither split nor squeezed to a single blank.
  const UpdateFolders folders{"/home/a b/Tessary", "/home/a b/Tessary/MASTER", "/home/a b/Tessary/PROJECTS/My  Plant"};
  const UpdaterCall call = serial_update_call("/dev/ttyS0", 1, false, folders, Platform::posix_style());
  EXPECT_EQ(call.arguments, (Args{"/dev/ttyS0", "FW", "NO", "NO", "NO", "/home/a b/Tessary/MASTER/sim73958.sim",
                                  "/home/a b/Tessary/PROJECTS/My  Plant/bin/"}));
}

TEST(UpdateSerialCall, EmptyPortStillBuildsTheText) {
  const UpdaterCall call = serial_update_call(port_device("", Platform::windows_style()), 0, true, kWindowsFolders,
                                              Platform::windows_style());
  // rfind with position 0 finds the text only at the very start. The bare prefix stays as first
  // argument, so the codes keep their places.
  EXPECT_EQ(call.parameter.rfind("\\\\.\\ FW FR PW PR ", 0), 0u);
}

TEST(UpdateEthernetCall, AddressPortAndCodes) {
  // Unlike the serial call, this one has the port number 2007 as second argument, and its last
  // argument is a file, not a folder, so no backslash stands before the closing quote.
  const UpdaterCall call = ethernet_update_call("192.168.0.10", 2, false, kWindowsFolders, Platform::windows_style());
  EXPECT_EQ(call.program, "C:\\Tessary\\TCP_73958_Update.exe");
  EXPECT_EQ(call.parameter,
            "192.168.0.10 2007 NO NO PW NO \"C:\\Tessary\\MASTER\\sim73958K.sim\" "
            "\"C:\\Tessary\\PROJECTS\\Plant\\bin\\bank_K.bin\"");
  EXPECT_EQ(call.arguments, (Args{"192.168.0.10", "2007", "NO", "NO", "PW", "NO", "C:\\Tessary\\MASTER\\sim73958K.sim",
                                  "C:\\Tessary\\PROJECTS\\Plant\\bin\\bank_K.bin"}));
  // bank_K.bin is passed as an argument but is not required to exist.
  EXPECT_EQ(call.required_files, (Args{"C:\\Tessary\\TCP_73958_Update.exe", "C:\\Tessary\\MASTER\\sim73958K.sim"}));
}

TEST(UpdateEthernetCall, EveryEntryOnPosixWithBlanks) {
  const UpdateFolders folders{"/w s/T", "/w s/T/MASTER", "/w s/T/PROJECTS/P 1"};
  for (const int entry : {0, 1, 2}) {
    for (const bool read_back : {true, false}) {
      const UpdaterCall call = ethernet_update_call("10.0.0.5", entry, read_back, folders, Platform::posix_style());
      // The program's path stays unquoted in spite of its blank, because it is kept apart from
      // parameter and needs no splitting.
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
  // An empty line gives an empty list, not a list with one empty text; that takes a pair of
  // quotes, as shown below.
  EXPECT_EQ(split_command_line(""), Args{});
  EXPECT_EQ(split_command_line("  a\t b  "), (Args{"a", "b"}));
  EXPECT_EQ(split_command_line("a \"b c\" d"), (Args{"a", "b c", "d"}));
  // Quotes only keep blanks from splitting; they do not begin or end an argument, so the text
  // around them joins into one.
  EXPECT_EQ(split_command_line("x\"y z\"w"), (Args{"xy zw"}));
  EXPECT_EQ(split_command_line("\"\""), (Args{""}));
  // Backslashes that no quote follows are ordinary characters, however many there are.
  EXPECT_EQ(split_command_line("\\\\.\\COM3 FW"), (Args{"\\\\.\\COM3", "FW"}));
  // One backslash before a quote makes the quote part of the text.
  EXPECT_EQ(split_command_line("a\\\"b"), (Args{"a\"b"}));
  // Two backslashes before a quote give one backslash, and the quote keeps its meaning: here it
  // closes the argument, so b is separate.
  EXPECT_EQ(split_command_line("\"a\\\\\" b"), (Args{"a\\", "b"}));
  // Inside quotes, two quotes in a row stand for one literal quote.
  EXPECT_EQ(split_command_line("\"a\"\"b\""), (Args{"a\"b"}));
}

// Every text, quoted by the runtime's rules, splits back into itself; so does a
// whole list joined into one command line.
TEST(UpdateCommandLine, QuotedArgumentsSplitBackUnchanged) {
  // Mixes the characters that matter to the splitter, such as blanks, quotes and backslashes, with
  // signs that mean something only to a shell and must come through untouched. The last text holds
  // UTF-8 characters of two and three bytes.
  const Args arguments{"plain",
                       "",
                       " ",
                       "two words",
                       "  blanks around  ",
                       "tab\there",
                       "line\nbreak",
                       "cr\rlf\n",
                       "a\"b",
                       "\"",
                       "\"\"",
                       "\"quoted\"",
                       "evil\" --inject \"x",
                       "a\\b",
                       "a\\\\b",
                       "a\\\"b",
                       "a\\\\\"b",
                       "\\\"",
                       "trail\\",
                       "trail\\\\",
                       "blank trail\\",
                       "C:\\Tessary\\PROJECTS\\Plant\\bin\\",
                       "\\\\server\\share\\",
                       "\\\\.\\COM3",
                       "$(touch X)",
                       "`touch X`",
                       "a; rm -rf b",
                       "a && b",
                       "a || b",
                       "a | b",
                       "a > b",
                       "%PATH%",
                       "!x!",
                       "^&",
                       "Impianto \xC3\xA8 \xE2\x82\xAC"};
  for (const std::string& argument : arguments) {
    EXPECT_EQ(split_command_line(quote_argument(argument)), Args{argument}) << argument;
    EXPECT_EQ(split_command_line(quote_argument(argument, Quoting::Always)), Args{argument}) << argument;
  }
  // Joining shows faults that a single text cannot: if the end of one argument were quoted
  // wrongly, it would swallow its neighbour.
  EXPECT_EQ(split_command_line(join_command_line(arguments)), arguments);
}

TEST(UpdateCommandLine, QuotesOnlyWhatNeedsIt) {
  const struct {
    std::string argument;
    std::string when_needed;
    std::string always;
  } cases[] = {
      {"FW", "FW", "\"FW\""},
      {"", "\"\"", "\"\""},
      {"a b", "\"a b\"", "\"a b\""},
      {"\\\\.\\COM3", "\\\\.\\COM3", "\"\\\\.\\COM3\""},
      {"bin\\", "bin\\", "\"bin\\\\\""},
      {"a\"b", "\"a\\\"b\"", "\"a\\\"b\""},
      {"a\\\"b", "\"a\\\\\\\"b\"", "\"a\\\\\\\"b\""},
      {"$(touch X)", "\"$(touch X)\"", "\"$(touch X)\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote_argument(c.argument), c.when_needed) << c.argument;
    EXPECT_EQ(quote_argument(c.argument, Quoting::Always), c.always) << c.argument;
  }
}

// Folder names that a shell or a naive split would take apart reach the
// updater as one argument each, on both platforms' spellings.
TEST(UpdateCommandLine, FolderNamesStayOneArgument) {
  const char* names[] = {"evil\" --inject \"x", "My  Plant ", "$(touch X)", "a; touch Y",
                         "line\nbreak",         "a && b",     "back\\",     "\\\"q\\\""};
  for (const Platform& platform : {Platform::windows_style(), Platform::posix_style()}) {
    const std::string sep(1, platform.separator);
    for (const char* name : names) {
      const UpdateFolders folders{"T", "T" + sep + "MASTER", "T" + sep + "PROJECTS" + sep + name};
      // Ends with the separator, so in the Windows spelling the serial call's last argument ends
      // with a backslash, the case where quoting has to double it.
      const std::string bin = folders.conf_dir + sep + "bin" + sep;
      const UpdaterCall ethernet = ethernet_update_call("10.0.0.5", 0, true, folders, platform);
      EXPECT_EQ(ethernet.arguments, (Args{"10.0.0.5", "2007", "FW", "FR", "PW", "PR",
                                          "T" + sep + "MASTER" + sep + "sim73958K.sim", bin + "bank_K.bin"}))
          << name;
      // This holds for the POSIX spelling too: parameter follows the Windows runtime's quoting on
      // both platforms.
      EXPECT_EQ(split_command_line(ethernet.parameter), ethernet.arguments) << name;
      const UpdaterCall serial = serial_update_call("COM1", 1, false, folders, platform);
      EXPECT_EQ(serial.arguments,
                (Args{"COM1", "FW", "NO", "NO", "NO", "T" + sep + "MASTER" + sep + "sim73958.sim", bin}))
          << name;
      EXPECT_EQ(split_command_line(serial.parameter), serial.arguments) << name;
    }
  }
}

TEST(UpdateCommandLine, TextsThatCannotBePassedAreNamed) {
  // The length is given because the constructor would otherwise stop at the zero byte and keep
  // just "Pl".
  const std::string nul("Pl\0ant", 6);
  // A zero byte would cut an argument short, and bytes that are not UTF-8 are refused as well:
  // 0xFF never occurs in UTF-8, and 0xC3 needs a continuation byte where "S" follows. The same
  // 0xC3 followed by 0xA8 is a valid character, so that row passes.
  const struct {
    UpdateFolders folders;
    std::optional<std::string> unpassable;
  } cases[] = {
      {kPosixFolders, std::nullopt},
      {{"/opt/t", "/opt/t/MASTER", "/opt/t/PROJECTS/Impianto \xC3\xA8"}, std::nullopt},
      {{"/opt/t", "/opt/t/MASTER", "/opt/t/PROJECTS/" + nul}, "/opt/t/PROJECTS/" + nul + "/bin/bank_K.bin"},
      {{"/opt/t", "/opt/t/MASTER", "/opt/t/PROJECTS/Bad\xFF"}, "/opt/t/PROJECTS/Bad\xFF/bin/bank_K.bin"},
      {{"/opt/t", "/opt/t/MA\xC3STER", "/opt/t/PROJECTS/P"}, "/opt/t/MA\xC3STER/sim73958K.sim"},
      {{"/opt/" + nul, "/opt/t/MASTER", "/opt/t/PROJECTS/P"}, "/opt/" + nul + "/TCP_73958_Update"},
  };
  for (const auto& c : cases) {
    const UpdaterCall call = ethernet_update_call("10.0.0.5", 0, true, c.folders, Platform::posix_style());
    // The whole text that cannot be passed is returned, not just the folder's name. The last row
    // shows that the program's own path is checked along with its arguments.
    EXPECT_EQ(unpassable_argument(call), c.unpassable) << c.folders.conf_dir;
  }
}

TEST(UpdateAddressSplit, FillsOnlyValidAddresses) {
  EXPECT_EQ(split_address("10.0.0.5"), (std::array<std::string, 4>{"10", "0", "0", "5"}));
  // Blanks around a part are dropped here, whereas is_ipv4_literal refuses them.
  EXPECT_EQ(split_address(" 192 . 168.2 .205 "), (std::array<std::string, 4>{"192", "168", "2", "205"}));
  EXPECT_FALSE(split_address("10.0.0.256"));
  EXPECT_FALSE(split_address("10.0.0"));
  // An empty part is an error and does not count as 0.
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
  // The value would be 1, but a part may have three digits at most.
  EXPECT_FALSE(is_ipv4_literal("127.0.0.0001"));
  EXPECT_FALSE(is_ipv4_literal(" 127.0.0.1"));
  EXPECT_FALSE(is_ipv4_literal("127..0.1"));
}

TEST(UpdateAddressSplit, OctetsAreDecimalNumbers) {
  using Address = std::array<std::uint8_t, 4>;
  // Leading zeros do not switch to octal: 010 is 10, not 8, and 009 is valid although 9 is no
  // octal digit. Hexadecimal parts, a dot at the end and blanks give no address.
  const struct {
    const char* text;
    std::optional<Address> address;
  } cases[] = {
      {"127.0.0.1", Address{127, 0, 0, 1}},
      {"127.0.0.01", Address{127, 0, 0, 1}},
      {"010.001.000.009", Address{10, 1, 0, 9}},
      {"192.168.000.255", Address{192, 168, 0, 255}},
      {"0.0.0.0", Address{0, 0, 0, 0}},
      {"127.0.0.0001", std::nullopt},
      {"127.0.0.256", std::nullopt},
      {"127.0.0", std::nullopt},
      {"127.0.0.1.", std::nullopt},
      {"0x7f.0.0.1", std::nullopt},
      {"127.0.0.1 ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_ipv4(c.text), c.address) << c.text;
  }
  EXPECT_EQ(format_ipv4({10, 1, 0, 9}), "10.1.0.9");
  EXPECT_EQ(format_ipv4({255, 255, 255, 255}), "255.255.255.255");
}

TEST(UpdatePortOrder, NumbersInAscendingOrder) {
  std::vector<std::string> names{"COM10", "COM2", "ttyUSB1", "COM1", "ttyS0", "ttyUSB0"};
  // A plain text comparison would put COM10 before COM2; here the numbers 2 and 10 are compared by
  // value once the names before them are equal.
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return port_name_less(a, b); });
  EXPECT_EQ(names, (Args{"COM1", "COM2", "COM10", "ttyS0", "ttyUSB0", "ttyUSB1"}));
}

TEST(UpdateMissingFiles, NamesEachMissingFile) {
  testing::TempDir dir;
  const std::string program_dir = path_utf8(dir.path());
  const UpdateFolders folders{program_dir, program_dir + "/MASTER", program_dir + "/PROJECTS/P"};
  const UpdaterCall call = serial_update_call("/dev/ttyS0", 0, true, folders, Platform::posix_style());
  // Nothing has been created yet, so the result is the full list, in the same order.
  EXPECT_EQ(missing_files(call), call.required_files);
  // The stream is a temporary that closes at the end of the statement, so the file is on disk
  // before the next check.
  std::ofstream(utf8_path(call.program)) << "x";
  EXPECT_EQ(missing_files(call), Args{program_dir + "/MASTER/sim73958.sim"});
  // A file stream does not create folders: without this step the next line would fail silently and
  // the file would still be missing.
  std::filesystem::create_directories(dir.path() / "MASTER");
  std::ofstream(dir.path() / "MASTER" / "sim73958.sim") << "x";
  EXPECT_TRUE(missing_files(call).empty());
}

}  // namespace
}  // namespace tessary::update
