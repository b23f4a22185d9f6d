#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_io.h"
#include "model/mapping.h"

namespace tessary::cli {

// The mapping as plain text: each frame with its PGN, then a line per byte
// with the objects that use it and the database's field there.
std::string mapping_text(const mapping::Mapping& mapping);

// The mapping as one self-contained HTML page (inline CSS, no scripts): a
// table per frame of byte cells coloured per object, each with its field
// name; unused and split cells marked. Every text is escaped.
std::string mapping_html(const mapping::Mapping& mapping, std::string_view title);

// tessary-cli report [--database FILE] CONFDIR [-o FILE.html]: the mapping of
// a configuration folder as plain text to out, or as an HTML page written to
// FILE.html. Without --database the database beside the program is used
// (default_database); without one the PGN names and fields are left out.
int run_report_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const FileSystem& file_system, const std::filesystem::path& default_database);

}  // namespace tessary::cli
