/*
 * Checks the path from raw message bytes to plotted values in three steps. FieldDecoder takes one
 * bit field out of a byte buffer and gives a number, or nothing for "no data". ValueSeries
 * collects such numbers and gaps in a bounded list of time buckets. ValueRecorder works out from a
 * ConverterSetup and the PGN database which fields each PDO or SDO object carries, and feeds their
 * series as frame data arrives. The recorder tests share one setup() whose objects are then
 * addressed by index, so adding an object there shifts the expected positions.
 */
#include "preview/value_plots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tessary::preview {
namespace {

struct DecodeCase {
  const char* what;
  pgn::Field field;
  std::vector<std::uint8_t> data;
  std::optional<double> expected;  // nothing: "no data", a gap
};

pgn::Field field(int offset, int bits, const char* type = "number", bool is_signed = false,
                 const char* resolution = "") {
  pgn::Field f;
  f.name = "f";
  f.offset = offset;
  f.bits = bits;
  f.type = type;
  f.is_signed = is_signed;
  f.resolution = resolution;
  return f;
}

TEST(FieldDecoder, ReadsLittleEndianBitFields) {
  // The expected numbers come from reading the bytes as little-endian, shifting down and masking:
  // 4 bits at offset 6 of C0 01 are 0x01C0 >> 6 = 7. "No data" is all ones for an unsigned field,
  // the largest positive value for a signed one (0x7FFF in 16 bits) and the all-ones NaN for a
  // float. A single bit has no such value, as 1 would otherwise be lost.
  const std::vector<DecodeCase> cases = {
      {"uint8", field(0, 8), {0x2A}, 42},
      {"uint16 little-endian", field(0, 16), {0x34, 0x12}, 0x1234},
      {"at a byte offset", field(16, 16), {0xFF, 0xFF, 0x02, 0x01}, 0x0102},
      {"int16 negative", field(0, 16, "number", true), {0xFE, 0xFF}, -2},
      {"int16 all ones is -1, not no data", field(0, 16, "number", true), {0xFF, 0xFF}, -1},
      {"int32 with resolution", field(0, 32, "number", true, "1e-7"), {0xC0, 0x58, 0x2C, 0x1F}, 52.3},
      {"int32 negative with resolution", field(0, 32, "number", true, "1e-7"), {0x2E, 0xFD, 0x69, 0xB6}, -123.456789},
      {"resolution 0.01", field(8, 16, "number", false, "0.01"), {0x00, 0xE8, 0x03}, 10.0},
      {"bits inside a byte", field(10, 3, "lookup"), {0x00, 0x0C}, 3},
      {"bits across two bytes", field(6, 4), {0xC0, 0x01}, 7},
      {"signed bit field", field(4, 4, "number", true), {0xE0}, -2},
      {"64 bits", field(0, 64), {1, 0, 0, 0, 0, 0, 0, 0x10}, 1152921504606846977.0},
      {"64 bits signed, shifted",
       field(4, 64, "number", true),
       {0xE0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
       -2},
      {"float", field(0, 32, "float"), {0x00, 0x00, 0xC0, 0x3F}, 1.5},
      {"unsigned no data", field(0, 16), {0xFF, 0xFF}, std::nullopt},
      {"signed no data", field(0, 16, "number", true), {0xFF, 0x7F}, std::nullopt},
      {"bit field no data", field(10, 3, "lookup"), {0x00, 0x1C}, std::nullopt},
      {"one bit has no no-data value", field(3, 1, "lookup"), {0x08}, 1},
      {"float no data", field(0, 32, "float"), {0xFF, 0xFF, 0xFF, 0xFF}, std::nullopt},
      {"buffer too short", field(8, 16), {0x00, 0x01}, std::nullopt},
  };
  for (const DecodeCase& c : cases) {
    const std::optional<FieldDecoder> decoder = FieldDecoder::of(c.field, *c.field.offset);
    ASSERT_TRUE(decoder) << c.what;
    const std::optional<double> value = decoder->value(c.data.data(), c.data.size());
    // Stops the test on a mismatch, so that *c.expected below is read only when it holds a number.
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.what;
    if (value) {
      EXPECT_NEAR(*value, *c.expected, std::abs(*c.expected) * 1e-12) << c.what;
    }
  }
}

// Both type and size decide: 64 bits pass as a number above but not as binary or float, and 72
// bits are too many even for a number. A lookup is plotted by its raw number.
TEST(FieldDecoder, PlotsOnlyNumbers) {
  EXPECT_FALSE(FieldDecoder::of(field(0, 64, "binary"), 0));
  EXPECT_FALSE(FieldDecoder::of(field(0, 80, "string_fix"), 0));
  EXPECT_FALSE(FieldDecoder::of(field(0, 6, "reserved"), 0));
  EXPECT_FALSE(FieldDecoder::of(field(0, 72, "number"), 0));
  EXPECT_FALSE(FieldDecoder::of(field(0, 64, "float"), 0));
  EXPECT_TRUE(FieldDecoder::of(field(0, 16, "duration"), 0));
  EXPECT_TRUE(FieldDecoder::of(field(0, 2, "lookup"), 0));
}

// ---- The series: bounded and true to its values ----

TEST(ValueSeries, StaysWithinItsBucketsAndKeepsTheTrueMinAndMax) {
  ValueSeries series;
  // Taken before the first add, so the later comparison shows whether the bucket list had to grow
  // at any time.
  const std::size_t capacity = series.buckets().capacity();
  constexpr int kPoints = 1'000'000;
  double true_min = 0;
  double true_max = 0;
  double last = 0;
  std::size_t most_buckets = 0;
  for (int i = 0; i < kPoints; ++i) {
    // A slow wave with one spike down and one up, 2 ms apart.
    double value = std::sin(i / 5000.0) * 100;
    if (i == 123'457) value = -1000.5;
    // The point before the last, so the final value differs from the maximum and the check of the
    // last bucket's last cannot pass by mixing them up.
    if (i == 999'998) value = 2000.25;
    series.add(Microseconds{1'700'000'000'000'000} + Microseconds{i} * 2000, value);
    true_min = i == 0 ? value : std::min(true_min, value);
    true_max = i == 0 ? value : std::max(true_max, value);
    last = value;
    // Looked at after each add, because a list that briefly passed the limit and was then merged
    // would look right at the end.
    most_buckets = std::max(most_buckets, series.buckets().size());
  }
  EXPECT_LE(most_buckets, ValueSeries::kMaxBuckets);
  EXPECT_EQ(series.buckets().capacity(), capacity);  // never grew
  EXPECT_EQ(series.values(), std::uint64_t{kPoints});
  // Exact comparison is right here: the extremes must be the very values added, not averages left
  // by merging.
  EXPECT_EQ(series.min(), true_min);
  EXPECT_EQ(series.max(), true_max);
  double bucket_min = series.buckets().front().min;
  double bucket_max = series.buckets().front().max;
  std::uint64_t bucket_values = 0;
  for (const ValueBucket& bucket : series.buckets()) {
    bucket_min = std::min(bucket_min, bucket.min);
    bucket_max = std::max(bucket_max, bucket.max);
    bucket_values += bucket.values;
  }
  EXPECT_EQ(bucket_min, true_min);
  EXPECT_EQ(bucket_max, true_max);
  EXPECT_EQ(bucket_values, std::uint64_t{kPoints});
  EXPECT_EQ(series.buckets().back().last, last);
  // The buckets still cover the whole time, from the first write on.
  EXPECT_EQ(series.anchor(), Microseconds{1'700'000'000'000'000});
  // The last value lies 1,999,998,000 microseconds after the anchor, so buckets times span must
  // reach at least that far.
  EXPECT_GE(static_cast<Microseconds>(series.buckets().size()) * series.bucket_span(),
            Microseconds{kPoints - 1} * 2000);
}

TEST(ValueSeries, GapsBreakTheValuesWithoutCountingAsValues) {
  ValueSeries series;
  series.add(0, 5);
  series.add_gap(10);
  series.add(100, 7);
  series.add_gap(100);
  // A new series has buckets of 1 microsecond, so time 100 is index 100 and the untouched times
  // between are present but unwritten.
  ASSERT_EQ(series.buckets().size(), 101u);
  EXPECT_EQ(series.values(), 2u);
  EXPECT_EQ(series.gaps(), 2u);
  EXPECT_TRUE(series.buckets()[10].ends_in_gap);
  EXPECT_EQ(series.buckets()[10].values, 0u);
  EXPECT_FALSE(series.buckets()[50].written);
  // The value and the gap at time 100 share this bucket: the value stays counted while the gap,
  // coming later, sets how it ends.
  const ValueBucket& end = series.buckets()[100];
  EXPECT_TRUE(end.ends_in_gap);
  EXPECT_EQ(end.values, 1u);
  EXPECT_EQ(end.last, 7);
  // Merging keeps the later bucket's state.
  ValueBucket merged = series.buckets()[10];
  // The argument is taken as the later of the two, whatever its place in the series, so bucket 0
  // ends the merged one.
  merged.merge(series.buckets()[0]);
  EXPECT_FALSE(merged.ends_in_gap);
  EXPECT_EQ(merged.last, 5);
}

// ---- The recorder: which fields each object carries, fed from where ----

// A PGN with fields at known places, and an addressed one.
constexpr const char* kDatabase = R"(<PGNs source="test" version="1" license="none">
  <PGN number="130306" name="Wind Data" kind="single" length="8">
    <Field name="SID" offset="0" bits="8" type="number"/>
    <Field name="Wind Speed" offset="8" bits="16" type="number" resolution="0.01" unit="m/s"/>
    <Field name="Wind Angle" offset="24" bits="16" type="number" resolution="0.0001" unit="rad"/>
    <Field name="Reference" offset="40" bits="3" type="lookup"/>
    <Field name="Reserved" offset="43" bits="21" type="reserved"/>
  </PGN>
  <PGN number="126720" name="Proprietary addressed" kind="fast" length="12">
    <Field name="Code" offset="0" bits="16" type="number"/>
    <Field name="Temperature" offset="64" bits="16" type="number" resolution="0.01" unit="K"/>
    <Field name="Depth" offset="80" bits="16" type="number" signed="Y" resolution="0.1" unit="m"/>
  </PGN>
</PGNs>)";

const pgn::Database& database() {
  static const pgn::DatabaseRead read = pgn::Database::read(kDatabase);
  EXPECT_TRUE(read.database) << read.error;
  return *read.database;
}

// Receive row 0: a single frame of 130306; row 1: the addressed Fast Packet
// PGN 126720 to address 0x23, kept from its 9th byte. Transmit frame 0: 130306.
ConverterSetup setup() {
  ConverterSetup s;
  ReceiveRow single;
  single.file_row = 1;
  single.pgn_key = 130306;
  s.receive_rows.push_back(single);
  ReceiveRow multi;
  multi.file_row = 2;
  // The low byte 0x23 is the destination address; without it 0x1EF00 is 126720, the number in the
  // database.
  multi.pgn_key = 0x1EF23;
  multi.multi_frame = multi.fast_packet = true;
  multi.first_byte = 8;
  multi.byte_count = 4;
  s.receive_rows.push_back(multi);
  TransmitFrame frame;
  frame.file_row = 1;
  frame.pgn_key = 130306;
  s.transmit_frames.push_back(frame);
  // TPDO 0: kept bytes 2-5 of row 0 (Wind Speed whole, Wind Angle whole, SID not).
  s.transmit_pdos.push_back({1, 0x181, 4, 0, 1});
  // TPDO 1: kept bytes 2-4 of row 1, the PGN's bytes 10-12 (Temperature split, Depth whole).
  s.transmit_pdos.push_back({2, 0x182, 8, 1, 1});
  // RPDO: frame bytes 5-8 (Wind Angle split at its first byte; Reference and Reserved whole).
  s.receive_pdos.push_back({1, 0x201, 4, 0, 4});
  // SDO read of row 1: B1 kept byte 2, B2 kept byte 1: the PGN's bytes 10 and 9, Temperature whole.
  SdoObject read;
  read.file_row = 1;
  read.index = 0x2000;
  read.sub_index = 1;
  read.size = 2;
  read.frame = 1;
  read.bytes = {2, 1, 0, 0};
  s.sdo_read.push_back(read);
  // SDO write of frame 0: bytes 2 and 3, Wind Speed whole.
  SdoObject write = read;
  write.index = 0x2100;
  // For a write object this is an index in transmit_frames, while for a read object it is one in
  // receive_rows.
  write.frame = 0;
  write.bytes = {3, 2, 0, 0};
  s.sdo_write.push_back(write);
  return s;
}

struct CarriedCase {
  MappedKind kind;
  std::vector<int> pgn_bytes;
  std::vector<std::string> fields;  // names; "~" before a split one, "=" before a plotted one
};

std::vector<std::string> described(const MappedObject& object) {
  std::vector<std::string> names;
  for (const CarriedField& carried : object.fields) {
    // A split field is marked "~" first; a whole field with neither mark, such as Reserved, is
    // carried but not plotted.
    names.push_back((carried.split ? "~" : carried.series ? "=" : "") + carried.field->name);
  }
  return names;
}

TEST(ValueRecorder, FindsTheFieldsEachObjectCarriesWhole) {
  const ValueRecorder recorder(setup(), &database());
  // The recorder lists transmit PDOs, receive PDOs, SDO reads and SDO writes in that order, and
  // the byte lists follow the object's own byte order. Temperature is bits 64-79, the PGN's bytes
  // 9-10, so an object with bytes 10-12 has only half of it.
  const std::vector<CarriedCase> expected = {
      {MappedKind::TransmitPdo, {2, 3, 4, 5}, {"=Wind Speed", "=Wind Angle"}},
      {MappedKind::TransmitPdo, {10, 11, 12}, {"~Temperature", "=Depth"}},
      {MappedKind::ReceivePdo, {5, 6, 7, 8}, {"~Wind Angle", "=Reference", "Reserved"}},
      {MappedKind::SdoRead, {10, 9}, {"=Temperature"}},
      {MappedKind::SdoWrite, {3, 2}, {"=Wind Speed"}},
  };
  ASSERT_EQ(recorder.objects().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const MappedObject& object = recorder.objects()[i];
    EXPECT_EQ(object.kind, expected[i].kind) << i;
    EXPECT_EQ(object.pgn_bytes, expected[i].pgn_bytes) << i;
    EXPECT_EQ(described(object), expected[i].fields) << i;
    ASSERT_NE(object.entry, nullptr) << i;
  }
  EXPECT_EQ(recorder.objects()[1].pgn, 126720u);  // the addressed PGN without its destination
  // One for each "=" above: no two of those objects plot the same field of the same frame.
  EXPECT_EQ(recorder.series().size(), 6u);
}

// The plotted series of an object's field, by name.
const ValueSeries& series_of(const ValueRecorder& recorder, std::size_t object, const std::string& name) {
  for (const CarriedField& carried : recorder.objects()[object].fields) {
    if (carried.field->name == name && carried.series) return recorder.series()[*carried.series];
  }
  ADD_FAILURE() << "no series " << name;
  // Returned by reference after a failed lookup, so it has to outlive the call; the test goes on
  // with an empty series.
  static const ValueSeries none;
  return none;
}

TEST(ValueRecorder, DecodesEachWriteAtTheFieldsPlaceInTheData) {
  ValueRecorder recorder(setup(), &database());
  // Row 0 keeps the whole PGN: Wind Speed 12.34 m/s, Wind Angle no data.
  const std::vector<std::uint8_t> wind = {7, 0xD2, 0x04, 0xFF, 0xFF, 0x02, 0, 0};
  recorder.receive_data(1'000'000, 0, wind.data(), wind.size());
  // Row 1 keeps the PGN's bytes 9-12: Temperature 300.00 K, Depth -2.5 m.
  const std::vector<std::uint8_t> deep = {0x30, 0x75, 0xE7, 0xFF};
  // The data starts at the PGN's byte 9, so Temperature, at bit 64 of the PGN, is read at bit 0:
  // 0x7530 = 30000 gives 300.00 K. Depth is 0xFFE7 = -25, or -2.5 m.
  recorder.receive_data(2'000'000, 1, deep.data(), deep.size());
  // Transmit frame 0: Reference 5, Wind Speed 1.00 m/s.
  const std::vector<std::uint8_t> sent = {0, 0x64, 0x00, 0, 0, 0x05, 0, 0};
  recorder.transmit_data(3'000'000, 0, sent.data(), sent.size());

  EXPECT_DOUBLE_EQ(series_of(recorder, 0, "Wind Speed").max(), 12.34);
  EXPECT_EQ(series_of(recorder, 0, "Wind Angle").values(), 0u);
  EXPECT_EQ(series_of(recorder, 0, "Wind Angle").gaps(), 1u);
  EXPECT_DOUBLE_EQ(series_of(recorder, 1, "Depth").min(), -2.5);
  EXPECT_DOUBLE_EQ(series_of(recorder, 2, "Reference").max(), 5);
  EXPECT_DOUBLE_EQ(series_of(recorder, 3, "Temperature").max(), 300);
  // Both this and object 0 carry Wind Speed, but index 0 means a different frame in transmit_data
  // than in receive_data, so 1.00 does not mix with 12.34.
  EXPECT_DOUBLE_EQ(series_of(recorder, 4, "Wind Speed").max(), 1);
  EXPECT_TRUE(recorder.time_seen());
  EXPECT_EQ(recorder.first_time(), 1'000'000);
  EXPECT_EQ(recorder.last_time(), 3'000'000);
  recorder.replay_time(9'000'000);
  EXPECT_EQ(recorder.last_time(), 9'000'000);
}

TEST(ValueRecorder, WithoutDatabaseKnowsOnlyTheBytes) {
  ValueRecorder recorder(setup(), nullptr);
  EXPECT_FALSE(recorder.has_database());
  ASSERT_EQ(recorder.objects().size(), 5u);
  EXPECT_EQ(recorder.objects()[0].pgn_bytes, (std::vector<int>{2, 3, 4, 5}));
  for (const MappedObject& object : recorder.objects()) {
    EXPECT_EQ(object.entry, nullptr);
    EXPECT_TRUE(object.fields.empty());
  }
  EXPECT_TRUE(recorder.series().empty());
  const std::vector<std::uint8_t> data(8, 1);
  recorder.receive_data(0, 0, data.data(), data.size());  // nothing to feed, nothing breaks
}

TEST(ValueRecorder, ObjectsCarryingTheSameFieldOfAFrameShareItsSeries) {
  ConverterSetup s = setup();
  SdoObject speed = s.sdo_read.front();
  speed.frame = 0;
  speed.bytes = {3, 2, 0, 0};  // Wind Speed of row 0, which TPDO 0 carries too
  s.sdo_read.push_back(speed);
  const ValueRecorder recorder(s, &database());
  ASSERT_EQ(recorder.objects().size(), 6u);
  const MappedObject& pdo = recorder.objects()[0];
  // The added read object follows the three PDOs and the first read, at index 4, which moves the
  // write object to 5.
  const MappedObject& sdo = recorder.objects()[4];
  ASSERT_EQ(described(sdo), (std::vector<std::string>{"=Wind Speed"}));
  EXPECT_EQ(sdo.fields[0].series, pdo.fields[0].series);
  // The SDO write object's Wind Speed is the transmit frame's: a series of its own.
  EXPECT_NE(recorder.objects()[5].fields[0].series, pdo.fields[0].series);
  EXPECT_EQ(recorder.series().size(), 6u);
}

TEST(ValueRecorder, BytesPastTheDataAreNotCarried) {
  ConverterSetup s = setup();
  // Bytes 7-8 hold only the end of Reserved, which begins in byte 6, so it counts as split.
  s.transmit_pdos = {{1, 0x181, 8, 0, 6}};                   // kept bytes 7-8 only: the rest lies past the 8 bytes
  // Adding to this start in 32 bits would wrap to 0 and seem to reach the row's first bytes; the
  // object must stay empty instead.
  s.transmit_pdos.push_back({2, 0x182, 8, 0, 0xFFFFFFFFu});  // Start 0: no byte
  ValueRecorder recorder(s, &database());
  EXPECT_EQ(recorder.objects()[0].pgn_bytes, (std::vector<int>{7, 8}));
  EXPECT_EQ(described(recorder.objects()[0]), (std::vector<std::string>{"~Reserved"}));
  EXPECT_TRUE(recorder.objects()[1].pgn_bytes.empty());
  EXPECT_TRUE(recorder.objects()[1].fields.empty());
}

}  // namespace
}  // namespace tessary::preview
