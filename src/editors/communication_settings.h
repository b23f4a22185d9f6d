#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "model/par_gen.h"

namespace tessary {

class Messages;
class TextTable;

// Texts of the communication settings checks.
inline constexpr int kTextExitWithoutSaving = 484;
inline constexpr int kTextSettingsUnreadable = 1454;
// The rules of the dialog's checks. Each octet of the three addresses has a
// text of its own, in octet order from the first one named here.
inline constexpr int kTextNmea2000TimeOutRange = 464;
inline constexpr int kTextNmea2000DeviceIdRange = 465;
inline constexpr int kTextCanopenDeviceIdRange = 466;
inline constexpr int kTextCanopenDelayRange = 467;
inline constexpr int kTextSerialSdoTimeOutRange = 468;
inline constexpr int kTextEthernetSdoTimeOutRange = 469;
inline constexpr int kTextNodeGuardSendTimeRange = 470;
inline constexpr int kTextTpdoCyclicTimeRange = 471;
inline constexpr int kTextIpAddressOctetRange = 472;
inline constexpr int kTextSubnetMaskOctetRange = 476;
inline constexpr int kTextGatewayOctetRange = 480;

// Before a window drops what the user changed in it: true when nothing changed
// or the user answers Yes to kTextExitWithoutSaving. Set Communication and the table editors
// ask the same question.
bool may_discard_changes(bool changed, const TextTable& texts, Messages& messages);

// What a window shows when ParGen.xml is there but cannot be read (no access, a
// folder, a link loop), so that the default settings stand in for it without
// anyone knowing; empty when the file was read or does not exist.
std::string unreadable_settings_message(const TextTable& texts, const std::filesystem::path& par_gen);

// The values the dialog shows for a file's content (nothing: no file). A list
// index outside its list would leave the list without a selection and be saved
// as -1, so it is shown as the list's default item instead.
GeneralParameters parameters_for_editing(const std::optional<GeneralParameters>& file);

// The dialog's checks, first broken rule first: 0 when the values may be saved,
// else the index of the text that explains the broken rule. Fields that the
// device type hides are not checked.
int check_communication_settings(const GeneralParameters& parameters);

// Where the four groups of the dialog go: device selection, NMEA 2000, CANopen
// and Ethernet, stacked 6 pixels apart; a collapsed group shows its title only.
enum CommunicationGroup { kGroupSelectDevice, kGroupNmea2000, kGroupCanopen, kGroupEthernet };

struct GroupPlacement {
  bool visible = false;
  int top = 0;
  int height = 0;
};

struct CommunicationLayout {
  std::array<GroupPlacement, 4> groups;
  int buttons_top = 0;
  int client_width = 0;
  int client_height = 0;
};

// Heights of the controls the layout measures from.
inline constexpr int kEditHeight = 21;
inline constexpr int kCheckBoxHeight = 17;
inline constexpr int kCollapsedGroupHeight = 26;

CommunicationLayout communication_layout(int device_type, const std::array<bool, 4>& expanded);

}  // namespace tessary
