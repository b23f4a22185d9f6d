#pragma once

namespace tessary {

// Device kinds stored as Device_Type in ParGen.xml.
inline constexpr int kSerialDevice = 0;
inline constexpr int kEthernetDevice = 1;

// The device kind a stored Device_Type stands for where the program must pick
// one of the two: Set Communication shows it and the image is built for it. A
// value outside the list (5, -1) is the serial device there, so the main window
// lays out its steps the same way.
inline constexpr int device_kind(int device_type) {
  return device_type == kEthernetDevice ? kEthernetDevice : kSerialDevice;
}

}  // namespace tessary
