#include "app/startup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace tessary {
namespace {

void write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(StartUp, FirstStartCreatesFoldersAndOpensNothing) {
  testing::TempDir dir;
  AppState state(dir.path());
  start_up(state);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "MASTER"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "PROJECTS"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "LANGUAGE"));
  EXPECT_FALSE(state.workspace.has_open_configuration());
  EXPECT_EQ(state.settings.language, "English");
  EXPECT_EQ(configuration_box_lines(state),
            std::make_pair(std::string("None Configuration Opened "),
                           std::string("Use Step1 to open or create new configuration")));
}

TEST(StartUp, ReopensTheLastConfigurationWhenItsFolderExists) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "PROJECTS" / "Plant");
  write(dir.path() / "Tessary.xml",
        "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>");
  AppState state(dir.path());
  start_up(state);
  ASSERT_TRUE(state.workspace.has_open_configuration());
  EXPECT_EQ(state.workspace.conf_name(), "Plant");
  EXPECT_EQ(configuration_box_lines(state),
            std::make_pair(std::string("Opened Configuration of the Converter : "), std::string("Plant")));
}

TEST(StartUp, LastConfigurationThatCannotBeReopened) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "PROJECTS");
  std::filesystem::create_directories(dir.path() / "elsewhere");
  write(dir.path() / "PROJECTS" / "file", "x");
  for (const char* name : {"Gone", "../elsewhere", "..", "file", ""}) {
    write(dir.path() / "Tessary.xml", std::string("<Conf_Settings><lastproj><projectname>") + name +
                                          "</projectname></lastproj></Conf_Settings>");
    AppState state(dir.path());
    start_up(state);
    EXPECT_FALSE(state.workspace.has_open_configuration()) << name;
  }
}

TEST(StartUp, MissingLanguageFileFallsBackToEnglishAndIsSavedSo) {
  testing::TempDir dir;
  write(dir.path() / "Tessary.xml",
        "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>");
  AppState state(dir.path());
  start_up(state);
  EXPECT_EQ(state.settings.language, "English");
  ASSERT_TRUE(save_settings(state));
  EXPECT_EQ(read_settings_file(dir.path() / "Tessary.xml").language, "English");
}

TEST(StartUp, LanguageFileOfTheSettingIsLoaded) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "LANGUAGE");
  write(dir.path() / "LANGUAGE" / "Italiano.lng", "STR20 = Comunicazione\r\n");
  write(dir.path() / "Tessary.xml",
        "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
  AppState state(dir.path());
  start_up(state);
  EXPECT_EQ(state.settings.language, "Italiano");
  EXPECT_EQ(state.texts[20], "Comunicazione");
}

TEST(StartUp, SaveRecordsTheOpenConfiguration) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "PROJECTS" / "Plant");
  AppState state(dir.path());
  start_up(state);
  state.workspace.open_configuration("Plant");
  ASSERT_TRUE(save_settings(state));

  AppState restarted(dir.path());
  start_up(restarted);
  EXPECT_EQ(restarted.workspace.conf_name(), "Plant");
}

TEST(StartUp, VersionCheckNeedsBothSettings) {
  ProgramSettings s;
  EXPECT_FALSE(version_check_enabled(s));
  s.enable_update = true;
  EXPECT_FALSE(version_check_enabled(s));
  s.enable_internet = true;
  EXPECT_TRUE(version_check_enabled(s));
  s.enable_update = false;
  EXPECT_FALSE(version_check_enabled(s));
}

}  // namespace
}  // namespace tessary
