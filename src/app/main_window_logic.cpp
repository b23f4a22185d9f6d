/*
 * Works out what the main window shows and does without touching a widget: the device type picks a
 * layout, and a button name picks an action. A layout is built afresh as a plain list of named
 * placements, so a change of device type means asking for a new one and applying it. Nothing here
 * keeps state between calls; the open configuration is read from the workspace or passed in as a
 * flag.
 */
#include "app/main_window_logic.h"

#include <array>
#include <utility>

#include "model/device_type.h"
#include "model/par_gen.h"
#include "workspace/workspace.h"

namespace tessary {

int read_type_hardware(const Workspace& workspace) {
  // This test comes before files() is used, so the parameter file is looked at only while a
  // configuration is open.
  if (!workspace.has_open_configuration()) return kEthernetDevice;
  return device_kind(device_type_assuming_ethernet(workspace.files().par_gen));
}

// A linear search that returns the first match, or null for an unknown name. The pointer refers
// into controls and dies with the layout or when the vector grows.
const Placement* MainWindowLayout::find(std::string_view name) const {
  for (const Placement& placement : controls) {
    if (placement.name == name) return &placement;
  }
  return nullptr;
}

namespace {

constexpr int kStepButtonWidth = 170;
constexpr int kStepButtonHeight = 36;
constexpr int kIconButtonSize = 50;
constexpr int kStepLabelLeft = 16;
// Tops of the step labels, 44 apart like most button rows. Each label sits 16 below the top of its
// row where rows follow that pitch: Btn_New at 112 gives 128.
constexpr std::array<int, 8> kStepLabelTops = {128, 172, 216, 260, 304, 348, 392, 436};

Placement label(std::string name, int left, int top, bool visible = true) {
  return {std::move(name), left, top, 0, 0, visible};
}

Placement step_button(std::string name, int left, int top, bool visible = true) {
  return {std::move(name), left, top, kStepButtonWidth, kStepButtonHeight, visible};
}

}  // namespace

MainWindowLayout main_window_layout(int device_type) {
  // The two flags steer different parts: this one the step labels and L_Nevlar, the next one the
  // two extra buttons and the height of everything below them.
  const bool eight_steps = device_type != kSerialDevice;
  const bool client_and_guarding = device_type == kEthernetDevice;
  // Hidden buttons leave no gap. For the Ethernet device the last two rows sit at 372 and 416 and
  // the window is 416 + 152 = 568 high; for the serial device they move up to 288 and 332, and the
  // height is 484.
  const int eds_top = client_and_guarding ? 372 : 288;
  const int update_top = eds_top + 44;

  MainWindowLayout layout;
  auto& c = layout.controls;
  c.push_back(label("L_SW_Code", 16, 8));
  c.push_back(label("L_SW_Desc", 16, 42));
  c.push_back(label("L_Begin", 16, 84));
  c.push_back({"Shape2", 80, 70, 348, 36, true});
  c.push_back(label("L_Name_Conf", 87, 75));
  c.push_back(label("L_Name_Conf_L2", 87, 88));
  c.push_back({"Btn_Info", 516, 8, kIconButtonSize, kIconButtonSize, true});
  c.push_back({"Btn_Opz", 574, 8, kIconButtonSize, kIconButtonSize, true});
  c.push_back({"Btn_Close", 632, 8, kIconButtonSize, kIconButtonSize, true});
  // The mapping view's icon button, right of the configuration box.
  c.push_back({"Btn_Mapping", 436, 70, kStepButtonHeight, kStepButtonHeight, true});

  // Steps 7 and 8 are still added when not shown, so find() knows them and a later layout can show
  // them again.
  for (int step = 1; step <= 8; ++step) {
    const bool shown = step <= 6 || eight_steps;
    c.push_back(label("L_Step_" + std::to_string(step), kStepLabelLeft, kStepLabelTops[step - 1], shown));
  }
  c.push_back(label("L_Nevlar", 565, eight_steps ? kStepLabelTops[7] : kStepLabelTops[5]));

  c.push_back(step_button("Btn_New", 80, 112));
  c.push_back(step_button("Btn_Open", 258, 112));
  c.push_back(step_button("Btn_Prm_Gen", 80, 156));
  c.push_back(step_button("Btn_Receive_NMEA", 80, 200));
  c.push_back(step_button("Btn_Rec_SDO", 258, 200));
  c.push_back(step_button("Btn_Rec_TPDO", 436, 200));
  c.push_back(step_button("Btn_Transmit_NMEA", 80, 244));
  c.push_back(step_button("Btn_Tran_SDO", 258, 244));
  c.push_back(step_button("Btn_Tran_RPDO", 436, 244));
  c.push_back(step_button("Btn_SDO_Client", 80, 288, client_and_guarding));
  c.push_back(step_button("Btn_NodeGuard", 80, 332, client_and_guarding));
  c.push_back(step_button("Btn_EDS_File", 80, eds_top));
  c.push_back(step_button("Btn_CreateBin", 80, update_top));
  c.push_back({"Shape1", 10, update_top + 51, 674, 1, true});

  layout.client_width = 694;
  layout.client_height = update_top + 152;
  return layout;
}

// Maps an object name to its action. With no configuration open, Btn_Prm_Gen gives NoConfiguration
// while Btn_Opz still gives SoftwareOptions; an unknown name gives None in either case.
MainAction main_button_action(std::string_view button, bool configuration_open) {
  // Buttons that work without a configuration come first.
  static constexpr std::array<std::pair<std::string_view, MainAction>, 5> kAlways = {{
      {"Btn_New", MainAction::NewConfiguration},
      {"Btn_Open", MainAction::OpenConfiguration},
      {"Btn_Close", MainAction::Close},
      {"Btn_Info", MainAction::About},
      {"Btn_Opz", MainAction::SoftwareOptions},
  }};
  // The array size must equal the number of entries. A larger size would compile and leave entries
  // with an empty name, which would then match an empty button name.
  static constexpr std::array<std::pair<std::string_view, MainAction>, 12> kSteps = {{
      {"Btn_Prm_Gen", MainAction::CommunicationSettings},
      {"Btn_Receive_NMEA", MainAction::ReceiveFrames},
      {"Btn_Transmit_NMEA", MainAction::TransmitFrames},
      {"Btn_Rec_SDO", MainAction::ServerSdoRead},
      {"Btn_Tran_SDO", MainAction::ServerSdoWrite},
      {"Btn_Rec_TPDO", MainAction::TransmitPdos},
      {"Btn_Tran_RPDO", MainAction::ReceivePdos},
      {"Btn_SDO_Client", MainAction::SdoClient},
      {"Btn_NodeGuard", MainAction::NodeGuarding},
      {"Btn_EDS_File", MainAction::EdsFile},
      {"Btn_CreateBin", MainAction::UpdateDevice},
      {"Btn_Mapping", MainAction::MappingView},
  }};
  for (const auto& [name, action] : kAlways) {
    if (name == button) return action;
  }
  for (const auto& [name, action] : kSteps) {
    if (name == button) return configuration_open ? action : MainAction::NoConfiguration;
  }
  return MainAction::None;
}

}  // namespace tessary
