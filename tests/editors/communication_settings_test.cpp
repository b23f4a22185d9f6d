/*
 * Checks the logic behind the communication settings window without opening one: the validity
 * rules, the clean-up of values read from a file, and the placement of the groups. The rules are
 * tested through a table in which each case starts from a serial or an Ethernet device, changes a
 * few fields and names the error text expected, or none. Most fields under test are texts, so
 * empty and non-numeric input can be tried as well as numbers beyond a limit. The layout tests
 * compare pixel positions that build on each other from top to bottom.
 */
#include "editors/communication_settings.h"
#include "i18n/text_table.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessary {
namespace {

// Default parameters describe the serial device, and device type 1 makes them Ethernet. The table
// stores these two functions by pointer, so a case gets a newly built set of parameters when it
// runs.
GeneralParameters serial() { return GeneralParameters{}; }
GeneralParameters ethernet() {
  GeneralParameters p;
  p.device_type = 1;
  return p;
}

// The rules' texts as the user reads them.
const char* const kNmea2000TimeOut = "Error NMEA 2000!! TimeOut must be between 0 and 255 seconds";
const char* const kNmea2000DeviceId = "Error NMEA 2000!! Device ID must be between 0 and 239";
const char* const kCanopenDeviceId = "Error CANopen!! Device ID must be between 1 and 127";
const char* const kCanopenDelay = "Error CANopen!! Delay must be between 0 and 255 seconds";
// The limit for the same field depends on the device type: 60000 for serial and 100000 for
// Ethernet. A value such as 60001 is therefore wrong on one device and accepted on the other.
const char* const kSerialSdoTimeOut = "Error CANopen!! TimeOut SDO must be between 0 and 60000 milliseconds";
const char* const kEthernetSdoTimeOut = "Error CANopen!! TimeOut SDO must be between 0 and 100000 milliseconds";
const char* const kSendFrameEvery = "Error CANopen!! Send Frame Every must be between 0 and 1000000 milliseconds";
const char* const kTpdoCyclicTime = "Error CANopen!! Time TPDO Send Cyclic must be between 0 and 1000000 milliseconds";
// The texts number the address parts from 1, while the arrays in the cases count from 0, so
// eth_ip[3] belongs to IP Address 4.
const char* const kIp1 = "Error Ethernet!! IP Address 1 must be between 0 and 255";
const char* const kIp3 = "Error Ethernet!! IP Address 3 must be between 0 and 255";
const char* const kIp4 = "Error Ethernet!! IP Address 4 must be between 0 and 255";
const char* const kMask2 = "Error Ethernet!! SUBNET Mask 2 must be between 0 and 255";
const char* const kMask4 = "Error Ethernet!! SUBNET Mask 4 must be between 0 and 255";
const char* const kGateway1 = "Error Ethernet!! GATEWAY IP 1 must be between 0 and 255";
const char* const kGateway4 = "Error Ethernet!! GATEWAY IP 4 must be between 0 and 255";

// A case consists of a starting device, a change to it and the expected outcome. The name also
// becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct CheckCase {
  const char* name;
  GeneralParameters (*device)();
  std::function<void(GeneralParameters&)> change;
  const char* text;  // nullptr: accepted
};

// GoogleTest finds this function through the namespace of its argument and uses it to show the
// parameter. Without it, the raw bytes of the structure would be printed.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CommunicationCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CommunicationCheck, FirstBrokenRuleGivesItsText) {
  GeneralParameters p = GetParam().device();
  GetParam().change(p);
  const int rule = check_communication_settings(p);
  // The check returns 0 when no rule is broken, and otherwise an index into the text table.
  // Comparing texts rather than numbers also shows that the index leads to the right message. An
  // accepted case holds a null pointer, which is turned into an empty string because a string must
  // not be compared with null.
  EXPECT_EQ(rule == 0 ? std::string() : TextTable()[rule], GetParam().text == nullptr ? "" : GetParam().text);
}

using P = GeneralParameters;
// The cases follow the order of the rules, mostly with the last accepted value next to the first
// refused one, such as 255 and 256. The cases named hidden put a bad value into a field that does
// not apply to the device, and expect it to be ignored.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommunicationCheck,
    ::testing::Values(
        CheckCase{"serial_defaults", serial, [](P&) {}, nullptr},
        CheckCase{"ethernet_defaults", ethernet, [](P&) {}, nullptr},
        // NMEA 2000 time-out, serial device only
        CheckCase{"timeout_255", serial, [](P& p) { p.time_out_data = "255"; }, nullptr},
        CheckCase{"timeout_256", serial, [](P& p) { p.time_out_data = "256"; }, kNmea2000TimeOut},
        CheckCase{"timeout_negative", serial, [](P& p) { p.time_out_data = "-1"; }, kNmea2000TimeOut},
        CheckCase{"timeout_empty", serial, [](P& p) { p.time_out_data = ""; }, kNmea2000TimeOut},
        CheckCase{"timeout_hidden_on_ethernet", ethernet, [](P& p) { p.time_out_data = "999"; }, nullptr},
        // NMEA 2000 device ID, Ethernet device only
        CheckCase{"device_id_239", ethernet, [](P& p) { p.nmea2000_device_id = "239"; }, nullptr},
        CheckCase{"device_id_240", ethernet, [](P& p) { p.nmea2000_device_id = "240"; }, kNmea2000DeviceId},
        CheckCase{"device_id_0", ethernet, [](P& p) { p.nmea2000_device_id = "0"; }, nullptr},
        CheckCase{"device_id_hidden_on_serial", serial, [](P& p) { p.nmea2000_device_id = "999"; }, nullptr},
        // CANopen node ID
        CheckCase{"canopen_id_0", serial, [](P& p) { p.id_dev_canopen = "0"; }, kCanopenDeviceId},
        CheckCase{"canopen_id_1", serial, [](P& p) { p.id_dev_canopen = "1"; }, nullptr},
        CheckCase{"canopen_id_127", ethernet, [](P& p) { p.id_dev_canopen = "127"; }, nullptr},
        CheckCase{"canopen_id_0x7F", ethernet, [](P& p) { p.id_dev_canopen = "0x7F"; }, nullptr},
        CheckCase{"canopen_id_128", ethernet, [](P& p) { p.id_dev_canopen = "128"; }, kCanopenDeviceId},
        CheckCase{"canopen_id_empty", serial, [](P& p) { p.id_dev_canopen = ""; }, kCanopenDeviceId},
        CheckCase{"canopen_id_trailing_blank", serial, [](P& p) { p.id_dev_canopen = "5 "; }, kCanopenDeviceId},
        // Network start delay, only when network start is checked
        CheckCase{"delay_300_unchecked", serial, [](P& p) { p.delay_canopen = "300"; }, nullptr},
        CheckCase{"delay_300_checked", serial,
                  [](P& p) {
                    // The delay is checked only with this flag on. The case before has the same
                    // 300 with the flag off and is accepted.
                    p.net_start_canopen = true;
                    p.delay_canopen = "300";
                  },
                  kCanopenDelay},
        CheckCase{"delay_255_checked", serial,
                  [](P& p) {
                    p.net_start_canopen = true;
                    p.delay_canopen = "255";
                  },
                  nullptr},
        // SDO client time-out, limits by device type
        CheckCase{"sdo_timeout_100000_ethernet", ethernet,
                  [](P& p) {
                    // 100000 is the highest value for Ethernet and already beyond the serial
                    // limit, so this also shows that the limit follows the device type.
                    p.sdo_client_enable = true;
                    p.sdo_client_to = "100000";
                  },
                  nullptr},
        CheckCase{"sdo_timeout_100001_ethernet", ethernet,
                  [](P& p) {
                    p.sdo_client_enable = true;
                    p.sdo_client_to = "100001";
                  },
                  kEthernetSdoTimeOut},
        CheckCase{"sdo_timeout_60001_serial", serial,
                  [](P& p) {
                    // One above the serial limit. The Ethernet limit would let this value through.
                    p.sdo_client_enable = true;
                    p.sdo_client_to = "60001";
                  },
                  kSerialSdoTimeOut},
        CheckCase{"sdo_timeout_60000_serial", serial,
                  [](P& p) {
                    p.sdo_client_enable = true;
                    p.sdo_client_to = "60000";
                  },
                  nullptr},
        CheckCase{"sdo_timeout_unchecked", ethernet, [](P& p) { p.sdo_client_to = "x"; }, nullptr},
        // Node state frame time, Ethernet with both boxes checked
        CheckCase{"ng_time_both_checked", ethernet,
                  [](P& p) {
                    // Both flags have to be on before the time is checked; the next case switches
                    // on only one and the same value passes.
                    p.en_node_guard = p.en_ng_send_state = true;
                    p.en_ng_send_state_time = "1000001";
                  },
                  kSendFrameEvery},
        CheckCase{"ng_time_only_guarding", ethernet,
                  [](P& p) {
                    p.en_node_guard = true;
                    p.en_ng_send_state_time = "1000001";
                  },
                  nullptr},
        CheckCase{"ng_time_serial", serial,
                  [](P& p) {
                    // Both flags are on and the time is empty, yet the serial device accepts it,
                    // since this rule belongs to Ethernet.
                    p.en_node_guard = p.en_ng_send_state = true;
                    p.en_ng_send_state_time = "";
                  },
                  nullptr},
        // TPDO cycle time, serial device on "On Timer"
        CheckCase{"tpdo_time_on_timer", serial,
                  [](P& p) {
                    // Index 0 is the timer mode, the only one in which the cycle time matters. The
                    // case after this one leaves the mode at its default and the same excessive
                    // time is accepted.
                    p.sent_tpdo = 0;
                    p.sent_tpdo_time = "1000001";
                  },
                  kTpdoCyclicTime},
        CheckCase{"tpdo_time_on_change", serial, [](P& p) { p.sent_tpdo_time = "1000001"; }, nullptr},
        CheckCase{"tpdo_time_ethernet", ethernet,
                  [](P& p) {
                    // The timer mode is chosen and the time is empty, but the rule does not apply
                    // to Ethernet.
                    p.sent_tpdo = 0;
                    p.sent_tpdo_time = "";
                  },
                  nullptr},
        // Ethernet addresses
        CheckCase{"ip1_256", ethernet, [](P& p) { p.eth_ip[0] = "256"; }, kIp1},
        CheckCase{"ip4_empty", ethernet, [](P& p) { p.eth_ip[3] = ""; }, kIp4},
        CheckCase{"mask2_300", ethernet, [](P& p) { p.eth_sm[1] = "300"; }, kMask2},
        CheckCase{"mask4_minus", ethernet, [](P& p) { p.eth_sm[3] = "-1"; }, kMask4},
        CheckCase{"gateway_999_disabled", ethernet, [](P& p) { p.eth_gat[0] = "999"; }, nullptr},
        CheckCase{"gateway_999_enabled", ethernet,
                  [](P& p) {
                    // The gateway parts are checked only when the gateway is enabled; the case
                    // before has the same 999 without the flag and passes.
                    p.eth_enable_gat = true;
                    p.eth_gat[0] = "999";
                  },
                  kGateway1},
        CheckCase{"gateway4_enabled", ethernet,
                  [](P& p) {
                    p.eth_enable_gat = true;
                    // Text that is not a number gives the same message as a number out of range.
                    p.eth_gat[3] = "x";
                  },
                  kGateway4},
        CheckCase{"addresses_hidden_on_serial", serial, [](P& p) { p.eth_ip[0] = "999"; }, nullptr},
        // Order: the first broken rule is reported
        CheckCase{"order_canopen_before_ip", ethernet,
                  [](P& p) {
                    // Two rules are broken at once and only the CANopen text is expected, so the
                    // node ID has to be checked before the addresses.
                    p.id_dev_canopen = "0";
                    p.eth_ip[0] = "999";
                  },
                  kCanopenDeviceId},
        CheckCase{"order_ip_before_mask", ethernet,
                  [](P& p) {
                    // The mask is changed first here, yet the address is reported: the order comes
                    // from the check and not from the order of the changes. The third address part
                    // also comes before the first mask part.
                    p.eth_sm[0] = "999";
                    p.eth_ip[2] = "999";
                  },
                  kIp3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommunicationEditing, ListIndicesOutsideTheirListsShowTheDefaultItem) {
  // Without a file the editor starts from the default parameters.
  EXPECT_EQ(parameters_for_editing(std::nullopt), GeneralParameters{});

  GeneralParameters file;
  // Each of these four indices lies outside its list, one of them below zero, and is replaced by
  // its own default. The time-out is a text, not a list index, and has to come through unchanged,
  // which shows that one bad index does not discard the rest of the file.
  file.device_type = 5;
  file.baud_rate_can = -1;
  file.baud_canopen = 8;
  file.sent_tpdo = 2;
  file.time_out_data = "7";
  GeneralParameters expected;
  expected.time_out_data = "7";
  EXPECT_EQ(parameters_for_editing(file), expected);

  // Index 0 is valid and must be kept, not mistaken for a missing value. The expected set leaves
  // baud_canopen alone, so that field has to equal its default here as well.
  file.device_type = 1;
  file.baud_rate_can = 0;
  file.baud_canopen = 7;
  file.sent_tpdo = 0;
  expected.device_type = 1;
  expected.baud_rate_can = 0;
  expected.sent_tpdo = 0;
  EXPECT_EQ(parameters_for_editing(file), expected);
}

TEST(CommunicationLayout, GroupsStackForEachDeviceType) {
  // A group starts 6 pixels below the end of the one above: 70 + 57 + 6 = 133, and 133 + 124 + 6 =
  // 263. The buttons follow 13 below the last visible group, 263 + 227 + 13 = 503, and the window
  // ends 41 below their top, at 544.
  const CommunicationLayout serial_layout = communication_layout(0, {true, true, true, true});
  EXPECT_EQ(serial_layout.groups[kGroupSelectDevice].top, 70);
  EXPECT_EQ(serial_layout.groups[kGroupSelectDevice].height, 57);
  EXPECT_EQ(serial_layout.groups[kGroupNmea2000].top, 133);
  EXPECT_EQ(serial_layout.groups[kGroupNmea2000].height, 124);
  EXPECT_EQ(serial_layout.groups[kGroupCanopen].top, 263);
  EXPECT_EQ(serial_layout.groups[kGroupCanopen].height, 227);
  // The fourth flag asks for an open Ethernet group, but the serial device hides it, and it takes
  // up no height above the buttons.
  EXPECT_FALSE(serial_layout.groups[kGroupEthernet].visible);
  EXPECT_EQ(serial_layout.buttons_top, 503);
  EXPECT_EQ(serial_layout.client_height, 544);
  EXPECT_EQ(serial_layout.client_width, 312);

  // The same spacing holds with four groups. NMEA 2000 is one pixel taller here, which moves
  // CANopen to 264, and the last group ends at 599 + 190 = 789, so the buttons come at 802 and the
  // window ends at 843.
  const CommunicationLayout ethernet_layout = communication_layout(1, {true, true, true, true});
  EXPECT_EQ(ethernet_layout.groups[kGroupNmea2000].height, 125);
  EXPECT_EQ(ethernet_layout.groups[kGroupCanopen].top, 264);
  EXPECT_EQ(ethernet_layout.groups[kGroupCanopen].height, 329);
  EXPECT_TRUE(ethernet_layout.groups[kGroupEthernet].visible);
  EXPECT_EQ(ethernet_layout.groups[kGroupEthernet].top, 599);
  EXPECT_EQ(ethernet_layout.groups[kGroupEthernet].height, 190);
  EXPECT_EQ(ethernet_layout.buttons_top, 802);
  EXPECT_EQ(ethernet_layout.client_height, 843);
}

TEST(CommunicationLayout, CollapsedGroupsShowTheirTitleOnly) {
  // The flags are in group order, so only NMEA 2000 is open. The collapsed first group ends at 70
  // + 26 = 96, and the gap of 6 puts the next one at 102.
  const CommunicationLayout layout = communication_layout(1, {false, true, false, false});
  EXPECT_EQ(layout.groups[kGroupSelectDevice].height, 26);
  EXPECT_EQ(layout.groups[kGroupNmea2000].top, 102);
  EXPECT_EQ(layout.groups[kGroupCanopen].height, 26);
  EXPECT_EQ(layout.groups[kGroupEthernet].top, 102 + 125 + 6 + 26 + 6);
  // The 54 below the last group is made up of the 13 before the buttons and the 41 from their top
  // to the window's end. With the Ethernet group at 265, the height is 265 + 26 + 54 = 345.
  EXPECT_EQ(layout.client_height, layout.groups[kGroupEthernet].top + 26 + 54);
}

}  // namespace
}  // namespace tessary
