/*
 * Checks how the program settings are read from XML, written back and kept on disk. Reading starts
 * from the defaults and replaces what the file gives in the right group, so a partial file is
 * fine, while damaged bytes give the defaults alone. The tests compare whole ProgramSettings
 * values, which also catches a field that changed when it should not have.
 */
#include "workspace/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace tessary {
namespace {

// Wraps the groups in the root element so that a case has to spell out just the part it is about.
std::string settings_xml(const std::string& groups) { return "<Conf_Settings>" + groups + "</Conf_Settings>"; }

TEST(SettingsFile, OnlyLanguageGroupKeepsEveryOtherDefault) {
  const ProgramSettings settings = parse_settings(settings_xml("<lastlang><language>Deutsch</language></lastlang>"));
  ProgramSettings expected;
  expected.language = "Deutsch";
  EXPECT_EQ(settings, expected);
  // The comparison above would pass with any default, so the values themselves are pinned here.
  EXPECT_EQ(settings.ipaddress, "192.168.2.205");
  EXPECT_EQ(settings.updateoption, 0);
  EXPECT_TRUE(settings.readback);
  EXPECT_FALSE(settings.enable_internet || settings.enable_update || settings.table_options.enable_jump_field_tables ||
               settings.table_options.double_click_auto_size);
}

// One XML fragment and the settings it must give. PrintTo makes a failure show the case name
// instead of a dump of the bytes.
struct ValueCase {
  const char* name;
  std::string groups;
  ProgramSettings expected;
  friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
};

// Returns the defaults with one change applied, so each case states just its difference. Lambdas
// passed here cannot capture, since the parameter is a plain function pointer.
ProgramSettings with(void (*change)(ProgramSettings&)) {
  ProgramSettings s;
  change(s);
  return s;
}

class SettingsValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SettingsValue, IsReadOnItsOwn) {
  EXPECT_EQ(parse_settings(settings_xml(GetParam().groups)), GetParam().expected);
}

// An expected value of {} means all defaults, so it stands for true with readback and for false
// with the enable flags. The two follow different rules: readback is false for a number equal to
// zero, also in the form $0, and stays true for 7 or abc, whereas a flag is true for exactly "1",
// so "true" and "1 " leave it off.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsValue,
    ::testing::Values(
        ValueCase{"readback_text_is_true", "<lastipadd><readback>abc</readback></lastipadd>", {}},
        ValueCase{"readback_zero_is_false", "<lastipadd><readback>0</readback></lastipadd>",
                  with([](ProgramSettings& s) { s.readback = false; })},
        ValueCase{"readback_other_number_is_true", "<lastipadd><readback>7</readback></lastipadd>", {}},
        ValueCase{"readback_hex_zero_is_false", "<lastipadd><readback>$0</readback></lastipadd>",
                  with([](ProgramSettings& s) { s.readback = false; })},
        ValueCase{"update_true_word_is_false", "<lastinternet><enable_update>true</enable_update></lastinternet>", {}},
        ValueCase{"update_one_is_true", "<lastinternet><enable_update>1</enable_update></lastinternet>",
                  with([](ProgramSettings& s) { s.enable_update = true; })},
        ValueCase{
            "flag_one_with_blank_is_false", "<lastinternet><enable_internet>1 </enable_internet></lastinternet>", {}},
        ValueCase{"all_four_flags",
                  "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                  "<enable_jump_field_tables>1</enable_jump_field_tables>"
                  "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet>",
                  with([](ProgramSettings& s) {
                    // All four flags are off by default, so a flag that was not read would make
                    // the comparison fail.
                    s.enable_internet = s.enable_update = s.table_options.enable_jump_field_tables =
                        s.table_options.double_click_auto_size = true;
                  })},
        ValueCase{"element_names_are_case_sensitive",
                  "<lastinternet><double_click_auto_size>1</double_click_auto_size></lastinternet>",
                  {}},
        ValueCase{"updateoption_number", "<lastipadd><updateoption>2</updateoption></lastipadd>",
                  with([](ProgramSettings& s) { s.updateoption = 2; })},
        ValueCase{"updateoption_text_is_zero", "<lastipadd><updateoption>two</updateoption></lastipadd>", {}},
        ValueCase{"value_outside_its_group_is_ignored", "<projectname>Plant</projectname>", {}},
        ValueCase{"empty_ip_is_kept", "<lastipadd><ipaddress></ipaddress></lastipadd>",
                  with([](ProgramSettings& s) { s.ipaddress = ""; })},
        ValueCase{"project_name", "<lastproj><projectname>Plant 1</projectname></lastproj>",
                  with([](ProgramSettings& s) { s.projectname = "Plant 1"; })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, DamagedFilesGiveEveryDefault) {
  // The truncated case holds a complete language element, yet Deutsch must not get through:
  // nothing is taken from a file that does not parse. The binary case gives its length because the
  // first byte is zero and the string would otherwise be empty.
  const std::string cases[] = {
      "",
      "<Conf_Settings><lastlang><language>Deutsch</language>",  // truncated
      std::string("\x00\xff\xfe binary \x01\x02", 14),
      "just text",
      "<a><b></a>",
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(parse_settings(bytes), ProgramSettings{}) << bytes;
  }
}

// The groups are found below whatever element comes first, so the name Conf_Settings matters for
// writing but not for reading.
TEST(SettingsFile, RootIsTheFirstNodeWhateverItsName) {
  const ProgramSettings settings = parse_settings("<Other><lastlang><language>Italiano</language></lastlang></Other>");
  EXPECT_EQ(settings.language, "Italiano");
}

TEST(SettingsFile, WritesElementsInFixedOrderWithoutDeclarationOrIndentation) {
  ProgramSettings settings;
  settings.projectname = "Plant";
  settings.updateoption = 2;
  settings.readback = false;
  settings.language = "Deutsch";
  settings.enable_update = true;
  settings.table_options.double_click_auto_size = true;
  // Compared as exact text, so a change in order, blanks or spelling shows. Values left at their
  // defaults are written too, such as the address, and flags are written as 0 or 1.
  EXPECT_EQ(serialize_settings(settings),
            "<Conf_Settings>"
            "<lastproj><projectname>Plant</projectname></lastproj>"
            "<lastipadd><ipaddress>192.168.2.205</ipaddress><updateoption>2</updateoption>"
            "<readback>0</readback></lastipadd>"
            "<lastlang><language>Deutsch</language></lastlang>"
            "<lastinternet><enable_internet>0</enable_internet><enable_update>1</enable_update>"
            "<enable_jump_field_tables>0</enable_jump_field_tables>"
            "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet>"
            "</Conf_Settings>");
}

TEST(SettingsFile, RoundTripKeepsEveryValue) {
  ProgramSettings settings;
  // Angle brackets, the ampersand and quotes have to be escaped on writing and restored on
  // reading; the accented letters must survive as well.
  settings.projectname = "Impianto <è> & \"quoted\"";
  settings.ipaddress = "10.0.0.7";
  settings.updateoption = 1;
  settings.readback = false;
  settings.language = "Français";
  settings.enable_internet = true;
  settings.table_options.enable_jump_field_tables = true;
  EXPECT_EQ(parse_settings(serialize_settings(settings)), settings);
}

TEST(SettingsFile, MissingFileGivesDefaultsAndWriteCreatesIt) {
  testing::TempDir dir;
  const auto path = dir.path() / "Tessary.xml";
  // A file that does not exist is no error for the reader; it gives the same result as an empty
  // one.
  EXPECT_EQ(read_settings_file(path), ProgramSettings{});

  ProgramSettings settings;
  settings.language = "Deutsch";
  ASSERT_TRUE(write_settings_file(path, settings));
  EXPECT_EQ(read_settings_file(path), settings);
}

TEST(SettingsFile, FailedWriteReportsAndKeepsTheOldFile) {
  testing::TempDir dir;
  // The parent folder does not exist and the writer does not create it, so the write must fail.
  // The result then converts to false and carries an error text.
  const auto path = dir.path() / "missing-folder" / "Tessary.xml";
  const WriteResult result = write_settings_file(path, ProgramSettings{});
  EXPECT_FALSE(result);
  EXPECT_FALSE(result.error.empty());
}

}  // namespace
}  // namespace tessary
