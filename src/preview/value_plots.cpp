/*
 * Turns the bytes the converter writes for PDOs and SDO objects into bounded time series of field
 * values for plotting. The ValueRecorder constructor resolves each mapped object to PGN bytes and
 * database fields, gives every plottable field carried whole a FieldDecoder and a ValueSeries, and
 * flattens these pairs into one table for receive rows and one for transmit frames. During the
 * replay, receive_data and transmit_data look up the feeds of their row, decode each field and add
 * a value or a gap to its series. A series starts at one microsecond per bucket and halves its
 * resolution whenever it outgrows its limit.
 */
#include "preview/value_plots.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "preview/j1939.h"

namespace tessary::preview {
namespace {

// The longest NMEA 2000 message (ISO transport): no PGN has a byte past it.
constexpr std::uint64_t kLongestMessage = 1785;

// Field types whose value is a number worth plotting; text, binary data,
// reserved and spare bits, names and keys of variable fields are not.
bool plotted_type(std::string_view type) {
  static constexpr std::array<std::string_view, 11> kTypes = {
      "number", "lookup", "indirect_lookup", "bitlookup", "duration", "time", "date",
      "pgn",    "mmsi",   "field_index",     "float"};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

// The database's resolution ("1e-7", "0.01"); empty or unreadable: 1.
double resolution_of(const std::string& text) {
  // from_chars leaves value alone when it can't parse, and must reach the end of the text: "0.01x"
  // counts as unreadable. A zero resolution is refused as well, as it would turn every value into
  // 0.
  double value = 1.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value == 0.0) return 1.0;
  return value;
}

}  // namespace

// ---- FieldDecoder ----

std::optional<FieldDecoder> FieldDecoder::of(const pgn::Field& field, int bit_offset) {
  // The raw bits are gathered in one 64-bit integer, hence the limit of 64.
  if (!plotted_type(field.type) || bit_offset < 0 || field.bits < 1 || field.bits > 64) return std::nullopt;
  const bool is_float = field.type == "float";
  // The database's floats are IEEE 754 single precision.
  if (is_float && field.bits != 32) return std::nullopt;
  FieldDecoder decoder;
  decoder.bit_offset_ = bit_offset;
  decoder.bits_ = field.bits;
  // Rounded up to whole bytes counted from the start of the buffer, not of the field: offset 12
  // with 10 bits gives (12 + 10 + 7) / 8 = 3, so bytes 0 to 2 must be there although only 1 and 2
  // are read.
  decoder.bytes_needed_ = static_cast<std::size_t>((bit_offset + field.bits + 7) / 8);
  decoder.kind_ = is_float ? Kind::Float : field.is_signed ? Kind::Signed : Kind::Unsigned;
  decoder.scale_ = resolution_of(field.resolution);
  return decoder;
}

// Gathers the bytes the field touches into raw, masks off its neighbours' bits, then reads the
// result by kind. An empty result is recorded as a gap by Feeds::record.
std::optional<double> FieldDecoder::value(const std::uint8_t* data, std::size_t length) const {
  if (length < bytes_needed_) return std::nullopt;
  // Little-endian: the field's first bit is bit (offset % 8) of its first byte.
  const int shift = bit_offset_ % 8;
  std::uint64_t raw = 0;
  // With offset 12 and 10 bits, shift is 4: byte 1 lands at position -4 and gives its upper four
  // bits, byte 2 lands at 4 and gives bits 4 to 11, of which the mask below keeps those up to 9. A
  // 64-bit field that starts inside a byte touches nine bytes; the ninth lands at 64 - shift and
  // only its low bits stay.
  for (std::size_t byte = static_cast<std::size_t>(bit_offset_ / 8), at = 0; byte < bytes_needed_; ++byte, at += 8) {
    const int position = static_cast<int>(at) - shift;
    if (position < 0) {
      raw |= std::uint64_t{data[byte]} >> -position;
    } else if (position < 64) {
      raw |= std::uint64_t{data[byte]} << position;
    }
  }
  // Shifting a 64-bit integer by 64 is undefined, so the full width has its own case.
  const std::uint64_t all_ones = bits_ == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits_) - 1;
  raw &= all_ones;
  switch (kind_) {
    case Kind::Float: {
      if (raw == all_ones) return std::nullopt;
      const auto number = std::bit_cast<float>(static_cast<std::uint32_t>(raw));
      // NaN and infinity become gaps too; a NaN would upset the min and max of the series.
      if (!std::isfinite(number)) return std::nullopt;
      return static_cast<double>(number) * scale_;
    }
    case Kind::Signed: {
      // For 16 bits this is 0xFFFF >> 1 = 0x7FFF. A one-bit field is exempt, here and in the
      // unsigned case, because both of its states are real values.
      if (bits_ > 1 && raw == all_ones >> 1) return std::nullopt;
      // Flipping the sign bit and subtracting it extends the sign: 0xFE in 8 bits becomes 0x7E,
      // and 0x7E - 0x80 = -2. The subtraction wraps in unsigned arithmetic, and the cast makes it
      // negative.
      const std::uint64_t sign = std::uint64_t{1} << (bits_ - 1);
      // Two's complement of bits_ bits, widened.
      const auto number = static_cast<std::int64_t>((raw ^ sign) - sign);
      return static_cast<double>(number) * scale_;
    }
    case Kind::Unsigned:
      if (bits_ > 1 && raw == all_ones) return std::nullopt;
      return static_cast<double>(raw) * scale_;
  }
  return std::nullopt;
}

// ---- ValueSeries ----

void ValueBucket::merge(const ValueBucket& later) {
  // The min and max of a bucket without values are placeholder zeros, so neither side's may enter
  // the comparison while its count is 0.
  if (later.values > 0) {
    min = values > 0 ? std::min(min, later.min) : later.min;
    max = values > 0 ? std::max(max, later.max) : later.max;
    values += later.values;
  }
  // A later bucket that nothing was written to says nothing about how the stretch ended, so last
  // and ends_in_gap stay. One that holds gaps only keeps the earlier last value but sets
  // ends_in_gap.
  if (later.written) {
    if (later.values > 0) last = later.last;
    ends_in_gap = later.ends_in_gap;
    written = true;
  }
}

// bucket_at never grows past this size, so writes during the replay need no reallocation.
ValueSeries::ValueSeries() { buckets_.reserve(kMaxBuckets); }

// Finds the bucket for a write, folding the series as often as needed to make the time fit. The
// first write of either sort, value or gap, sets the anchor. The reference holds only until the
// next call, which may fold or move buckets.
ValueBucket& ValueSeries::bucket_at(Microseconds time) {
  if (buckets_.empty()) anchor_ = time;
  // A time before the anchor counts as the anchor itself; a negative difference would become a
  // huge index once unsigned.
  const auto since = static_cast<std::uint64_t>(std::max<Microseconds>(time - anchor_, 0));
  std::uint64_t index = since >> span_shift_;
  // A write 1300 microseconds after the anchor at span 1 has index 1300, then 650, then 325: two
  // folds, leaving a span of 4. A long silence can thus cause several folds in one call.
  while (index >= kMaxBuckets) {
    // Full: each pair of buckets becomes one of twice the span.
    const std::size_t pairs = buckets_.size() / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
      ValueBucket merged = buckets_[2 * i];
      merged.merge(buckets_[2 * i + 1]);
      buckets_[i] = merged;
    }
    // The odd bucket at the end has no partner and moves down alone: of 5 buckets, 0 to 3 make two
    // pairs, bucket 4 goes to place 2, and 3 remain.
    if (buckets_.size() % 2 != 0) buckets_[pairs] = buckets_.back();
    buckets_.resize((buckets_.size() + 1) / 2);
    ++span_shift_;
    index = since >> span_shift_;
  }
  // A write never goes before the latest bucket, so that its last value stays the latest.
  if (!buckets_.empty()) index = std::max<std::uint64_t>(index, buckets_.size() - 1);
  // Spans skipped since the last write become buckets with written still false, which tells
  // silence from "no data".
  if (index >= buckets_.size()) buckets_.resize(static_cast<std::size_t>(index) + 1);
  return buckets_[static_cast<std::size_t>(index)];
}

void ValueSeries::add(Microseconds time, double value) {
  ValueBucket& bucket = bucket_at(time);
  ValueBucket point;
  point.values = 1;
  point.written = true;
  point.min = point.max = point.last = value;
  // Merging a one-value bucket applies the same rules as folding does. It also clears ends_in_gap,
  // since the value is now the latest write.
  bucket.merge(point);
  min_ = values_ > 0 ? std::min(min_, value) : value;
  max_ = values_ > 0 ? std::max(max_, value) : value;
  ++values_;
}

// Leaves min, max and last as they are, so values written earlier to the same bucket survive.
void ValueSeries::add_gap(Microseconds time) {
  ValueBucket& bucket = bucket_at(time);
  bucket.written = true;
  bucket.ends_in_gap = true;
  ++gaps_;
}

// ---- ValueRecorder ----

ValueRecorder::ValueRecorder(const ConverterSetup& setup, const pgn::Database* database)
    : setup_(setup), has_database_(database != nullptr) {
  // One list of feeds for each row or frame, filled while the objects are added and flattened at
  // the end.
  std::vector<std::vector<Feed>> receive_feeds(setup_.receive_rows.size());
  std::vector<std::vector<Feed>> transmit_feeds(setup_.transmit_frames.size());

  // A PDO carries its bytes in order; bytes past the data are not carried.
  auto pdo_bytes = [](std::uint64_t first_pgn_byte, std::uint64_t first, std::uint8_t dimension,
                      std::uint64_t data_length) {
    std::vector<int> bytes;
    // Here first counts from 0 within the frame's data, while the result counts PGN bytes from 1.
    // With data starting at PGN byte 8, first 2 and dimension 4, the result is 11 to 14; if the
    // data is only 4 bytes long, 11 and 12. Only the tail can be cut, so the bytes stay
    // contiguous, which add_object relies on.
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(dimension, 8); ++i) {
      const std::uint64_t at = first + i;
      if (at < data_length && first_pgn_byte + at < kLongestMessage) {
        bytes.push_back(static_cast<int>(first_pgn_byte + at + 1));
      }
    }
    return bytes;
  };
  // An SDO object's value bytes B1.. pick frame bytes (from 1; 0 none).
  auto sdo_bytes = [](std::uint64_t first_pgn_byte, const SdoObject& object, std::uint64_t data_length) {
    std::vector<int> bytes;
    for (std::size_t k = 0; k < std::min<std::size_t>(object.size, object.bytes.size()); ++k) {
      const std::uint64_t byte = object.bytes[k];
      // These bytes already count from 1, so the limits are inclusive here, unlike in pdo_bytes.
      if (byte >= 1 && byte <= data_length && first_pgn_byte + byte <= kLongestMessage) {
        bytes.push_back(static_cast<int>(first_pgn_byte + byte));
      }
    }
    return bytes;
  };

  auto mapped = [](MappedKind kind, std::size_t index, std::size_t frame, std::uint32_t pgn_key,
                   std::vector<int> pgn_bytes) {
    MappedObject object;
    object.kind = kind;
    object.index = index;
    object.frame = frame;
    object.pgn = pgn_key;
    object.pgn_bytes = std::move(pgn_bytes);
    return object;
  };

  for (std::size_t p = 0; p < setup_.transmit_pdos.size(); ++p) {
    const TransmitPdo& pdo = setup_.transmit_pdos[p];
    // add_object uses the row as an index into the feeds, so it must exist. Objects skipped here
    // leave no entry in objects_: only MappedObject::index leads back to the setup.
    if (pdo.receive_row >= setup_.receive_rows.size()) continue;
    const ReceiveRow& row = setup_.receive_rows[pdo.receive_row];
    add_object(mapped(MappedKind::TransmitPdo, p, pdo.receive_row, row.pgn_key,
                      pdo_bytes(row.first_byte, pdo.first_byte, pdo.dimension, row.byte_count)),
               false, row.first_byte, database, receive_feeds);
  }
  for (std::size_t p = 0; p < setup_.receive_pdos.size(); ++p) {
    const ReceivePdo& pdo = setup_.receive_pdos[p];
    if (pdo.transmit_frame >= setup_.transmit_frames.size()) continue;
    const TransmitFrame& frame = setup_.transmit_frames[pdo.transmit_frame];
    // A transmit frame's data starts at the PGN's first byte, hence offset 0 here and for the SDO
    // write objects.
    add_object(mapped(MappedKind::ReceivePdo, p, pdo.transmit_frame, frame.pgn_key,
                      pdo_bytes(0, pdo.first_byte, pdo.dimension, frame.byte_count)),
               false, 0, database, transmit_feeds);
  }
  for (std::size_t i = 0; i < setup_.sdo_read.size(); ++i) {
    const SdoObject& sdo = setup_.sdo_read[i];
    if (sdo.frame >= setup_.receive_rows.size()) continue;
    const ReceiveRow& row = setup_.receive_rows[sdo.frame];
    add_object(mapped(MappedKind::SdoRead, i, sdo.frame, row.pgn_key, sdo_bytes(row.first_byte, sdo, row.byte_count)),
               true, row.first_byte, database, receive_feeds);
  }
  for (std::size_t i = 0; i < setup_.sdo_write.size(); ++i) {
    const SdoObject& sdo = setup_.sdo_write[i];
    if (sdo.frame >= setup_.transmit_frames.size()) continue;
    const TransmitFrame& frame = setup_.transmit_frames[sdo.frame];
    add_object(mapped(MappedKind::SdoWrite, i, sdo.frame, frame.pgn_key, sdo_bytes(0, sdo, frame.byte_count)), true, 0,
               database, transmit_feeds);
  }
  receive_feeds_ = flatten(std::move(receive_feeds));
  transmit_feeds_ = flatten(std::move(transmit_feeds));
}

// Completes one object and stores it even when its PGN is unknown or it carries no bytes; it then
// has no fields.
void ValueRecorder::add_object(MappedObject object, bool picked_bytes, std::uint64_t data_first_byte,
                               const pgn::Database* database, std::vector<std::vector<Feed>>& feeds_of_frame) {
  // An addressed (PDU1) PGN's low byte is its destination.
  object.pgn = is_addressed(object.pgn) ? object.pgn & 0x3FF00 : object.pgn;
  if (database != nullptr) {
    const std::vector<const pgn::Pgn*> found = database->find(object.pgn);
    // When the database has several entries for the PGN, the first one is used.
    if (!found.empty()) object.entry = found.front();
  }
  if (object.entry != nullptr && !object.pgn_bytes.empty()) {
    // A PDO's bytes are passed as a start and a count; an SDO object's may be in any order, so the
    // whole list goes in.
    const pgn::Coverage coverage = picked_bytes ? pgn::coverage(*object.entry, object.pgn_bytes)
                                                : pgn::coverage(*object.entry, object.pgn_bytes.front(),
                                                                static_cast<int>(object.pgn_bytes.size()));
    object.past_pgn = coverage.past_end;
    for (const pgn::FieldUse& use : coverage.fields) {
      CarriedField carried{use.field, use.split, std::nullopt};
      if (!use.split) carried.series = series_of(*use.field, data_first_byte, feeds_of_frame[object.frame]);
      object.fields.push_back(carried);
    }
  }
  objects_.push_back(std::move(object));
}

std::optional<std::size_t> ValueRecorder::series_of(const pgn::Field& field, std::uint64_t data_first_byte,
                                                    std::vector<Feed>& feeds) {
  // Objects that carry the same field of a frame share its series.
  for (const Feed& feed : feeds) {
    // Fields are compared by address, so both objects must have got them from the same database
    // entry.
    if (feed.field == &field) return feed.series;
  }
  // Carried whole, so it lies in the frame's data: its bits there.
  const long long bit_offset = *field.offset - static_cast<long long>(data_first_byte) * 8;
  // A field at PGN bit 72 in a row whose data starts at PGN byte 8 is read from bit 72 - 64 = 8 of
  // the buffer.
  const std::optional<FieldDecoder> decoder = FieldDecoder::of(field, static_cast<int>(bit_offset));
  if (!decoder) return std::nullopt;
  // Created only once a decoder exists, so each series has a feed. Feeds keep its index, not a
  // pointer, because series_ may reallocate as it grows.
  series_.emplace_back();
  feeds.push_back({*decoder, series_.size() - 1, &field});
  return feeds.back().series;
}

// Rows with 2, 0 and 1 feeds give begin = 0, 2, 2, 3: row r owns begin[r] up to but not including
// begin[r + 1], and an empty row needs no special case.
ValueRecorder::Feeds ValueRecorder::flatten(std::vector<std::vector<Feed>> feeds_of_frame) {
  Feeds flat;
  flat.begin.push_back(0);
  for (const std::vector<Feed>& feeds : feeds_of_frame) {
    flat.feeds.insert(flat.feeds.end(), feeds.begin(), feeds.end());
    flat.begin.push_back(flat.feeds.size());
  }
  return flat;
}

void ValueRecorder::Feeds::record(std::size_t row, Microseconds time, const std::uint8_t* data, std::size_t length,
                                  std::vector<ValueSeries>& series) const {
  // A row outside the table is ignored.
  if (row + 1 >= begin.size()) return;
  for (std::size_t i = begin[row]; i < begin[row + 1]; ++i) {
    const Feed& feed = feeds[i];
    const std::optional<double> value = feed.decoder.value(data, length);
    if (value) {
      series[feed.series].add(time, *value);
    } else {
      series[feed.series].add_gap(time);
    }
  }
}

void ValueRecorder::replay_time(Microseconds time) {
  // A flag marks the first call because 0 may itself be a valid time.
  if (!time_seen_) {
    time_seen_ = true;
    first_time_ = last_time_ = time;
    return;
  }
  first_time_ = std::min(first_time_, time);
  last_time_ = std::max(last_time_, time);
}

void ValueRecorder::canopen(Microseconds time, const CanFrame& /*frame*/) { replay_time(time); }

void ValueRecorder::nmea2000(const N2kMessage& message, Transport /*transport*/) { replay_time(message.time); }

void ValueRecorder::receive_data(Microseconds time, std::size_t receive_row, const std::uint8_t* data,
                                 std::size_t length) {
  replay_time(time);
  // The time above counts even for a row without feeds, so the range covers writes that give no
  // point.
  receive_feeds_.record(receive_row, time, data, length, series_);
}

void ValueRecorder::transmit_data(Microseconds time, std::size_t transmit_frame, const std::uint8_t* data,
                                  std::size_t length) {
  replay_time(time);
  transmit_feeds_.record(transmit_frame, time, data, length, series_);
}

}  // namespace tessary::preview
