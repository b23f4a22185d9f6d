#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/file_io.h"

namespace tessary {

// The program settings kept in Tessary.xml, with their defaults.
// The options every table editor follows (Software Options, Settings page).
struct TableOptions {
  bool enable_jump_field_tables = false;  // Enter moves to the next table cell
  bool double_click_auto_size = false;    // header double-click fits the column

  bool operator==(const TableOptions&) const = default;
};

struct ProgramSettings {
  std::string projectname;                  // configuration open at the last close
  std::string ipaddress = "192.168.2.205";  // last address of an Ethernet update
  int updateoption = 0;                     // 0 firmware and configuration, 1 firmware, 2 configuration
  bool readback = true;                     // the update's Read Back option
  std::string language = "English";         // language file name without ".lng"
  bool enable_internet = false;
  bool enable_update = false;  // check for a new version at start
  TableOptions table_options;

  bool operator==(const ProgramSettings&) const = default;
};

// Each value is read on its own: a missing or unreadable value takes its default,
// and a missing or malformed file gives every default.
ProgramSettings parse_settings(std::string_view bytes);
ProgramSettings read_settings_file(const std::filesystem::path& path);

// The whole document in its fixed element order, without declaration or indentation.
std::string serialize_settings(const ProgramSettings& settings);
WriteResult write_settings_file(const std::filesystem::path& path, const ProgramSettings& settings,
                                const FileSystem& file_system = real_file_system());

}  // namespace tessary
