#pragma once

// Pieces shared by the serial and the Ethernet image builders: little-endian
// writes into byte buffers, the build error, and reading values from table rows
// and settings files under the builders' rules.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/integer_text.h"
#include "model/table_file.h"
#include "model/text_util.h"

namespace tessary::image {

// Ends a build; the message names the file, row and value at fault.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

// The rows of a table file; a missing file has none. A file that is there but
// not well-formed stops the build.
inline TableRows table_rows(const std::optional<std::string>& bytes, std::string_view file,
                            std::string_view root_name = {}) {
  if (!bytes) return {};
  std::optional<TableRows> rows = parse_table(*bytes, root_name);
  if (!rows) throw BuildError(std::string(file) + " is not a readable configuration file");
  return std::move(*rows);
}

// Reads the values of one table row, naming file, row and attribute in errors.
class RowReader {
 public:
  RowReader(const TableRow& row, std::string_view file, std::size_t index)
      : row_(row), file_(file), row_number_(index + 1) {}

  bool has(std::string_view name) const { return row_.has(name); }
  const std::string* find(std::string_view name) const { return row_.find(name); }

  // The text of an attribute that must be present.
  const std::string& required_text(std::string_view name) const {
    const std::string* value = row_.find(name);
    if (value == nullptr) fail(name, "is missing");
    return *value;
  }
  // A number that must be present and readable.
  std::int32_t strict(std::string_view name) const {
    const std::string& text = required_text(name);
    const std::optional<std::int32_t> value = parse_integer(text);
    if (!value) fail(name, "is not a number (\"" + text + "\")");
    return *value;
  }
  // A number that must be present; unreadable text takes the default.
  std::int32_t present_or(std::string_view name, std::int32_t fallback) const {
    return integer_or(required_text(name), fallback);
  }
  // A number that may be missing or unreadable.
  std::int32_t value_or(std::string_view name, std::int32_t fallback) const {
    const std::string* text = row_.find(name);
    return text != nullptr ? integer_or(*text, fallback) : fallback;
  }
  // "Y", compared exactly or after upper-casing.
  bool is_yes(std::string_view name) const {
    const std::string* text = row_.find(name);
    return text != nullptr && *text == "Y";
  }
  bool is_yes_upper(std::string_view name) const {
    const std::string* text = row_.find(name);
    return text != nullptr && to_upper_ascii(*text) == "Y";
  }

  [[noreturn]] void fail(std::string_view name, const std::string& what) const {
    throw BuildError(std::string(file_) + ", row " + std::to_string(row_number_) + ": attribute \"" +
                     std::string(name) + "\" " + what);
  }

 private:
  const TableRow& row_;
  std::string_view file_;
  std::size_t row_number_;
};

inline std::uint32_t u32(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace tessary::image
