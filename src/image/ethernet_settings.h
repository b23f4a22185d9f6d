#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "image/device_tables.h"

namespace tessary::image {

// The device settings record at the start of the Ethernet image's settings block.
inline constexpr std::size_t kSettingsRecordSize = 360;
inline constexpr std::size_t kSettingsBlockSize = 2048;

// Offsets of the record's table counts.
inline constexpr std::size_t kReceivePdoCountCopy = 196;
inline constexpr std::size_t kTransmitPdoCountCopy = 204;
inline constexpr std::size_t kSdoReadCount = 316;
inline constexpr std::size_t kSdoWriteCount = 320;
inline constexpr std::size_t kTransmitPdoCount = 324;
inline constexpr std::size_t kReceivePdoCount = 328;
inline constexpr std::size_t kSdoClientCount = 332;
inline constexpr std::size_t kNodeStateFrameCount = 336;
inline constexpr std::size_t kGuardedNodeCount = 340;
inline constexpr std::size_t kReceiveFrameCount = 344;
inline constexpr std::size_t kTransmitFrameCount = 348;

using SettingsRecord = std::array<std::uint8_t, kSettingsRecordSize>;

// Bit rate in bit/s of a bit-rate list index; 250000 for an index outside the list.
std::uint32_t bit_rate(std::int32_t index);

// The record: its fixed values, the settings, the nine table addresses and the
// number of records of each table.
SettingsRecord settings_record(const EthernetTables& tables);

// The 2048-byte settings block: the record, zero bytes and the byte-sum checksum.
void append_settings_block(const SettingsRecord& record, std::vector<std::uint8_t>& image);

}  // namespace tessary::image
