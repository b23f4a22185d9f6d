// Reads the Ethernet device's tables from the configuration files. The
// readers guard almost every value by itself: a missing or unreadable value
// takes its default and the row goes on. Values that must be present, a file
// that is not readable XML and more rows than a table takes stop the reading
// with a BuildError, in the order the tables are read.
#include <string>

#include "image/device_tables.h"
#include "image/ethernet_settings.h"
#include "image/ethernet_tables.h"
#include "image/image_io.h"
#include "model/configuration_files.h"
#include "model/frame_row.h"
#include "model/par_gen.h"

namespace tessary::image {
namespace {

// For each row of a frame file: the record index of an enabled row, or -1.
using RowMap = std::vector<int>;

// Refuses one more record than the table takes.
template <typename Record>
Record& next_record(std::vector<Record>& records, TableSpan span, std::string_view file, std::string_view what) {
  // Checked before appending, so a full table is still accepted and only the record after it is
  // refused. The returned reference lasts until the next call for the same vector, which may move
  // the records; callers finish one row before asking for another.
  if (records.size() == span.capacity) {
    throw BuildError(file, "holds more " + std::string(what) + " than the Ethernet device takes (" +
                               std::to_string(span.capacity) + ")");
  }
  return records.emplace_back();
}

// Key 0x1F112 with source address 0x23 becomes 0x01F11223, and 0x81F11223 with the flag bit.
std::uint32_t receive_identifier(std::uint32_t pgn_key, std::uint32_t source_address) {
  return kFrameIdentifierFlag | ((pgn_key << 8) + source_address);
}

// The priority lands in bits 26 to 28 because it is shifted by 18 and then by 8 more. Priority 2,
// key 0x1F112 and address 0x23 give 0x09F11223, and 0x89F11223 with the flag bit.
std::uint32_t transmit_identifier(std::uint32_t priority, std::uint32_t pgn_key, std::uint32_t source_address) {
  return kFrameIdentifierFlag | ((((priority << 18) + pgn_key) << 8) + source_address);
}

// The PGN key of a frame row: New_PGN, or the data page above the 16-bit PGN.
std::uint32_t pgn_key(const RowReader& row) {
  // A row with New_PGN never consults DataPage or PGN. Without it, DataPage 1 and PGN 61714
  // (0xF112) combine to 0x1F112, the same key that New_PGN 127250 gives.
  if (row.has("New_PGN")) return u32(row.value_or("New_PGN", 0));
  return (u32(row.value_or("DataPage", 0)) << 16) + u32(row.value_or("PGN", 0));
}

bool row_enabled(const RowReader& row) { return enable_flag_on(row.find("Enable")); }

// Counts the disabled rows too, so a file can be refused even though its enabled rows would fit.
// Since a row makes at most one record, a frame file that passes here cannot overflow its record
// table later.
void check_row_map_capacity(const TableDocument& rows, TableSpan span) {
  if (rows.size() > span.capacity) {
    throw BuildError(rows.file(), "has " + std::to_string(rows.size()) + " rows; the Ethernet device takes at most " +
                                      std::to_string(span.capacity));
  }
}

EthernetSettings read_settings(const std::optional<std::string>& par_gen) {
  EthernetSettings settings;
  if (!par_gen) return settings;
  const std::optional<ParGenElements> elements = ParGenElements::parse(*par_gen);
  if (!elements) throw BuildError(files::kParGen, std::string(kDamagedTableReason));

  auto number = [&](const char* name, std::int32_t fallback) {
    const std::optional<std::string> text = elements->text(name);
    return text ? integer_or(*text, fallback) : fallback;
  };
  // An absent element compares unequal to "1", so a missing flag is off, and so is one with any
  // other text.
  auto flag = [&](const char* name) { return elements->text(name) == std::optional<std::string>("1"); };

  settings.nmea2000_bit_rate = bit_rate(number("BaudRateCAN", 4));
  settings.data_timeout_seconds = number("TimeOut_Data", 0);
  settings.peer_to_peer = flag("Peer_to_Peer");
  settings.nmea2000_device_id = u32(number("NMEA2000_Device_ID", 1));
  settings.node_id = u32(number("IDDev_CANopen", 1));
  settings.canopen_bit_rate = bit_rate(number("Baud_CANopen", 7));
  std::uint32_t options = 0;
  if (flag("Set_Ope_CANopen")) options |= kSetOperational;
  if (flag("Net_Start_CANopen")) options |= kNetworkStart;
  if (flag("SDO_Client_Enable")) options |= kSdoClientEnabled;
  if (flag("EN_NodeGuard")) options |= kNodeGuarding;
  if (flag("EN_NG_Send_State")) options |= kNodeStateFrames;
  settings.options = options;
  // Seconds become milliseconds here, so the default of 10 gives 10000.
  settings.network_start_delay_ms = u32(number("Delay_CANopen", 10)) * 1000;
  settings.sdo_client_timeout = u32(number("SDO_Client_TO", 10000));
  settings.node_state_period_ms = u32(number("EN_NG_Send_State_Time", 1000));

  // Each entry pairs the common start of four element names with the array they fill. The loop
  // appends 1 to 4, so the first octet of the IP address comes from "Eth_IP_Address1".
  const std::pair<const char*, std::array<std::uint8_t, 4>*> addresses[3] = {
      {"Eth_IP_Address", &settings.ip_address},
      {"Eth_SM_Address", &settings.subnet_mask},
      {"Eth_GAT_Address", &settings.gateway},
  };
  for (const auto& [name, address] : addresses) {
    for (std::size_t octet = 0; octet < 4; ++octet) {
      std::uint8_t& byte = (*address)[octet];
      // The byte's current value is its own fallback, so one missing octet keeps its default while
      // the others are still taken. Only the low 8 bits are stored: 300 becomes 44.
      byte = static_cast<std::uint8_t>(number((name + std::to_string(octet + 1)).c_str(), byte));
    }
  }
  // Without an enabled gateway the device is told 255.255.255.255.
  const std::optional<std::string> gateway = elements->text("Eth_Enable_GAT");
  // Must come after the address loop, which would otherwise overwrite the 255s with the octets
  // from the file. A missing element counts as disabled just as "0" does; any other text leaves
  // the gateway as read.
  if (!gateway || *gateway == "0") settings.gateway = {255, 255, 255, 255};
  return settings;
}

// Fills the receive records and lays out their data one after another. For a single frame, a
// disabled row, a fast packet of 20 bytes and another single frame, the map is 0, -1, 1, 2 and the
// data offsets of the three records are 0, 8 and 28.
RowMap read_receive_frames(const TableDocument& rows, std::int32_t data_timeout_seconds, EthernetTables& tables) {
  check_row_map_capacity(rows, kReceiveFrameTable);
  RowMap map(rows.size(), -1);
  std::uint32_t data_offset = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowReader row(rows, r);
    const int row_number = static_cast<int>(r + 1);
    // A disabled row takes neither a record nor data space, and its map entry stays -1, so objects
    // and PDOs that name it are dropped later.
    if (!row_enabled(row)) {
      tables.disabled_receive_frames.push_back(
          {row_number, receive_identifier(pgn_key(row), u32(row.value_or("ID_DEV", 0)))});
      continue;
    }
    // The size before the append is the index of the new record, so this has to precede
    // next_record.
    map[r] = static_cast<int>(tables.receive_frames.size());
    EthernetReceiveFrame& frame =
        next_record(tables.receive_frames, kReceiveFrameTable, files::kReceiveFrames, "receive frames");
    frame.row = row_number;

    std::uint32_t timeout = 0;
    // The two kinds of row use different units: TimeOut of a New_PGN row is taken as milliseconds,
    // while the global timeout is in seconds, so 5 becomes 5000. A New_PGN row ignores Delete, and
    // a row with neither keeps 0.
    if (row.has("New_PGN")) {
      timeout = u32(row.value_or("TimeOut", 0));
    } else if (row.is_yes("Delete")) {
      timeout = u32(data_timeout_seconds) * 1000;
    }
    std::uint8_t kind = 0;
    if (row.is_yes("MultiFrame")) kind |= kReceivedAsTransportProtocol;
    if (row.is_yes("FastPacket")) kind |= kReceivedAsFastPacket;
    // NByte counts only for multi-packet frames; a single frame has 8 bytes whatever the row says.
    // The mask is applied before the count is stored and summed, so the next offset advances by
    // exactly the count the record holds.
    const std::uint32_t byte_count = kind == 0 ? 8 : u32(row.value_or("NByte", 8)) & 0xFFFF;

    frame.identifier = receive_identifier(pgn_key(row), u32(row.value_or("ID_DEV", 0)));
    frame.timeout_ms = timeout;
    frame.byte_count = static_cast<std::uint16_t>(byte_count);
    // A multi-packet StartByte changes from counting from 1 to counting from 0, so 9 is stored as
    // 8 and a missing one as 0. The fixed 1 of a single frame is not such an offset.
    frame.start_byte = static_cast<std::uint16_t>(kind == 0 ? 1 : u32(row.value_or("StartByte", 1)) - 1);
    frame.data_offset = static_cast<std::uint16_t>(data_offset);
    frame.kind = kind;
    data_offset += byte_count;
  }
  return map;
}

// Works like read_receive_frames, with its own map and its own data offsets starting at 0, but
// disabled rows leave no trace except their -1 in the map.
RowMap read_transmit_frames(const TableDocument& rows, EthernetTables& tables) {
  check_row_map_capacity(rows, kTransmitFrameTable);
  RowMap map(rows.size(), -1);
  std::uint32_t data_offset = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowReader row(rows, r);
    if (!row_enabled(row)) continue;
    map[r] = static_cast<int>(tables.transmit_frames.size());
    EthernetTransmitFrame& frame =
        next_record(tables.transmit_frames, kTransmitFrameTable, files::kTransmitFrames, "transmit frames");
    frame.row = static_cast<int>(r + 1);

    const bool on_timer = row.is_yes("OnTimer");
    // Unlike on the receive side, the row's byte count is used for every protocol, single frames
    // included.
    const std::uint32_t byte_count = u32(row.value_or("Num_Bytes", 8)) & 0xFFFF;
    std::uint8_t flags = 0;
    if (row.is_yes("OnRPDO")) flags |= kSendOnRpdo;
    if (row.is_yes("DataChange")) flags |= kSendOnDataChange;
    if (on_timer) flags |= kSendOnTimer;
    // The text must match exactly; a missing or different protocol sets neither bit.
    const std::optional<std::string_view> protocol = row.find("Protocol");
    if (protocol == "Transport Protocol") flags |= kSendAsTransportProtocol;
    if (protocol == "Fast Packet") flags |= kSendAsFastPacket;

    frame.identifier =
        transmit_identifier(u32(row.value_or("Priority", 0)), pgn_key(row), u32(row.value_or("ID_DEV", 0)));
    frame.timer_ms = on_timer ? u32(row.value_or("OnTimer_Time", 0)) : 0;
    frame.byte_count = static_cast<std::uint16_t>(byte_count);
    frame.data_offset = static_cast<std::uint16_t>(data_offset);
    frame.flags = flags;
    data_offset += byte_count;
  }
  return map;
}

// The record index of the enabled frame row named by a 1-based row number, or -1.
int frame_record(const RowMap& map, std::int32_t row_number) {
  // Widened to 64 bits first, so that subtracting 1 cannot overflow even for the smallest 32-bit
  // number. Row 3 looks at map entry 2; row 0, the fallback -1 and a row past the end all give -1,
  // as a disabled row does.
  const std::int64_t n = static_cast<std::int64_t>(row_number) - 1;
  if (n < 0 || n >= static_cast<std::int64_t>(map.size())) return -1;
  return map[static_cast<std::size_t>(n)];
}

std::vector<EthernetSdoObject> read_sdo_objects(const TableDocument& rows, const RowMap& frames,
                                                std::size_t frame_records, bool write_table) {
  std::vector<EthernetSdoObject> objects;
  // With no frame records every row would be dropped anyway, so none of them is read.
  if (frame_records == 0) return objects;
  const std::string_view file = write_table ? files::kServerSdoWrite : files::kServerSdoRead;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowReader row(rows, r);
    const int frame = frame_record(frames, row.present_or("NrPdo", -1));
    // Rows without a usable frame are dropped before next_record, so they do not count towards the
    // table's capacity.
    if (frame < 0) continue;
    EthernetSdoObject& object =
        next_record(objects, write_table ? kSdoWriteTable : kSdoReadTable, file, "server SDO objects");
    object.row = static_cast<int>(r + 1);
    // This is the record index, not the row number: when row 1 of the frame file is disabled and
    // row 2 enabled, NrPdo 2 is stored as frame 0.
    object.frame = static_cast<std::uint16_t>(frame);
    object.index = static_cast<std::uint16_t>(row.present_or("Index", 0x2000));
    object.bytes[0] = static_cast<std::uint16_t>(row.present_or("B1", 0));
    object.bytes[1] = static_cast<std::uint16_t>(row.present_or("B2", 0));
    object.bytes[2] = static_cast<std::uint16_t>(row.present_or("B3", 0));
    object.bytes[3] = static_cast<std::uint16_t>(row.present_or("B4", 0));
    object.sub_index = static_cast<std::uint8_t>(row.present_or("SubIndex", 0));
    object.size = sdo_size(row.present_or("Dimension", 0));
    // Read objects keep the default false, and Send_SDO is not looked at for them.
    if (write_table) object.send_on_write = row.present_or("Send_SDO", 0) == 1;
  }
  return objects;
}

// A transmit PDO takes its data from a received frame, so Frame_J1939 is resolved through the
// receive map. As with the SDO objects, rows whose frame has no record are left out.
std::vector<EthernetTransmitPdo> read_transmit_pdos(const TableDocument& rows, const RowMap& receive_frames) {
  std::vector<EthernetTransmitPdo> pdos;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowReader row(rows, r);
    const int frame = frame_record(receive_frames, row.present_or("Frame_J1939", -1));
    if (frame < 0) continue;
    EthernetTransmitPdo& pdo = next_record(pdos, kTransmitPdoTable, files::kTransmitPdos, "transmit PDOs");
    pdo.row = static_cast<int>(r + 1);
    std::uint8_t flags = 0;
    if (row.is_yes_upper("Send_On_CAN")) flags |= kPdoOnNmea;
    if (row.is_yes_upper("DataChange")) flags |= kPdoOnDataChange;
    pdo.frame = static_cast<std::uint16_t>(frame);
    pdo.cob_id = static_cast<std::uint16_t>(row.present_or("COB-ID", 0x181));
    // SendTimer is ignored unless OnTimer is set, so a timer of 0 means no timed sending.
    pdo.timer_ms = row.is_yes_upper("OnTimer") ? u32(row.value_or("SendTimer", 0)) : 0;
    pdo.flags = flags;
    pdo.dimension = static_cast<std::uint8_t>(row.present_or("Dimension", 8));
    pdo.start = static_cast<std::uint16_t>(row.present_or("Start", 1));
  }
  return pdos;
}

// The mirror image of read_transmit_pdos: the data goes out in a transmit frame, so the caller
// must pass the transmit map.
std::vector<EthernetReceivePdo> read_receive_pdos(const TableDocument& rows, const RowMap& transmit_frames) {
  std::vector<EthernetReceivePdo> pdos;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowReader row(rows, r);
    const int frame = frame_record(transmit_frames, row.present_or("Frame_J1939", -1));
    if (frame < 0) continue;
    EthernetReceivePdo& pdo = next_record(pdos, kReceivePdoTable, files::kReceivePdos, "receive PDOs");
    pdo.row = static_cast<int>(r + 1);
    pdo.frame = static_cast<std::uint16_t>(frame);
    pdo.cob_id = static_cast<std::uint16_t>(row.present_or("COB-ID", 0x181));
    pdo.timeout_ms = u32(row.value_or("TimeOut", 0));
    pdo.dimension = static_cast<std::uint8_t>(row.present_or("Dimension", 8));
    // Taken as written, already counted from 0, whereas Start of a transmit PDO counts from 1.
    pdo.start_byte = static_cast<std::uint16_t>(row.value_or("StartByte", 0));
  }
  return pdos;
}

// The five frames of the SDO client or of the node state reports. Each identifier
// stands on its own: a missing root, row or value leaves it 0; text that is not a
// number counts as 0.
enum class Form { Receive, Transmit };
FiveFrames read_five_frames(const std::optional<std::string>& bytes, std::string_view file, const char* root,
                            const char* source_address_name, const std::array<Form, 5>& forms) {
  if (!bytes) return std::nullopt;
  // The device counts five frames whatever the file holds; without its root they are all 0.
  std::array<std::uint32_t, 5> identifiers{};
  const TableDocument rows(bytes, file, root);
  // Rows pair with forms by position. A skipped row leaves a 0 in its own place instead of moving
  // later ones up, and rows after the fifth are ignored.
  for (std::size_t i = 0; i < forms.size() && i < rows.size(); ++i) {
    const RowReader row(rows, i);
    const std::optional<std::string_view> pgn = row.find("PGN");
    const std::optional<std::string_view> source_address = row.find(source_address_name);
    const std::optional<std::string_view> priority = row.find("Priority");
    if (!pgn || !source_address) continue;
    // Only the transmit form carries a priority, so a receive row is complete without one. This
    // check also makes it valid to dereference priority below.
    if (forms[i] == Form::Transmit && !priority) continue;
    const std::uint32_t key = u32(integer_or(*pgn, 0));
    const std::uint32_t address = u32(integer_or(*source_address, 0));
    // Values that are present but not numbers still produce the flag bit, so such a row gives at
    // least 0x80000000, while a row with a missing value stays plain 0.
    identifiers[i] = forms[i] == Form::Receive ? receive_identifier(key, address)
                                               : transmit_identifier(u32(integer_or(*priority, 0)), key, address);
  }
  return identifiers;
}

std::vector<GuardedNode> read_guarded_nodes(const std::optional<std::string>& bytes) {
  std::vector<GuardedNode> nodes;
  if (!bytes) return nodes;
  const std::string_view file = files::kNodeGuard;
  const TableDocument rows(bytes, file, "Node_Guarding");
  // Stricter than read_five_frames: a file that is there must have its root element, while a
  // missing file simply means no guarded nodes.
  if (!rows.has_root()) throw BuildError(file, "has no Node_Guarding element");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowReader row(rows, r);
    GuardedNode& node = next_record(nodes, kGuardedNodeTable, file, "guarded nodes");
    // These three reads name no fallback, unlike the other tables' reads. The guard time keeps 16
    // bits, the other two 8 bits each.
    node.guard_time = static_cast<std::uint16_t>(row.strict("GuardTime"));
    node.node_id = static_cast<std::uint8_t>(row.strict("NodeID"));
    node.life_time_factor = static_cast<std::uint8_t>(row.strict("LifeTimeFactor"));
  }
  return nodes;
}

}  // namespace

// The order matters. The settings come first because receive rows need the global data timeout,
// and both frame tables precede the objects and PDOs that refer to them. It also decides which
// failure is reported when several files are at fault.
EthernetTables read_ethernet_tables(const ConfigurationBytes& files) {
  EthernetTables tables;
  tables.settings = read_settings(files.par_gen);

  // The SDO and PDO readers name frames by row; the row maps turn rows into records.
  const TableDocument receive_rows(files.receive_frames, files::kReceiveFrames);
  const RowMap receive = read_receive_frames(receive_rows, tables.settings.data_timeout_seconds, tables);
  const TableDocument transmit_rows(files.transmit_frames, files::kTransmitFrames);
  const RowMap transmit = read_transmit_frames(transmit_rows, tables);

  // Read objects go with the receive map and write objects with the transmit map; swapping them
  // would still compile, because both maps have the same type.
  tables.sdo_read = read_sdo_objects(TableDocument(files.server_sdo_read, files::kServerSdoRead), receive,
                                     tables.receive_frames.size(), false);
  tables.sdo_write = read_sdo_objects(TableDocument(files.server_sdo_write, files::kServerSdoWrite), transmit,
                                      tables.transmit_frames.size(), true);
  tables.transmit_pdos = read_transmit_pdos(TableDocument(files.transmit_pdos, files::kTransmitPdos), receive);
  tables.receive_pdos = read_receive_pdos(TableDocument(files.receive_pdos, files::kReceivePdos), transmit);
  // The list gives the form of each row in file order: rows 2 and 5 are sent and need a priority,
  // the other three are received.
  tables.sdo_client_frames =
      read_five_frames(files.sdo_client, files::kSdoClient, "NMEA_2000_Frames_SDOClient", "Source_Address",
                       {Form::Receive, Form::Transmit, Form::Receive, Form::Receive, Form::Transmit});
  tables.guarded_nodes = read_guarded_nodes(files.node_guard);
  // All five are sent, so each row needs a Priority. The address attribute is spelled without the
  // underscore used in the SDO client file.
  tables.node_state_frames =
      read_five_frames(files.node_guard_frames, files::kNodeGuardFrames, "NG_NMEA_2000_Frames", "SourceAddress",
                       {Form::Transmit, Form::Transmit, Form::Transmit, Form::Transmit, Form::Transmit});
  return tables;
}

}  // namespace tessary::image
