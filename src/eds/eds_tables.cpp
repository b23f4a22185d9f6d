/*
 * Turns the bytes of the configuration's PDO and SDO files into checked tables for the EDS writer.
 * Both loaders go through rows_of and required_integer, so a missing file gives an empty result
 * while damage or a bad value raises an EdsError naming the file. SDO objects are grouped by index
 * in an SdoObjectList; Sort_SDO_Subs must run before find_sdo_clashes, which looks only at
 * neighbours. describe_sdo_clashes puts the result into words, and SdoClashError carries both the
 * text and the pairs.
 */
#include "eds/eds_tables.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/configuration_files.h"
#include "model/integer_text.h"
#include "model/table_file.h"

namespace tessary::eds {
namespace {

// Both PDO files carry the same root element.
constexpr std::string_view kPdoRoot = "PDOJ1939";

std::string row_prefix(std::string_view file, std::size_t row) {
  std::string prefix(file);
  prefix += ", row ";
  prefix += std::to_string(row);
  prefix += ": ";
  return prefix;
}

// The attribute read as an integer; row is counted from 1.
std::int32_t required_integer(const TableRow& attributes, std::string_view name, std::string_view file,
                              std::size_t row) {
  // A missing attribute and an unreadable value get separate messages, so the user knows whether
  // to add or correct it. Nothing is replaced by a default.
  const std::string* text = attributes.find(name);
  if (text == nullptr) {
    throw EdsError(row_prefix(file, row) + "the attribute " + std::string(name) + " is missing.");
  }
  const std::optional<std::int32_t> value = parse_integer(*text);
  if (!value) {
    throw EdsError(row_prefix(file, row) + "the attribute " + std::string(name) + " \"" + *text +
                   "\" is not a number.");
  }
  return *value;
}

// The rows of a table file: none when it does not exist. A file that is there
// but damaged stops the EDS, as it stops the image: describing it as empty would
// silently drop its objects.
TableRows rows_of(const std::optional<std::string>& bytes, std::string_view file, std::string_view root_name) {
  if (!bytes) return {};
  TableParse parsed = parse_table_explained(*bytes, root_name);
  // Tested before the general fault, so that a file lacking the expected root gets a message that
  // names the element.
  if (parsed.fault == TableParse::Fault::NoRoot) {
    throw EdsError(std::string(file) + " has no " + std::string(root_name) + " element.");
  }
  if (!parsed.ok()) throw EdsError(damaged_table_message(file) + ".");
  // The member of a local is not moved on its own, so without std::move the rows would be copied.
  return std::move(parsed.rows);
}

std::vector<PdoEntry> load_pdo_table(const std::optional<std::string>& bytes, std::string_view file) {
  const TableRows rows = rows_of(bytes, file, kPdoRoot);
  if (rows.size() > kMaxPdos) {
    throw EdsError(std::string(file) + " holds " + std::to_string(rows.size()) +
                   " PDOs; the converter describes at most " + std::to_string(kMaxPdos) + ".");
  }
  std::vector<PdoEntry> table;
  table.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::int32_t cob_id = required_integer(rows[i], "COB-ID", file, i + 1);
    const std::int32_t dimension = required_integer(rows[i], "Dimension", file, i + 1);
    // The range is tested before the cast to one byte: 264 would otherwise shrink to 8 and pass as
    // valid.
    if (dimension < 0 || dimension > kMaxPdoDimension) {
      throw EdsError(row_prefix(file, i + 1) + "the Dimension " + std::to_string(dimension) +
                     " is out of range: a PDO holds 0 to " + std::to_string(kMaxPdoDimension) + " bytes.");
    }
    // Only the low 16 bits are kept, without an error: 65921 (0x10181) becomes 0x0181.
    table.push_back({static_cast<std::uint16_t>(static_cast<std::uint32_t>(cob_id) & 0xFFFFu),
                     static_cast<std::uint8_t>(dimension)});
  }
  return table;
}

void load_sdo_file(SdoObjectList& list, const std::optional<std::string>& bytes, std::string_view file,
                   bool read_only) {
  const TableRows rows = rows_of(bytes, file, {});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::int32_t index = required_integer(rows[i], "Index", file, i + 1);
    const std::int32_t sub = required_integer(rows[i], "SubIndex", file, i + 1);
    // In the SDO files Dimension is a size code, not a byte count. It and SubIndex are cut to 8
    // bits and Index to 16, so SubIndex 257 becomes 1.
    const std::int32_t quantity = required_integer(rows[i], "Dimension", file, i + 1);
    SDO_Sub_Type object;
    object.Sub = static_cast<std::uint8_t>(static_cast<std::uint32_t>(sub) & 0xFFu);
    object.Quantity = static_cast<std::uint8_t>(static_cast<std::uint32_t>(quantity) & 0xFFu);
    object.Readonly = read_only;
    list.add(static_cast<std::uint16_t>(static_cast<std::uint32_t>(index) & 0xFFFFu), object);
  }
}

}  // namespace

void SdoObjectList::add(std::uint16_t index, const SDO_Sub_Type& sub) {
  // The map is given the position the new entry is about to take, so it must be filled before
  // entries_ grows. Adding the indexes 0x2000, 0x2001, 0x2000 uses positions 0, 1, 0.
  const auto [it, inserted] = positions_.try_emplace(index, static_cast<int>(entries_.size()));
  if (inserted) entries_.push_back({index, {}});
  entries_[static_cast<std::size_t>(it->second)].Sub_Indexs.push_back(sub);
  ++object_count_;
}

int SdoObjectList::find(std::uint16_t index) const {
  const auto it = positions_.find(index);
  return it == positions_.end() ? -1 : it->second;
}

void SdoObjectList::sort_subs() {
  // Only the inner lists are reordered; moving the entries would make positions_ wrong. The stable
  // sort leaves read objects before write objects of the same sub-index, as Load_SDO_Objects added
  // them.
  for (SDO_Index& entry : entries_) {
    std::stable_sort(entry.Sub_Indexs.begin(), entry.Sub_Indexs.end(),
                     [](const SDO_Sub_Type& a, const SDO_Sub_Type& b) { return a.Sub < b.Sub; });
  }
}

PdoTables Load_PDO_Tables(const std::optional<std::string>& receive_pdos,
                          const std::optional<std::string>& transmit_pdos) {
  PdoTables tables;
  tables.Rpdo_Table = load_pdo_table(receive_pdos, files::kReceivePdos);
  tables.Tpdo_Table = load_pdo_table(transmit_pdos, files::kTransmitPdos);
  return tables;
}

SdoObjectList Load_SDO_Objects(const std::optional<std::string>& read_objects,
                               const std::optional<std::string>& write_objects) {
  SdoObjectList list;
  load_sdo_file(list, read_objects, files::kServerSdoRead, true);
  load_sdo_file(list, write_objects, files::kServerSdoWrite, false);
  return list;
}

int Find_SDO_Index(const SdoObjectList& list, std::uint16_t index) { return list.find(index); }

void Sort_SDO_Subs(SdoObjectList& list) { list.sort_subs(); }

std::vector<SdoPairClash> find_sdo_clashes(const SdoObjectList& list) {
  std::vector<SdoPairClash> clashes;
  for (const SDO_Index& entry : list.entries()) {
    const std::vector<SDO_Sub_Type>& subs = entry.Sub_Indexs;
    // Sorted, so the objects of one sub-index are neighbours.
    for (std::size_t first = 0; first < subs.size();) {
      std::size_t end = first + 1;
      while (end < subs.size() && subs[end].Sub == subs[first].Sub) ++end;
      // A run of one is a normal object. Sub-indexes 0, 1, 1, 2 give a single clash for 1, with
      // end - first = 2.
      if (end - first > 1) {
        SdoPairClash clash{entry.Index, subs[first].Sub, 0, 0};
        for (std::size_t k = first; k < end; ++k) {
          // The conditional picks the counter itself, so the increment changes the field in clash.
          ++(subs[k].Readonly ? clash.read_objects : clash.write_objects);
        }
        clashes.push_back(clash);
      }
      first = end;
    }
  }
  return clashes;
}

namespace {

// The texts of the refusal.
constexpr int kTextClashes = 1482;
constexpr int kTextClash = 1483;
constexpr int kTextReadAndWriteObject = 1484;
constexpr int kTextReadObject = 1485;
constexpr int kTextReadObjects = 1486;
constexpr int kTextWriteObject = 1487;
constexpr int kTextWriteObjects = 1488;
constexpr int kTextMoreClashes = 1489;

std::string objects_text(const TextTable& texts, int count, int one, int many) {
  return with_values(texts[count == 1 ? one : many], {std::to_string(count)});
}

}  // namespace

std::string describe_sdo_clashes(const std::vector<SdoPairClash>& clashes, const TextTable& texts) {
  // A long list helps nobody in a message box: the first few show the problem.
  constexpr std::size_t kListed = 8;
  std::string text = texts[kTextClashes];
  for (std::size_t i = 0; i < clashes.size() && i < kListed; ++i) {
    const SdoPairClash& clash = clashes[i];
    std::string objects;
    // One read and one write object on the same pair have a text of their own; otherwise a side
    // with no objects is left out.
    if (clash.read_objects == 1 && clash.write_objects == 1) {
      objects = texts[kTextReadAndWriteObject];
    } else if (clash.write_objects == 0) {
      objects = objects_text(texts, clash.read_objects, kTextReadObject, kTextReadObjects);
    } else if (clash.read_objects == 0) {
      objects = objects_text(texts, clash.write_objects, kTextWriteObject, kTextWriteObjects);
    } else {
      objects = objects_text(texts, clash.read_objects, kTextReadObject, kTextReadObjects) + ", " +
                objects_text(texts, clash.write_objects, kTextWriteObject, kTextWriteObjects);
    }
    text += i == 0 ? " " : "; ";
    text += with_values(texts[kTextClash], {hex_digits(clash.index, 4), std::to_string(clash.sub), objects});
  }
  // With 10 clashes the first 8 are listed and this text gets 2.
  if (clashes.size() > kListed) {
    text += with_values(texts[kTextMoreClashes], {std::to_string(clashes.size() - kListed)});
  }
  text += ".";
  return text;
}

// The base is built before the member, so the text is made while clashes still holds its pairs;
// only then are they moved away.
SdoClashError::SdoClashError(std::vector<SdoPairClash> clashes)
    : EdsError(describe_sdo_clashes(clashes, TextTable())), clashes_(std::move(clashes)) {}

}  // namespace tessary::eds
