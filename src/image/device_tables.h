#pragma once

// What each device kind takes from a configuration, as typed records: one
// reading of the configuration files shared by the image writers (which put
// these records into bytes) and the converter preview (which runs them). Every
// value is already what the image holds for it, narrowed to its field, so the
// two can never disagree about which rows count or what they say.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "image/build_failure.h"
#include "image/image_builder.h"

namespace tessary::image {

// Frame kind bits of a receive frame: how the PGN arrives.
inline constexpr std::uint8_t kReceivedAsTransportProtocol = 1u << 0;
inline constexpr std::uint8_t kReceivedAsFastPacket = 1u << 1;

// Identifier bit of the Ethernet frame tables: the low 29 bits are an extended identifier.
inline constexpr std::uint32_t kFrameIdentifierFlag = 0x80000000u;

// The parts of an extended identifier as the frame tables hold it: priority in
// bits 26 to 28, data page and PGN (with the PDU specific byte) in bits 8 to 25,
// source address in bits 0 to 7. Receive identifiers carry no priority.
inline std::uint32_t identifier_priority(std::uint32_t id) { return (id >> 26) & 7; }
inline std::uint32_t identifier_pgn_key(std::uint32_t id) { return (id >> 8) & 0x3FFFF; }
inline std::uint32_t identifier_source(std::uint32_t id) { return id & 0xFF; }

// SDO size code: 0 gives 4 bytes, 1 gives 2, any other value 1.
std::uint8_t sdo_size(std::int32_t dimension);

// ---- The Ethernet device (bank_K.bin) ----

// The communication settings as the device settings record holds them.
struct EthernetSettings {
  std::uint32_t canopen_bit_rate = 1000000;
  std::uint32_t nmea2000_bit_rate = 250000;
  std::array<std::uint8_t, 4> ip_address = {192, 168, 0, 10};
  std::array<std::uint8_t, 4> subnet_mask = {255, 255, 255, 0};
  std::array<std::uint8_t, 4> gateway = {192, 168, 0, 1};  // 255.255.255.255 without an enabled gateway
  std::uint32_t node_id = 1;                               // IDDev_CANopen
  std::uint32_t options = 0;                               // kSetOperational ...
  std::uint32_t network_start_delay_ms = 10000;            // Delay_CANopen seconds times 1000
  std::uint32_t sdo_client_timeout = 10000;
  std::uint32_t node_state_period_ms = 1000;
  std::uint32_t nmea2000_device_id = 1;
  bool peer_to_peer = false;
  // Not in the record: the global data timeout in seconds that receive rows
  // without New_PGN take when their Delete is "Y".
  std::int32_t data_timeout_seconds = 0;
};
// Option bits of EthernetSettings::options.
inline constexpr std::uint32_t kSetOperational = 1u << 0;
inline constexpr std::uint32_t kNetworkStart = 1u << 1;
inline constexpr std::uint32_t kSdoClientEnabled = 1u << 2;
inline constexpr std::uint32_t kNodeGuarding = 1u << 3;
inline constexpr std::uint32_t kNodeStateFrames = 1u << 4;

struct EthernetReceiveFrame {
  int row = 0;                   // 1-based row of RCobDef.xml
  std::uint32_t identifier = 0;  // receive form: flag, PGN key << 8, source address
  std::uint32_t timeout_ms = 0;  // 0: the data is kept for ever
  std::uint16_t byte_count = 8;
  std::uint16_t start_byte = 1;  // 1 for a single frame, otherwise StartByte minus 1 (counted from 0)
  std::uint16_t data_offset = 0;
  std::uint8_t kind = 0;  // kReceivedAsTransportProtocol, kReceivedAsFastPacket; 0 is a single frame
};

// Flag bits of a transmit frame.
inline constexpr std::uint8_t kSendOnRpdo = 1u << 0;
inline constexpr std::uint8_t kSendOnDataChange = 1u << 1;
inline constexpr std::uint8_t kSendOnTimer = 1u << 2;
inline constexpr std::uint8_t kSendAsTransportProtocol = 1u << 4;
inline constexpr std::uint8_t kSendAsFastPacket = 1u << 5;

struct EthernetTransmitFrame {
  int row = 0;                   // 1-based row of TCobDef.xml
  std::uint32_t identifier = 0;  // transmit form: flag, priority, PGN key, source address
  std::uint32_t timer_ms = 0;    // OnTimer_Time when On Timer is set, else 0
  std::uint16_t byte_count = 8;
  std::uint16_t data_offset = 0;
  std::uint8_t flags = 0;
};

// A server SDO object of either table.
struct EthernetSdoObject {
  int row = 0;              // 1-based row of RInfoCob.xml or TInfoCob.xml
  std::uint16_t frame = 0;  // record index of its receive (read) or transmit (write) frame
  std::uint16_t index = 0x2000;
  std::uint8_t sub_index = 0;
  std::uint8_t size = 4;                    // bytes: 4, 2 or 1
  std::array<std::uint16_t, 4> bytes = {};  // frame byte (from 1, 0 none) of value bytes 1 (MSB) to 4
  bool send_on_write = false;               // write objects only
};

// Flag bits of a transmit PDO.
inline constexpr std::uint8_t kPdoOnNmea = 1u << 0;
inline constexpr std::uint8_t kPdoOnDataChange = 1u << 1;

struct EthernetTransmitPdo {
  int row = 0;              // 1-based row of TpdoJ1939.xml
  std::uint16_t frame = 0;  // record index of its receive frame
  std::uint16_t cob_id = 0x181;
  std::uint32_t timer_ms = 0;  // SendTimer when On Timer is set, else 0
  std::uint8_t flags = 0;      // kPdoOnNmea, kPdoOnDataChange
  std::uint8_t dimension = 8;
  std::uint16_t start = 1;  // first byte of the frame's data, counted from 1
};

struct EthernetReceivePdo {
  int row = 0;              // 1-based row of pdoJ1939.xml
  std::uint16_t frame = 0;  // record index of its transmit frame
  std::uint16_t cob_id = 0x181;
  std::uint32_t timeout_ms = 0;
  std::uint8_t dimension = 8;
  std::uint16_t start_byte = 0;  // first byte of the frame's data, counted from 0
};

struct GuardedNode {
  std::uint16_t guard_time = 0;
  std::uint8_t node_id = 0;
  std::uint8_t life_time_factor = 0;
};

// The five identifiers of the SDO client frames or of the node state frames;
// present when their file exists (the device then counts five of them).
using FiveFrames = std::optional<std::array<std::uint32_t, 5>>;

// A receive row that is there but not enabled: not in the image, but the
// preview says when traffic would have matched it.
struct DisabledFrame {
  int row = 0;
  std::uint32_t identifier = 0;  // as it would be in the receive table
};

struct EthernetTables {
  EthernetSettings settings;
  std::vector<EthernetReceiveFrame> receive_frames;
  std::vector<DisabledFrame> disabled_receive_frames;
  std::vector<EthernetTransmitFrame> transmit_frames;
  std::vector<EthernetSdoObject> sdo_read;
  std::vector<EthernetSdoObject> sdo_write;
  std::vector<EthernetTransmitPdo> transmit_pdos;
  std::vector<EthernetReceivePdo> receive_pdos;
  FiveFrames sdo_client_frames;
  std::vector<GuardedNode> guarded_nodes;
  FiveFrames node_state_frames;
};

// Reads the Ethernet device's tables. Throws BuildError for a file that is not
// readable XML, a value that must be present, or more rows than a table takes.
EthernetTables read_ethernet_tables(const ConfigurationBytes& files);

// ---- The serial device (bank.bin) ----

// Every row of the receive file is a record: this image does not look at Enable.
struct SerialReceiveFrame {
  int row = 0;  // 1-based row of RCobDef.xml
  std::uint8_t data_page = 0;
  std::uint16_t pgn = 0;  // low 16 bits
  std::uint8_t source = 0;
  std::uint8_t kind = 0;          // kReceivedAsTransportProtocol, kReceivedAsFastPacket
  std::uint16_t start_byte = 0;   // StartByte as written (counted from 1); 0 for a single frame
  std::uint16_t byte_count = 0;   // NByte; 0 for a single frame
  std::uint16_t data_offset = 0;  // in the device's receive data area
  std::uint32_t key = 0;          // receive key, source address not cleared
  bool cancel_data = false;       // Delete "Y": cleared after the global data timeout
  bool enabled = true;            // not in the image: Enable, for the preview to say

  std::uint32_t data_length() const { return kind == 0 ? 8 : byte_count; }
};

struct SerialTransmitFrame {
  int row = 0;
  std::uint32_t identifier = 0;  // the 29-bit identifier: priority, data page, PGN, source address
};

struct SerialSdoRead {
  int row = 0;
  std::uint16_t index = 0;
  std::uint8_t sub_index = 0;
  std::uint8_t size = 4;
  int frame_row = 0;              // NrPdo: 1-based receive row
  std::uint16_t data_offset = 0;  // that row's data offset
  std::array<std::uint16_t, 4> bytes = {};
};

struct SerialSdoWrite {
  int row = 0;
  std::uint16_t index = 0;
  std::uint8_t sub_index = 0;
  std::uint8_t size = 4;
  std::uint8_t frame_row = 0;  // NrPdo: 1-based transmit row
  std::array<std::uint8_t, 4> bytes = {};
  std::uint8_t send_on_write = 0;
};

struct SerialReceivePdo {
  int row = 0;
  std::uint16_t cob_id = 0;
  std::uint8_t dimension = 0;
  std::uint8_t frame_row = 0;  // Frame_J1939: 1-based transmit row
};

struct SerialTransmitPdo {
  int row = 0;
  std::uint16_t cob_id = 0;
  std::uint8_t dimension = 0;
  std::uint8_t frame_row = 0;  // Frame_J1939: 1-based receive row
  std::uint16_t start = 0;     // Start minus 1: counted from 0
};

// The settings block, as written; present only with a settings file.
struct SerialSettings {
  std::uint8_t nmea2000_baud_index = 4;  // BaudRateCAN
  std::uint8_t node_id = 1;
  std::uint8_t canopen_baud_index = 7;
  std::uint8_t set_operational = 0;
  std::uint8_t network_start = 0;
  std::uint8_t network_start_delay_s = 10;
  std::uint8_t data_timeout_s = 0;
  std::uint8_t peer_to_peer_value = 0;
  std::uint8_t tpdo_mode = 1;  // 0 On Timer, 1 On Change
  std::uint16_t tpdo_time_ms = 1000;
  // Peer_to_Peer read as exactly 1: the receive keys lose their source address.
  bool peer_to_peer = false;
};
inline constexpr std::uint8_t kSerialTpdoOnTimer = 0;

struct SerialTables {
  std::vector<SerialReceiveFrame> receive_frames;
  std::vector<SerialTransmitFrame> transmit_frames;
  std::vector<SerialSdoRead> sdo_read;
  std::vector<SerialSdoWrite> sdo_write;
  std::vector<SerialReceivePdo> receive_pdos;
  std::vector<SerialTransmitPdo> transmit_pdos;
  std::optional<SerialSettings> settings;
};

// Reads the serial device's sections. Throws BuildError, as above, and for a
// configuration whose image would pass 65535 bytes.
SerialTables read_serial_tables(const ConfigurationBytes& files);
std::size_t serial_image_size(const SerialTables& tables);

// ---- Either device ----

using DeviceTables = std::variant<SerialTables, EthernetTables>;

// The tables of the configuration's device kind (the Ethernet device when
// Device_Type's text is exactly "1"), or why its image cannot be built: the
// failure is the one the image build reports.
struct DeviceTablesRead {
  bool ethernet = false;
  std::optional<DeviceTables> tables;   // nothing when the build fails
  std::optional<BuildFailure> failure;  // nothing on success
};
DeviceTablesRead read_device_tables(const ConfigurationBytes& files);

}  // namespace tessary::image
