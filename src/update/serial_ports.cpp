/*
 * Copies the name and system location of each port Qt reports into UTF-8 entries, then sorts them
 * with port_name_less, so that the list order does not depend on the system's order.
 */
#include "update/serial_ports.h"

#include <QSerialPortInfo>
#include <algorithm>

#include "i18n/qt_text.h"
#include "update/update_plan.h"

namespace tessary::update {

std::vector<SerialPortEntry> QtSerialPortLister::ports() {
  std::vector<SerialPortEntry> entries;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    entries.push_back({utf8(info.portName()), utf8(info.systemLocation())});
  }
  std::sort(entries.begin(), entries.end(),
            [](const SerialPortEntry& a, const SerialPortEntry& b) { return port_name_less(a.name, b.name); });
  return entries;
}

}  // namespace tessary::update
