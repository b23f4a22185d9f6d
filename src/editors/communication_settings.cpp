/*
 * Holds the rules of the communication settings dialog apart from its window: which values it
 * shows, which it accepts and where its groups go. parameters_for_editing prepares a file's
 * content, check_communication_settings judges the values before they are saved, and
 * communication_layout places the groups. The functions share no state, and both the checks and
 * the layout depend on whether the device type is kEthernetDevice.
 */
#include "editors/communication_settings.h"

#include <cstdint>
#include <string>

#include "i18n/text_table.h"
#include "model/device_type.h"
#include "model/file_io.h"
#include "model/integer_text.h"
#include "model/messages.h"

namespace tessary {
namespace {

// Valid positions run from 0 to count - 1: with two items, 1 is kept while 2 and -1 give the
// fallback, which is not checked itself.
int index_in_list(int index, int count, int fallback) { return index >= 0 && index < count ? index : fallback; }

}  // namespace

// Corrects the device type and the three list positions only; numbers out of range stay as they
// are and are left to check_communication_settings.
GeneralParameters parameters_for_editing(const std::optional<GeneralParameters>& file) {
  const GeneralParameters defaults;
  GeneralParameters p = file.value_or(defaults);
  p.device_type = device_kind(p.device_type);
  p.baud_rate_can = index_in_list(p.baud_rate_can, static_cast<int>(kBaudRates.size()), defaults.baud_rate_can);
  p.baud_canopen = index_in_list(p.baud_canopen, static_cast<int>(kBaudRates.size()), defaults.baud_canopen);
  p.sent_tpdo = index_in_list(p.sent_tpdo, 2, defaults.sent_tpdo);
  return p;
}

// Reads the whole file just to learn whether that works and drops the content.
std::string unreadable_settings_message(const TextTable& texts, const std::filesystem::path& par_gen) {
  const FileRead file = read_whole_file(par_gen);
  if (!file.unreadable()) return {};
  return texts[kTextSettingsUnreadable] + "\n" + unreadable_file_message(par_gen, file.reason);
}

// The order of the tests decides which text the user sees when several rules are broken. Values
// that depend on a switch are tested only while it is on.
int check_communication_settings(const GeneralParameters& p) {
  const bool ethernet = p.device_type == kEthernetDevice;
  if (!ethernet && !integer_within(p.time_out_data, 0, 255)) return kTextNmea2000TimeOutRange;
  if (ethernet && !integer_within(p.nmea2000_device_id, 0, 239)) return kTextNmea2000DeviceIdRange;
  if (!integer_within(p.id_dev_canopen, 1, 127)) return kTextCanopenDeviceIdRange;
  if (p.net_start_canopen && !integer_within(p.delay_canopen, 0, 255)) return kTextCanopenDelayRange;
  if (p.sdo_client_enable) {
    if (ethernet && !integer_within(p.sdo_client_to, 0, 100000)) return kTextEthernetSdoTimeOutRange;
    if (!ethernet && !integer_within(p.sdo_client_to, 0, 60000)) return kTextSerialSdoTimeOutRange;
  }
  if (ethernet && p.en_node_guard && p.en_ng_send_state && !integer_within(p.en_ng_send_state_time, 0, 1000000)) {
    return kTextNodeGuardSendTimeRange;
  }
  // The cyclic time counts only with the first item of the sent_tpdo list selected.
  if (!ethernet && p.sent_tpdo == 0 && !integer_within(p.sent_tpdo_time, 0, 1000000)) return kTextTpdoCyclicTimeRange;
  if (ethernet) {
    for (int i = 0; i < 4; ++i) {
      // The text index moves with the octet: a wrong third octet has i = 2 and gives 472 + 2 =
      // 474. This needs four consecutive texts per address.
      if (!integer_within(p.eth_ip[static_cast<std::size_t>(i)], 0, 255)) return kTextIpAddressOctetRange + i;
    }
    for (int i = 0; i < 4; ++i) {
      if (!integer_within(p.eth_sm[static_cast<std::size_t>(i)], 0, 255)) return kTextSubnetMaskOctetRange + i;
    }
    if (p.eth_enable_gat) {
      for (int i = 0; i < 4; ++i) {
        if (!integer_within(p.eth_gat[static_cast<std::size_t>(i)], 0, 255)) return kTextGatewayOctetRange + i;
      }
    }
  }
  return 0;
}

// Stacks the visible groups from the top down. With all groups collapsed and no Ethernet, the tops
// are 70, 102 and 134, the last bottom is 160, the buttons go to 173 and the client height is 214.
CommunicationLayout communication_layout(int device_type, const std::array<bool, 4>& expanded) {
  const bool ethernet = device_type == kEthernetDevice;
  // Expanded height: the bottom of the group's last control + 15.
  const std::array<int, 4> expanded_heights = {
      21 + kEditHeight + 15,                                         // CB_Select_Device
      ethernet ? 89 + kEditHeight + 15 : 92 + kCheckBoxHeight + 15,  // device ID edit or peer check box
      ethernet ? 293 + kEditHeight + 15 : 191 + kEditHeight + 15,    // node guarding or TPDO time edit
      154 + kEditHeight + 15,                                        // E_ETH_GAT4
  };

  CommunicationLayout layout;
  // Starts one gap higher, since the loop adds 6 before every visible group.
  int bottom = 70 - 6;  // the first group sits at top 70
  for (int group = 0; group < 4; ++group) {
    GroupPlacement& placement = layout.groups[static_cast<std::size_t>(group)];
    placement.visible = group != kGroupEthernet || ethernet;
    // A hidden group keeps its zero top and height and leaves bottom alone, so no gap remains in
    // its place.
    if (!placement.visible) continue;
    placement.top = bottom + 6;
    placement.height = expanded[static_cast<std::size_t>(group)] ? expanded_heights[static_cast<std::size_t>(group)]
                                                                 : kCollapsedGroupHeight;
    bottom = placement.top + placement.height;
  }
  layout.buttons_top = bottom + 13;
  layout.client_width = 312;
  layout.client_height = bottom + 54;
  return layout;
}

// The question is asked only when something changed, as || stops at the first true operand.
bool may_discard_changes(bool changed, const TextTable& texts, Messages& messages) {
  return !changed || messages.ask(texts[kTextExitWithoutSaving]);
}

}  // namespace tessary
