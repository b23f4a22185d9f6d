#pragma once

#include <string>
#include <vector>

namespace tessary::update {

// One serial port of the system: the name the list shows ("COM3", "ttyUSB0")
// and its device as the platform spells it ("\\.\COM3", "/dev/ttyUSB0").
struct SerialPortEntry {
  std::string name;
  std::string device;
};

// Lists the serial ports that exist, in ascending order of their names.
class SerialPortLister {
 public:
  virtual ~SerialPortLister() = default;
  virtual std::vector<SerialPortEntry> ports() = 0;
};

// The system's ports as Qt SerialPort finds them.
class QtSerialPortLister : public SerialPortLister {
 public:
  std::vector<SerialPortEntry> ports() override;
};

}  // namespace tessary::update
