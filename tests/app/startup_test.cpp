/*
 * Runs the program's start without a window and checks what it leaves in the AppState and on disk.
 * Apart from the version check, the tests lay out a temporary workspace, build an AppState on it,
 * call start_up and then read the state. Files, demo_dir and shipped_language_dir have to be in
 * place before start_up. Trouble met on the way does not stop the start: it is kept in the
 * optional fields workspace_problem and settings_problem, which the tests turn into message text.
 * A restart is played by a second AppState on the same folder, so nothing carries over but what is
 * on disk.
 */
#include "app/startup.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "model/file_io.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

using testing::file_contents;
using testing::folder_entries;
using testing::write_file;

TEST(StartUp, FirstStartCreatesFoldersAndOpensNothing) {
  testing::TempDir dir;
  AppState state(dir.path());
  start_up(state);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "MASTER"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "PROJECTS"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "LANGUAGE"));
  EXPECT_FALSE(state.workspace.has_open_configuration());
  EXPECT_EQ(state.settings.language, "English");
  // The two strings are the two lines of the box, and the blank at the end of the first belongs to
  // the expected text.
  EXPECT_EQ(configuration_box_lines(state.texts, state.workspace),
            std::make_pair(std::string("None Configuration Opened "),
                           std::string("Use Step1 to open or create new configuration")));
}

TEST(StartUp, AnUnusableWorkspaceIsNotedWithItsFolderAndReasonAndTheStartGoesOn) {
  struct Case {
    const char* name;
    const char* file;  // a file where the workspace or one of its folders belongs
    const char* home;  // the workspace folder
    // The system's own wording for the error, so the table expects the text of a POSIX platform.
    const char* reason;
  };
  const Case cases[] = {
      {"workspace is a file", "home", "home", "Not a directory"},
      {"workspace under a file", "file", "file/home", "Not a directory"},
  };
  // In the second case "file" is a plain file and the workspace is "file/home", so the path itself
  // runs through something that is not a folder. Both cases end in the same reason, but the
  // message has to name the workspace folder, not the file in the way.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    write_file(dir.path() / c.file, "a file");
    AppState state(dir.path() / c.home);
    start_up(state);
    // ASSERT, not EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(state.workspace_problem.has_value());
    const std::string message = workspace_problem_message(state.texts, *state.workspace_problem);
    EXPECT_EQ(message,
              state.texts[kTextWorkspaceUnusable] + "\n\n" + path_utf8(dir.path() / c.home) + "\n(" + c.reason + ")");
    EXPECT_FALSE(state.workspace.has_open_configuration());
    EXPECT_EQ(state.settings.language, "English");
    EXPECT_FALSE(save_settings(state).ok);  // saving fails with its own message later
    // The start must not remove or overwrite the file that blocks the workspace.
    EXPECT_EQ(file_contents(dir.path() / c.file), "a file");
  }
  // The counterpart: on a usable folder the field stays empty, so a filled field really tells the
  // two apart.
  testing::TempDir usable;
  AppState state(usable.path());
  start_up(state);
  EXPECT_EQ(state.workspace_problem, std::nullopt);
}

// Only a missing Tessary.xml is a first start; one that is there but cannot be
// read is told (the defaults stand in for it), and a readable one is used.
TEST(StartUp, ASettingsFileThatCannotBeReadIsNotedWithItsReason) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; each
    // one puts its own kind of Tessary.xml in place.
    void (*make)(const std::filesystem::path& settings);
    const char* reason;  // empty: nothing to tell
    const char* language;
  };
  // The folder and the link both exist as directory entries, so neither counts as a missing file.
  // The link names itself as its target, so following it never reaches a file and the system gives
  // up with its own error.
  const Case cases[] = {
      {"missing", [](const std::filesystem::path&) {}, "", "English"},
      {"readable",
       [](const std::filesystem::path& settings) {
         write_file(settings, "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
       },
       "", "Italiano"},
      {"a folder", [](const std::filesystem::path& settings) { std::filesystem::create_directory(settings); },
       "Is a directory", "English"},
      {"a link loop",
       [](const std::filesystem::path& settings) { std::filesystem::create_symlink(settings, settings); },
       "Too many levels of symbolic links", "English"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    std::filesystem::create_directories(dir.path() / "LANGUAGE");
    // Without this file the readable case would fall back to English as well and could not be told
    // from the defaults.
    write_file(dir.path() / "LANGUAGE" / "Italiano.lng", "STR0 = Inizio");
    const std::filesystem::path settings = dir.path() / "Tessary.xml";
    c.make(settings);
    AppState state(dir.path());
    start_up(state);
    EXPECT_EQ(state.settings.language, c.language);
    // Looks at the first character; comparing the pointer with a literal would compare addresses
    // instead.
    if (*c.reason == '\0') {
      EXPECT_EQ(state.settings_problem, std::nullopt);
      continue;
    }
    ASSERT_TRUE(state.settings_problem.has_value());
    const std::string message = settings_problem_message(state.texts, *state.settings_problem);
    EXPECT_EQ(message,
              state.texts[kTextProgramSettingsUnreadable] + "\n\n" + path_utf8(settings) + "\n(" + c.reason + ")");
  }
}

TEST(StartUp, ReopensTheLastConfigurationWhenItsFolderExists) {
  testing::TempDir dir;
  // The folder alone is enough to reopen Plant: it holds no ParGen.xml or other file.
  std::filesystem::create_directories(dir.path() / "PROJECTS" / "Plant");
  write_file(dir.path() / "Tessary.xml",
             "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>");
  AppState state(dir.path());
  start_up(state);
  ASSERT_TRUE(state.workspace.has_open_configuration());
  EXPECT_EQ(state.workspace.conf_name(), "Plant");
  EXPECT_EQ(configuration_box_lines(state.texts, state.workspace),
            std::make_pair(std::string("Opened Configuration of the Converter : "), std::string("Plant")));
}

TEST(StartUp, LastConfigurationThatCannotBeReopened) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "PROJECTS");
  std::filesystem::create_directories(dir.path() / "elsewhere");
  write_file(dir.path() / "PROJECTS" / "file", "x");
  // "Gone" does not exist and "file" is not a folder. "../elsewhere" and ".." do exist as folders
  // once joined to PROJECTS, so a bare existence test would accept them although they lie outside
  // it.
  for (const char* name : {"Gone", "../elsewhere", "..", "file", ""}) {
    write_file(dir.path() / "Tessary.xml", std::string("<Conf_Settings><lastproj><projectname>") + name +
                                               "</projectname></lastproj></Conf_Settings>");
    AppState state(dir.path());
    start_up(state);
    EXPECT_FALSE(state.workspace.has_open_configuration()) << name;
  }
}

TEST(StartUp, MissingLanguageFileFallsBackToEnglishAndIsSavedSo) {
  testing::TempDir dir;
  write_file(dir.path() / "Tessary.xml",
             "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>");
  AppState state(dir.path());
  start_up(state);
  EXPECT_EQ(state.settings.language, "English");
  // The fallback changes the setting itself, so saving writes English over the Deutsch that stood
  // in the file.
  ASSERT_TRUE(save_settings(state));
  EXPECT_EQ(read_settings_file(dir.path() / "Tessary.xml").language, "English");
}

TEST(StartUp, LanguageFileOfTheSettingIsLoaded) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "LANGUAGE");
  write_file(dir.path() / "LANGUAGE" / "Italiano.lng", "STR20 = Comunicazione\r\n");
  write_file(dir.path() / "Tessary.xml",
             "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
  AppState state(dir.path());
  start_up(state);
  EXPECT_EQ(state.settings.language, "Italiano");
  // STR20 ends up at index 20, and the carriage return at the end of its line is not part of the
  // text.
  EXPECT_EQ(state.texts[20], "Comunicazione");
}

TEST(StartUp, SaveRecordsTheOpenConfiguration) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "PROJECTS" / "Plant");
  AppState state(dir.path());
  start_up(state);
  // Opened after the start, so the saved name has to come from the workspace and not from the
  // settings read earlier.
  state.workspace.open_configuration("Plant");
  ASSERT_TRUE(save_settings(state));

  AppState restarted(dir.path());
  start_up(restarted);
  EXPECT_EQ(restarted.workspace.conf_name(), "Plant");
}

// A shipped demo folder holding one configuration, Demo, with two files.
std::filesystem::path make_shipped_demo(const std::filesystem::path& root) {
  // The returned folder is the parent of the configuration, not the configuration itself; start_up
  // expects demo_dir to be such a parent.
  const std::filesystem::path demo = root / "DEMO";
  std::filesystem::create_directories(demo / "Demo");
  write_file(demo / "Demo" / "ParGen.xml", "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
  write_file(demo / "Demo" / "RCobDef.xml", "<Receive_Frames/>");
  return demo;
}

TEST(StartUp, FirstStartCopiesTheDemoAndOpensIt) {
  testing::TempDir shipped;
  testing::TempDir dir;
  AppState state(dir.path());
  state.demo_dir = make_shipped_demo(shipped.path());
  start_up(state);

  const std::filesystem::path demo = dir.path() / "PROJECTS" / "Demo";
  // The shipped folder has no "bin"; it is added in the workspace.
  EXPECT_EQ(folder_entries(demo), (std::vector<std::string>{"ParGen.xml", "RCobDef.xml", "bin"}));
  EXPECT_EQ(read_file(demo / "ParGen.xml"), read_file(state.demo_dir / "Demo" / "ParGen.xml"));
  ASSERT_TRUE(state.workspace.has_open_configuration());
  EXPECT_EQ(state.workspace.conf_name(), "Demo");
  EXPECT_EQ(state.workspace.files().par_gen, demo / "ParGen.xml");
  // Nothing else is left in the workspace, no temporary folder in particular.
  EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"LANGUAGE", "MASTER", "PROJECTS"}));

  // The next start reopens it from the settings and copies nothing again.
  ASSERT_TRUE(save_settings(state));
  // The changed text serves as a mark: a second copy of the demo would put the shipped content
  // back.
  write_file(demo / "ParGen.xml", "changed by the user");
  AppState restarted(dir.path());
  restarted.demo_dir = state.demo_dir;
  start_up(restarted);
  EXPECT_EQ(restarted.workspace.conf_name(), "Demo");
  EXPECT_EQ(read_file(demo / "ParGen.xml"), "changed by the user");
}

TEST(StartUp, NoDemoWhenAConfigurationExists) {
  testing::TempDir shipped;
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "PROJECTS" / "Plant");
  AppState state(dir.path());
  state.demo_dir = make_shipped_demo(shipped.path());
  start_up(state);
  // One existing configuration is enough to keep the demo out. Plant is not opened either, because
  // no settings file names it.
  EXPECT_EQ(folder_entries(dir.path() / "PROJECTS"), std::vector<std::string>{"Plant"});
  EXPECT_FALSE(state.workspace.has_open_configuration());
}

TEST(StartUp, WithoutAShippedDemoStartUpGoesOn) {
  testing::TempDir dir;
  // Both paths use the same workspace, so the second start also runs on folders that the first one
  // has made.
  for (const std::filesystem::path& demo_dir : {std::filesystem::path(), dir.path() / "no such folder"}) {
    AppState state(dir.path());
    state.demo_dir = demo_dir;
    start_up(state);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "PROJECTS"));
    EXPECT_TRUE(folder_entries(dir.path() / "PROJECTS").empty());
    EXPECT_FALSE(state.workspace.has_open_configuration());
    EXPECT_EQ(state.settings.language, "English");
  }
}

TEST(StartUp, ShippedLanguageFilesJoinTheWorkspaceAndCanBeChosen) {
  testing::TempDir shipped;
  testing::TempDir dir;
  write_file(shipped.path() / "Italiano.lng", "STR20 = Comunicazione\r\n");
  write_file(shipped.path() / "Italiano.bmp", "BM");
  std::filesystem::create_directories(dir.path() / "LANGUAGE");
  // The workspace has its own flag but no Italiano.lng. The decision is therefore made file by
  // file: the missing one is copied and the existing one kept. The copy must also come before the
  // language is loaded, since the setting already asks for Italiano.
  write_file(dir.path() / "LANGUAGE" / "Italiano.bmp", "the user's own flag");
  write_file(dir.path() / "Tessary.xml",
             "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
  AppState state(dir.path());
  state.shipped_language_dir = shipped.path();
  start_up(state);
  EXPECT_EQ(state.settings.language, "Italiano");
  EXPECT_EQ(state.texts[20], "Comunicazione");
  EXPECT_EQ(read_file(dir.path() / "LANGUAGE" / "Italiano.lng"), read_file(shipped.path() / "Italiano.lng"));
  EXPECT_EQ(read_file(dir.path() / "LANGUAGE" / "Italiano.bmp"), "the user's own flag");
}

TEST(StartUp, VersionCheckNeedsBothSettings) {
  // Both switches are off at first. The steps go through off/off, update only, both, and internet
  // only, and just the third enables the check.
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
