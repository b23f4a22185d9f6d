/*
 * Checks candump text in both directions: lines are parsed into frames or refused with a reason,
 * streams are read to their end, and frames are written back as lines. The table-driven tests hand
 * single lines to parse_candump_line. The stream tests go through read_log, which drives a
 * CandumpReader until it yields no more and gathers records, malformed-line reports and counts in
 * one ReadLog. Several of them build their input from the 30 bytes of kGood and a 64 KiB read
 * block, so a change to either moves the edges they probe. Round-trip, sink and source tests close
 * the set.
 */
#include "preview/candump.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "preview/preview_test_support.h"

namespace tessary::preview {
namespace {

using test::can_frame;

// A line with everything the parser must return for it. The time is in microseconds, so "(12.5)"
// stands beside 12500000.
struct GoodLine {
  const char* text;
  Microseconds time;
  const char* interface;
  CanFrame frame;
};

// GoogleTest finds PrintTo by argument-dependent lookup and calls it to name the parameter in its
// output; without it the struct would be shown as raw bytes.
void PrintTo(const GoodLine& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CandumpGoodLineTest : public ::testing::TestWithParam<GoodLine> {};

TEST_P(CandumpGoodLineTest, GivesTimeInterfaceAndFrame) {
  const GoodLine& c = GetParam();
  const ParsedLine parsed = parse_candump_line(c.text);
  // An assertion, not an expectation: the time, interface and frame below are worth comparing only
  // when the line was taken as a data frame. On failure the parser's own reason is printed.
  ASSERT_EQ(parsed.kind, LineKind::DataFrame) << describe(parsed.problem);
  EXPECT_EQ(parsed.time, c.time);
  EXPECT_EQ(parsed.interface, c.interface);
  EXPECT_EQ(parsed.frame, c.frame);
}

// The fraction counts from the left, so .5 is 500000 microseconds and .040 is 40000. The number of
// identifier digits picks the format: three make a standard frame, eight an extended one, which is
// why 00000005 is extended although 5 would fit in 11 bits. Lower-case hex, tabs, repeated blanks,
// a trailing CR, an "_F" suffix after eight bytes and a final T or R are all accepted and leave
// the frame unchanged.
INSTANTIATE_TEST_SUITE_P(
    Lines, CandumpGoodLineTest,
    ::testing::Values(
        GoodLine{"(1436509052.249713) can0 18EEFF01#00C0A1B2C3D4E5F6", 1436509052249713, "can0",
                 can_frame(0x18EEFF01, true, {0x00, 0xC0, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6})},
        GoodLine{"(0.000001) vcan1 123#", 1, "vcan1", can_frame(0x123, false, {})},
        GoodLine{"(12.5) can0 7FF#DEADBEEF", 12500000, "can0", can_frame(0x7FF, false, {0xDE, 0xAD, 0xBE, 0xEF})},
        GoodLine{"(3.040) n2k 1a2b3c4d#0a0b", 3040000, "n2k", can_frame(0x1A2B3C4D, true, {0x0A, 0x0B})},
        GoodLine{"(1.000000) can0 00000005#01\r", 1000000, "can0", can_frame(5, true, {0x01})},
        GoodLine{"(1.000000)\tcan0  \t1FFFFFFF#FF   ", 1000000, "can0", can_frame(0x1FFFFFFF, true, {0xFF})},
        GoodLine{"(1.000000) can0 123#1122334455667788_F", 1000000, "can0",
                 can_frame(0x123, false, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88})},
        GoodLine{"(1.000000) can0 000#00 T", 1000000, "can0", can_frame(0, false, {0})},
        GoodLine{"(1.000000) can0 000#00 R", 1000000, "can0", can_frame(0, false, {0})}));

struct OtherLine {
  const char* text;
  LineKind kind;
};

void PrintTo(const OtherLine& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CandumpOtherLineTest : public ::testing::TestWithParam<OtherLine> {};

// Compares the kind alone; these lines carry no frame or problem that the test relies on.
TEST_P(CandumpOtherLineTest, IsAFrameThePreviewDoesNotUse) {
  EXPECT_EQ(parse_candump_line(GetParam().text).kind, GetParam().kind);
}

// "#R" marks a remote frame, with or without a length digit, and "##" an FD frame. 20000004 has
// the error flag 0x20000000 set, so it is an error frame and not an identifier out of range. Empty
// text, blanks and a lone CR count as blank, not malformed.
INSTANTIATE_TEST_SUITE_P(Lines, CandumpOtherLineTest,
                         ::testing::Values(OtherLine{"(1.000000) can0 123#R", LineKind::RemoteFrame},
                                           OtherLine{"(1.000000) can0 18EEFF01#R5", LineKind::RemoteFrame},
                                           OtherLine{"(1.000000) can0 123##1DEADBEEF", LineKind::FdFrame},
                                           OtherLine{"(1.000000) can0 20000004#0000000000000000", LineKind::ErrorFrame},
                                           OtherLine{"", LineKind::Blank}, OtherLine{" \t ", LineKind::Blank},
                                           OtherLine{"\r", LineKind::Blank}));

// The text is a std::string, not a pointer as in the other tables, because two cases contain NUL
// bytes and need an explicit length.
struct BadLine {
  std::string text;
  LineProblem problem;
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CandumpBadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(CandumpBadLineTest, IsMalformedWithItsReason) {
  const ParsedLine parsed = parse_candump_line(GetParam().text);
  EXPECT_EQ(parsed.kind, LineKind::Malformed);
  EXPECT_EQ(parsed.problem, GetParam().problem) << describe(parsed.problem);
}

// Where a line breaks several rules, the expected reason fixes which check wins. The 17 digits of
// 11223344556677889 are both odd and too many, and TooManyDataBytes is reported; 123 is merely
// odd. Identifiers need exactly three or eight digits, so 12, 1234 and ten digits are
// BadIdentifier, while 800 has the right form but exceeds 0x7FF and is IdentifierOutOfRange. The
// last case is 17 visible characters plus a NUL, which must count as bad data and not as the end
// of the text.
INSTANTIATE_TEST_SUITE_P(
    Lines, CandumpBadLineTest,
    ::testing::Values(
        BadLine{"1436509052.249713 can0 123#00", LineProblem::NoTimeStamp},
        BadLine{"(1436509052.249713 can0 123#00", LineProblem::BadTimeStamp},
        BadLine{"(1436509052", LineProblem::BadTimeStamp}, BadLine{"(14365.", LineProblem::BadTimeStamp},
        BadLine{"(1436509052) can0 123#00", LineProblem::BadTimeStamp},
        BadLine{"(.5) can0 123#00", LineProblem::BadTimeStamp}, BadLine{"(1.) can0 123#00", LineProblem::BadTimeStamp},
        BadLine{"(1.1234567) can0 123#00", LineProblem::BadTimeStamp},
        BadLine{"(1234567890123.0) can0 123#00", LineProblem::BadTimeStamp},
        BadLine{"(-1.0) can0 123#00", LineProblem::BadTimeStamp}, BadLine{"(1.0)", LineProblem::NoInterface},
        BadLine{"(1.0)can0 123#00", LineProblem::NoInterface}, BadLine{"(1.0)   ", LineProblem::NoInterface},
        BadLine{std::string("(1.0) ca\x01n0 123#00"), LineProblem::BadInterface},
        BadLine{"(1.0) can\xC3\xA9 123#00", LineProblem::BadInterface}, BadLine{"(1.0) can0", LineProblem::NoFrame},
        BadLine{"(1.0) can0 ", LineProblem::NoFrame}, BadLine{"(1.0) can0 123", LineProblem::NoFrame},
        BadLine{"(1.0) can0 18EEFF01 00", LineProblem::NoFrame},
        BadLine{"(1.0) can0 12G#00", LineProblem::BadIdentifier}, BadLine{"(1.0) can0 #00", LineProblem::BadIdentifier},
        BadLine{"(1.0) can0 1234#00", LineProblem::BadIdentifier},
        BadLine{"(1.0) can0 12#00", LineProblem::BadIdentifier},
        BadLine{"(1.0) can0 0018EEFF01#00", LineProblem::BadIdentifier},
        BadLine{"(1.0) can0 800#00", LineProblem::IdentifierOutOfRange},
        BadLine{"(1.0) can0 40000000#00", LineProblem::IdentifierOutOfRange},
        BadLine{"(1.0) can0 80000123#00", LineProblem::IdentifierOutOfRange},
        BadLine{"(1.0) can0 123#0G", LineProblem::BadData}, BadLine{"(1.0) can0 123#00-11", LineProblem::BadData},
        BadLine{"(1.0) can0 123#00_F", LineProblem::BadData}, BadLine{"(1.0) can0 123#123", LineProblem::OddDataLength},
        BadLine{"(1.0) can0 18EEFF01#00C", LineProblem::OddDataLength},
        BadLine{"(1.0) can0 123#112233445566778899", LineProblem::TooManyDataBytes},
        BadLine{"(1.0) can0 123#11223344556677889", LineProblem::TooManyDataBytes},
        BadLine{"(1.0) can0 123#00 junk", LineProblem::TextAfterFrame},
        BadLine{"(1.0) can0 123#00 T R", LineProblem::TextAfterFrame},
        BadLine{std::string("\0\x01\xFF\xFE(", 5), LineProblem::NoTimeStamp},
        BadLine{std::string("(1.0) can0 123#00\0", 18), LineProblem::BadData}));

// Collects what a reader reports.
struct ReadLog {
  std::vector<CandumpRecord> records;
  // Own copies of the interface names, made while each record is current, so the checks do not
  // depend on what the reader does with its line afterwards.
  std::vector<std::string> interfaces;
  std::vector<MalformedLine> malformed;
  CandumpCounts counts;
  bool read_failed = false;
};

// Malformed lines arrive through the callback during next(), while data frames are its return
// value, so the two lists are filled in one pass. The callback refers to the local log, which
// outlives the reader's use of it.
ReadLog read_log(std::istream& in) {
  ReadLog log;
  CandumpReader reader(in, [&log](const MalformedLine& line) { log.malformed.push_back(line); });
  while (const std::optional<CandumpRecord> record = reader.next()) {
    log.records.push_back(*record);
    log.interfaces.emplace_back(record->interface);
  }
  // Read after the loop, when next() has returned nothing: only then do the counts cover the whole
  // stream and does read_failed tell a failed end from an ordinary one.
  log.counts = reader.counts();
  log.read_failed = reader.read_failed();
  return log;
}

ReadLog read_log(const std::string& text) {
  std::istringstream in(text);
  return read_log(in);
}

// Reduces the reports to their line numbers, which count from 1, so one comparison shows which
// lines were refused and in what order.
std::vector<std::uint64_t> line_numbers(const std::vector<MalformedLine>& lines) {
  std::vector<std::uint64_t> numbers;
  for (const MalformedLine& line : lines) numbers.push_back(line.line);
  return numbers;
}

// A valid line of 30 bytes including its line end. The buffer tests compute with its size.
const std::string kGood = "(1.000000) can0 18EEFF01#0102\n";

TEST(CandumpReader, ReportsEachMalformedLineWithItsNumberAndReadsTheLinesAround) {
  // The binary line is split after "\x7F" because a hex escape takes every hex digit that follows,
  // and the E would become part of it. Its length of 9 is given since the text contains a NUL.
  const std::string text = kGood +                              // 1
                           "(1.000000) can0 18EEFF01#0102\n" +  // 2
                           "(1.0000\n" +                        // 3 truncated
                           "(2.000000) can0 18EEFF01#0G\n" +    // 4 bad hex
                           "(2.000000) can0 18EEFF01#012\n" +   // 5 odd data length
                           std::string(10000, 'A') + "\n" +     // 6 huge
                           std::string(
                               "\x7F"
                               "ELF\0\x01\x02\xFF\xFE",
                               9) +
                           "\n" +                                             // 7 binary
                           "\n" +                                             // 8 blank, not reported
                           "(3.000000) can0 123#R\n" +                        // 9 remote, not reported
                           "(4.5) can1 1F801#00\n" +                          // 10 five identifier digits
                           "(5.000000) can1 09F80102#FFEEDDCCBBAA9988\r\n" +  // 11 CR LF
                           "(6.000000) can0 123#11";                          // 12 no line end
  const ReadLog log = read_log(text);
  EXPECT_EQ(line_numbers(log.malformed), (std::vector<std::uint64_t>{3, 4, 5, 6, 7, 10}));
  // Stops here if a report is missing, since the checks below index up to 5.
  ASSERT_EQ(log.malformed.size(), 6u);
  EXPECT_EQ(log.malformed[0].problem, LineProblem::BadTimeStamp);
  EXPECT_EQ(log.malformed[1].problem, LineProblem::BadData);
  EXPECT_EQ(log.malformed[2].problem, LineProblem::OddDataLength);
  // Length is judged before content: this line of 10000 letters has no time stamp either, yet
  // TooLong is the reason.
  EXPECT_EQ(log.malformed[3].problem, LineProblem::TooLong);
  EXPECT_EQ(log.malformed[4].problem, LineProblem::NoTimeStamp);
  EXPECT_EQ(log.malformed[5].problem, LineProblem::BadIdentifier);

  ASSERT_EQ(log.records.size(), 4u);
  EXPECT_EQ(log.records[0].time, 1000000);
  EXPECT_EQ(log.records[2].frame, can_frame(0x09F80102, true, {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88}));
  EXPECT_EQ(log.interfaces, (std::vector<std::string>{"can0", "can0", "can1", "can0"}));
  EXPECT_EQ(log.records[3].frame, can_frame(0x123, false, {0x11}));

  // The kinds add up to the total, 4 + 1 + 1 + 6 = 12: blank and refused lines are counted as
  // lines too.
  EXPECT_EQ(log.counts.lines, 12u);
  EXPECT_EQ(log.counts.data_frames, 4u);
  EXPECT_EQ(log.counts.remote_frames, 1u);
  EXPECT_EQ(log.counts.blank_lines, 1u);
  EXPECT_EQ(log.counts.malformed_lines, 6u);
  EXPECT_FALSE(log.read_failed);
}

// The length leaves out the line end. With line_end set, a newline and a good line follow;
// otherwise the stream stops inside the long line.
struct HugeLineCase {
  const char* name;
  std::size_t length;
  bool line_end;
};

void PrintTo(const HugeLineCase& c, std::ostream* os) { *os << c.name; }

class CandumpHugeLineTest : public ::testing::TestWithParam<HugeLineCase> {};

// Lines of every length around the limit and past the reader's buffer, with
// and without a line end of their own.
TEST_P(CandumpHugeLineTest, IsReportedOnceAndTheNextLineIsRead) {
  const HugeLineCase& c = GetParam();
  // The prefix is 15 characters, and zeros fill it up to exactly the wanted length, so the length
  // must be at least 15. The line is well formed up to its far too many data digits, which gives
  // it a different reason when it is short enough to be parsed.
  std::string huge = "(1.0) can0 123#";
  huge.resize(c.length, '0');
  const std::string text = kGood + huge + (c.line_end ? "\n" + kGood : std::string());
  const ReadLog log = read_log(text);
  // The limit itself is still allowed: at kMaxCandumpLine the line is parsed and fails for its
  // data, one character more and it is TooLong.
  const bool too_long = c.length > kMaxCandumpLine;
  if (too_long) {
    ASSERT_EQ(log.malformed.size(), 1u);
    EXPECT_EQ(log.malformed[0].line, 2u);
    EXPECT_EQ(log.malformed[0].problem, LineProblem::TooLong);
  } else {
    ASSERT_EQ(log.malformed.size(), 1u);
    EXPECT_EQ(log.malformed[0].problem, LineProblem::TooManyDataBytes);
  }
  EXPECT_EQ(log.records.size(), c.line_end ? 2u : 1u);
  EXPECT_EQ(log.counts.lines, c.line_end ? 3u : 2u);
}

// The last case makes kGood and the long line fill 64 KiB exactly (30 + 65506 = 65536), so the
// newline is the first byte of the next block. A reader losing track there would report twice or
// swallow the following line.
INSTANTIATE_TEST_SUITE_P(Lengths, CandumpHugeLineTest,
                         ::testing::Values(HugeLineCase{"AtTheLimit", kMaxCandumpLine, true},
                                           HugeLineCase{"OneOver", kMaxCandumpLine + 1, true},
                                           HugeLineCase{"OneOverAtTheEnd", kMaxCandumpLine + 1, false},
                                           HugeLineCase{"PastTheBuffer", 200 * 1024, true},
                                           HugeLineCase{"PastTheBufferAtTheEnd", 200 * 1024, false},
                                           HugeLineCase{"LineEndAtBufferEdge", 64 * 1024 - kGood.size(), true}));

// A stream whose source fails after some bytes, as a disk error would.
class FailingBuffer : public std::streambuf {
 public:
  // The get area points into the member text_, not the parameter, so it stays valid as long as
  // this object is neither moved nor copied.
  explicit FailingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // Called once the get area is used up. std::istream catches the exception and sets badbit, and
  // rethrows only if the stream's exception mask asks for it.
  int_type underflow() override { throw std::runtime_error("I/O error"); }

 private:
  std::string text_;
};

// More lines than the reader's buffer holds: the first block is read, the
// second fails.
std::string lines_past_the_buffer() {
  std::string text;
  while (text.size() < 70 * 1024) text += kGood;
  return text;
}
// 65536 / 30 gives 2184 whole lines, with 16 bytes of the next line left over.
const std::size_t kLinesInTheFirstBlock = 64 * 1024 / kGood.size();

TEST(CandumpReader, AReadErrorEndsTheLogWithoutThrowing) {
  FailingBuffer buffer(lines_past_the_buffer());
  std::istream in(&buffer);
  const ReadLog log = read_log(in);
  EXPECT_TRUE(log.read_failed);
  // The second block fails after some bytes were available, but only the first block's whole lines
  // count. The line cut at its edge gives no record and, as the next check shows, no malformed
  // report.
  EXPECT_EQ(log.records.size(), kLinesInTheFirstBlock);
  EXPECT_TRUE(log.malformed.empty());
}

TEST(CandumpReader, AStreamThatThrowsOnFailureEndsTheLogWithoutThrowing) {
  FailingBuffer buffer(lines_past_the_buffer());
  std::istream in(&buffer);
  // With badbit in the mask the stream rethrows the buffer's exception out of the read call, so
  // here the reader has to catch it instead of just testing the state.
  in.exceptions(std::ios::badbit);
  ReadLog log;
  EXPECT_NO_THROW(log = read_log(in));
  EXPECT_TRUE(log.read_failed);
  EXPECT_EQ(log.records.size(), kLinesInTheFirstBlock);
}

struct FormatCase {
  Microseconds time;
  CanFrame frame;
  const char* line;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.line; }

class CandumpFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CandumpFormatTest, WritesTheLineCandumpWrites) {
  EXPECT_EQ(format_candump_line(GetParam().time, "n2k", GetParam().frame), GetParam().line);
}

// The fraction is padded to six digits, so 12000001 becomes 12.000001. Identifiers are padded to
// three or eight digits by frame format, which keeps 0x1F extended as 0000001F. Hex is upper case
// and the line has no line end.
INSTANTIATE_TEST_SUITE_P(
    Lines, CandumpFormatTest,
    ::testing::Values(FormatCase{1436509052249713,
                                 can_frame(0x18EEFF01, true, {0x00, 0xC0, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}),
                                 "(1436509052.249713) n2k 18EEFF01#00C0A1B2C3D4E5F6"},
                      FormatCase{0, can_frame(0x5, false, {}), "(0.000000) n2k 005#"},
                      FormatCase{12000001, can_frame(0x7FF, false, {0xab, 0x0c}), "(12.000001) n2k 7FF#AB0C"},
                      FormatCase{999999, can_frame(0x1F, true, {1}), "(0.999999) n2k 0000001F#01"}));

TEST(CandumpFormat, ReadsBackWhatItWrites) {
  // A fixed seed, so a failing frame comes up again on the next run.
  std::mt19937 generator(2024);
  // Up to 4000000000 seconds in microseconds, which keeps the seconds at ten digits or fewer.
  std::uniform_int_distribution<std::int64_t> time(0, 4'000'000'000'000'000);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 500; ++i) {
    CanFrame frame;
    frame.extended = byte(generator) % 2 == 0;
    // The mask keeps the identifier within 29 or 11 bits; a larger one would be refused when read
    // back.
    frame.id = static_cast<std::uint32_t>(generator()) & (frame.extended ? 0x1FFFFFFF : 0x7FF);
    // The remainder by 9 gives lengths 0 to 8, the empty frame included.
    frame.length = static_cast<std::uint8_t>(byte(generator) % 9);
    for (std::size_t b = 0; b < frame.length; ++b) frame.data[b] = static_cast<std::uint8_t>(byte(generator));
    const Microseconds at = time(generator);
    const std::string line = format_candump_line(at, "canopen", frame);
    const ParsedLine parsed = parse_candump_line(line);
    ASSERT_EQ(parsed.kind, LineKind::DataFrame) << line;
    EXPECT_EQ(parsed.time, at) << line;
    EXPECT_EQ(parsed.interface, "canopen");
    EXPECT_EQ(parsed.frame, frame) << line;
  }
}

TEST(CandumpSink, WritesEachBusUnderItsInterfaceName) {
  std::ostringstream out;
  {
    // The sink's scope ends before the text is compared, so output written as late as its
    // destruction is included.
    CandumpSink sink(out);
    sink.send({1000, Bus::Nmea2000, can_frame(0x09F80102, true, {1, 2})});
    sink.send({2000, Bus::CanOpen, can_frame(0x181, false, {3})});
  }
  EXPECT_EQ(out.str(), "(0.001000) n2k 09F80102#0102\n(0.002000) canopen 181#03\n");
}

TEST(CandumpSource, TakesTheFirstInterfaceAndCountsTheOthers) {
  std::istringstream in("(1.0) can1 09F80102#01\n(2.0) can0 09F80102#02\n(3.0) can1 123#03\n");
  // The first line's interface, can1, is the one kept. The bus on each frame is the one passed
  // here, not something derived from the interface name.
  CandumpSource source(in, Bus::CanOpen, first_interface_only());
  std::vector<TimedFrame> frames;
  while (const std::optional<TimedFrame> frame = source.next()) frames.push_back(*frame);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].bus, Bus::CanOpen);
  EXPECT_EQ(frames[0].time, 1000000);
  EXPECT_EQ(frames[1].frame, can_frame(0x123, false, {3}));
  // The can0 line in the middle is counted and skipped without ending the sequence: the can1 line
  // after it is still delivered.
  EXPECT_EQ(source.other_interface_frames(), 1u);
}

}  // namespace
}  // namespace tessary::preview
