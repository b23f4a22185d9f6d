#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "model/file_io.h"

namespace tessary {

// One row element of a table file: its attributes in document order.
class TableRow {
 public:
  TableRow() = default;
  TableRow(std::initializer_list<std::pair<std::string, std::string>> attributes) : attributes_(attributes) {}

  // nullptr when the attribute is missing.
  const std::string* find(std::string_view name) const;
  std::string value_or(std::string_view name, std::string_view fallback) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }

  // Appends an attribute; attributes are written in the order they were added.
  void add(std::string name, std::string value);

  const std::vector<std::pair<std::string, std::string>>& attributes() const { return attributes_; }

 private:
  std::vector<std::pair<std::string, std::string>> attributes_;
};

using TableRows = std::vector<TableRow>;

// The root of a parsed table file: without a root name the document's first
// top-level node, whatever its name; with one, the top-level element of that
// name. Empty when it is not there. Every child element of the root is one row.
pugi::xml_node find_table_root(const pugi::xml_document& document, std::string_view root_name = {});

// The rows under a table file's root: one per child element.
TableRows table_rows(pugi::xml_node root);

// The refusal of the image builder and the EDS writer for a table file that is
// there but not well-formed XML with a root element: a damaged file is never
// taken for a missing one. The reason follows the file's name.
inline constexpr std::string_view kDamagedTableReason = "is not a readable configuration file";
std::string damaged_table_message(std::string_view file);

// What reading a table file's bytes gave: its rows, or why there are none.
struct TableParse {
  enum class Fault {
    None,
    Empty,          // no bytes at all
    NotWellFormed,  // pugixml's description and the byte offset are in the reason
    NoElement,      // well-formed, but no element (pugixml mostly reports that as not well-formed)
    NoRoot,         // the named root element is not at the top level
  };
  Fault fault = Fault::None;
  TableRows rows;      // empty unless fault is None
  std::string reason;  // e.g. "the file is empty"; empty when fault is None

  bool ok() const { return fault == Fault::None; }
};

// Reads the rows of a table file as parse_table does, and says why it failed.
TableParse parse_table_explained(std::string_view bytes, std::string_view root_name = {});

// Reads the rows of a table file. Without a root name the first top-level node
// is the root, whatever its name; with one, the top-level element of that name.
// Every child element of the root is one row. Nothing when the bytes are not
// well-formed XML or the root is not there: the caller treats it as a missing file.
std::optional<TableRows> parse_table(std::string_view bytes, std::string_view root_name = {});
std::optional<TableRows> read_table_file(const std::filesystem::path& path, std::string_view root_name = {});

// The root element holding one "row" element per row, then the version comment.
std::string serialize_table(std::string_view root_name, const TableRows& rows);
WriteResult write_table_file(const std::filesystem::path& path, std::string_view root_name, const TableRows& rows);

}  // namespace tessary
