/*
 * Turns the decoded Ethernet tables into a 360-byte settings record and closes an image with it as
 * a check-summed block. settings_record fills a zeroed array at fixed byte offsets and takes each
 * count from the size of its table; append_settings_block then pads and sums the result. The block
 * lands wherever the image ends at that moment, so the tables have to be laid out first. The image
 * dump reads the same offsets, so a field moved here must move there too.
 */
#include "image/ethernet_settings.h"

#include "image/image_io.h"

namespace tessary::image {
namespace {

constexpr std::array<std::uint32_t, 8> kBitRates = {20000, 50000, 100000, 125000, 250000, 500000, 800000, 1000000};
constexpr std::uint32_t kImageDeviceAddress = 0x55000;
// File offsets of the nine tables, in the order their addresses are recorded.
constexpr std::array<std::uint32_t, 9> kTableOffsets = {0x00000, 0x01000, 0x02000, 0x0A000, 0x12000,
                                                        0x12200, 0x12400, 0x12480, 0x12880};

void store_count(SettingsRecord& record, std::size_t offset, std::size_t count) {
  put_u32(&record[offset], static_cast<std::uint32_t>(count));
}

}  // namespace

std::uint32_t bit_rate(std::int32_t index) {
  // The range test runs before the cast, so a negative index never becomes a huge unsigned one.
  // Index 4 gives 250000, and so do -1 and 8, so the result alone does not show a fallback.
  return index >= 0 && index < static_cast<std::int32_t>(kBitRates.size()) ? kBitRates[static_cast<std::size_t>(index)]
                                                                           : 250000;
}

SettingsRecord settings_record(const EthernetTables& tables) {
  const EthernetSettings& settings = tables.settings;
  // Bytes that no line below sets, such as 8 to 11, stay zero and add nothing to the checksum.
  SettingsRecord record{};
  put_u32(&record[0], settings.canopen_bit_rate);
  put_u32(&record[4], settings.nmea2000_bit_rate);
  put_u32(&record[12], 9600);
  put_u32(&record[20], 1);
  for (std::size_t i = 0; i < 4; ++i) {
    record[40 + i] = settings.ip_address[i];
    record[44 + i] = settings.subnet_mask[i];
    record[48 + i] = settings.gateway[i];
  }
  put_u16(&record[52], 10000);
  put_u16(&record[54], 10001);
  put_u16(&record[56], 10001);
  put_u32(&record[60], 9600);
  put_u32(&record[156], settings.node_id);
  put_u32(&record[160], settings.options);
  put_u32(&record[164], settings.network_start_delay_ms);
  put_u32(&record[168], settings.sdo_client_timeout);
  put_u32(&record[264], settings.node_state_period_ms);
  // The offsets repeat the table positions in ethernet_tables.h and must be changed together with
  // them. The last one, i = 8, stores 0x55000 + 0x12880 = 0x67880 at byte 304.
  for (std::size_t i = 0; i < kTableOffsets.size(); ++i) {
    put_u32(&record[272 + 4 * i], kImageDeviceAddress + kTableOffsets[i]);
  }
  put_u32(&record[352], settings.nmea2000_device_id);
  put_u32(&record[356], settings.peer_to_peer ? 1 : 0);

  store_count(record, kReceiveFrameCount, tables.receive_frames.size());
  store_count(record, kTransmitFrameCount, tables.transmit_frames.size());
  store_count(record, kSdoReadCount, tables.sdo_read.size());
  store_count(record, kSdoWriteCount, tables.sdo_write.size());
  // The PDO counts are recorded twice.
  store_count(record, kTransmitPdoCount, tables.transmit_pdos.size());
  store_count(record, kTransmitPdoCountCopy, tables.transmit_pdos.size());
  store_count(record, kReceivePdoCount, tables.receive_pdos.size());
  store_count(record, kReceivePdoCountCopy, tables.receive_pdos.size());
  // An absent frame list counts as 0 records, which matches its slots being left zero.
  store_count(record, kSdoClientCount, tables.sdo_client_frames ? tables.sdo_client_frames->size() : 0);
  store_count(record, kGuardedNodeCount, tables.guarded_nodes.size());
  store_count(record, kNodeStateFrameCount, tables.node_state_frames ? tables.node_state_frames->size() : 0);
  return record;
}

void append_settings_block(const SettingsRecord& record, std::vector<std::uint8_t>& image) {
  std::uint32_t sum = 0;
  for (const std::uint8_t byte : record) {
    image.push_back(byte);
    sum += byte;
  }
  ByteWriter out(image);
  // 2048 - 360 - 4 = 1684 zero bytes. They do not change the sum, so adding up the record alone
  // equals adding up the block without its last four bytes.
  out.zeros(kSettingsBlockSize - kSettingsRecordSize - 4);
  out.u32(sum);
}

}  // namespace tessary::image
