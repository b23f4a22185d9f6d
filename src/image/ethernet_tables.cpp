#include "image/ethernet_tables.h"

#include <string>

#include "image/ethernet_settings.h"
#include "image/image_io.h"
#include "model/configuration_files.h"
#include "model/frame_row.h"

namespace tessary::image {
namespace {

// For each row of a frame file: the record index of an enabled row, or -1.
using RowMap = std::vector<int>;

struct FrameTable {
  RowMap map;
  std::size_t records = 0;
};

// Writes the records of one table into the image, refusing to go past it.
class Table {
 public:
  Table(std::vector<std::uint8_t>& image, TableSpan span, std::string_view file, std::string_view what)
      : image_(image), span_(span), file_(file), what_(what) {}

  // The next record, zero-filled.
  std::uint8_t* next() {
    if (count_ == span_.capacity) {
      throw BuildError(file_, "holds more " + std::string(what_) + " than the Ethernet device takes (" +
                                  std::to_string(span_.capacity) + ")");
    }
    return &image_[span_.offset + kRecordSize * count_++];
  }
  std::size_t count() const { return count_; }

 private:
  std::vector<std::uint8_t>& image_;
  TableSpan span_;
  std::string_view file_;
  std::string_view what_;
  std::size_t count_ = 0;
};

constexpr std::uint32_t kFrameIdentifierFlag = 0x80000000u;

std::uint32_t receive_identifier(std::uint32_t pgn_key, std::uint32_t source_address) {
  return kFrameIdentifierFlag | ((pgn_key << 8) + source_address);
}

std::uint32_t transmit_identifier(std::uint32_t priority, std::uint32_t pgn_key, std::uint32_t source_address) {
  return kFrameIdentifierFlag | ((((priority << 18) + pgn_key) << 8) + source_address);
}

// The PGN key of a frame row: New_PGN, or the data page above the 16-bit PGN.
std::uint32_t pgn_key(const RowReader& row) {
  if (row.has("New_PGN")) return u32(row.value_or("New_PGN", 0));
  return (u32(row.value_or("DataPage", 0)) << 16) + u32(row.value_or("PGN", 0));
}

bool row_enabled(const RowReader& row) { return enable_flag_on(row.find("Enable")); }

void check_row_map_capacity(const TableDocument& rows, TableSpan span) {
  if (rows.size() > span.capacity) {
    throw BuildError(rows.file(), "has " + std::to_string(rows.size()) + " rows; the Ethernet device takes at most " +
                                      std::to_string(span.capacity));
  }
}

FrameTable read_receive_frames(const TableDocument& rows, std::int32_t data_timeout_seconds,
                               std::vector<std::uint8_t>& image, SettingsRecord& settings) {
  const std::string_view file = files::kReceiveFrames;
  check_row_map_capacity(rows, kReceiveFrameTable);
  RowMap map(rows.size(), -1);
  Table table(image, kReceiveFrameTable, file, "receive frames");
  std::uint32_t data_offset = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowReader row(rows, r);
    if (!row_enabled(row)) continue;
    map[r] = static_cast<int>(table.count());
    std::uint8_t* record = table.next();

    std::uint32_t timeout = 0;
    if (row.has("New_PGN")) {
      timeout = u32(row.value_or("TimeOut", 0));
    } else if (row.is_yes("Delete")) {
      timeout = u32(data_timeout_seconds) * 1000;
    }
    std::uint32_t kind = 0;
    if (row.is_yes("MultiFrame")) kind |= 1;
    if (row.is_yes("FastPacket")) kind |= 2;
    const std::uint32_t byte_count = kind == 0 ? 8 : u32(row.value_or("NByte", 8)) & 0xFFFF;
    const std::uint32_t start_byte = kind == 0 ? 1 : u32(row.value_or("StartByte", 1)) - 1;

    put_u32(record + 0, receive_identifier(pgn_key(row), u32(row.value_or("ID_DEV", 0))));
    put_u32(record + 4, timeout);
    put_u16(record + 8, byte_count);
    put_u16(record + 10, start_byte);
    put_u16(record + 12, data_offset);
    put_u8(record + 14, kind);
    data_offset += byte_count;
  }
  store_count(settings, kReceiveFrameCount, table.count());
  return {std::move(map), table.count()};
}

FrameTable read_transmit_frames(const TableDocument& rows, std::vector<std::uint8_t>& image, SettingsRecord& settings) {
  const std::string_view file = files::kTransmitFrames;
  check_row_map_capacity(rows, kTransmitFrameTable);
  RowMap map(rows.size(), -1);
  Table table(image, kTransmitFrameTable, file, "transmit frames");
  std::uint32_t data_offset = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowReader row(rows, r);
    if (!row_enabled(row)) continue;
    map[r] = static_cast<int>(table.count());
    std::uint8_t* record = table.next();

    const bool on_timer = row.is_yes("OnTimer");
    const std::uint32_t byte_count = u32(row.value_or("Num_Bytes", 8)) & 0xFFFF;
    std::uint32_t flags = 0;
    if (row.is_yes("OnRPDO")) flags |= 1u << 0;
    if (row.is_yes("DataChange")) flags |= 1u << 1;
    if (on_timer) flags |= 1u << 2;
    const std::optional<std::string_view> protocol = row.find("Protocol");
    if (protocol == "Transport Protocol") flags |= 1u << 4;
    if (protocol == "Fast Packet") flags |= 1u << 5;

    put_u32(record + 0,
            transmit_identifier(u32(row.value_or("Priority", 0)), pgn_key(row), u32(row.value_or("ID_DEV", 0))));
    put_u32(record + 4, on_timer ? u32(row.value_or("OnTimer_Time", 0)) : 0);
    put_u16(record + 8, byte_count);
    put_u16(record + 10, 1);
    put_u16(record + 12, data_offset);
    put_u8(record + 14, flags);
    data_offset += byte_count;
  }
  store_count(settings, kTransmitFrameCount, table.count());
  return {std::move(map), table.count()};
}

// The record index of the enabled frame row named by a 1-based row number, or -1.
int frame_record(const RowMap& map, std::int32_t row_number) {
  const std::int64_t n = static_cast<std::int64_t>(row_number) - 1;
  if (n < 0 || n >= static_cast<std::int64_t>(map.size())) return -1;
  return map[static_cast<std::size_t>(n)];
}

std::uint32_t size_code(std::int32_t dimension) {
  if (dimension == 0) return 4;
  if (dimension == 1) return 2;
  return 1;
}

void read_sdo_objects(const TableDocument& rows, const FrameTable& frames, bool write_table,
                      std::vector<std::uint8_t>& image, SettingsRecord& settings) {
  const std::string_view file = write_table ? files::kServerSdoWrite : files::kServerSdoRead;
  Table table(image, write_table ? kSdoWriteTable : kSdoReadTable, file, "server SDO objects");
  if (frames.records > 0) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const RowReader row(rows, r);
      const int frame = frame_record(frames.map, row.present_or("NrPdo", -1));
      if (frame < 0) continue;
      std::uint8_t* record = table.next();
      put_u16(record + 0, u32(frame));
      put_u16(record + 2, u32(row.present_or("Index", 0x2000)));
      put_u16(record + 4, u32(row.present_or("B1", 0)));
      put_u16(record + 6, u32(row.present_or("B2", 0)));
      put_u16(record + 8, u32(row.present_or("B3", 0)));
      put_u16(record + 10, u32(row.present_or("B4", 0)));
      put_u8(record + 12, u32(row.present_or("SubIndex", 0)));
      put_u8(record + 13, size_code(row.present_or("Dimension", 0)));
      if (write_table) put_u8(record + 14, row.present_or("Send_SDO", 0) == 1 ? 1 : 0);
    }
  }
  store_count(settings, write_table ? kSdoWriteCount : kSdoReadCount, table.count());
}

void read_transmit_pdos(const TableDocument& rows, const RowMap& receive_frames, std::vector<std::uint8_t>& image,
                        SettingsRecord& settings) {
  const std::string_view file = files::kTransmitPdos;
  Table table(image, kTransmitPdoTable, file, "transmit PDOs");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowReader row(rows, r);
    const int frame = frame_record(receive_frames, row.present_or("Frame_J1939", -1));
    if (frame < 0) continue;
    std::uint8_t* record = table.next();
    std::uint32_t flags = 0;
    if (row.is_yes_upper("Send_On_CAN")) flags |= 1u << 0;
    if (row.is_yes_upper("DataChange")) flags |= 1u << 1;
    put_u16(record + 0, u32(frame));
    put_u16(record + 2, u32(row.present_or("COB-ID", 0x181)));
    put_u32(record + 4, row.is_yes_upper("OnTimer") ? u32(row.value_or("SendTimer", 0)) : 0);
    put_u8(record + 8, flags);
    put_u8(record + 9, u32(row.present_or("Dimension", 8)));
    put_u16(record + 10, u32(row.present_or("Start", 1)));
  }
  store_count(settings, kTransmitPdoCount, table.count());
  store_count(settings, kTransmitPdoCountCopy, table.count());
}

void read_receive_pdos(const TableDocument& rows, const RowMap& transmit_frames, std::vector<std::uint8_t>& image,
                       SettingsRecord& settings) {
  const std::string_view file = files::kReceivePdos;
  Table table(image, kReceivePdoTable, file, "receive PDOs");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowReader row(rows, r);
    const int frame = frame_record(transmit_frames, row.present_or("Frame_J1939", -1));
    if (frame < 0) continue;
    std::uint8_t* record = table.next();
    put_u16(record + 0, u32(frame));
    put_u16(record + 2, u32(row.present_or("COB-ID", 0x181)));
    put_u32(record + 4, u32(row.value_or("TimeOut", 0)));
    put_u8(record + 9, u32(row.present_or("Dimension", 8)));
    put_u16(record + 10, u32(row.value_or("StartByte", 0)));
  }
  store_count(settings, kReceivePdoCount, table.count());
  store_count(settings, kReceivePdoCountCopy, table.count());
}

// The five frames of the SDO client or of the node state reports. Each identifier
// stands on its own: a missing root, row or value leaves it 0; text that is not a
// number counts as 0.
enum class Form { Receive, Transmit };
void read_five_frames(const std::optional<std::string>& bytes, std::string_view file, const char* root,
                      const char* source_address_name, const std::array<Form, 5>& forms, TableSpan span,
                      std::vector<std::uint8_t>& image, SettingsRecord& settings, std::size_t count_offset) {
  if (!bytes) return;
  // The count is 5 whatever the file holds; without its root there are no frames.
  const TableDocument rows(bytes, file, root);
  for (std::size_t i = 0; i < forms.size() && i < rows.size(); ++i) {
    const RowReader row(rows, i);
    const std::optional<std::string_view> pgn = row.find("PGN");
    const std::optional<std::string_view> source_address = row.find(source_address_name);
    const std::optional<std::string_view> priority = row.find("Priority");
    if (!pgn || !source_address) continue;
    if (forms[i] == Form::Transmit && !priority) continue;
    const std::uint32_t key = u32(integer_or(*pgn, 0));
    const std::uint32_t address = u32(integer_or(*source_address, 0));
    const std::uint32_t id = forms[i] == Form::Receive
                                 ? receive_identifier(key, address)
                                 : transmit_identifier(u32(integer_or(*priority, 0)), key, address);
    put_u32(&image[span.offset + kRecordSize * i], id);
  }
  store_count(settings, count_offset, forms.size());
}

void read_guarded_nodes(const std::optional<std::string>& bytes, std::vector<std::uint8_t>& image,
                        SettingsRecord& settings) {
  const std::string_view file = files::kNodeGuard;
  Table table(image, kGuardedNodeTable, file, "guarded nodes");
  if (bytes) {
    const TableDocument rows(bytes, file, "Node_Guarding");
    if (!rows.has_root()) throw BuildError(file, "has no Node_Guarding element");
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const RowReader row(rows, r);
      std::uint8_t* record = table.next();
      put_u16(record + 0, u32(row.strict("GuardTime")));
      put_u8(record + 2, u32(row.strict("NodeID")));
      put_u8(record + 3, u32(row.strict("LifeTimeFactor")));
    }
  }
  store_count(settings, kGuardedNodeCount, table.count());
}

}  // namespace

std::vector<std::uint8_t> build_ethernet_image(const ConfigurationBytes& files) {
  std::vector<std::uint8_t> image(kSettingsBlockOffset, 0);
  SettingsRecord settings = initial_settings_record();
  const DeviceSettings device = read_device_settings(files.par_gen, settings);

  const TableDocument receive_rows(files.receive_frames, files::kReceiveFrames);
  const FrameTable receive = read_receive_frames(receive_rows, device.data_timeout_seconds, image, settings);
  const TableDocument transmit_rows(files.transmit_frames, files::kTransmitFrames);
  const FrameTable transmit = read_transmit_frames(transmit_rows, image, settings);

  read_sdo_objects(TableDocument(files.server_sdo_read, files::kServerSdoRead), receive, false, image, settings);
  read_sdo_objects(TableDocument(files.server_sdo_write, files::kServerSdoWrite), transmit, true, image, settings);
  read_transmit_pdos(TableDocument(files.transmit_pdos, files::kTransmitPdos), receive.map, image, settings);
  read_receive_pdos(TableDocument(files.receive_pdos, files::kReceivePdos), transmit.map, image, settings);
  read_five_frames(files.sdo_client, files::kSdoClient, "NMEA_2000_Frames_SDOClient", "Source_Address",
                   {Form::Receive, Form::Transmit, Form::Receive, Form::Receive, Form::Transmit}, kSdoClientTable,
                   image, settings, kSdoClientCount);
  read_guarded_nodes(files.node_guard, image, settings);
  read_five_frames(files.node_guard_frames, files::kNodeGuardFrames, "NG_NMEA_2000_Frames", "SourceAddress",
                   {Form::Transmit, Form::Transmit, Form::Transmit, Form::Transmit, Form::Transmit},
                   kNodeStateFrameTable, image, settings, kNodeStateFrameCount);

  append_settings_block(settings, image);
  return image;
}

}  // namespace tessary::image
