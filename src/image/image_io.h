#pragma once

// Pieces shared by the serial and the Ethernet image builders: little-endian
// writes into byte buffers, the build error, and reading values from table rows
// and settings files under the builders' rules.

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "image/build_failure.h"
#include "model/integer_text.h"
#include "model/table_file.h"
#include "model/text_util.h"
#include "model/xml_util.h"

namespace tessary::image {

// Ends a build; carries the file, row and value at fault.
class BuildError : public std::runtime_error {
 public:
  explicit BuildError(BuildFailure failure)
      : std::runtime_error(format_build_failure(failure)), failure_(std::move(failure)) {}
  // A statement about a whole file, its name as the subject ("has 300 rows; ...").
  BuildError(std::string_view file, std::string reason)
      : BuildError(BuildFailure{std::string(file), {}, {}, std::move(reason)}) {}

  const BuildFailure& failure() const { return failure_; }

 private:
  BuildFailure failure_;
};

inline void put_u8(std::uint8_t* at, std::uint32_t value) { at[0] = static_cast<std::uint8_t>(value); }
inline void put_u16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}
inline void put_u32(std::uint8_t* at, std::uint32_t value) {
  put_u16(at, value);
  put_u16(at + 2, value >> 16);
}

// Appends little-endian values; values keep the low bytes that fit their field.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void u8(std::uint32_t value) { out_.push_back(static_cast<std::uint8_t>(value)); }
  void u16(std::uint32_t value) {
    u8(value);
    u8(value >> 8);
  }
  void u32(std::uint32_t value) {
    u16(value);
    u16(value >> 16);
  }
  void zeros(std::size_t count) { out_.insert(out_.end(), count, 0); }
  std::size_t position() const { return out_.size(); }

 private:
  std::vector<std::uint8_t>& out_;
};

// The rows of a table file, read in place: the rows point into the parsed
// document, which lives as long as this object. A missing file has no rows.
class TableDocument {
 public:
  // A file that is there but not well-formed stops the build. Without a root
  // name the first top-level node is the root; a named root that is missing
  // leaves no rows.
  TableDocument(const std::optional<std::string>& bytes, std::string_view file, std::string_view root_name = {})
      : file_(file) {
    if (!bytes) return;
    if (!parse_xml(*document_, *bytes)) {
      throw BuildError(file, std::string(kDamagedTableReason));
    }
    root_ = find_table_root(*document_, root_name);
    for (const pugi::xml_node row : root_.children()) {
      if (row.type() == pugi::node_element) rows_.push_back(row);
    }
  }

  bool has_root() const { return !root_.empty(); }
  const std::vector<pugi::xml_node>& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }
  std::string_view file() const { return file_; }

 private:
  std::unique_ptr<pugi::xml_document> document_ = std::make_unique<pugi::xml_document>();
  pugi::xml_node root_;
  std::vector<pugi::xml_node> rows_;
  std::string_view file_;
};

// Reads the values of one table row, naming file, row and attribute in errors.
class RowReader {
 public:
  RowReader(const TableDocument& table, std::size_t index)
      : row_(table.rows()[index]), file_(table.file()), row_number_(index + 1) {}

  bool has(const char* name) const { return !row_.attribute(name).empty(); }
  // The attribute's text; nothing when it is missing.
  std::optional<std::string_view> find(const char* name) const {
    // Values are mostly read in the order the editors write them, so the search
    // starts after the attribute found last and wraps around.
    for (pugi::xml_attribute a = next_; a; a = a.next_attribute()) {
      if (std::strcmp(a.name(), name) == 0) return found(a);
    }
    for (pugi::xml_attribute a = row_.first_attribute(); a != next_; a = a.next_attribute()) {
      if (std::strcmp(a.name(), name) == 0) return found(a);
    }
    return std::nullopt;
  }

  // The text of an attribute that must be present.
  std::string_view required_text(const char* name) const {
    const std::optional<std::string_view> value = find(name);
    if (!value) fail(name, "is missing");
    return *value;
  }
  // A number that must be present and readable.
  std::int32_t strict(const char* name) const {
    const std::string_view text = required_text(name);
    const std::optional<std::int32_t> value = parse_integer(text);
    if (!value) fail(name, "is not a number (\"" + std::string(text) + "\")");
    return *value;
  }
  // A number that must be present; unreadable text takes the default.
  std::int32_t present_or(const char* name, std::int32_t fallback) const {
    return integer_or(required_text(name), fallback);
  }
  // A number that may be missing or unreadable.
  std::int32_t value_or(const char* name, std::int32_t fallback) const {
    const std::optional<std::string_view> text = find(name);
    return text ? integer_or(*text, fallback) : fallback;
  }
  // "Y", compared exactly or after upper-casing.
  bool is_yes(const char* name) const { return find(name) == std::optional<std::string_view>("Y"); }
  bool is_yes_upper(const char* name) const {
    const std::optional<std::string_view> text = find(name);
    return text && to_upper_ascii(*text) == "Y";
  }

  [[noreturn]] void fail(const char* name, const std::string& what) const {
    throw BuildError(BuildFailure{std::string(file_), static_cast<int>(row_number_), name, what});
  }

 private:
  std::string_view found(pugi::xml_attribute attribute) const {
    next_ = attribute.next_attribute();
    return attribute.value();
  }

  pugi::xml_node row_;
  std::string_view file_;
  std::size_t row_number_;
  mutable pugi::xml_attribute next_ = row_.first_attribute();
};

inline std::uint32_t u32(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace tessary::image
