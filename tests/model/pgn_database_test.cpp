/*
 * Tests the PGN database in two ways: against the shipped XML file, for real entries, lookup,
 * search and byte coverage, and against small texts written here, for the error paths. The shipped
 * file is read once, and the tests that need it share that one object through shipped() and
 * only(). Field positions are held in bits from 0, while the texts and the coverage calls count
 * data bytes from 1, so many of the expected values turn on that conversion. The last test covers
 * the wrapper that puts off reading until the database is first asked for.
 */
#include "model/pgn_database.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "model/file_io.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace tessary::pgn {
namespace {

// The database the program ships, as scripts/generate-pgn-database wrote it.
const Database& shipped() {
  // Being static, the database is read on the first call and lives until the program ends, so the
  // Pgn references and pointers handed out by the tests' helpers stay valid. A file that cannot be
  // read becomes an error text, which the check below prints.
  static const DatabaseRead loaded = [] {
    const std::optional<std::string> bytes =
        read_file(std::filesystem::path(TESSARY_TEST_DATA_DIR) / ".." / "resources" / "PGN" / "pgns.xml");
    return bytes ? Database::read(*bytes) : DatabaseRead{std::nullopt, "no file"};
  }();
  EXPECT_TRUE(loaded.database) << loaded.error;
  return *loaded.database;
}

// Takes the first match and does not demand that it be the sole one. This relies on find() putting
// specific entries before ranges, which a test below checks.
const Pgn& only(std::uint32_t number) {
  const std::vector<const Pgn*> found = shipped().find(number);
  EXPECT_FALSE(found.empty()) << number;
  return *found.front();
}

struct FieldCase {
  const char* name;
  // Counted in bits from the start of the data; empty when a field of variable length comes
  // before, so that no fixed position exists.
  std::optional<int> offset;
  int bits;
  const char* description;
};

// Values read by hand from canboat.json of @canboat/pgns 6.0.2.
TEST(ShippedPgnDatabase, HoldsTheSourcesPgnsWithTheirFields) {
  EXPECT_EQ(shipped().source(), "@canboat/pgns");
  EXPECT_EQ(shipped().version(), "6.0.2");
  EXPECT_EQ(shipped().license(), "Apache-2.0");
  // These exact values belong to the shipped release; replacing the database file with another
  // release means updating them and the tables below.
  EXPECT_EQ(shipped().pgns().size(), 403u);

  struct Case {
    std::uint32_t number;
    const char* name;
    Transport transport;
    // Length in bytes; empty for a PGN whose length varies.
    std::optional<int> length;
    std::size_t field_count;
    // Only the leading fields are listed, so this may be shorter than field_count: for 129029 four
    // of 18 are compared.
    std::vector<FieldCase> first_fields;
  };
  const std::vector<Case> cases = {
      // A single frame.
      {129025,
       "Position, Rapid Update",
       Transport::SingleFrame,
       8,
       2,
       {{"Latitude", 0, 32, "int32, 1e-7 deg"}, {"Longitude", 32, 32, "int32, 1e-7 deg"}}},
      // Fast Packet of variable length.
      {129029,
       "GNSS Position Data",
       Transport::FastPacket,
       std::nullopt,
       18,
       {{"SID", 0, 8, "uint8"},
        {"Date", 8, 16, "date, d"},
        {"Time", 24, 32, "time, 0.0001 s"},
        {"Latitude", 56, 64, "int64, 1e-16 deg"}}},
      // ISO transport, with fields that are not whole bytes.
      {65240,
       "ISO Commanded Address",
       Transport::IsoTransport,
       9,
       11,
       {{"Unique Number", 0, 21, "binary"},
        {"Manufacturer Code", 21, 11, "lookup, Manufacturer Code"},
        {"Device Instance Lower", 32, 3, "uint3"}}},
      // Bit fields in the last byte.
      {127250,
       "Vessel Heading",
       Transport::SingleFrame,
       8,
       6,
       {{"SID", 0, 8, "uint8"},
        {"Heading", 8, 16, "uint16, 0.0001 rad"},
        {"Deviation", 24, 16, "int16, 0.0001 rad"},
        {"Variation", 40, 16, "int16, 0.0001 rad"},
        {"Reference", 56, 2, "uint2"},
        {"Reserved", 58, 6, "reserved"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const Pgn& pgn = only(c.number);
    EXPECT_EQ(pgn.name, c.name);
    EXPECT_EQ(pgn.transport, c.transport);
    EXPECT_EQ(pgn.length, c.length);
    // Stops the test on a wrong count, because the loop below indexes the fields without a further
    // check.
    ASSERT_EQ(pgn.fields.size(), c.field_count);
    for (std::size_t i = 0; i < c.first_fields.size(); ++i) {
      const Field& field = pgn.fields[i];
      EXPECT_EQ(field.name, c.first_fields[i].name);
      EXPECT_EQ(field.offset, c.first_fields[i].offset) << field.name;
      EXPECT_EQ(field.bits, c.first_fields[i].bits) << field.name;
      EXPECT_EQ(field.description(), c.first_fields[i].description) << field.name;
    }
  }
  // The two escaped bytes are the UTF-8 form of the middle dot that separates the parts.
  EXPECT_EQ(summary_line(only(129025)), "129025 Position, Rapid Update \xC2\xB7 single frame \xC2\xB7 8 bytes");
  // A length that varies is left out, or said in the words given.
  EXPECT_EQ(summary_line(only(129029)), "129029 GNSS Position Data \xC2\xB7 Fast Packet");
  SummaryWords words;
  words.variable_length = "variable length";
  EXPECT_EQ(summary_line(only(129029), words),
            "129029 GNSS Position Data \xC2\xB7 Fast Packet \xC2\xB7 variable length");
}

TEST(ShippedPgnDatabase, SpecificEntriesComeBeforeTheCatchAllRange) {
  // This number matches both an entry of its own and a range. The order matters to callers that
  // take just the front, who would otherwise show the range's general name.
  const std::vector<const Pgn*> found = shipped().find(59392);
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found.front()->name, "ISO Acknowledgement");
  EXPECT_TRUE(found.back()->is_range());
  EXPECT_TRUE(shipped().find(1).empty());
}

TEST(ShippedPgnDatabase, SearchTakesANumberPrefixOrWordsOfTheName) {
  std::vector<std::uint32_t> numbers;
  // The number is matched as decimal text from its first digit, so "12902" finds 129025 and
  // 129029; the loop below makes sure nothing else slips in.
  for (const Pgn* pgn : shipped().search("12902")) numbers.push_back(pgn->number);
  EXPECT_NE(std::find(numbers.begin(), numbers.end(), 129025u), numbers.end());
  EXPECT_NE(std::find(numbers.begin(), numbers.end(), 129029u), numbers.end());
  for (const std::uint32_t number : numbers) EXPECT_TRUE(std::to_string(number).starts_with("12902"));

  // Letter case and the blanks around the words must not affect the match.
  const std::vector<const Pgn*> wind = shipped().search("  WIND data ");
  ASSERT_FALSE(wind.empty());
  EXPECT_EQ(wind.front()->number, 130306u);
  // An empty query filters nothing out, so a list fed from the search starts complete.
  EXPECT_EQ(shipped().search("").size(), shipped().pgns().size());
  EXPECT_TRUE(shipped().search("no such words anywhere").empty());
}

TEST(PgnFieldPosition, SaysBytesOrBits) {
  // Bytes count from 1 and bits within a byte from 0. Offset 21 is 2 * 8 + 5, hence byte 3 bit 5;
  // with 11 bits the field ends at bit 31, the last of byte 4, so the end is given as a byte
  // alone.
  const std::vector<std::tuple<std::optional<int>, int, std::string>> cases = {
      {0, 32, "bytes 1-4"},
      {8, 8, "byte 2"},
      {56, 2, "byte 8 bits 0-1"},
      {15, 1, "byte 2 bit 7"},
      {21, 11, "byte 3 bit 5 to byte 4"},
      {std::nullopt, 8, "after a field of variable length"},
  };
  for (const auto& [offset, bits, text] : cases) {
    Field field;
    field.offset = offset;
    field.bits = bits;
    EXPECT_EQ(field.position_text(), text) << bits;
  }
}

// Flattens a Coverage to names and split flags, in the order given, so that a whole result can be
// compared at once.
std::vector<std::pair<std::string, bool>> uses(const Coverage& covered) {
  std::vector<std::pair<std::string, bool>> fields;
  for (const FieldUse& use : covered.fields) fields.emplace_back(use.field->name, use.split);
  return fields;
}

// Which fields a range of data bytes carries.
TEST(PgnCoverage, NamesTheFieldsARangeCarries) {
  const Pgn& heading = only(127250);  // SID, Heading 2-3, Deviation 4-5, Variation 6-7, bit fields in 8
  struct Case {
    const char* name;
    int first_byte;
    int count;
    // Split is true when the range holds only part of the field.
    std::vector<std::pair<const char*, bool>> fields;  // name, split
    bool past_end;
  };
  // Bytes 3-4 take the second byte of Heading and the first of Deviation, so both are split. Bytes
  // 7-10 take half of Variation and the whole of byte 8, then run past the 8 bytes of this PGN,
  // which sets past_end without losing the fields that were met.
  const std::vector<Case> cases = {
      {"exact field", 2, 2, {{"Heading", false}}, false},
      {"two whole fields", 4, 4, {{"Deviation", false}, {"Variation", false}}, false},
      {"split field", 3, 2, {{"Heading", true}, {"Deviation", true}}, false},
      {"bit fields of one byte", 8, 1, {{"Reference", false}, {"Reserved", false}}, false},
      {"past the end", 7, 4, {{"Variation", true}, {"Reference", false}, {"Reserved", false}}, true},
      {"wholly past the end", 9, 2, {}, true},
      {"no bytes", 1, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> picked(static_cast<std::size_t>(c.count));
    // Starting at 7 with a count of 4 this gives 7, 8, 9, 10; a count of 0 leaves the list empty.
    std::iota(picked.begin(), picked.end(), c.first_byte);
    const std::vector<std::pair<std::string, bool>> expected(c.fields.begin(), c.fields.end());
    // Picking the range's bytes one by one, backwards, covers the same.
    for (const Coverage& covered : {coverage(heading, c.first_byte, c.count),
                                    coverage(heading, std::vector<int>(picked.rbegin(), picked.rend()))}) {
      EXPECT_EQ(uses(covered), expected);
      EXPECT_EQ(covered.past_end, c.past_end);
    }
  }
  // A PGN of variable length has no end to reach past.
  EXPECT_FALSE(coverage(only(129029), 40, 20).past_end);
}

// An SDO object picks its value bytes one by one: most significant first, gaps allowed.
TEST(PgnCoverage, NamesTheFieldsOfBytesPickedOneByOne) {
  const Pgn& heading = only(127250);
  // The result follows the order of the fields, not of the picks: 6, 7, 2, 3 gives Heading before
  // Variation, and Deviation in the gap is left out. A repeated byte counts once, so 2, 2, 3 still
  // covers Heading exactly.
  const std::vector<std::tuple<const char*, std::vector<int>, std::vector<std::pair<std::string, bool>>>> cases = {
      {"a field most significant byte first", {3, 2}, {{"Heading", false}}},
      {"one byte of a field", {5}, {{"Deviation", true}}},
      {"a byte picked twice", {2, 2, 3}, {{"Heading", false}}},
      {"two fields with a gap", {6, 7, 2, 3}, {{"Heading", false}, {"Variation", false}}},
      {"nothing", {}, {}},
  };
  for (const auto& [name, picked, expected] : cases) {
    SCOPED_TRACE(name);
    const Coverage covered = coverage(heading, picked);
    EXPECT_EQ(uses(covered), expected);
    EXPECT_FALSE(covered.past_end);
  }
  EXPECT_TRUE(coverage(heading, std::vector<int>{9}).past_end);
}

TEST(PgnDatabaseRead, SaysWhyThereIsNoDatabase) {
  // Only the start of each message is compared, which lets the second case leave out the parser's
  // own detail. Entries are numbered from 1 in the messages.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "not well-formed XML (No document element found at byte 0)"},
      {"<PGNs><PGN", "not well-formed XML"},
      {"<Other/>", "the file has no PGNs element"},
      {"<PGNs/>", "the file holds no PGN"},
      {"<PGNs><PGN number=\"x\" kind=\"single\"/></PGNs>", "PGN entry 1 has no valid number or kind"},
      {"<PGNs><PGN number=\"1\" kind=\"other\"/></PGNs>", "PGN entry 1 has no valid number or kind"},
  };
  for (const auto& [bytes, error] : cases) {
    const DatabaseRead loaded = Database::read(bytes);
    EXPECT_FALSE(loaded.database) << bytes;
    EXPECT_TRUE(loaded.error.starts_with(error)) << bytes << ": " << loaded.error;
  }
}

// Read on first use; a missing or damaged file turns the hints off and is told once.
TEST(LazyPgnDatabase, ReadsOnFirstUseAndTellsAProblemOnce) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "pgns.xml";
  LazyDatabase missing(file);
  EXPECT_TRUE(missing.problem().empty());  // nothing read yet
  EXPECT_EQ(missing.get(), nullptr);
  EXPECT_EQ(missing.problem(), path_utf8(file) + ": no such file");
  EXPECT_TRUE(missing.take_notice());
  EXPECT_FALSE(missing.take_notice());
  // Asking again after the notice was taken still gives null; taking it only stops the message
  // from being repeated.
  EXPECT_EQ(missing.get(), nullptr);

  testing::write_file(file, "<PGNs><PGN");
  // Each case builds a new LazyDatabase on the same path, so no state from the previous read plays
  // a part.
  LazyDatabase damaged(file);
  EXPECT_EQ(damaged.get(), nullptr);
  EXPECT_TRUE(damaged.problem().starts_with(path_utf8(file) + ": not well-formed XML")) << damaged.problem();

  EXPECT_EQ(LazyDatabase().get(), nullptr);

  // Number, name and kind are enough for an entry; length and fields may be absent.
  testing::write_file(file, "<PGNs><PGN number=\"7\" name=\"Seven\" kind=\"single\"/></PGNs>");
  LazyDatabase good(file);
  ASSERT_NE(good.get(), nullptr);
  EXPECT_EQ(good.get()->pgns().size(), 1u);
  EXPECT_TRUE(good.problem().empty());
  EXPECT_FALSE(good.take_notice());
}

}  // namespace
}  // namespace tessary::pgn
