#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tessary {
namespace {

TEST(Workspace, ProgramFolderIsTheExecutablesUnlessTessaryHomeNamesAnother) {
  EXPECT_EQ(Workspace::resolve_program_dir("/opt/tessary/bin", nullptr), "/opt/tessary/bin");
  EXPECT_EQ(Workspace::resolve_program_dir("/opt/tessary/bin", ""), "/opt/tessary/bin");
  EXPECT_EQ(Workspace::resolve_program_dir("/opt/tessary/bin", "/home/u/tessary"), "/home/u/tessary");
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

TEST(Workspace, OpenConfigurationSetsFolderAndTheTenFiles) {
  Workspace workspace("/work/prog");
  EXPECT_FALSE(workspace.has_open_configuration());
  EXPECT_TRUE(workspace.files().par_gen.empty());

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
  EXPECT_EQ(workspace.image_dir(), conf / "bin");

  workspace.open_configuration("");
  EXPECT_FALSE(workspace.has_open_configuration());
  EXPECT_EQ(workspace.conf_name(), "");
  EXPECT_TRUE(workspace.files().receive_frames.empty());
}

}  // namespace
}  // namespace tessary
