#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

class Workspace;

// The device type of the open configuration as the main window sees it: 1 (the
// Ethernet device) when there is no ParGen.xml or no configuration is open, 0
// when the file is damaged or has no Device_Type, else the device kind of its
// Device_Type (0 for a value outside the list, as Set Communication shows it).
int read_type_hardware(const Workspace& workspace);

// Where one control of the main window sits and whether it is shown.
struct Placement {
  std::string name;  // object name
  int left = 0;
  int top = 0;
  int width = 0;  // 0: the control keeps its own size (labels)
  int height = 0;
  bool visible = true;
};

struct MainWindowLayout {
  std::vector<Placement> controls;
  int client_width = 0;
  int client_height = 0;

  const Placement* find(std::string_view name) const;
};

// The fixed controls and the steps laid out for a device type: six steps for the
// serial device (0), eight with SDO client and node guarding for the Ethernet
// device (1).
MainWindowLayout main_window_layout(int device_type);

// What a press of a main window button does.
enum class MainAction {
  None,
  NewConfiguration,
  OpenConfiguration,
  Close,
  About,
  SoftwareOptions,
  NoConfiguration,  // a step that needs an open configuration: text 18
  CommunicationSettings,
  ReceiveFrames,
  TransmitFrames,
  ServerSdoRead,
  ServerSdoWrite,
  TransmitPdos,
  ReceivePdos,
  SdoClient,
  NodeGuarding,
  EdsFile,
  UpdateDevice,
  MappingView,
};

MainAction main_button_action(std::string_view button, bool configuration_open);

inline constexpr int kTextProjectNotValid = 18;
inline constexpr int kTextNewVersionLink = 19;

}  // namespace tessary
