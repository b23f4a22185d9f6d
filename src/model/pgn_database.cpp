/*
 * Loads a PGN list from XML and answers questions about it: lookup by number, search by text,
 * display texts, and which fields a set of frame bytes touches. Database::read builds the whole
 * list or returns an error text. Lookups then hand out pointers into that list, so the database
 * must outlive them. LazyDatabase puts off the loading until the first request and remembers the
 * outcome. Field positions are stored as bit offsets from 0, while bytes are counted from 1
 * throughout.
 */
#include "model/pgn_database.h"

#include <algorithm>
#include <cstring>

#include <pugixml.hpp>

#include "model/file_io.h"
#include "model/integer_text.h"
#include "model/text_util.h"

namespace tessary::pgn {
namespace {

// The match is case-sensitive. An unknown kind gives nothing, which makes Database::read refuse
// the file.
std::optional<Transport> transport_of(std::string_view kind) {
  if (kind == "single") return Transport::SingleFrame;
  if (kind == "fast") return Transport::FastPacket;
  if (kind == "iso") return Transport::IsoTransport;
  if (kind == "mixed") return Transport::Mixed;
  return std::nullopt;
}

std::optional<int> int_attribute(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (attribute.empty()) return std::nullopt;
  const std::optional<std::int64_t> value = parse_integer(attribute.value());
  // The upper limit of 1048576 makes the cast to int lossless and leaves room for sums such as
  // offset plus bits.
  if (!value || *value < 0 || *value > 1 << 20) return std::nullopt;
  return static_cast<int>(*value);
}

// Changes ASCII letters alone, independent of the locale, so the bytes of multi-byte UTF-8
// characters pass through untouched.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return out;
}

// Runs of separators yield no empty words: "Wind,  Speed" becomes "wind" and "speed".
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) out.push_back(lower(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(lower(word));
  return out;
}

}  // namespace

std::optional<int> Field::first_byte() const {
  if (!offset) return std::nullopt;
  return *offset / 8 + 1;
}

std::optional<int> Field::last_byte() const {
  if (!offset) return std::nullopt;
  // Counting at least one bit keeps a field of length 0 in its first byte: at offset 16 it ends in
  // byte 3, where plain arithmetic would say byte 2. With offset 12 and 8 bits the last bit is 19,
  // so the field ends in byte 3.
  return (*offset + std::max(bits, 1) - 1) / 8 + 1;
}

std::string Field::type_text() const {
  // A lookup narrower than a byte is shown by its width, such as "uint4"; wider ones keep the word
  // "lookup".
  if (type == "number" || (type == "lookup" && bits < 8)) {
    return std::string(is_signed ? "int" : "uint") + std::to_string(bits);
  }
  return type;
}

std::string Field::description() const {
  std::string text = type_text();
  if (!resolution.empty() && !unit.empty()) return text + ", " + resolution + " " + unit;
  if (!resolution.empty()) return text + ", " + resolution;
  if (!unit.empty()) return text + ", " + unit;
  return text;
}

// Whole bytes are named without bits: offset 16 with 16 bits is "bytes 3-4". Otherwise bits count
// from 0 within their byte: offset 4 with 4 bits is "byte 1 bits 4-7", and offset 4 with 8 bits is
// "byte 1 bit 4 to byte 2".
std::string Field::position_text() const {
  if (!offset) return "after a field of variable length";
  const int first = *first_byte();
  const int last = *last_byte();
  if (*offset % 8 == 0 && bits % 8 == 0 && bits > 0) {
    return first == last ? "byte " + std::to_string(first)
                         : "bytes " + std::to_string(first) + "-" + std::to_string(last);
  }
  const int bit = *offset % 8;
  if (first != last)
    return "byte " + std::to_string(first) + " bit " + std::to_string(bit) + " to byte " + std::to_string(last);
  if (bits <= 1) return "byte " + std::to_string(first) + " bit " + std::to_string(bit);
  return "byte " + std::to_string(first) + " bits " + std::to_string(bit) + "-" + std::to_string(bit + bits - 1);
}

// An entry named by a hexadecimal number is taken to stand for a range of PGNs; find() lists such
// entries last.
bool Pgn::is_range() const { return name.starts_with("0x"); }

std::string transport_text(Transport transport, const SummaryWords& words) {
  switch (transport) {
    case Transport::SingleFrame:
      return words.single_frame;
    case Transport::FastPacket:
      return words.fast_packet;
    case Transport::IsoTransport:
      return words.iso_transport;
    case Transport::Mixed:
      return words.mixed;
  }
  return {};
}

std::string summary_line(const Pgn& pgn, const SummaryWords& words) {
  constexpr std::string_view kDot = " \xC2\xB7 ";
  std::string line =
      std::to_string(pgn.number) + " " + pgn.name + std::string(kDot) + transport_text(pgn.transport, words);
  std::string length = words.variable_length;
  if (pgn.length) {
    length = *pgn.length == 1 ? words.byte : words.bytes;
    // The number replaces the first "%1"; a text without that mark is used unchanged.
    if (const std::size_t mark = length.find("%1"); mark != std::string::npos) {
      length.replace(mark, 2, std::to_string(*pgn.length));
    }
  }
  // An empty length text also drops its separator, so the line does not end in a dangling dot.
  if (!length.empty()) line += std::string(kDot) + length;
  return line;
}

// One PGN with a bad number or kind rejects the whole file. Fields are treated more leniently: a
// missing or invalid offset means the position is unknown, and invalid bits become 0, which
// coverage() passes over.
DatabaseRead Database::read(std::string_view bytes) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
  if (!parsed) {
    return {std::nullopt, std::string("not well-formed XML (") + parsed.description() + " at byte " +
                              std::to_string(parsed.offset) + ")"};
  }
  const pugi::xml_node root = document.child("PGNs");
  if (!root) return {std::nullopt, "the file has no PGNs element"};
  Database database;
  database.source_ = root.attribute("source").value();
  database.version_ = root.attribute("version").value();
  database.license_ = root.attribute("license").value();
  for (const pugi::xml_node node : root.children("PGN")) {
    Pgn pgn;
    const std::optional<int> number = int_attribute(node, "number");
    const std::optional<Transport> transport = transport_of(node.attribute("kind").value());
    if (!number || !transport) {
      // Earlier entries are already stored, so size plus one is this entry's position counted from
      // 1.
      return {std::nullopt, "PGN entry " + std::to_string(database.pgns_.size() + 1) + " has no valid number or kind"};
    }
    pgn.number = static_cast<std::uint32_t>(*number);
    pgn.name = node.attribute("name").value();
    pgn.transport = *transport;
    // A missing or invalid length leaves this empty, which summary_line shows as variable length.
    pgn.length = int_attribute(node, "length");
    for (const pugi::xml_node field_node : node.children("Field")) {
      Field field;
      field.name = field_node.attribute("name").value();
      field.offset = int_attribute(field_node, "offset");
      field.bits = int_attribute(field_node, "bits").value_or(0);
      field.type = field_node.attribute("type").value();
      field.resolution = field_node.attribute("resolution").value();
      field.unit = field_node.attribute("unit").value();
      field.is_signed = std::strcmp(field_node.attribute("signed").value(), "Y") == 0;
      pgn.fields.push_back(std::move(field));
    }
    // Shares its index with pgns_, as search() relies on, so both must grow together. The name has
    // to be read before pgn is moved from on the next line.
    database.lower_names_.push_back(lower(pgn.name));
    database.pgns_.push_back(std::move(pgn));
  }
  if (database.pgns_.empty()) return {std::nullopt, "the file holds no PGN"};
  return {std::move(database), {}};
}

// Several entries can share a number. Two passes put the specific ones ahead of the ranges, each
// group in file order.
std::vector<const Pgn*> Database::find(std::uint32_t number) const {
  std::vector<const Pgn*> found;
  for (const Pgn& pgn : pgns_) {
    if (pgn.number == number && !pgn.is_range()) found.push_back(&pgn);
  }
  for (const Pgn& pgn : pgns_) {
    if (pgn.number == number && pgn.is_range()) found.push_back(&pgn);
  }
  return found;
}

// A query of digits alone matches the start of the number, so "1290" finds 129025. Other queries
// need each word somewhere in the name, in any order. An empty query has no words to fail on and
// returns the whole list.
std::vector<const Pgn*> Database::search(std::string_view query) const {
  const std::string_view trimmed = trim(query);
  const bool digits =
      !trimmed.empty() && std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; });
  const std::vector<std::string> wanted = words(trimmed);
  std::vector<const Pgn*> found;
  for (std::size_t i = 0; i < pgns_.size(); ++i) {
    const Pgn& pgn = pgns_[i];
    bool match = true;
    if (digits) {
      match = std::to_string(pgn.number).starts_with(trimmed);
    } else {
      for (const std::string& word : wanted) {
        if (lower_names_[i].find(word) == std::string::npos) {
          match = false;
          break;
        }
      }
    }
    if (match) found.push_back(&pgn);
  }
  return found;
}

const Database* LazyDatabase::get() {
  if (!tried_) {
    // Set before loading, so a failure is not retried and later calls return nullptr without
    // touching the disk.
    tried_ = true;
    if (file_.empty()) {
      problem_ = "no PGN database ships with the program (PGN/pgns.xml)";
    } else {
      FileRead file = read_whole_file(file_);
      if (!file.read()) {
        problem_ = path_utf8(file_) + ": " + (file.missing() ? std::string("no such file") : file.reason);
      } else {
        DatabaseRead loaded = Database::read(file.bytes);
        if (loaded.database) {
          database_ = std::move(loaded.database);
        } else {
          problem_ = path_utf8(file_) + ": " + loaded.error;
        }
      }
    }
  }
  return database_ ? &*database_ : nullptr;
}

// Returns true once, and not before get() has run and failed, because get() is what fills
// problem_.
bool LazyDatabase::take_notice() {
  if (problem_.empty() || noticed_) return false;
  noticed_ = true;
  return true;
}

Coverage coverage(const Pgn& pgn, int first_byte, int count) {
  Coverage result;
  if (count < 1) return result;
  // Bit positions of the range, from the first data bit.
  const long long begin = (static_cast<long long>(first_byte) - 1) * 8;
  // The range is half-open: first_byte 3 with count 2 covers bits 16 up to but not including 32. A
  // field at bits 24 to 40 overlaps and counts as split, while one starting at bit 32 is left out.
  const long long end = begin + static_cast<long long>(count) * 8;
  for (const Field& field : pgn.fields) {
    if (!field.offset || field.bits <= 0) continue;
    const long long field_begin = *field.offset;
    const long long field_end = field_begin + field.bits;
    if (field_end <= begin || field_begin >= end) continue;
    result.fields.push_back({&field, field_begin < begin || field_end > end});
  }
  // A PGN of unknown length never sets this. With length 8, bytes 7 to 10 do.
  result.past_end = pgn.length && first_byte + count - 1 > *pgn.length;
  return result;
}

// For bytes that need not be adjacent or in order. Sorting is required by the binary search and
// makes back() the highest byte.
Coverage coverage(const Pgn& pgn, std::vector<int> bytes) {
  Coverage result;
  std::sort(bytes.begin(), bytes.end());
  bytes.erase(std::unique(bytes.begin(), bytes.end()), bytes.end());
  if (bytes.empty()) return result;
  const auto picked = [&bytes](int byte) { return std::binary_search(bytes.begin(), bytes.end(), byte); };
  for (const Field& field : pgn.fields) {
    if (!field.offset || field.bits <= 0) continue;
    int picked_bytes = 0;
    const int first = *field.first_byte();
    const int last = *field.last_byte();
    for (int byte = first; byte <= last; ++byte) picked_bytes += picked(byte) ? 1 : 0;
    // Splitting is judged by whole bytes: picking 3 and 5 takes one of the two bytes of a field in
    // 3-4, so it is split. A field smaller than its one byte counts as whole once that byte is
    // picked.
    if (picked_bytes > 0) result.fields.push_back({&field, picked_bytes < last - first + 1});
  }
  result.past_end = pgn.length && bytes.back() > *pgn.length;
  return result;
}

}  // namespace tessary::pgn
