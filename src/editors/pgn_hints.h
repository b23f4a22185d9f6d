#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "i18n/text_table.h"
#include "model/pgn_database.h"

namespace tessary {

class Messages;

// Between the pieces of a hint line: " · ".
inline constexpr const char* kHintSeparator = " \xC2\xB7 ";

// The texts of the PGN hints of the table windows.
inline constexpr int kTextPgnPickerButton = 1340;
inline constexpr int kTextPgnPickerButtonHint = 1341;
inline constexpr int kTextPgnPickerCaption = 1342;
inline constexpr int kTextPgnPickerFilter = 1343;
inline constexpr int kTextPgnDatabaseProblem = 1344;  // %1: why the database cannot be read
inline constexpr int kTextPgnFieldSplit = 1345;
inline constexpr int kTextPgnPastEnd = 1346;  // %1: the PGN's length in bytes
inline constexpr int kTextPgnUnknown = 1347;  // %1: the PGN number
inline constexpr int kTextPgnNoFields = 1348;
// The words of a PGN's summary line: the four transports, the length (%1: bytes)
// and a length that varies.
inline constexpr int kTextPgnSingleFrame = 1349;
inline constexpr int kTextPgnFastPacket = 1350;
inline constexpr int kTextPgnIsoTransport = 1351;
inline constexpr int kTextPgnMixed = 1352;
inline constexpr int kTextPgnOneByte = 1353;
inline constexpr int kTextPgnBytes = 1354;
inline constexpr int kTextPgnVariableLength = 1355;

// The database, or nothing when it cannot be read; the first window to find it
// missing or damaged tells the user why, once, as a warning.
const pgn::Database* database_or_notice(pgn::LazyDatabase& database, const TextTable& texts, Messages& messages);

// The words of a summary line in the current language, "variable length" said
// only when with_variable_length.
pgn::SummaryWords summary_words(const TextTable& texts, bool with_variable_length);

// The bytes of a PGN's data a PDO row covers, counted from 1.
struct PgnBytes {
  std::uint32_t pgn = 0;
  int first_byte = 1;
  int count = 0;
};

// The line naming a frame row's PGN ("129025 Position, Rapid Update · single
// frame · 8 bytes"); empty when the number is none or unknown to the database.
std::string pgn_name_line(const pgn::Database& database, const TextTable& texts, std::optional<std::uint32_t> number);

// The fields a PDO's bytes carry: "bytes 1-4 Latitude (int32, 1e-7 deg) ·
// bytes 5-8 Longitude (int32, 1e-7 deg)", a field the range holds only part of
// marked, and a range reaching past the PGN's length told at the end.
std::string pdo_field_line(const pgn::Database& database, const TextTable& texts, const PgnBytes& bytes);

// The bytes of a PGN's data a server SDO object takes its value bytes from,
// counted from 1, most significant value byte first.
struct PickedPgnBytes {
  std::uint32_t pgn = 0;
  std::vector<int> bytes;
};

// The same line for an SDO object's value bytes, a field of which it picks only
// some bytes marked.
std::string sdo_field_line(const pgn::Database& database, const TextTable& texts, const PickedPgnBytes& bytes);

}  // namespace tessary
