#pragma once

#include <cstdint>
#include <vector>

#include "image/device_tables.h"

namespace tessary::image {

// bank_K.bin: nine tables of 16-byte records at fixed offsets, zero bytes, and
// the check-summed settings block; always 79872 bytes. The tables were checked
// against the capacities below when they were read.
std::vector<std::uint8_t> encode_ethernet_image(const EthernetTables& tables);

inline constexpr std::size_t kEthernetImageSize = 79872;
inline constexpr std::size_t kSettingsBlockOffset = 0x13000;
inline constexpr std::size_t kRecordSize = 16;

// Where each table starts in the image and how many records it holds.
struct TableSpan {
  std::size_t offset;
  std::size_t capacity;
};
inline constexpr TableSpan kReceiveFrameTable{0x00000, 256};
inline constexpr TableSpan kTransmitFrameTable{0x01000, 256};
inline constexpr TableSpan kSdoReadTable{0x02000, 2048};
inline constexpr TableSpan kSdoWriteTable{0x0A000, 2048};
inline constexpr TableSpan kTransmitPdoTable{0x12000, 32};
inline constexpr TableSpan kReceivePdoTable{0x12200, 32};
inline constexpr TableSpan kSdoClientTable{0x12400, 8};
inline constexpr TableSpan kGuardedNodeTable{0x12480, 64};
inline constexpr TableSpan kNodeStateFrameTable{0x12880, 16};

}  // namespace tessary::image
