#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "eds/eds_writer.h"
#include "model/table_file.h"

namespace tessary::eds::test_support {

inline const EdsDateTime kStamp{2024, 3, 7, 14, 5};

inline EdsClock fixed_clock(EdsDateTime when = kStamp) {
  return [when] { return when; };
}

// A PDO file (either kind) with one row per (COB-ID, Dimension), the other
// attributes as the editors write them.
inline std::string pdo_file(const std::vector<std::pair<std::string, std::string>>& rows) {
  TableRows table;
  for (const auto& [cob_id, dimension] : rows) {
    table.push_back(
        {{"COB-ID", cob_id}, {"Dimension", dimension}, {"Frame_J1939", "1"}, {"Start", "1"}, {"Mnemonic", ""}});
  }
  return serialize_table("PDOJ1939", table);
}

// n PDOs of the given Dimension with COB-IDs base, base + 1, ...
inline std::string pdo_file(std::size_t n, int dimension, int base) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (std::size_t i = 0; i < n; ++i) {
    rows.emplace_back(std::to_string(base + static_cast<int>(i)), std::to_string(dimension));
  }
  return pdo_file(rows);
}

struct SdoRow {
  std::string index;
  std::string sub;
  std::string size_code;  // Dimension: 0 = 4 bytes, 1 = 2 bytes, 2 = 1 byte
};

inline TableRows sdo_rows(const std::vector<SdoRow>& objects, bool write) {
  TableRows table;
  for (const SdoRow& object : objects) {
    TableRow row{{"NrPdo", "1"},
                 {"Index", object.index},
                 {"SubIndex", object.sub},
                 {"Dimension", object.size_code},
                 {"B1", "1"},
                 {"B2", "0"},
                 {"B3", "0"},
                 {"B4", "0"}};
    if (write) row.add("Send_SDO", "0");
    table.push_back(row);
  }
  return table;
}

inline std::string sdo_read_file(const std::vector<SdoRow>& objects) {
  return serialize_table("RInfoCob", sdo_rows(objects, false));
}

inline std::string sdo_write_file(const std::vector<SdoRow>& objects) {
  return serialize_table("DefineSDOServerTraJ1939", sdo_rows(objects, true));
}

inline std::string ethernet_eds(const EdsSources& sources, EdsDateTime when = kStamp) {
  return build_eds(EdsKind::Ethernet, sources, fixed_clock(when));
}

inline std::string serial_eds(const EdsSources& sources) { return build_eds(EdsKind::Serial, sources, fixed_clock()); }

// The lines, each ended with CR LF, then the empty line that ends a section.
inline std::string section_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "\r\n";
}

// The section "[name]" of an EDS text up to and including its empty line; empty
// when there is no such section.
inline std::string section_of(const std::string& eds, std::string_view name) {
  const std::string head = "[" + std::string(name) + "]\r\n";
  std::size_t begin = eds.rfind("\r\n" + head);
  if (begin != std::string::npos) {
    begin += 2;
  } else if (eds.starts_with(head)) {
    begin = 0;
  } else {
    return {};
  }
  const std::size_t end = eds.find("\r\n\r\n", begin);
  return end == std::string::npos ? eds.substr(begin) : eds.substr(begin, end + 4 - begin);
}

inline bool has_section(const std::string& eds, std::string_view name) { return !section_of(eds, name).empty(); }

// The names of the sections in file order.
inline std::vector<std::string> section_names(const std::string& eds) {
  std::vector<std::string> names;
  std::size_t pos = 0;
  while (pos < eds.size()) {
    std::size_t end = eds.find("\r\n", pos);
    if (end == std::string::npos) end = eds.size();
    const std::string_view line(eds.data() + pos, end - pos);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      names.emplace_back(line.substr(1, line.size() - 2));
    }
    pos = end + 2;
  }
  return names;
}

}  // namespace tessary::eds::test_support
