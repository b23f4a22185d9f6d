/*
 * Lays out the whole Ethernet image in memory: a zero-filled area takes nine tables at fixed
 * offsets, then the settings block is appended. Each table goes through encode_table with a small
 * encoder for its record layout, or through encode_five_frames when the list may be absent. Slots
 * and bytes that nothing writes stay zero. The span capacities are not tested here, so the tables
 * must already fit.
 */
#include "image/ethernet_tables.h"

#include "image/ethernet_settings.h"
#include "image/image_io.h"

namespace tessary::image {
namespace {

// Writes one table's records, each into its zero-filled 16-byte slot.
template <typename Record, typename Encode>
void encode_table(std::vector<std::uint8_t>& image, TableSpan span, const std::vector<Record>& records,
                  Encode&& encode) {
  // Record 3 of the transmit frames goes to 0x01000 + 16 * 3 = 0x01030. One record beyond the
  // capacity would land in the next table's first slot.
  for (std::size_t i = 0; i < records.size(); ++i) encode(&image[span.offset + kRecordSize * i], records[i]);
}

// Serves both SDO tables, so a layout change here affects both. The values of bytes take two bytes
// each from offset 4, and the sub-index at 12 leaves room for four of them.
void encode_sdo_object(std::uint8_t* record, const EthernetSdoObject& object) {
  put_u16(record + 0, object.frame);
  put_u16(record + 2, object.index);
  for (std::size_t i = 0; i < object.bytes.size(); ++i) put_u16(record + 4 + 2 * i, object.bytes[i]);
  put_u8(record + 12, object.sub_index);
  put_u8(record + 13, object.size);
  put_u8(record + 14, object.send_on_write ? 1 : 0);
}

void encode_five_frames(std::vector<std::uint8_t>& image, TableSpan span, const FiveFrames& frames) {
  // Without a list the slots stay zero, and settings_record stores a count of 0 for it.
  if (!frames) return;
  for (std::size_t i = 0; i < frames->size(); ++i) put_u32(&image[span.offset + kRecordSize * i], (*frames)[i]);
}

}  // namespace

std::vector<std::uint8_t> encode_ethernet_image(const EthernetTables& tables) {
  // The size is exactly the settings block's offset, 0x13000. The 2048 bytes appended at the end
  // then start in the right place and bring the image to 79872 bytes.
  std::vector<std::uint8_t> image(kSettingsBlockOffset, 0);
  encode_table(image, kReceiveFrameTable, tables.receive_frames, [](std::uint8_t* record, const auto& frame) {
    put_u32(record + 0, frame.identifier);
    put_u32(record + 4, frame.timeout_ms);
    put_u16(record + 8, frame.byte_count);
    put_u16(record + 10, frame.start_byte);
    put_u16(record + 12, frame.data_offset);
    put_u8(record + 14, frame.kind);
  });
  encode_table(image, kTransmitFrameTable, tables.transmit_frames, [](std::uint8_t* record, const auto& frame) {
    put_u32(record + 0, frame.identifier);
    put_u32(record + 4, frame.timer_ms);
    put_u16(record + 8, frame.byte_count);
    // Transmit frames have no start byte of their own; the position that holds it in a receive
    // frame gets a fixed 1.
    put_u16(record + 10, 1);
    put_u16(record + 12, frame.data_offset);
    put_u8(record + 14, frame.flags);
  });
  encode_table(image, kSdoReadTable, tables.sdo_read, encode_sdo_object);
  encode_table(image, kSdoWriteTable, tables.sdo_write, encode_sdo_object);
  encode_table(image, kTransmitPdoTable, tables.transmit_pdos, [](std::uint8_t* record, const auto& pdo) {
    put_u16(record + 0, pdo.frame);
    put_u16(record + 2, pdo.cob_id);
    put_u32(record + 4, pdo.timer_ms);
    put_u8(record + 8, pdo.flags);
    put_u8(record + 9, pdo.dimension);
    put_u16(record + 10, pdo.start);
  });
  encode_table(image, kReceivePdoTable, tables.receive_pdos, [](std::uint8_t* record, const auto& pdo) {
    put_u16(record + 0, pdo.frame);
    put_u16(record + 2, pdo.cob_id);
    put_u32(record + 4, pdo.timeout_ms);
    // Byte 8, the flags of a transmit PDO, is skipped and stays zero, which keeps the later fields
    // of both PDO layouts aligned.
    put_u8(record + 9, pdo.dimension);
    put_u16(record + 10, pdo.start_byte);
  });
  encode_five_frames(image, kSdoClientTable, tables.sdo_client_frames);
  encode_table(image, kGuardedNodeTable, tables.guarded_nodes, [](std::uint8_t* record, const GuardedNode& node) {
    put_u16(record + 0, node.guard_time);
    put_u8(record + 2, node.node_id);
    put_u8(record + 3, node.life_time_factor);
  });
  encode_five_frames(image, kNodeStateFrameTable, tables.node_state_frames);

  append_settings_block(settings_record(tables), image);
  return image;
}

}  // namespace tessary::image
