#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "i18n/text_table.h"

namespace tessary::eds {

// Why an EDS cannot be written: a damaged configuration file or a configuration
// that no CANopen tool could load. The text is shown to the user as it stands.
class EdsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The converter describes at most this many receive and this many transmit PDOs,
// each with at most this many one-byte values.
inline constexpr std::size_t kMaxPdos = 16;
inline constexpr int kMaxPdoDimension = 8;

// One row of a PDO file.
struct PdoEntry {
  std::uint16_t cob_id = 0;    // COB-ID, its low 16 bits
  std::uint8_t dimension = 0;  // Dimension: number of one-byte values, 0 to 8

  bool operator==(const PdoEntry&) const = default;
};

// Both PDO tables; entry i is row i + 1 of its file and the sizes are the counts.
struct PdoTables {
  std::vector<PdoEntry> Rpdo_Table;  // receive PDOs, pdoJ1939.xml
  std::vector<PdoEntry> Tpdo_Table;  // transmit PDOs, TpdoJ1939.xml
};

// One server SDO object, under the index it belongs to.
struct SDO_Sub_Type {
  std::uint8_t Sub = 0;       // sub-index
  std::uint8_t Quantity = 0;  // size code: 0 = 4 bytes, 1 = 2 bytes, 2 = 1 byte
  bool Readonly = false;      // a read object (RInfoCob.xml) rather than a write object

  bool operator==(const SDO_Sub_Type&) const = default;
};

struct SDO_Index {
  std::uint16_t Index = 0;
  std::vector<SDO_Sub_Type> Sub_Indexs;  // at least one

  bool operator==(const SDO_Index&) const = default;
};

// The server SDO objects grouped by index, indexes in order of first appearance.
// Looking an index up takes constant time, so loading stays linear in the
// number of objects.
class SdoObjectList {
 public:
  // Appends the sub-object to the entry of its index, or to a new entry at the
  // end when the index is not in the list yet.
  void add(std::uint16_t index, const SDO_Sub_Type& sub);

  // Position of the entry with that index, or -1.
  int find(std::uint16_t index) const;

  // Orders the sub-objects of every entry by sub-index, keeping the order of
  // equal sub-indexes.
  void sort_subs();

  const std::vector<SDO_Index>& entries() const { return entries_; }
  std::size_t object_count() const { return object_count_; }

 private:
  std::vector<SDO_Index> entries_;
  std::unordered_map<std::uint16_t, int> positions_;
  std::size_t object_count_ = 0;
};

// Reads both PDO tables from the bytes of pdoJ1939.xml (receive PDOs) and
// TpdoJ1939.xml (transmit PDOs); nothing for a missing file gives an empty
// table. Throws EdsError naming the file when it is not well-formed XML or has
// no top-level element PDOJ1939, naming the file, row and attribute when a
// COB-ID or Dimension is missing or not a number, when a Dimension is outside 0
// to 8, and when a file holds more than 16 rows.
PdoTables Load_PDO_Tables(const std::optional<std::string>& receive_pdos,
                          const std::optional<std::string>& transmit_pdos);

// Reads the server SDO objects of RInfoCob.xml (read objects), then TInfoCob.xml
// (write objects); the root of each is its first top-level element. Nothing for
// a missing file gives no objects. Throws EdsError naming the file when it is
// not well-formed XML, and naming the file, row and attribute when an Index,
// SubIndex or Dimension is missing or not a number.
SdoObjectList Load_SDO_Objects(const std::optional<std::string>& read_objects,
                               const std::optional<std::string>& write_objects);

int Find_SDO_Index(const SdoObjectList& list, std::uint16_t index);
void Sort_SDO_Subs(SdoObjectList& list);

// An index and sub-index defined by more than one object.
struct SdoPairClash {
  std::uint16_t index = 0;
  std::uint8_t sub = 0;
  int read_objects = 0;   // how many read objects define it
  int write_objects = 0;  // how many write objects define it

  bool operator==(const SdoPairClash&) const = default;
};

// The pairs defined more than once, in the list's order; the sub-objects must be
// sorted. Each such pair would give two EDS sections of the same name.
std::vector<SdoPairClash> find_sdo_clashes(const SdoObjectList& list);

// The refusal naming those pairs, in the language of texts.
std::string describe_sdo_clashes(const std::vector<SdoPairClash>& clashes, const TextTable& texts);

// The EDS refused for objects defined more than once; what() is the English
// refusal, clashes lets a window say it in its language.
class SdoClashError : public EdsError {
 public:
  explicit SdoClashError(std::vector<SdoPairClash> clashes);
  const std::vector<SdoPairClash>& clashes() const { return clashes_; }

 private:
  std::vector<SdoPairClash> clashes_;
};

}  // namespace tessary::eds
