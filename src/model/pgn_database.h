#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::pgn {

// How a PGN travels on the bus.
enum class Transport {
  SingleFrame,   // up to 8 bytes in one CAN frame
  FastPacket,    // up to 223 bytes in a numbered series of frames
  IsoTransport,  // ISO 11783 transport protocol (BAM or RTS/CTS)
  Mixed,         // a range of PGNs that may be either single frame or Fast Packet
};

// One field of a PGN's data, as the database describes it.
struct Field {
  std::string name;
  // Bits from the first data bit; nothing when the field follows one of
  // variable length, so that its place is not fixed.
  std::optional<int> offset;
  int bits = 0;
  std::string type;        // the database's field type in lower case: "number", "lookup", "string_fix", ...
  std::string resolution;  // the scale of one unit as the database writes it; empty: 1
  std::string unit;        // "deg", "m/s", ...; empty: none
  bool is_signed = false;

  // The bytes the field lies in, counted from 1; nothing when its place is not fixed.
  std::optional<int> first_byte() const;
  std::optional<int> last_byte() const;
  // "int32", "uint16", "uint2" for numbers and bit fields, else the type.
  std::string type_text() const;
  // "int32, 1e-7 deg": the type with the resolution and unit where they say something.
  std::string description() const;
  // Where it lies: "bytes 1-4", "byte 3", "byte 8 bits 0-1", "byte 2 bit 7";
  // "after a field of variable length" when its place is not fixed.
  std::string position_text() const;
};

struct Pgn {
  std::uint32_t number = 0;
  std::string name;
  Transport transport = Transport::SingleFrame;
  std::optional<int> length;  // bytes; nothing when the length varies
  std::vector<Field> fields;

  // A catch-all entry for a range of PGNs ("0x1F000-0x1FEFF: ..."), named by
  // the database after a more specific entry of the same number.
  bool is_range() const;
};

// The words a summary line is made of: English for tessary-cli, the text
// table's for the windows. "%1" in byte and bytes stands for the length.
struct SummaryWords {
  std::string single_frame = "single frame";
  std::string fast_packet = "Fast Packet";
  std::string iso_transport = "ISO transport";
  std::string mixed = "single frame or Fast Packet";
  std::string byte = "%1 byte";
  std::string bytes = "%1 bytes";
  std::string variable_length;  // what stands for a length that varies; empty: nothing
};

std::string transport_text(Transport transport, const SummaryWords& words = {});
// "129025 Position, Rapid Update · single frame · 8 bytes".
std::string summary_line(const Pgn& pgn, const SummaryWords& words = {});

struct DatabaseRead;

// The PGN database shipped with the program (PGN/pgns.xml), read from its
// bytes. Entries keep the file's order.
class Database {
 public:
  static DatabaseRead read(std::string_view bytes);

  const std::vector<Pgn>& pgns() const { return pgns_; }
  const std::string& source() const { return source_; }    // "@canboat/pgns"
  const std::string& version() const { return version_; }  // "6.0.2"
  const std::string& license() const { return license_; }  // "Apache-2.0"

  // The entries of a PGN number, the specific ones before the catch-all
  // ranges; empty when the database does not know the number.
  std::vector<const Pgn*> find(std::uint32_t number) const;
  // The entries a picker shows for what the user typed: every entry whose
  // number starts with the digits typed, or whose name holds every word typed
  // (in any letter case); all of them for an empty query.
  std::vector<const Pgn*> search(std::string_view query) const;

 private:
  std::vector<Pgn> pgns_;
  std::vector<std::string> lower_names_;  // for search
  std::string source_;
  std::string version_;
  std::string license_;
};

// What reading the database gave: the database, or why there is none.
struct DatabaseRead {
  std::optional<Database> database;
  std::string error;
};

// The database the windows use, read from its file on first use (a window
// that never asks never pays for it). A file that is missing or cannot be read
// leaves the PGN names and field hints off: get() gives nothing and problem()
// says why; take_notice() is true once, so that the user is told one time.
class LazyDatabase {
 public:
  explicit LazyDatabase(std::filesystem::path file = {}) : file_(std::move(file)) {}

  const Database* get();
  // Why there is no database: empty before the first get() and when it was read.
  const std::string& problem() const { return problem_; }
  bool take_notice();

 private:
  std::filesystem::path file_;
  bool tried_ = false;
  bool noticed_ = false;
  std::optional<Database> database_;
  std::string problem_;
};

// The fields a range of a PGN's data bytes carries: the bytes first_byte ..
// first_byte + count - 1, counted from 1.
struct FieldUse {
  const Field* field = nullptr;
  bool split = false;  // the range holds only part of the field
};
struct Coverage {
  std::vector<FieldUse> fields;  // in the order of the data
  bool past_end = false;         // the range reaches past the PGN's length
};
Coverage coverage(const Pgn& pgn, int first_byte, int count);
// The same for bytes picked one by one, in any order and repeats allowed, as an
// SDO object picks its value bytes: a field is split when some of its bytes are
// not picked.
Coverage coverage(const Pgn& pgn, std::vector<int> bytes);

}  // namespace tessary::pgn
