/*
 * Checks how configurations, which are folders under PROJECTS, are created, listed and looked up.
 * Creation gives 0 on success and otherwise the number of the text that explains the refusal; a
 * success also opens the new configuration, a refusal opens none. The creation tests work in a
 * temporary workspace on the real file system, while lookup runs on plain lists of names.
 */
#include "workspace/configurations.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"
#include "workspace/workspace.h"

namespace tessary {
namespace {

class NewConfiguration : public ::testing::Test {
 protected:
  // dir must stay declared before workspace, which is built from its path.
  NewConfiguration() : workspace(dir.path()) { workspace.create_folders(); }
  testing::TempDir dir;
  Workspace workspace;
};

TEST_F(NewConfiguration, CreatesFolderWithEmptyBinAndOpensIt) {
  ASSERT_EQ(create_configuration(workspace, "Plant 1"), 0);
  const auto folder = dir.path() / "PROJECTS" / "Plant 1";
  EXPECT_TRUE(std::filesystem::is_directory(folder / "bin"));
  EXPECT_TRUE(std::filesystem::is_empty(folder / "bin"));
  // One entry in the folder means that bin is there and nothing else was put beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(workspace.conf_name(), "Plant 1");
  EXPECT_EQ(workspace.conf_dir(), folder);
}

TEST_F(NewConfiguration, RefusesNamesWithTheirTexts) {
  // Made directly on disk, so "Plant 1" is refused for existing while no configuration is open.
  std::filesystem::create_directory(dir.path() / "PROJECTS" / "Plant 1");
  struct Case {
    std::string name;
    int text;
  };
  // The refused characters include ones that some file systems would accept, such as a colon or a
  // final dot. The last name has its length given so that it keeps the zero byte.
  const Case cases[] = {
      {"", kTextNameEmpty},
      {"Plant 1", kTextNameExists},
      {"a/b", kTextNameNotValid},
      {"a\\b", kTextNameNotValid},
      {".", kTextNameNotValid},
      {"..", kTextNameNotValid},
      {"../outside", kTextNameNotValid},
      {"name.", kTextNameNotValid},
      {"name ", kTextNameNotValid},
      {"a:b", kTextNameNotValid},
      {"a*b", kTextNameNotValid},
      {"a?b", kTextNameNotValid},
      {"a\"b", kTextNameNotValid},
      {"a<b>", kTextNameNotValid},
      {"a|b", kTextNameNotValid},
      {"tab\there", kTextNameNotValid},
      {std::string("nul\0x", 5), kTextNameNotValid},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(create_configuration(workspace, c.name), c.text) << "name: " << c.name;
    EXPECT_FALSE(workspace.has_open_configuration()) << c.name;
  }
  // "../outside" taken from PROJECTS would land here, so this shows that the refusal came before
  // any folder was made.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "outside"));
}

TEST_F(NewConfiguration, AcceptsPortableNames) {
  for (const std::string name : {" leading blank", "Impianto è", "v1.2 test", "a.b-c_d (2)"}) {
    EXPECT_EQ(create_configuration(workspace, name), 0) << name;
    // Each success opens the new configuration in place of the one before.
    EXPECT_EQ(workspace.conf_name(), name);
  }
}

TEST_F(NewConfiguration, RefusesWhenTheFileSystemCannotCreateTheFolder) {
  // With the parent folder gone, a valid name fails on disk and gets the same text as a name that
  // is not valid.
  std::filesystem::remove(dir.path() / "PROJECTS");
  EXPECT_EQ(create_configuration(workspace, "Plant"), kTextNameNotValid);
  EXPECT_FALSE(workspace.has_open_configuration());
}

TEST_F(NewConfiguration, AFileOfThatNameCountsAsExisting) {
  std::ofstream(dir.path() / "PROJECTS" / "Plant") << "x";
  EXPECT_EQ(create_configuration(workspace, "Plant"), kTextNameExists);
}

TEST(ConfigurationList, ListsFoldersOnlySortedIgnoringCase) {
  testing::TempDir dir;
  for (const char* name : {"beta", "Alpha", "gamma", "Beta2"}) {
    std::filesystem::create_directory(dir.path() / name);
  }
  std::ofstream(dir.path() / "file.xml") << "x";
  // A plain byte order would put "Beta2" before "beta". Ignoring case, "beta" comes first as the
  // shorter of two names with the same start.
  EXPECT_EQ(list_configurations(dir.path()), (std::vector<std::string>{"Alpha", "beta", "Beta2", "gamma"}));
  EXPECT_TRUE(list_configurations(dir.path() / "missing").empty());
}

TEST(ConfigurationList, FindIgnoresCase) {
  const std::vector<std::string> names = {"Alpha", "Plant", "plant2"};
  EXPECT_EQ(find_configuration(names, "plant"), 1);
  EXPECT_EQ(find_configuration(names, "PLANT2"), 2);
  // The whole name has to match; the start of "Plant" is not enough, and -1 stands for no match.
  EXPECT_EQ(find_configuration(names, "plan"), -1);
  EXPECT_EQ(find_configuration(names, ""), -1);
  EXPECT_EQ(find_configuration({}, "Plant"), -1);
}

TEST(ConfigurationList, FindPrefersTheExactName) {
  // Listed without regard to case, so "Demo" may come before or after "demo".
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{"demo", "Demo"}, std::vector<std::string>{"Demo", "demo"}}) {
    EXPECT_EQ(names[static_cast<std::size_t>(find_configuration(names, "Demo"))], "Demo");
    EXPECT_EQ(names[static_cast<std::size_t>(find_configuration(names, "demo"))], "demo");
    // No exact match here, so the first name that is equal without regard to case wins.
    EXPECT_EQ(find_configuration(names, "DEMO"), 0);
  }
}

}  // namespace
}  // namespace tessary
