/*
 * Turns candump log text into CAN frames and back. On the way in, CandumpSource pulls records from
 * CandumpReader, which cuts lines out of one fixed buffer and hands each to parse_candump_line();
 * data frames travel up, while other lines end as counts or a call of the malformed handler. The
 * interface names on that path are views into the reader's buffer, so a caller must copy one it
 * wants to keep past the next read. On the way out, CandumpSink gathers formatted lines in a
 * string and writes them in blocks.
 */
#include "preview/candump.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

namespace tessary::preview {
namespace {

// The value of a hexadecimal digit, -1 for any other byte.
constexpr std::array<std::int8_t, 256> kHexValue = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (int c = 0; c < 10; ++c) table['0' + c] = static_cast<std::int8_t>(c);
  for (int c = 0; c < 6; ++c) {
    table['A' + c] = static_cast<std::int8_t>(10 + c);
    table['a' + c] = static_cast<std::int8_t>(10 + c);
  }
  return table;
}();

int hex_value(char c) { return kHexValue[static_cast<unsigned char>(c)]; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::size_t kBufferSize = 64 * 1024;
// Up to 10^12 s, far beyond any clock, and no overflow in microseconds.
constexpr std::size_t kMaxSecondDigits = 12;
constexpr std::size_t kMaxFractionDigits = 6;
constexpr std::uint32_t kMaxStandardId = 0x7FF;
constexpr std::uint32_t kMaxExtendedId = 0x1FFFFFFF;
constexpr std::uint32_t kErrorFrameFlag = 0x20000000;  // CAN_ERR_FLAG

}  // namespace

std::string_view describe(LineProblem problem) {
  switch (problem) {
    case LineProblem::TooLong:
      return "line too long";
    case LineProblem::NoTimeStamp:
      return "no time stamp";
    case LineProblem::BadTimeStamp:
      return "bad time stamp";
    case LineProblem::NoInterface:
      return "no interface name";
    case LineProblem::BadInterface:
      return "bad interface name";
    case LineProblem::NoFrame:
      return "no frame (ID#DATA)";
    case LineProblem::BadIdentifier:
      return "identifier not 3 or 8 hexadecimal digits";
    case LineProblem::IdentifierOutOfRange:
      return "identifier out of range";
    case LineProblem::BadData:
      return "data not hexadecimal";
    case LineProblem::OddDataLength:
      return "odd number of data digits";
    case LineProblem::TooManyDataBytes:
      return "more than 8 data bytes";
    case LineProblem::TextAfterFrame:
      return "text after the frame";
  }
  return "unknown";
}

// Walks the line once from left to right, each step leaving i on the first byte it did not take.
// The first step that does not fit decides the problem reported; fields filled before that keep
// their values in the result.
ParsedLine parse_candump_line(std::string_view line) {
  ParsedLine parsed;
  auto malformed = [&parsed](LineProblem problem) {
    parsed.kind = LineKind::Malformed;
    parsed.problem = problem;
    return parsed;
  };
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n && is_blank(line[i])) ++i;
  if (i == n) {
    parsed.kind = LineKind::Blank;
    return parsed;
  }

  // (seconds.fraction)
  if (line[i] != '(') return malformed(LineProblem::NoTimeStamp);
  ++i;
  std::int64_t seconds = 0;
  std::size_t digits = 0;
  for (; i < n && is_digit(line[i]); ++i, ++digits) {
    // Tested before the digit is used, so twelve digits pass and a thirteenth is refused. The
    // largest value, 999999999999 s, gives just under 10^18 microseconds, which fits a signed
    // 64-bit integer.
    if (digits == kMaxSecondDigits) return malformed(LineProblem::BadTimeStamp);
    seconds = seconds * 10 + (line[i] - '0');
  }
  if (digits == 0 || i == n || line[i] != '.') return malformed(LineProblem::BadTimeStamp);
  ++i;
  std::int64_t micro = 0;
  digits = 0;
  for (; i < n && is_digit(line[i]); ++i, ++digits) {
    if (digits == kMaxFractionDigits) return malformed(LineProblem::BadTimeStamp);
    micro = micro * 10 + (line[i] - '0');
  }
  if (digits == 0 || i == n || line[i] != ')') return malformed(LineProblem::BadTimeStamp);
  ++i;
  // Scales a short fraction to microseconds: ".25" leaves micro at 25 with digits at 2, and four
  // more factors of ten make it 250000.
  for (; digits < kMaxFractionDigits; ++digits) micro *= 10;
  parsed.time = seconds * 1'000'000 + micro;

  // interface
  if (i == n || !is_blank(line[i])) return malformed(LineProblem::NoInterface);
  while (i < n && is_blank(line[i])) ++i;
  if (i == n) return malformed(LineProblem::NoInterface);
  const std::size_t interface_begin = i;
  for (; i < n && !is_blank(line[i]); ++i) {
    if (line[i] < 0x21 || line[i] > 0x7E) return malformed(LineProblem::BadInterface);
  }
  parsed.interface = line.substr(interface_begin, i - interface_begin);

  // identifier#
  while (i < n && is_blank(line[i])) ++i;
  if (i == n) return malformed(LineProblem::NoFrame);
  std::uint32_t id = 0;
  digits = 0;
  for (; i < n && hex_value(line[i]) >= 0; ++i, ++digits) {
    // Digits past the eighth are counted but not shifted in, so a nine-digit identifier is refused
    // below for its count rather than read with its top digit lost.
    if (digits < 8) id = (id << 4) | static_cast<std::uint32_t>(hex_value(line[i]));
  }
  if (i == n || is_blank(line[i])) return malformed(LineProblem::NoFrame);
  if (line[i] != '#' || (digits != 3 && digits != 8)) return malformed(LineProblem::BadIdentifier);
  ++i;
  CanFrame& frame = parsed.frame;
  if (digits == 3) {
    if (id > kMaxStandardId) return malformed(LineProblem::IdentifierOutOfRange);
  } else if (id > kMaxExtendedId) {
    // Of the three bits above the 29-bit identifier just the error flag may be set: 20000080 is an
    // error frame, 40000080 and 60000080 are out of range. The return comes before the data, which
    // is left unread.
    if ((id & ~kMaxExtendedId) != kErrorFrameFlag) return malformed(LineProblem::IdentifierOutOfRange);
    parsed.kind = LineKind::ErrorFrame;
    return parsed;
  }
  frame.id = id;
  frame.extended = digits == 8;
  if (i < n && line[i] == '#') {
    parsed.kind = LineKind::FdFrame;
    return parsed;
  }
  if (i < n && (line[i] == 'R' || line[i] == 'r')) {
    parsed.kind = LineKind::RemoteFrame;
    return parsed;
  }

  // data
  digits = 0;
  for (; i < n && hex_value(line[i]) >= 0; ++i, ++digits) {
    // Goes on counting without storing, since the frame has room for 8 bytes; the count then tells
    // 16 digits from too many.
    if (digits >= 16) continue;
    const auto nibble = static_cast<std::uint8_t>(hex_value(line[i]));
    std::uint8_t& byte = frame.data[digits / 2];
    byte = digits % 2 == 0 ? static_cast<std::uint8_t>(nibble << 4) : static_cast<std::uint8_t>(byte | nibble);
  }
  // candump writes "_<DLC>" after 8 bytes for a data length code of 9 to 15.
  if (digits == 16 && i + 1 < n && line[i] == '_' && hex_value(line[i + 1]) >= 9 &&
      (i + 2 == n || is_blank(line[i + 2]))) {
    i += 2;
  }
  // The order of these checks picks the reason given: a foreign byte comes first, then the count,
  // then its oddness, so 17 digits are reported as too many and not as odd.
  if (i < n && !is_blank(line[i])) return malformed(LineProblem::BadData);
  if (digits > 16) return malformed(LineProblem::TooManyDataBytes);
  if (digits % 2 != 0) return malformed(LineProblem::OddDataLength);
  frame.length = static_cast<std::uint8_t>(digits / 2);

  // Newer candump may mark the direction with a lone T or R.
  while (i < n && is_blank(line[i])) ++i;
  // The letter is a mark just when a blank or the end follows, so a word such as "Test" falls to
  // the check below as text after the frame.
  if (i < n && (line[i] == 'T' || line[i] == 'R') && (i + 1 == n || is_blank(line[i + 1]))) {
    ++i;
    while (i < n && is_blank(line[i])) ++i;
  }
  if (i < n) return malformed(LineProblem::TextAfterFrame);
  parsed.kind = LineKind::DataFrame;
  return parsed;
}

CandumpReader::CandumpReader(std::istream& in, MalformedHandler on_malformed)
    : in_(in), on_malformed_(std::move(on_malformed)), buffer_(kBufferSize) {}

// Moves the unread bytes to the front of the buffer and reads behind them, which makes views given
// out earlier stale. Callers leave at most kMaxCandumpLine bytes unread, so there is room to read
// into.
bool CandumpReader::fill() {
  if (at_end_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  std::streamsize got = 0;
  try {
    in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
    got = in_.gcount();
    if (in_.bad()) read_failed_ = true;
  } catch (...) {
    read_failed_ = true;
  }
  // The last read comes up short and puts the stream in its fail state, but its bytes are kept and
  // count as success; the call after it gets 0 and ends the log.
  if (got <= 0) {
    at_end_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  return true;
}

// Numbers the line by counts_.lines, so the caller must have counted the line first.
void CandumpReader::report(LineProblem problem) {
  ++counts_.malformed_lines;
  if (on_malformed_) on_malformed_({counts_.lines, problem});
}

// Each turn tries to cut a line from the buffered bytes, then gives up on one already too long,
// and reads more when neither applies. The view returned points into buffer_ and holds until the
// next fill().
std::optional<std::string_view> CandumpReader::next_line() {
  for (;;) {
    const char* start = buffer_.data() + begin_;
    if (const void* found = std::memchr(start, '\n', end_ - begin_)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
      begin_ += length + 1;
      ++counts_.lines;
      if (length > kMaxCandumpLine) {
        report(LineProblem::TooLong);
        continue;
      }
      return std::string_view(start, length);
    }
    // Without this limit a long line would fill the buffer and leave fill() no room. The line is
    // counted and reported once, here, and not again when its end is found.
    if (end_ - begin_ > kMaxCandumpLine) {
      // Report the line now and pass over the rest of it without keeping it.
      ++counts_.lines;
      report(LineProblem::TooLong);
      begin_ = end_;
      for (;;) {
        if (!fill()) return std::nullopt;
        if (const void* found = std::memchr(buffer_.data(), '\n', end_)) {
          begin_ = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data()) + 1;
          break;
        }
        begin_ = end_;
      }
      continue;
    }
    if (!fill()) {
      // After a read error the rest is a piece of a line, not a line.
      if (begin_ == end_ || read_failed_) return std::nullopt;
      // The last line has no line end.
      const std::string_view line(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      ++counts_.lines;
      return line;
    }
  }
}

// Each line adds to exactly one count besides lines, a line too long being counted as malformed
// inside next_line(), so the other counts add up to lines.
std::optional<CandumpRecord> CandumpReader::next() {
  while (const std::optional<std::string_view> line = next_line()) {
    const ParsedLine parsed = parse_candump_line(*line);
    switch (parsed.kind) {
      case LineKind::DataFrame:
        ++counts_.data_frames;
        return CandumpRecord{parsed.time, parsed.interface, parsed.frame};
      case LineKind::RemoteFrame:
        ++counts_.remote_frames;
        break;
      case LineKind::FdFrame:
        ++counts_.fd_frames;
        break;
      case LineKind::ErrorFrame:
        ++counts_.error_frames;
        break;
      case LineKind::Blank:
        ++counts_.blank_lines;
        break;
      case LineKind::Malformed:
        report(parsed.problem);
        break;
    }
  }
  return std::nullopt;
}

void append_candump_line(std::string& out, Microseconds time, std::string_view interface, const CanFrame& frame) {
  char text[64];
  char* at = text;
  *at++ = '(';
  if (time < 0) {
    *at++ = '-';
    time = -time;
  }
  at = std::to_chars(at, text + 24, time / 1'000'000).ptr;
  *at++ = '.';
  std::int64_t micro = time % 1'000'000;
  // Written from the last place backwards so that leading zeros stay: 1234 becomes 001234.
  for (int digit = 5; digit >= 0; --digit) {
    at[digit] = static_cast<char>('0' + micro % 10);
    micro /= 10;
  }
  at += 6;
  *at++ = ')';
  *at++ = ' ';
  out.append(text, at);
  out.append(interface);

  at = text;
  *at++ = ' ';
  // Starting at bit 28 gives 8 digits, starting at bit 8 gives three: 0x1A3 goes out as 1, A, 3.
  for (int shift = frame.extended ? 28 : 8; shift >= 0; shift -= 4) *at++ = kHexDigits[(frame.id >> shift) & 0xF];
  *at++ = '#';
  const std::size_t length = frame.length < 8 ? frame.length : 8;
  for (std::size_t i = 0; i < length; ++i) {
    *at++ = kHexDigits[frame.data[i] >> 4];
    *at++ = kHexDigits[frame.data[i] & 0xF];
  }
  *at++ = '\n';
  out.append(text, at);
}

std::string format_candump_line(Microseconds time, std::string_view interface, const CanFrame& frame) {
  std::string line;
  append_candump_line(line, time, interface, frame);
  line.pop_back();
  return line;
}

CandumpSource::CandumpSource(std::istream& in, Bus bus, InterfaceFilter accept,
                             CandumpReader::MalformedHandler on_malformed)
    : reader_(in, std::move(on_malformed)), bus_(bus), accept_(std::move(accept)) {}

std::optional<TimedFrame> CandumpSource::next() {
  while (const std::optional<CandumpRecord> record = reader_.next()) {
    if (accept_ && !accept_(record->interface)) {
      ++other_interface_frames_;
      continue;
    }
    return TimedFrame{record->time, bus_, record->frame};
  }
  return std::nullopt;
}

// The name is copied into a string, because the view passed in goes stale with the reader's next
// fill(). The choice lives in the function object, so a copy made after the first call keeps the
// interface already chosen.
CandumpSource::InterfaceFilter first_interface_only() {
  return [first = std::optional<std::string>()](std::string_view interface) mutable {
    if (!first) first.emplace(interface);
    return *first == interface;
  };
}

CandumpSink::CandumpSink(std::ostream& out, std::string nmea_interface, std::string canopen_interface)
    : out_(out), nmea_interface_(std::move(nmea_interface)), canopen_interface_(std::move(canopen_interface)) {}

CandumpSink::~CandumpSink() {
  try {
    flush();
  } catch (...) {
    // The stream's state tells the caller; a destructor must not throw.
  }
}

void CandumpSink::send(const TimedFrame& frame) {
  append_candump_line(pending_, frame.time, frame.bus == Bus::Nmea2000 ? nmea_interface_ : canopen_interface_,
                      frame.frame);
  if (pending_.size() >= kBufferSize) flush();
}

// Hands the gathered lines to out_ but does not flush out_ itself. With nothing pending it does
// nothing, so a second call or the destructor after a flush adds no output.
void CandumpSink::flush() {
  if (pending_.empty()) return;
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  pending_.clear();
}

}  // namespace tessary::preview
