/*
 * Checks three decisions of the main window by plain function calls: where the controls sit for a
 * device type, which action a button leads to, and which device type the open configuration holds.
 * The layout checks run once for each LayoutCase row, and the button checks ask for each button
 * with a closed and then an open configuration. The last test keeps one temporary workspace and
 * rewrites its ParGen.xml between reads, so an answer left over from an earlier read would fail
 * it.
 */
#include "app/main_window_logic.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"
#include "workspace/workspace.h"

namespace tessary {
namespace {

// The layout values that depend on the device type. Type 1 adds 84 to the EDS top (288 to 372),
// the update top (332 to 416) and the height (484 to 568), but 88 to the L_Nevlar top (348 to
// 436), so no common offset can replace the fields.
struct LayoutCase {
  int device_type;
  bool steps_7_and_8;
  bool client_and_guarding;
  int eds_top;
  int update_top;
  int nevlar_top;
  int height;
  // GoogleTest finds this by argument-dependent lookup and names the failing case with it;
  // otherwise the struct would print as raw bytes.
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "device type " << c.device_type; }
};

class MainLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MainLayout, StepsFollowTheDeviceType) {
  const LayoutCase& c = GetParam();
  const MainWindowLayout layout = main_window_layout(c.device_type);
  // A name that the layout lacks fails the test but still yields a default Placement, so the
  // remaining checks run without a null dereference.
  auto at = [&](const char* name) {
    const Placement* p = layout.find(name);
    EXPECT_NE(p, nullptr) << name;
    return p ? *p : Placement{};
  };
  for (int step = 1; step <= 6; ++step) EXPECT_TRUE(at(("L_Step_" + std::to_string(step)).c_str()).visible);
  // Two flags are needed because type 2 shows steps 7 and 8 while the SDO client and node guarding
  // buttons stay hidden.
  EXPECT_EQ(at("L_Step_7").visible, c.steps_7_and_8);
  EXPECT_EQ(at("L_Step_8").visible, c.steps_7_and_8);
  EXPECT_EQ(at("Btn_SDO_Client").visible, c.client_and_guarding);
  EXPECT_EQ(at("Btn_NodeGuard").visible, c.client_and_guarding);
  EXPECT_EQ(at("Btn_EDS_File").top, c.eds_top);
  EXPECT_EQ(at("Btn_CreateBin").top, c.update_top);
  EXPECT_EQ(at("L_Nevlar").top, c.nevlar_top);
  EXPECT_EQ(at("L_Nevlar").left, 565);
  // The shape keeps its distance to the update button: 332 + 51 = 383 for type 0, 416 + 51 = 467
  // for type 1.
  EXPECT_EQ(at("Shape1").top, c.update_top + 51);
  EXPECT_EQ(at("Shape1").width, 674);
  EXPECT_EQ(layout.client_height, c.height);
  EXPECT_EQ(layout.client_width, 694);

  // The receive and transmit rows never move.
  EXPECT_EQ(at("Btn_Receive_NMEA").top, 200);
  EXPECT_EQ(at("Btn_Rec_TPDO").left, 436);
  EXPECT_EQ(at("Btn_Tran_SDO").top, 244);
  EXPECT_EQ(at("Btn_Tran_SDO").left, 258);
  EXPECT_EQ(at("Btn_CreateBin").width, 170);
  EXPECT_EQ(at("Btn_CreateBin").height, 36);
  // The mapping view's icon button sits right of the configuration box.
  EXPECT_EQ(at("Btn_Mapping").left, 436);
  EXPECT_EQ(at("Btn_Mapping").top, 70);
  EXPECT_EQ(at("Btn_Mapping").width, 36);
  EXPECT_EQ(at("Btn_Mapping").height, 36);
  EXPECT_TRUE(at("Btn_Mapping").visible);
}

INSTANTIATE_TEST_SUITE_P(DeviceTypes, MainLayout,
                         ::testing::Values(LayoutCase{0, false, false, 288, 332, 348, 484},
                                           LayoutCase{1, true, true, 372, 416, 436, 568},
                                           // An unknown type shows eight step labels but
                                           // only the Ethernet device has steps 5 and 6.
                                           LayoutCase{2, true, false, 288, 332, 436, 484}));

TEST(MainButtons, StepsNeedAnOpenConfiguration) {
  struct Case {
    const char* button;
    MainAction closed;
    MainAction open;
  };
  // Rows with two equal actions work without a configuration; the others turn into NoConfiguration
  // when none is open. A name that is no button gives None in both states.
  const Case cases[] = {
      {"Btn_New", MainAction::NewConfiguration, MainAction::NewConfiguration},
      {"Btn_Open", MainAction::OpenConfiguration, MainAction::OpenConfiguration},
      {"Btn_Close", MainAction::Close, MainAction::Close},
      {"Btn_Info", MainAction::About, MainAction::About},
      {"Btn_Opz", MainAction::SoftwareOptions, MainAction::SoftwareOptions},
      {"Btn_Prm_Gen", MainAction::NoConfiguration, MainAction::CommunicationSettings},
      {"Btn_Receive_NMEA", MainAction::NoConfiguration, MainAction::ReceiveFrames},
      {"Btn_Transmit_NMEA", MainAction::NoConfiguration, MainAction::TransmitFrames},
      {"Btn_Rec_SDO", MainAction::NoConfiguration, MainAction::ServerSdoRead},
      {"Btn_Tran_SDO", MainAction::NoConfiguration, MainAction::ServerSdoWrite},
      {"Btn_Rec_TPDO", MainAction::NoConfiguration, MainAction::TransmitPdos},
      {"Btn_Tran_RPDO", MainAction::NoConfiguration, MainAction::ReceivePdos},
      {"Btn_SDO_Client", MainAction::NoConfiguration, MainAction::SdoClient},
      {"Btn_NodeGuard", MainAction::NoConfiguration, MainAction::NodeGuarding},
      {"Btn_EDS_File", MainAction::NoConfiguration, MainAction::EdsFile},
      {"Btn_CreateBin", MainAction::NoConfiguration, MainAction::UpdateDevice},
      {"Btn_Mapping", MainAction::NoConfiguration, MainAction::MappingView},
      {"Unknown", MainAction::None, MainAction::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(main_button_action(c.button, false), c.closed) << c.button;
    EXPECT_EQ(main_button_action(c.button, true), c.open) << c.button;
  }
}

TEST(ReadTypeHardware, FollowsTheOpenConfiguration) {
  testing::TempDir dir;
  Workspace workspace(dir.path());
  EXPECT_EQ(read_type_hardware(workspace), 1);  // nothing open

  std::filesystem::create_directories(dir.path() / "PROJECTS" / "Plant");
  workspace.open_configuration("Plant");
  EXPECT_EQ(read_type_hardware(workspace), 1);  // no ParGen.xml yet

  const auto par_gen = dir.path() / "PROJECTS" / "Plant" / "ParGen.xml";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // read below. Opening it again later drops the earlier content.
  std::ofstream(par_gen) << "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>";
  EXPECT_EQ(read_type_hardware(workspace), 0);
  std::ofstream(par_gen) << "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>";
  EXPECT_EQ(read_type_hardware(workspace), 1);
  std::ofstream(par_gen) << "<GeneralParameter";
  // A file that cannot be parsed gives 0, whereas an absent one gives 1, so the two cases must
  // stay apart.
  EXPECT_EQ(read_type_hardware(workspace), 0);  // damaged
  // Values outside the list are the serial device, as Set Communication shows them.
  for (const char* outside : {"5", "-1", "2"}) {
    std::ofstream(par_gen) << "<GeneralParameter><Device_Type>" << outside << "</Device_Type></GeneralParameter>";
    EXPECT_EQ(read_type_hardware(workspace), 0) << outside;
  }
}

}  // namespace
}  // namespace tessary
