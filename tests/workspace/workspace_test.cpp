/*
 * Covers the path from choosing a program folder, through probing and creating it, to the file
 * paths of an open configuration. The choice takes its environment values, write probe and
 * per-user folder as arguments, so tables of cases can run without changing the process
 * environment. Probing and creation work on real temporary directories, because their results
 * depend on the file system. Opening a configuration is checked purely through the paths and state
 * that the workspace reports.
 */
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

TEST(Workspace, ProgramFolderChoice) {
  const std::filesystem::path exe = "/opt/tessary/bin";
  const std::filesystem::path user = "/home/u/.local/share/Tessary";
  struct Case {
    const char* tessary_home;
    bool exe_writable;
    std::filesystem::path user_dir;
    std::filesystem::path expected;
  };
  // Precedence is a non-empty TESSARY_HOME, then the executable's folder if writable, then the
  // per-user folder, and finally the executable's folder even though it is not writable. The last
  // row also shows normalisation: /home/u/tessary/../t becomes /home/u/t.
  const Case cases[] = {
      {nullptr, true, user, exe},                           // build tree, unpacked program
      {"", true, user, exe},                                // an empty TESSARY_HOME counts as unset
      {nullptr, false, user, user},                         // installed program
      {nullptr, false, {}, exe},                            // no per-user folder known
      {"/home/u/tessary", false, user, "/home/u/tessary"},  // TESSARY_HOME wins
      {"/home/u/tessary/../t", true, user, "/home/u/t"},
  };
  for (const Case& c : cases) {
    std::vector<std::filesystem::path> probed;
    // Stands in for the real probe: it answers from the table and records which folders were asked
    // about.
    const auto writable = [&](const std::filesystem::path& folder) {
      probed.push_back(folder);
      return c.exe_writable;
    };
    EXPECT_EQ(Workspace::resolve_program_dir(exe, c.tessary_home, writable, c.user_dir), c.expected)
        << (c.tessary_home ? c.tessary_home : "(unset)") << " " << c.exe_writable;
    // Only the executable's folder may be probed, never the per-user one. An empty list passes
    // too.
    for (const auto& folder : probed) EXPECT_EQ(folder, exe);
  }
  // With TESSARY_HOME set nothing is probed, so no file appears in the executable's folder.
  EXPECT_EQ(Workspace::resolve_program_dir(exe, "/home/u/tessary"), "/home/u/tessary");
}

TEST(Workspace, UserDataFolder) {
  struct Case {
    const char* xdg_data_home;
    const char* home;
    std::filesystem::path expected;
  };
  // An absolute XDG_DATA_HOME gets Tessary appended; otherwise HOME gets .local/share/Tessary. The
  // trailing slash in /home/u/ adds no extra path element. With neither variable the result is
  // empty, which resolve_program_dir treats as no per-user folder.
  const Case cases[] = {
      {"/data/u", "/home/u", "/data/u/Tessary"},
      {nullptr, "/home/u", "/home/u/.local/share/Tessary"},
      {"", "/home/u/", "/home/u/.local/share/Tessary"},
      {"relative/dir", "/home/u", "/home/u/.local/share/Tessary"},  // not absolute: ignored
      {nullptr, nullptr, {}},
  };
  for (const Case& c : cases) {
    const auto getenv = [&c](const char* name) -> const char* {
      if (std::string_view(name) == "XDG_DATA_HOME") return c.xdg_data_home;
      if (std::string_view(name) == "HOME") return c.home;
      return nullptr;
    };
    EXPECT_EQ(user_data_dir(getenv), c.expected) << (c.xdg_data_home ? c.xdg_data_home : "(unset)");
  }
}

TEST(Workspace, WritableFolderProbeLeavesNothingBehind) {
  testing::TempDir dir;
  EXPECT_TRUE(folder_is_writable(dir.path()));
  // A probe that creates a file to test writing has to remove it again.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_FALSE(folder_is_writable(dir.path() / "missing"));
}

TEST(Workspace, CreateFoldersMakesAMissingProgramFolder) {
  testing::TempDir dir;
  // Neither share nor Tessary exists yet, so creation has to make the parents as well.
  Workspace workspace(dir.path() / "share" / "Tessary");
  workspace.create_folders();
  EXPECT_TRUE(std::filesystem::is_directory(workspace.projects_dir()));
  EXPECT_TRUE(std::filesystem::is_directory(workspace.language_dir()));
}

TEST(Workspace, CreatesTheThreeFolders) {
  testing::TempDir dir;
  Workspace workspace(dir.path());
  workspace.create_folders();
  for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"}) {
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / folder)) << folder;
  }
  EXPECT_EQ(workspace.settings_file(), dir.path() / "Tessary.xml");
  workspace.create_folders();  // a second start finds them there
}

TEST(Workspace, CreateFoldersNamesAFolderThatCannotBeUsed) {
  // A file where a folder belongs stops root as much as anyone; permission bits do not.
  struct Case {
    const char* name;
    const char* file;     // made a file before the start, under the test folder
    const char* program;  // the program folder, under the test folder
    const char* folder;   // the folder named, under the test folder; nullptr for none
    const char* reason;
  };
  // The reason differs by level: a file at or above the program folder gives "Not a directory",
  // while one in place of a subfolder gives "File exists". In the first row home is simply missing
  // and gets created, so no problem is returned.
  const Case cases[] = {
      {"usable", nullptr, "home", nullptr, ""},
      {"program folder is a file", "home", "home", "home", "Not a directory"},
      {"program folder under a file", "file", "file/home", "file/home", "Not a directory"},
      {"PROJECTS is a file", "home/PROJECTS", "home", "home/PROJECTS", "File exists"},
      {"LANGUAGE is a file", "home/LANGUAGE", "home", "home/LANGUAGE", "File exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    if (c.file != nullptr) testing::write_file(dir.path() / c.file, "a file");
    // Both this path and the expected one below are normalised, so they compare equal element by
    // element.
    const Workspace workspace((dir.path() / c.program).lexically_normal());
    const std::optional<FolderProblem> problem = workspace.create_folders();
    if (c.folder == nullptr) {
      EXPECT_EQ(problem, std::nullopt);
      continue;
    }
    // ASSERT rather than EXPECT, since the lines below dereference the optional.
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->folder, (dir.path() / c.folder).lexically_normal());
    EXPECT_NE(problem->reason.find(c.reason), std::string::npos) << problem->reason;
    // The file in the way may be the user's, so a failed start must leave its contents unchanged.
    if (c.file != nullptr) {
      EXPECT_EQ(testing::file_contents(dir.path() / c.file), "a file");
    }
  }
}

TEST(Workspace, WriteProbeGivesTheReason) {
  testing::TempDir dir;
  testing::write_file(dir.path() / "file", "x");
  // An empty string means the folder can be written to; any other text is the system's reason why
  // not.
  EXPECT_EQ(folder_write_problem(dir.path()), "");
  EXPECT_EQ(folder_write_problem(dir.path() / "missing"), "No such file or directory");
  EXPECT_EQ(folder_write_problem(dir.path() / "file"), "Not a directory");
}

TEST(Workspace, OpenConfigurationSetsFolderAndTheTenFiles) {
  Workspace workspace("/work/prog");
  EXPECT_FALSE(workspace.has_open_configuration());
  // Until a configuration is opened the file paths are empty, so has_open_configuration() should
  // be checked before using them.
  EXPECT_TRUE(workspace.files().par_gen.empty());

  // The name is used unchanged as the folder name under PROJECTS, including its space.
  workspace.open_configuration("Plant 1");
  ASSERT_TRUE(workspace.has_open_configuration());
  EXPECT_EQ(workspace.conf_name(), "Plant 1");
  const std::filesystem::path conf = "/work/prog/PROJECTS/Plant 1";
  EXPECT_EQ(workspace.conf_dir(), conf);
  const ConfigurationFiles& f = workspace.files();
  EXPECT_EQ(f.par_gen, conf / "ParGen.xml");
  EXPECT_EQ(f.receive_frames, conf / "RCobDef.xml");
  EXPECT_EQ(f.transmit_frames, conf / "TCobDef.xml");
  EXPECT_EQ(f.server_sdo_read, conf / "RInfoCob.xml");
  EXPECT_EQ(f.server_sdo_write, conf / "TInfoCob.xml");
  EXPECT_EQ(f.transmit_pdos, conf / "TpdoJ1939.xml");
  EXPECT_EQ(f.receive_pdos, conf / "pdoJ1939.xml");
  EXPECT_EQ(f.sdo_client, conf / "SDOClient.xml");
  EXPECT_EQ(f.node_guard, conf / "NodeGuard.xml");
  EXPECT_EQ(f.node_guard_frames, conf / "NodeGuard_CAN.xml");
  // This is the same bin subfolder that the demo installation adds to its copy.
  EXPECT_EQ(workspace.image_dir(), conf / "bin");

  // An empty name closes the configuration: the name and file paths are cleared, so no path of
  // "Plant 1" lingers.
  workspace.open_configuration("");
  EXPECT_FALSE(workspace.has_open_configuration());
  EXPECT_EQ(workspace.conf_name(), "");
  EXPECT_TRUE(workspace.files().receive_frames.empty());
}

}  // namespace
}  // namespace tessary
