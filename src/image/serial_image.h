#pragma once

#include <cstdint>
#include <vector>

#include "image/device_tables.h"

namespace tessary::image {

// bank.bin: a header of nine section offsets, then the receive frames, transmit
// frame identifiers, server SDO read and write objects, receive and transmit
// PDOs, the settings block, the delete bitmap and the sorted receive keys. The
// sections were checked against the image's size limit when they were read.
std::vector<std::uint8_t> encode_serial_image(const SerialTables& tables);

inline constexpr std::size_t kSerialHeaderSize = 36;
inline constexpr std::size_t kSerialMaxImageSize = 65535;
inline constexpr std::size_t kSerialMaxReceiveRows = 250;
inline constexpr std::size_t kSerialSettingsSize = 22;  // present only with a settings file
inline constexpr std::size_t kSerialDeleteBitmapSize = 32;

}  // namespace tessary::image
