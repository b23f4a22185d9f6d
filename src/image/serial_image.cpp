/*
 * Encodes SerialTables into the byte image of the serial device. Sections are appended behind a
 * zeroed header while start_section notes where each begins, and those offsets go into the header
 * last. The loop over the receive frames also gathers the delete bitmap and the keys, which form
 * the two final sections. Row counts and total size must already be within the limits that
 * read_serial_tables enforces.
 */
#include "image/serial_image.h"

#include <algorithm>
#include <array>

#include "image/image_io.h"

namespace tessary::image {
namespace {

// Writes the 22 bytes that serial_image_size counts as kSerialSettingsSize: ten single bytes, five
// 16-bit values and two one-byte PDO counts. A new field has to change that constant too.
void write_settings(ByteWriter& out, const SerialSettings& settings, const SerialTables& tables) {
  out.u8(settings.nmea2000_baud_index + 1u);
  out.u8(1);  // the CANType setting is not used
  out.u8(settings.node_id);
  out.u8(settings.canopen_baud_index);
  out.u8(settings.set_operational);
  out.u8(settings.network_start);
  out.u8(settings.network_start_delay_s);
  out.u8(settings.data_timeout_s);
  out.u8(settings.peer_to_peer_value);
  out.u8(settings.tpdo_mode);
  out.u16(settings.tpdo_time_ms);
  // The row counts: every row of these files is a record.
  out.u16(static_cast<std::uint32_t>(tables.receive_frames.size()));
  out.u16(static_cast<std::uint32_t>(tables.transmit_frames.size()));
  out.u16(static_cast<std::uint32_t>(tables.sdo_read.size()));
  out.u16(static_cast<std::uint32_t>(tables.sdo_write.size()));
  out.u8(static_cast<std::uint32_t>(tables.receive_pdos.size()));
  out.u8(static_cast<std::uint32_t>(tables.transmit_pdos.size()));
}

}  // namespace

std::vector<std::uint8_t> encode_serial_image(const SerialTables& tables) {
  std::vector<std::uint8_t> image(kSerialHeaderSize, 0);
  image.reserve(serial_image_size(tables));
  ByteWriter out(image);
  std::array<std::uint32_t, 9> header{};
  std::size_t section = 0;
  // Must run once per header slot and in slot order, even for an empty section, which then shares
  // its offset with the next one.
  auto start_section = [&] { header[section++] = static_cast<std::uint32_t>(out.position()); };

  start_section();
  std::array<std::uint8_t, kSerialDeleteBitmapSize> delete_bitmap{};
  std::vector<std::uint32_t> keys;
  keys.reserve(tables.receive_frames.size());
  for (std::size_t i = 0; i < tables.receive_frames.size(); ++i) {
    const SerialReceiveFrame& frame = tables.receive_frames[i];
    out.u8(frame.data_page);
    out.u16(frame.pgn);
    out.u8(frame.source);
    out.u8(frame.kind);
    out.u16(frame.start_byte);
    out.u16(frame.byte_count);
    out.u16(frame.data_offset);
    // Lowest bit first: i = 10 sets bit 2 of byte 1. The reader's limit of 250 rows keeps i / 8
    // inside the 32 bytes.
    if (frame.cancel_data) delete_bitmap[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    // Peer to peer matches received frames by data page and PGN alone.
    const bool peer_to_peer = tables.settings && tables.settings->peer_to_peer;
    // The low byte of a key is the source address, so 0x01F01023 becomes 0x01F01000.
    keys.push_back(peer_to_peer ? frame.key & 0xFFFFFF00u : frame.key);
  }
  start_section();
  for (const SerialTransmitFrame& frame : tables.transmit_frames) out.u32(frame.identifier);
  start_section();
  for (const SerialSdoRead& object : tables.sdo_read) {
    out.u16(object.index);
    out.u8(object.sub_index);
    out.u8(object.size);
    out.u16(object.data_offset);
    for (const std::uint16_t byte : object.bytes) out.u16(byte);
  }
  start_section();
  for (const SerialSdoWrite& object : tables.sdo_write) {
    out.u16(object.index);
    out.u8(object.sub_index);
    out.u8(object.size);
    out.u8(object.frame_row);
    for (const std::uint8_t byte : object.bytes) out.u8(byte);
    out.u8(object.send_on_write);
  }
  start_section();
  for (const SerialReceivePdo& pdo : tables.receive_pdos) {
    out.u16(pdo.cob_id);
    out.u8(pdo.dimension);
    out.u8(pdo.frame_row);
  }
  start_section();
  for (const SerialTransmitPdo& pdo : tables.transmit_pdos) {
    out.u16(pdo.cob_id);
    out.u8(pdo.dimension);
    out.u8(pdo.frame_row);
    out.u16(pdo.start);
  }
  start_section();
  if (tables.settings) write_settings(out, *tables.settings, tables);
  start_section();
  for (const std::uint8_t byte : delete_bitmap) out.u8(byte);
  start_section();
  // Sorted keys no longer follow the row order; duplicates stay, which keeps four bytes per
  // receive row.
  std::sort(keys.begin(), keys.end());
  for (const std::uint32_t key : keys) out.u32(key);

  // Offsets count from the start of the image: with two receive rows the second section begins at
  // 36 + 2 * 11 = 58.
  for (std::size_t i = 0; i < header.size(); ++i) put_u32(&image[i * 4], header[i]);
  return image;
}

}  // namespace tessary::image
