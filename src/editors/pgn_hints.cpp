/*
 * Turns PGN database entries into the wording of the table windows' hints. A caller gets the
 * database from database_or_notice, tests it for null and hands it by reference to the line
 * functions. The PDO and SDO lines differ only in how they work out coverage, which each passes to
 * field_line as a callable. Nothing is kept between calls here; whether the warning is still due
 * is remembered by the LazyDatabase.
 */
#include "editors/pgn_hints.h"

#include <vector>

#include "model/messages.h"

namespace tessary {

// take_notice is asked only after get returned null, so a readable database does not use up the
// notice. A failing call returns null whether or not it warned.
const pgn::Database* database_or_notice(pgn::LazyDatabase& database, const TextTable& texts, Messages& messages) {
  const pgn::Database* read = database.get();
  if (read == nullptr && database.take_notice()) {
    messages.warning(with_values(texts[kTextPgnDatabaseProblem], {database.problem()}));
  }
  return read;
}

pgn::SummaryWords summary_words(const TextTable& texts, bool with_variable_length) {
  pgn::SummaryWords words;
  words.single_frame = texts[kTextPgnSingleFrame];
  words.fast_packet = texts[kTextPgnFastPacket];
  words.iso_transport = texts[kTextPgnIsoTransport];
  words.mixed = texts[kTextPgnMixed];
  words.byte = texts[kTextPgnOneByte];
  words.bytes = texts[kTextPgnBytes];
  if (with_variable_length) words.variable_length = texts[kTextPgnVariableLength];
  return words;
}

std::string pgn_name_line(const pgn::Database& database, const TextTable& texts, std::optional<std::uint32_t> number) {
  if (!number) return {};
  const std::vector<const pgn::Pgn*> entries = database.find(*number);
  // When several entries share the number, the first one counts, as in field_line, so both lines
  // describe the same entry.
  return entries.empty() ? std::string() : pgn::summary_line(*entries.front(), summary_words(texts, false));
}

namespace {

// The fields of the PGN that bytes cover, told as a line; cover gives the
// coverage of the database's entry.
template <typename Cover>
std::string field_line(const pgn::Database& database, const TextTable& texts, std::uint32_t number, Cover cover) {
  const std::vector<const pgn::Pgn*> entries = database.find(number);
  if (entries.empty()) return with_values(texts[kTextPgnUnknown], {std::to_string(number)});
  const pgn::Pgn& pgn = *entries.front();
  const pgn::Coverage covered = cover(pgn);
  std::string line;
  // The separator goes in front of a piece and only once the line has text, so none is left at
  // either end.
  auto add = [&line](const std::string& piece) {
    if (!line.empty()) line += kHintSeparator;
    line += piece;
  };
  for (const pgn::FieldUse& use : covered.fields) {
    std::string piece = use.field->position_text() + " " + use.field->name + " (" + use.field->description() + ")";
    if (use.split) piece += " " + texts[kTextPgnFieldSplit];
    add(piece);
  }
  if (covered.past_end) add(with_values(texts[kTextPgnPastEnd], {pgn.length ? std::to_string(*pgn.length) : "?"}));
  // Tested after the past-end piece was added: a range wholly beyond the PGN's end tells that
  // instead of "no fields".
  if (line.empty()) line = texts[kTextPgnNoFields];
  return line;
}

}  // namespace

std::string pdo_field_line(const pgn::Database& database, const TextTable& texts, const PgnBytes& bytes) {
  return field_line(database, texts, bytes.pgn,
                    [&bytes](const pgn::Pgn& pgn) { return pgn::coverage(pgn, bytes.first_byte, bytes.count); });
}

std::string sdo_field_line(const pgn::Database& database, const TextTable& texts, const PickedPgnBytes& bytes) {
  return field_line(database, texts, bytes.pgn,
                    [&bytes](const pgn::Pgn& pgn) { return pgn::coverage(pgn, bytes.bytes); });
}

}  // namespace tessary
