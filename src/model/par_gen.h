#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/file_io.h"

namespace tessary {

// The communication settings of a configuration (ParGen.xml). Texts are kept
// exactly as typed; list choices are indices; every member starts at the value
// a missing or unreadable element gives.
struct GeneralParameters {
  int device_type = 0;                                            // Device_Type: 0 serial device, 1 Ethernet device
  int baud_rate_can = 4;                                          // BaudRateCAN: index in the bit rate list, 4 = "250K"
  std::string time_out_data = "0";                                // TimeOut_Data, seconds
  bool peer_to_peer = false;                                      // Peer_to_Peer
  std::string nmea2000_device_id = "1";                           // NMEA2000_Device_ID
  std::string id_dev_canopen = "1";                               // IDDev_CANopen
  int baud_canopen = 7;                                           // Baud_CANopen: 7 = "1000K"
  bool set_ope_canopen = false;                                   // Set_Ope_CANopen
  bool net_start_canopen = false;                                 // Net_Start_CANopen
  std::string delay_canopen = "10";                               // Delay_CANopen, seconds
  bool sdo_client_enable = false;                                 // SDO_Client_Enable
  std::string sdo_client_to = "10000";                            // SDO_Client_TO, ms
  int sent_tpdo = 1;                                              // Sent_TPDO: 0 "On Timer", 1 "On Change"
  std::string sent_tpdo_time = "1000";                            // Sent_TPDO_Time, ms
  bool en_node_guard = false;                                     // EN_NodeGuard
  bool en_ng_send_state = false;                                  // EN_NG_Send_State
  std::string en_ng_send_state_time = "1000";                     // EN_NG_Send_State_Time, ms
  std::array<std::string, 4> eth_ip = {"192", "168", "0", "10"};  // Eth_IP_Address1..4
  std::array<std::string, 4> eth_sm = {"255", "255", "255", "0"};  // Eth_SM_Address1..4
  std::array<std::string, 4> eth_gat = {"192", "168", "0", "1"};   // Eth_GAT_Address1..4
  bool eth_enable_gat = false;                                     // Eth_Enable_GAT

  bool operator==(const GeneralParameters&) const = default;
};

// The bit rates of both buses, by the index stored in the file.
inline constexpr std::array<const char*, 8> kBaudRates = {"20K",  "50K",  "100K", "125K",
                                                          "250K", "500K", "800K", "1000K"};

// The element texts of a ParGen.xml as they stand, for readers with rules of
// their own (the image builder's strict values, the exact "1" device test).
class ParGenElements {
 public:
  // Nothing when the bytes are not well-formed XML.
  static std::optional<ParGenElements> parse(std::string_view bytes);

  // The text of the root's first child element of that name; nothing when the
  // element is missing.
  std::optional<std::string> text(std::string_view element) const;

 private:
  std::vector<std::pair<std::string, std::string>> elements_;
};

// Reads every element on its own under the document's first node; a malformed
// document gives every default.
GeneralParameters parse_par_gen(std::string_view bytes);

// Nothing when the file does not exist; the defaults when it cannot be read or
// parsed.
std::optional<GeneralParameters> read_par_gen(const std::filesystem::path& path);

// The root GeneralParameter with its 31 elements in their fixed order, then the
// version comment.
std::string serialize_par_gen(const GeneralParameters& parameters);
WriteResult write_par_gen(const std::filesystem::path& path, const GeneralParameters& parameters,
                          const FileSystem& file_system = real_file_system());

// The device type of a configuration. Readers disagree on a missing ParGen.xml:
// the main window and the frame editors take the Ethernet device, the PDO and
// server SDO editors and the image builder the serial device. A file without a
// readable Device_Type gives the serial device to all of them.
int device_type_assuming_ethernet(const std::filesystem::path& par_gen);
int device_type_assuming_serial(const std::filesystem::path& par_gen);

// The same with the reason when the file is there but cannot be read (the device
// type is then the serial device, as for a damaged file), so that the reader
// can report it instead of going on quietly.
struct DeviceTypeRead {
  int device_type = 0;
  std::string error;  // for the user; empty when the file was read or is missing
};
DeviceTypeRead read_device_type(const std::filesystem::path& par_gen, int when_missing);

}  // namespace tessary
