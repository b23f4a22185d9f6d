#pragma once

// The values of the PGN fields each PDO and server SDO object carries, recorded
// over a replay for the report's plots. Every write of a receive row's kept
// data or a transmit frame's data gives a point of each field mapped to it;
// each field keeps a bounded number of buckets, so memory does not grow with
// the length of the replay.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/pgn_database.h"
#include "preview/converter.h"

namespace tessary::preview {

// Reads one field's value out of a data buffer: little-endian bits at a bit
// offset, signed when the database says so, times the resolution.
class FieldDecoder {
 public:
  // The decoder of a field whose first bit lies at bit_offset of the buffer;
  // nothing when the field is not a number that can be plotted (text, binary
  // data, reserved bits, more than 64 bits).
  static std::optional<FieldDecoder> of(const pgn::Field& field, int bit_offset);

  // The value in a buffer of that length; nothing for NMEA 2000's "no data"
  // (all bits set; the largest positive value of a signed field; a field of
  // one bit has none) and for a buffer too short to hold the field.
  std::optional<double> value(const std::uint8_t* data, std::size_t length) const;

 private:
  enum class Kind : std::uint8_t { Unsigned, Signed, Float };
  int bit_offset_ = 0;
  int bits_ = 0;
  std::size_t bytes_needed_ = 0;
  Kind kind_ = Kind::Unsigned;
  double scale_ = 1.0;
};

// The values of one field over a stretch of time.
struct ValueBucket {
  std::uint32_t values = 0;  // values in it; "no data" is not counted
  bool written = false;      // any write fell into it, a value or "no data"
  bool ends_in_gap = false;  // its last write was "no data"
  double min = 0;            // of its values
  double max = 0;
  double last = 0;  // its last value

  // This bucket followed by a later one.
  void merge(const ValueBucket& later);
};

// A field's values over the replay in at most kMaxBuckets buckets of equal
// time span from its first write (the anchor). When a write falls past the
// last bucket, pairs of buckets merge and the span doubles, so each bucket
// keeps the min, max and last value of its whole span.
class ValueSeries {
 public:
  static constexpr std::size_t kMaxBuckets = 512;

  ValueSeries();

  void add(Microseconds time, double value);
  void add_gap(Microseconds time);

  const std::vector<ValueBucket>& buckets() const { return buckets_; }
  Microseconds anchor() const { return anchor_; }
  Microseconds bucket_span() const { return Microseconds{1} << span_shift_; }
  std::uint64_t values() const { return values_; }
  std::uint64_t gaps() const { return gaps_; }
  // Of every value since the first; 0 while there is none.
  double min() const { return min_; }
  double max() const { return max_; }

 private:
  ValueBucket& bucket_at(Microseconds time);

  std::vector<ValueBucket> buckets_;
  Microseconds anchor_ = 0;
  int span_shift_ = 0;  // buckets span 2^span_shift_ microseconds
  std::uint64_t values_ = 0;
  std::uint64_t gaps_ = 0;
  double min_ = 0;
  double max_ = 0;
};

// One field that a PDO or SDO object carries.
struct CarriedField {
  const pgn::Field* field = nullptr;
  bool split = false;  // the object carries only part of it: not plotted
  // Its values when it is plotted (carried whole and a number), an index
  // into ValueRecorder::series(); objects carrying the same field of the same
  // frame share it.
  std::optional<std::size_t> series;
};

enum class MappedKind { TransmitPdo, ReceivePdo, SdoRead, SdoWrite };

// A PDO or server SDO object with the PGN bytes it carries and their fields.
struct MappedObject {
  MappedKind kind = MappedKind::TransmitPdo;
  std::size_t index = 0;            // into the setup's transmit_pdos, receive_pdos, sdo_read or sdo_write
  std::size_t frame = 0;            // its receive row (transmit PDOs, SDO read objects) or transmit frame
  std::uint32_t pgn = 0;            // the frame's PGN
  const pgn::Pgn* entry = nullptr;  // nothing without a database or when it does not know the PGN
  // The PGN's bytes it carries, counted from 1: a PDO's in order, an SDO
  // object's as its value bytes B1 (most significant) to B4 pick them.
  std::vector<int> pgn_bytes;
  bool past_pgn = false;  // some of them lie past the PGN's length
  std::vector<CarriedField> fields;
};

// Records the values of the fields every PDO and SDO object carries as the
// converter writes its data. The database may be nullptr: then no field is
// known and nothing is plotted. The database must outlive the recorder.
class ValueRecorder : public ConverterOutput {
 public:
  ValueRecorder(const ConverterSetup& setup, const pgn::Database* database);

  // What the converter sends only moves the replay's time on.
  void canopen(Microseconds time, const CanFrame& frame) override;
  void nmea2000(const N2kMessage& message, Transport transport) override;
  void receive_data(Microseconds time, std::size_t receive_row, const std::uint8_t* data, std::size_t length) override;
  void transmit_data(Microseconds time, std::size_t transmit_frame, const std::uint8_t* data,
                     std::size_t length) override;

  // The replay has reached that time (the last input's, at its end): the
  // plots run to there.
  void replay_time(Microseconds time);

  const ConverterSetup& setup() const { return setup_; }
  bool has_database() const { return has_database_; }
  // Transmit PDOs, receive PDOs, SDO read objects, SDO write objects, each in
  // the setup's order.
  const std::vector<MappedObject>& objects() const { return objects_; }
  const std::vector<ValueSeries>& series() const { return series_; }
  // The replay's first and last time seen; both 0 before any.
  bool time_seen() const { return time_seen_; }
  Microseconds first_time() const { return first_time_; }
  Microseconds last_time() const { return last_time_; }

 private:
  // Feeds the series of one receive row or transmit frame from its data.
  struct Feed {
    FieldDecoder decoder;
    std::size_t series = 0;
    const pgn::Field* field = nullptr;
  };
  // Feeds of each receive row or transmit frame, one after the other.
  struct Feeds {
    std::vector<Feed> feeds;
    std::vector<std::size_t> begin;  // of each row's feeds; one more than rows
    void record(std::size_t row, Microseconds time, const std::uint8_t* data, std::size_t length,
                std::vector<ValueSeries>& series) const;
  };

  // Finds the object's PGN and fields; the fields it carries whole get a
  // series fed from the frame's data, whose first byte is the PGN's byte
  // data_first_byte (counted from 0).
  void add_object(MappedObject object, bool picked_bytes, std::uint64_t data_first_byte, const pgn::Database* database,
                  std::vector<std::vector<Feed>>& feeds_of_frame);
  // The series of a field the object carries whole, fed from its frame's
  // data; nothing when the field is not plotted.
  std::optional<std::size_t> series_of(const pgn::Field& field, std::uint64_t data_first_byte,
                                       std::vector<Feed>& feeds);
  static Feeds flatten(std::vector<std::vector<Feed>> feeds_of_frame);

  ConverterSetup setup_;
  bool has_database_ = false;
  std::vector<MappedObject> objects_;
  std::vector<ValueSeries> series_;
  Feeds receive_feeds_;
  Feeds transmit_feeds_;
  bool time_seen_ = false;
  Microseconds first_time_ = 0;
  Microseconds last_time_ = 0;
};

}  // namespace tessary::preview
