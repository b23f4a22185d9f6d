/*
 * Exercises the search for shipped folders, the language file copy and the demo installation on
 * real temporary directories, judging them by return value and by what is on disk afterwards. Each
 * test builds its own trees, so no state passes between tests and their order is free. Having
 * nothing to do is reported as an ordinary result: empty paths from the search, a count of 0 from
 * the language copy and nullopt from the demo installation. The demo tests start from a common
 * fixture with one shipped configuration and an empty PROJECTS folder.
 */
#include "workspace/shipped_files.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "model/file_io.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

using testing::folder_entries;
using testing::write_file;

TEST(ShippedFolders, BuildTreeAndInstallLayouts) {
  testing::TempDir dir;
  const std::filesystem::path build = dir.path() / "build" / "bin";
  std::filesystem::create_directories(build / "LANGUAGE");
  std::filesystem::create_directories(build / "DEMO");
  // In the build layout both folders lie directly inside the folder that is passed in.
  ShippedFolders found = find_shipped_folders(build);
  EXPECT_EQ(found.language_dir, build / "LANGUAGE");
  EXPECT_EQ(found.demo_dir, build / "DEMO");

  const std::filesystem::path prefix = dir.path() / "usr";
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(prefix / "share" / "tessary" / "LANGUAGE");
  std::filesystem::create_directories(prefix / "share" / "tessary" / "demo");
  // A workspace kept beside an installed executable does not hide the shipped files.
  std::filesystem::create_directories(prefix / "bin" / "LANGUAGE");
  // In the install layout the search goes from bin to its sibling share/tessary. The demo folder
  // is lower case there but upper case in the build tree, which matters on a case-sensitive file
  // system.
  found = find_shipped_folders(prefix / "bin");
  EXPECT_EQ(found.language_dir, prefix / "share" / "tessary" / "LANGUAGE");
  EXPECT_EQ(found.demo_dir, prefix / "share" / "tessary" / "demo");

  // A folder that does not exist yields empty paths, which the copy functions below accept as
  // nothing to copy.
  found = find_shipped_folders(dir.path() / "elsewhere" / "bin");
  EXPECT_TRUE(found.language_dir.empty());
  EXPECT_TRUE(found.demo_dir.empty());
}

TEST(ShippedFolders, LanguageFilesAreCopiedOnlyWhereMissing) {
  testing::TempDir shipped;
  testing::TempDir workspace;
  write_file(shipped.path() / "Italiano.lng", "STR0 = shipped");
  write_file(shipped.path() / "Deutsch.LNG", "STR0 = shipped");
  write_file(shipped.path() / "Italiano.bmp", "BM shipped");
  write_file(shipped.path() / "readme.txt", "not a language");
  std::filesystem::create_directories(shipped.path() / "sub.lng");
  write_file(workspace.path() / "Deutsch.LNG", "STR0 = the user's");

  // The two are Italiano.lng and Italiano.bmp. Deutsch.LNG is already in the workspace, readme.txt
  // has another extension, and sub.lng is a directory despite its name.
  EXPECT_EQ(copy_missing_language_files(shipped.path(), workspace.path()), 2);
  EXPECT_EQ(folder_entries(workspace.path()),
            (std::vector<std::string>{"Deutsch.LNG", "Italiano.bmp", "Italiano.lng"}));
  EXPECT_EQ(read_file(workspace.path() / "Deutsch.LNG"), "STR0 = the user's");
  EXPECT_EQ(read_file(workspace.path() / "Italiano.lng"), "STR0 = shipped");

  // A second start finds them all there; the same folder on both sides is left alone.
  EXPECT_EQ(copy_missing_language_files(shipped.path(), workspace.path()), 0);
  EXPECT_EQ(copy_missing_language_files(shipped.path(), shipped.path()), 0);
  EXPECT_EQ(copy_missing_language_files({}, workspace.path()), 0);
  EXPECT_EQ(copy_missing_language_files(shipped.path(), workspace.path() / "missing"), 0);
}

// Member order matters: demo_dir and projects are built from the temporary directories, so those
// must be declared first.
struct DemoFixture {
  testing::TempDir shipped;
  testing::TempDir workspace;
  std::filesystem::path demo_dir = shipped.path() / "demo";
  std::filesystem::path projects = workspace.path() / "PROJECTS";

  DemoFixture() {
    write_file(demo_dir / "Demo" / "ParGen.xml", "settings");
    write_file(demo_dir / "Demo" / "notes" / "read me.txt", "nested");
    std::filesystem::create_directories(projects);
  }
};

TEST(DemoInstall, CopiedWholeIntoAnEmptyProjectsFolder) {
  DemoFixture f;
  // A plain file in PROJECTS does not count as a configuration, so the demo is still installed.
  write_file(f.projects / "a stray file", "not a configuration");
  EXPECT_EQ(install_demo_configuration(f.demo_dir, f.projects), "Demo");
  // The shipped demo has no bin folder; the installation adds it to the copy.
  EXPECT_EQ(folder_entries(f.projects / "Demo"), (std::vector<std::string>{"ParGen.xml", "bin", "notes"}));
  EXPECT_EQ(read_file(f.projects / "Demo" / "notes" / "read me.txt"), "nested");
  EXPECT_EQ(folder_entries(f.workspace.path()), std::vector<std::string>{"PROJECTS"});
  // Once there, it is a configuration: nothing is copied again.
  EXPECT_EQ(install_demo_configuration(f.demo_dir, f.projects), std::nullopt);
}

TEST(DemoInstall, NeverCopiedBesideOrOverAConfiguration) {
  // "Plant" covers a configuration under another name, "Demo" one that the copy would collide
  // with.
  for (const char* existing : {"Plant", "Demo"}) {
    DemoFixture f;
    write_file(f.projects / existing / "ParGen.xml", "the user's");
    EXPECT_EQ(install_demo_configuration(f.demo_dir, f.projects), std::nullopt) << existing;
    EXPECT_EQ(folder_entries(f.projects), std::vector<std::string>{existing});
    EXPECT_EQ(read_file(f.projects / existing / "ParGen.xml"), "the user's");
  }
}

TEST(DemoInstall, NothingWithoutAShippedDemo) {
  DemoFixture f;
  // The demo folder itself stays, now empty, unlike the missing folder tried below.
  std::filesystem::remove_all(f.demo_dir / "Demo");
  EXPECT_EQ(install_demo_configuration(f.demo_dir, f.projects), std::nullopt);  // no configuration in it
  EXPECT_EQ(install_demo_configuration({}, f.projects), std::nullopt);
  EXPECT_EQ(install_demo_configuration(f.shipped.path() / "missing", f.projects), std::nullopt);
  EXPECT_TRUE(folder_entries(f.projects).empty());
  EXPECT_EQ(install_demo_configuration(f.demo_dir, f.workspace.path() / "missing"), std::nullopt);
}

TEST(DemoInstall, CopyThatFailsHalfWayLeavesNothing) {
  DemoFixture f;
  // A link to nothing cannot be copied; the files before it already were.
  std::filesystem::create_symlink(f.shipped.path() / "gone", f.demo_dir / "Demo" / "zz broken");
  EXPECT_EQ(install_demo_configuration(f.demo_dir, f.projects), std::nullopt);
  // Looking in PROJECTS and beside it catches both a partial Demo and a leftover working copy.
  EXPECT_TRUE(folder_entries(f.projects).empty());
  EXPECT_EQ(folder_entries(f.workspace.path()), std::vector<std::string>{"PROJECTS"});
}

}  // namespace
}  // namespace tessary
