#pragma once

#include <optional>
#include <string_view>

#include "model/pgn_notation.h"
#include "model/table_file.h"

namespace tessary {

// What a row of a frame file (RCobDef.xml, TCobDef.xml) says, read the same
// way by the editors, the image builders and the EDS writer.

// The Enable attribute: only "Y", compared exactly, enables, and rows saved
// without the attribute count as enabled.
inline bool enable_flag_on(std::optional<std::string_view> enable) { return !enable || *enable == "Y"; }
inline bool frame_row_enabled(const TableRow& row) {
  const std::string* enable = row.find("Enable");
  return enable_flag_on(enable ? std::optional<std::string_view>(*enable) : std::nullopt);
}

// The PGN in the form a device shows it. A row holds New_PGN (17 bits) or,
// saved on the serial device before New_PGN existed, DataPage and PGN. With a
// 17-bit PGN only pgn is set (data_page stays empty); otherwise the data page
// ("0"/"1") and the 16-bit PGN. Conversions keep the notation the PGN was saved
// in.
DataPageAndPgn frame_row_pgn(const TableRow& row, bool pgn17);

}  // namespace tessary
