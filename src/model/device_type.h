#pragma once

namespace tessary {

// Device kinds stored as Device_Type in ParGen.xml.
inline constexpr int kSerialDevice = 0;
inline constexpr int kEthernetDevice = 1;

}  // namespace tessary
