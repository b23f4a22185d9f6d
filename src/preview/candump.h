#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/bus.h"
#include "preview/frames.h"

namespace tessary::preview {

// The log format of SocketCAN's candump -L (and canplayer), one frame a line:
//   (1436509052.249713) can0 18EEFF01#00C0A1B2C3D4E5F6
// time in seconds with up to 6 fraction digits, the interface, then the frame:
// 3 hexadecimal identifier digits for a standard frame or 8 for an extended
// one, '#', and 0 to 8 data bytes in hexadecimal.

// Lines longer than this are malformed. The reader's memory is one buffer of
// 64 KiB whatever the lines: a longer line is passed over piece by piece.
inline constexpr std::size_t kMaxCandumpLine = 4096;

// Why a line is not a frame.
enum class LineProblem : std::uint8_t {
  TooLong,
  NoTimeStamp,
  BadTimeStamp,
  NoInterface,
  BadInterface,
  NoFrame,
  BadIdentifier,
  IdentifierOutOfRange,
  BadData,
  OddDataLength,
  TooManyDataBytes,
  TextAfterFrame,
};

// A short English reason, e.g. "odd number of data digits".
std::string_view describe(LineProblem problem);

// What one line holds. Remote frames, CAN FD frames ("##") and error frames
// (identifier with the error flag 0x20000000) are well-formed lines of frames
// the preview does not use.
enum class LineKind : std::uint8_t { DataFrame, RemoteFrame, FdFrame, ErrorFrame, Blank, Malformed };

struct ParsedLine {
  LineKind kind = LineKind::Malformed;
  LineProblem problem = LineProblem::NoTimeStamp;  // when Malformed
  Microseconds time = 0;
  std::string_view interface;  // a view into the line
  CanFrame frame;              // when DataFrame
};

// Reads one line without its line end (a trailing CR is taken as part of the
// line end). Blank lines are Blank. Never throws.
ParsedLine parse_candump_line(std::string_view line);

// A malformed line: its number, counted from 1, and why.
struct MalformedLine {
  std::uint64_t line = 0;
  LineProblem problem = LineProblem::NoTimeStamp;
};

struct CandumpRecord {
  Microseconds time = 0;
  std::string_view interface;  // valid until the next call of next()
  CanFrame frame;
};

struct CandumpCounts {
  std::uint64_t lines = 0;
  std::uint64_t data_frames = 0;
  std::uint64_t remote_frames = 0;
  std::uint64_t fd_frames = 0;
  std::uint64_t error_frames = 0;
  std::uint64_t blank_lines = 0;
  std::uint64_t malformed_lines = 0;
};

// Reads a log line by line through a buffer of fixed size, so memory does not
// grow with the log or with a line. Malformed lines go to the handler (when
// given) and are skipped; reading never stops before the end of the stream and
// never throws.
class CandumpReader {
 public:
  using MalformedHandler = std::function<void(const MalformedLine&)>;

  explicit CandumpReader(std::istream& in, MalformedHandler on_malformed = {});

  // The next data frame, or nothing at the end of the log.
  std::optional<CandumpRecord> next();

  const CandumpCounts& counts() const { return counts_; }
  // True when the stream failed for another reason than its end: the log was
  // not read to its end.
  bool read_failed() const { return read_failed_; }

 private:
  // The next line without its line end, or nothing at the end. Too long lines
  // are reported here and not given.
  std::optional<std::string_view> next_line();
  // Reads more of the stream after the bytes kept; false at its end.
  bool fill();
  void report(LineProblem problem);

  std::istream& in_;
  MalformedHandler on_malformed_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // start of the bytes not yet taken
  std::size_t end_ = 0;    // end of the bytes read
  bool at_end_ = false;
  bool read_failed_ = false;
  CandumpCounts counts_;
};

// One line of the log (without a line end) for a frame at `time` on
// `interface`: identifier and data in upper-case hexadecimal, the identifier in
// 8 digits when extended, else 3.
std::string format_candump_line(Microseconds time, std::string_view interface, const CanFrame& frame);
// The same line with its '\n', appended to `out` (no allocation once `out` has room).
void append_candump_line(std::string& out, Microseconds time, std::string_view interface, const CanFrame& frame);

// The frames of one log, all taken as frames of `bus`. Frames of interfaces the
// filter (when given) refuses are counted and passed over: which interface is
// which bus is the caller's business.
class CandumpSource final : public FrameSource {
 public:
  using InterfaceFilter = std::function<bool(std::string_view interface)>;

  CandumpSource(std::istream& in, Bus bus, InterfaceFilter accept = {},
                CandumpReader::MalformedHandler on_malformed = {});

  std::optional<TimedFrame> next() override;

  const CandumpReader& reader() const { return reader_; }
  std::uint64_t other_interface_frames() const { return other_interface_frames_; }

 private:
  CandumpReader reader_;
  Bus bus_;
  InterfaceFilter accept_;
  std::uint64_t other_interface_frames_ = 0;
};

// A filter that takes the interface of the first data frame and refuses every other.
CandumpSource::InterfaceFilter first_interface_only();

inline constexpr std::string_view kNmeaInterface = "n2k";
inline constexpr std::string_view kCanOpenInterface = "canopen";

// Writes frames as log lines, the bus's interface name on each ("n2k" and
// "canopen" unless told otherwise). Lines are gathered and written in blocks;
// flush() (and the destructor) writes the rest. Whether the writes went
// through is the stream's state.
class CandumpSink final : public FrameSink {
 public:
  explicit CandumpSink(std::ostream& out, std::string nmea_interface = std::string(kNmeaInterface),
                       std::string canopen_interface = std::string(kCanOpenInterface));
  ~CandumpSink() override;
  CandumpSink(const CandumpSink&) = delete;
  CandumpSink& operator=(const CandumpSink&) = delete;

  void send(const TimedFrame& frame) override;
  void flush();

 private:
  std::ostream& out_;
  std::string nmea_interface_;
  std::string canopen_interface_;
  std::string pending_;
};

}  // namespace tessary::preview
