#include "image/serial_image.h"

#include <algorithm>
#include <array>
#include <string>

#include "image/image_io.h"
#include "model/configuration_files.h"
#include "model/par_gen.h"

namespace tessary::image {
namespace {

// Frame kind bits of a receive record.
constexpr std::uint32_t kTransportProtocol = 1;
constexpr std::uint32_t kFastPacket = 2;

std::uint32_t size_code(std::int32_t dimension) {
  if (dimension == 0) return 4;
  if (dimension == 1) return 2;
  return 1;
}

struct ReceiveSection {
  std::vector<std::uint32_t> keys;          // one per row, file order
  std::vector<std::uint32_t> data_offsets;  // one per row, file order
  std::array<std::uint8_t, kSerialDeleteBitmapSize> delete_bitmap{};
};

ReceiveSection write_receive_frames(ByteWriter& out, const TableDocument& rows) {
  const std::string_view file = rows.file();
  if (rows.size() > kSerialMaxReceiveRows) {
    throw BuildError(file, "has " + std::to_string(rows.size()) + " rows; the serial device takes at most " +
                               std::to_string(kSerialMaxReceiveRows));
  }
  ReceiveSection section;
  std::uint32_t data_offset = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowReader row(rows, i);
    const std::uint32_t source_address = u32(row.strict("ID_DEV")) & 0xFF;
    std::uint32_t data_page = 0;
    std::uint32_t pgn = 0;
    std::uint32_t key = 0;
    if (row.has("New_PGN")) {
      const std::uint32_t value = u32(row.strict("New_PGN"));
      data_page = (value >> 16) & 0xFF;
      pgn = value & 0xFFFF;
      key = (value << 8) + source_address;
    } else {
      data_page = u32(row.strict("DataPage")) & 0xFF;
      pgn = u32(row.strict("PGN")) & 0xFFFF;
      key = (((data_page << 16) + pgn) << 8) + source_address;
    }
    section.keys.push_back(key);

    std::uint32_t kind = 0;
    if (to_upper_ascii(row.required_text("MultiFrame")) == "Y") kind |= kTransportProtocol;
    if (row.is_yes_upper("FastPacket")) kind |= kFastPacket;
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    std::uint32_t data_length = 8;
    if (kind != 0) {
      start = u32(row.strict("StartByte")) & 0xFFFF;
      count = u32(row.strict("NByte")) & 0xFFFF;
      data_length = count;
    }
    const bool cancel_data = to_upper_ascii(row.required_text("Delete")) == "Y";

    out.u8(data_page);
    out.u16(pgn);
    out.u8(source_address);
    out.u8(kind);
    out.u16(start);
    out.u16(count);
    out.u16(data_offset);
    section.data_offsets.push_back(data_offset);
    data_offset += data_length;
    if (cancel_data) section.delete_bitmap[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
  }
  return section;
}

void write_transmit_identifiers(ByteWriter& out, const TableDocument& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowReader row(rows, i);
    const std::uint32_t priority = u32(row.strict("Priority"));
    std::uint32_t id = 0;
    if (row.has("New_PGN")) {
      id = ((priority << 18) + u32(row.strict("New_PGN"))) << 8;
    } else {
      // Rows without New_PGN name their data page "DP".
      id = ((u32(row.strict("DP")) + 4 * priority) << 16) + u32(row.strict("PGN"));
      id <<= 8;
    }
    id += u32(row.strict("ID_DEV"));
    out.u32(id);
  }
}

void write_sdo_read_objects(ByteWriter& out, const TableDocument& rows, const ReceiveSection& receive) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowReader row(rows, i);
    const std::int32_t index = row.strict("Index");
    const std::int32_t sub_index = row.strict("SubIndex");
    const std::int32_t dimension = row.strict("Dimension");
    const std::int32_t frame = row.strict("NrPdo");
    if (frame < 1 || static_cast<std::size_t>(frame) > receive.data_offsets.size()) {
      row.fail("NrPdo", "names receive frame " + std::to_string(frame) + ", but " + std::string(files::kReceiveFrames) +
                            " has " + std::to_string(receive.data_offsets.size()) + " rows");
    }
    out.u16(u32(index));
    out.u8(u32(sub_index));
    out.u8(size_code(dimension));
    out.u16(receive.data_offsets[static_cast<std::size_t>(frame - 1)]);
    for (const char* byte : {"B1", "B2", "B3", "B4"}) out.u16(u32(row.strict(byte)));
  }
}

void write_sdo_write_objects(ByteWriter& out, const TableDocument& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowReader row(rows, i);
    out.u16(u32(row.strict("Index")));
    out.u8(u32(row.strict("SubIndex")));
    out.u8(size_code(row.strict("Dimension")));
    out.u8(u32(row.strict("NrPdo")));
    for (const char* byte : {"B1", "B2", "B3", "B4"}) out.u8(u32(row.strict(byte)));
    out.u8(u32(row.strict("Send_SDO")));
  }
}

void write_receive_pdos(ByteWriter& out, const TableDocument& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowReader row(rows, i);
    out.u16(u32(row.strict("COB-ID")));
    out.u8(u32(row.strict("Dimension")));
    out.u8(u32(row.strict("Frame_J1939")));
  }
}

void write_transmit_pdos(ByteWriter& out, const TableDocument& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowReader row(rows, i);
    out.u16(u32(row.strict("COB-ID")));
    out.u8(u32(row.strict("Dimension")));
    out.u8(u32(row.strict("Frame_J1939")));
    out.u16(u32(row.strict("Start")) - 1);
  }
}

struct RowCounts {
  std::size_t receive_frames, transmit_frames, sdo_read, sdo_write, receive_pdos, transmit_pdos;
};

// Writes the settings block; returns the peer-to-peer setting.
bool write_settings(ByteWriter& out, const std::string& bytes, const RowCounts& counts) {
  const std::string_view file = files::kParGen;
  const std::optional<ParGenElements> settings = ParGenElements::parse(bytes);
  if (!settings) throw BuildError(file, std::string(kDamagedTableReason));
  auto strict = [&](const char* name) {
    const std::optional<std::string> text = settings->text(name);
    if (!text) throw BuildError(BuildFailure{std::string(file), {}, name, "is missing"});
    const std::optional<std::int32_t> value = parse_integer(*text);
    if (!value) {
      throw BuildError(BuildFailure{std::string(file), {}, name, "is not a number (\"" + *text + "\")"});
    }
    return u32(*value);
  };
  auto value_or = [&](const char* name, std::int32_t fallback) {
    const std::optional<std::string> text = settings->text(name);
    return u32(text ? integer_or(*text, fallback) : fallback);
  };

  out.u8(strict("BaudRateCAN") + 1);
  out.u8(1);  // the CANType setting is not used
  out.u8(strict("IDDev_CANopen"));
  out.u8(strict("Baud_CANopen"));
  out.u8(strict("Set_Ope_CANopen"));
  out.u8(strict("Net_Start_CANopen"));
  out.u8(strict("Delay_CANopen"));
  out.u8(value_or("TimeOut_Data", 0));
  const std::uint32_t peer_to_peer = value_or("Peer_to_Peer", 0);
  out.u8(peer_to_peer);
  out.u8(value_or("Sent_TPDO", 1));
  out.u16(value_or("Sent_TPDO_Time", 1000));
  out.u16(static_cast<std::uint32_t>(counts.receive_frames));
  out.u16(static_cast<std::uint32_t>(counts.transmit_frames));
  out.u16(static_cast<std::uint32_t>(counts.sdo_read));
  out.u16(static_cast<std::uint32_t>(counts.sdo_write));
  out.u8(static_cast<std::uint32_t>(counts.receive_pdos));
  out.u8(static_cast<std::uint32_t>(counts.transmit_pdos));
  return peer_to_peer == 1;
}

}  // namespace

std::vector<std::uint8_t> build_serial_image(const ConfigurationBytes& files) {
  const TableDocument receive_rows(files.receive_frames, files::kReceiveFrames);
  const TableDocument transmit_rows(files.transmit_frames, files::kTransmitFrames);
  const TableDocument sdo_read_rows(files.server_sdo_read, files::kServerSdoRead);
  const TableDocument sdo_write_rows(files.server_sdo_write, files::kServerSdoWrite);
  const TableDocument receive_pdo_rows(files.receive_pdos, files::kReceivePdos);
  const TableDocument transmit_pdo_rows(files.transmit_pdos, files::kTransmitPdos);

  std::vector<std::uint8_t> image(kSerialHeaderSize, 0);
  image.reserve(kSerialMaxImageSize + 1);
  ByteWriter out(image);
  std::array<std::uint32_t, 9> header{};
  std::size_t section = 0;
  auto start_section = [&] { header[section++] = static_cast<std::uint32_t>(out.position()); };

  start_section();
  ReceiveSection receive = write_receive_frames(out, receive_rows);
  start_section();
  write_transmit_identifiers(out, transmit_rows);
  start_section();
  write_sdo_read_objects(out, sdo_read_rows, receive);
  start_section();
  write_sdo_write_objects(out, sdo_write_rows);
  start_section();
  write_receive_pdos(out, receive_pdo_rows);
  start_section();
  write_transmit_pdos(out, transmit_pdo_rows);
  start_section();
  bool peer_to_peer = false;
  if (files.par_gen) {
    peer_to_peer = write_settings(out, *files.par_gen,
                                  {receive_rows.size(), transmit_rows.size(), sdo_read_rows.size(),
                                   sdo_write_rows.size(), receive_pdo_rows.size(), transmit_pdo_rows.size()});
  }
  start_section();
  for (const std::uint8_t byte : receive.delete_bitmap) out.u8(byte);

  // Peer to peer matches received frames by data page and PGN alone.
  if (peer_to_peer) {
    for (std::uint32_t& key : receive.keys) key &= 0xFFFFFF00u;
  }
  std::sort(receive.keys.begin(), receive.keys.end());
  start_section();
  for (const std::uint32_t key : receive.keys) out.u32(key);

  if (image.size() > kSerialMaxImageSize) {
    // About the image as a whole: no file.
    throw BuildError({}, "the serial image would be " + std::to_string(image.size()) +
                             " bytes; the serial device takes at most " + std::to_string(kSerialMaxImageSize));
  }
  for (std::size_t i = 0; i < header.size(); ++i) put_u32(&image[i * 4], header[i]);
  return image;
}

}  // namespace tessary::image
