// The converter model on synthetic timelines: small configurations of both
// device kinds, NMEA 2000 messages and CANopen frames with their times, and
// what the converter sends, written one line per output:
//   "<ms> C <id>#<data>"                         a CANopen frame
//   "<ms> N <priority> <PGN key> <source> <S|F|T>#<data>"  a NMEA 2000 message
#include "preview/converter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "image/ethernet_tables.h"
#include "image/image_builder.h"

namespace tessary::preview {
namespace {

// Converter times are in microseconds, while the timelines below are written in milliseconds.
constexpr Microseconds ms(std::int64_t value) { return value * 1000; }

// Two upper-case digits a byte without separators; a length of zero gives an empty string, as in
// the data of an empty frame.
std::string hex_bytes(const std::uint8_t* data, std::size_t length) {
  std::string text;
  // Two digits and the terminating NUL that snprintf writes.
  char byte[3];
  for (std::size_t i = 0; i < length; ++i) {
    std::snprintf(byte, sizeof byte, "%02X", data[i]);
    text += byte;
  }
  return text;
}

// Turns the converter's outputs into text in the order of the calls. Both buses share one list, so
// a comparison also checks how CANopen frames and NMEA 2000 messages interleave.
class Recorder : public ConverterOutput {
 public:
  void canopen(Microseconds time, const CanFrame& frame) override {
    char id[8];
    std::snprintf(id, sizeof id, "%03X", frame.id);
    // The integer division drops anything below a millisecond; the timelines use whole
    // milliseconds, so nothing is lost in them.
    lines.push_back(std::to_string(time / 1000) + " C " + id + "#" + hex_bytes(frame.data.data(), frame.length));
  }
  void nmea2000(const N2kMessage& message, Transport transport) override {
    // The letter records the transport the converter chose, which the data alone would not show: a
    // message of 9 or 10 bytes may go out as F or as T.
    const char* how = transport == Transport::SingleFrame ? "S" : transport == Transport::FastPacket ? "F" : "T";
    lines.push_back(std::to_string(message.time / 1000) + " N " + std::to_string(message.priority) + " " +
                    std::to_string(message.identifier_pgn) + " " + std::to_string(message.source) + " " + how + "#" +
                    hex_bytes(message.data.data(), message.data.size()));
  }
  std::vector<std::string> lines;
};

// One input of a timeline.
struct Input {
  Microseconds time = 0;
  // Selects which bus the input is for and with it the meaning of id. The source matters for NMEA
  // 2000 alone; can() leaves it 0.
  bool nmea2000 = true;
  std::uint32_t id = 0;  // NMEA 2000: identifier PGN; CANopen: the 11-bit identifier
  std::uint8_t source = 0;
  std::vector<std::uint8_t> data;
};
Input n2k(std::int64_t at_ms, std::uint32_t identifier_pgn, std::uint8_t source, std::vector<std::uint8_t> data) {
  return {ms(at_ms), true, identifier_pgn, source, std::move(data)};
}
Input can(std::int64_t at_ms, std::uint32_t id, std::vector<std::uint8_t> data) {
  return {ms(at_ms), false, id, 0, std::move(data)};
}

// Runs a timeline as a replay does: advance to each input's time, give the
// input, and advance to the end.
void replay(Converter& converter, const std::vector<Input>& inputs, Microseconds end) {
  for (const Input& input : inputs) {
    // The clock moves first, so whatever falls due at this very time happens before the input is
    // seen. A timeout due at 1600 ms clears its data before a message at 1600 ms is taken.
    converter.advance_to(input.time);
    if (input.nmea2000) {
      N2kMessage message;
      message.time = input.time;
      message.identifier_pgn = input.id;
      message.source = input.source;
      message.data = input.data;
      converter.nmea2000(message);
    } else {
      CanFrame frame;
      frame.id = input.id;
      frame.length = static_cast<std::uint8_t>(input.data.size());
      // The copy does not check the size: an input's data has to fit frame.data, so the timelines
      // keep to 8 bytes or fewer.
      std::copy(input.data.begin(), input.data.end(), frame.data.begin());
      converter.canopen(input.time, frame);
    }
  }
  // Runs the timers and timeouts due after the last input, up to and including the end time.
  converter.advance_to(end);
}

using Rows = std::vector<std::string>;

// Builds the XML of one table, each row string becoming the attributes of a row element. Nothing
// is escaped, so a row must already be a valid attribute list.
std::string table(const char* root, const Rows& rows) {
  std::string text = std::string("<") + root + ">";
  for (const std::string& row : rows) text += "<row " + row + "/>";
  return text + "</" + root + ">";
}

// A small configuration: the settings elements besides Device_Type, and the
// rows (attribute lists) of each table.
struct Config {
  // The cases set members by designated initializers, which must follow the declaration order, and
  // kSdoConfig sets them by position. Reordering these members breaks both.
  bool ethernet = true;
  std::string settings = {};
  Rows receive = {}, transmit = {}, tpdos = {}, rpdos = {}, sdo_read = {}, sdo_write = {};

  // Writes the settings and those tables that have rows. An empty table leaves its member
  // untouched, which stands for a configuration without that table, not for one with an empty root
  // element.
  ConfigurationBytes files() const {
    ConfigurationBytes f;
    f.par_gen = std::string("<GeneralParameter><Device_Type>") + (ethernet ? "1" : "0") + "</Device_Type>" + settings +
                "</GeneralParameter>";
    if (!receive.empty()) f.receive_frames = table("Receive_Frames", receive);
    // Transmit frames use the same root element as receive frames, and both PDO tables share
    // theirs too. The member that is filled, not the root, tells the tables apart.
    if (!transmit.empty()) f.transmit_frames = table("Receive_Frames", transmit);
    if (!tpdos.empty()) f.transmit_pdos = table("PDOJ1939", tpdos);
    if (!rpdos.empty()) f.receive_pdos = table("PDOJ1939", rpdos);
    if (!sdo_read.empty()) f.server_sdo_read = table("RInfoCob", sdo_read);
    if (!sdo_write.empty()) f.server_sdo_write = table("DefineSDOServerTraJ1939", sdo_write);
    return f;
  }
};

// Goes from configuration bytes through the image's own table reader to the converter's setup. If
// reading fails, the expectation reports it and an empty setup is returned, so the test carries on
// to fail without dereferencing missing tables.
ConverterSetup setup_of(const Config& config) {
  const image::DeviceTablesRead read = image::read_device_tables(config.files());
  // The streamed text is evaluated only when the expectation fails, so the failure is dereferenced
  // only if there is one.
  EXPECT_FALSE(read.failure) << format_build_failure(*read.failure);
  EXPECT_EQ(read.ethernet, config.ethernet);
  return read.tables ? converter_setup(*read.tables) : ConverterSetup{};
}

// The converter's CANopen node 5, Pre-operational or Operational at start.
const char* const kNode5 = "<IDDev_CANopen>5</IDDev_CANopen>";
const char* const kOperationalNode5 = "<IDDev_CANopen>5</IDDev_CANopen><Set_Ope_CANopen>1</Set_Ope_CANopen>";

// The serial device's settings block needs its strict elements.
const char* const kSerialBase =
    "<BaudRateCAN>4</BaudRateCAN><IDDev_CANopen>5</IDDev_CANopen><Baud_CANopen>7</Baud_CANopen>"
    "<Delay_CANopen>10</Delay_CANopen><Net_Start_CANopen>0</Net_Start_CANopen><Set_Ope_CANopen>1</Set_Ope_CANopen>";

// 129025 (0x1F801), Position Rapid Update, from source 2, as a single frame.
const char* const kPositionRow = R"(New_PGN="129025" ID_DEV="2" TimeOut="0")";
// Each byte equals its position counted from 1, so an expected line shows directly which positions
// were taken: a PDO with Start 3 and Dimension 4 sends 03040506.
const std::vector<std::uint8_t> kEight = {1, 2, 3, 4, 5, 6, 7, 8};
// 127488 (0x1F200), Engine Parameters Rapid Update, sent by source 100 with priority 2.
const char* const kEngineRow = R"(Priority="2" New_PGN="127488" ID_DEV="100" Protocol="None" Num_Bytes="8")";

// One run of the converter: a configuration, its inputs in time order, the end and the full
// expected output. The name becomes part of the test's name, so it must be unique in its group and
// use only letters, digits and underscores.
struct TimelineCase {
  const char* name;
  Config config;
  std::vector<Input> inputs;
  std::int64_t end_ms;
  std::vector<std::string> expected;
};

void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

class ConverterTimeline : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(ConverterTimeline, SendsWhatTheModelSays) {
  const TimelineCase& c = GetParam();
  // Declared before the converter, which is given it by reference, so that it is destroyed after
  // it.
  Recorder out;
  Converter converter(setup_of(c.config), out);
  replay(converter, c.inputs, ms(c.end_ms));
  // Compares the whole list, so an extra, missing or reordered output fails as much as a wrong
  // byte. The summary is printed to show what the converter counted.
  EXPECT_EQ(out.lines, c.expected) << summary_text(converter.summary());
}

// The converter starts at the first input, not at time 0: with a first input at 100 ms the boot-up
// frame 705 (0x700 plus node 5) comes at 100 and a 500 ms timer fires at 600, 1100 and 1600. Data
// that is kept starts as zeros, so a cleared row makes a data change PDO send 0000, and the same
// bytes arriving again count as a change. In the last case bytes 3 to 8 are kept; a message of 5
// bytes supplies three and the rest read FF.
INSTANTIATE_TEST_SUITE_P(
    Triggers, ConverterTimeline,
    ::testing::Values(
        TimelineCase{"on_nmea_sends_dimension_bytes_from_start",
                     {.settings = kOperationalNode5,
                      .receive = {kPositionRow},
                      .tpdos = {R"(COB-ID="0x185" Dimension="4" Frame_J1939="1" Start="3" Send_On_CAN="Y")"}},
                     {n2k(100, 0x1F801, 2, kEight), n2k(200, 0x1F801, 2, kEight)},
                     300,
                     {"100 C 705#00", "100 C 185#03040506", "200 C 185#03040506"}},
        TimelineCase{"data_change_sends_only_when_its_bytes_change",
                     {.settings = kOperationalNode5,
                      .receive = {kPositionRow},
                      .tpdos = {R"(COB-ID="0x285" Dimension="2" Frame_J1939="1" Start="1" DataChange="Y")"}},
                     {n2k(0, 0x1F801, 2, kEight), n2k(100, 0x1F801, 2, kEight),
                      // A byte outside the PDO changes: nothing to send.
                      n2k(200, 0x1F801, 2, {1, 2, 9, 9, 9, 9, 9, 9}), n2k(300, 0x1F801, 2, {1, 7, 9, 9, 9, 9, 9, 9})},
                     400,
                     {"0 C 705#00", "0 C 285#0102", "300 C 285#0107"}},
        TimelineCase{
            "on_timer_sends_every_send_timer_from_the_start",
            {.settings = kOperationalNode5,
             .receive = {kPositionRow},
             .tpdos = {R"(COB-ID="0x385" Dimension="2" Frame_J1939="1" Start="7" OnTimer="Y" SendTimer="500")"}},
            {n2k(100, 0x1F801, 2, kEight), n2k(700, 0x1F801, 2, {0, 0, 0, 0, 0, 0, 0xAA, 0xBB})},
            1600,
            {"100 C 705#00", "600 C 385#0708", "1100 C 385#AABB", "1600 C 385#AABB"}},
        TimelineCase{"receive_timeout_clears_the_data_and_a_data_change_pdo_sends_it",
                     {.settings = kOperationalNode5,
                      .receive = {R"(New_PGN="129025" ID_DEV="2" TimeOut="1000")"},
                      .tpdos = {R"(COB-ID="0x285" Dimension="2" Frame_J1939="1" Start="1" DataChange="Y")"}},
                     // The message at 600 comes within 1000 ms of the first; the one at
                     // 1600 exactly 1000 ms after it: too late, the data was cleared first.
                     {n2k(0, 0x1F801, 2, kEight), n2k(600, 0x1F801, 2, kEight), n2k(1600, 0x1F801, 2, kEight)},
                     3000,
                     {"0 C 705#00", "0 C 285#0102", "1600 C 285#0000", "1600 C 285#0102", "2600 C 285#0000"}},
        TimelineCase{"fast_packet_row_keeps_its_window_and_missing_bytes_read_ff",
                     {.settings = kOperationalNode5,
                      .receive = {R"(New_PGN="129029" ID_DEV="3" FastPacket="Y" StartByte="3" NByte="6")"},
                      .tpdos = {R"(COB-ID="0x185" Dimension="6" Frame_J1939="1" Start="1" Send_On_CAN="Y")"}},
                     {n2k(0, 0x1F805, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), n2k(100, 0x1F805, 3, {1, 2, 3, 4, 5})},
                     200,
                     {"0 C 705#00", "0 C 185#030405060708", "100 C 185#030405FFFFFF"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first data byte of frame 000 is the command: 01 starts, 02 stops, 80 goes to Pre-operational
// and 82 resets communication. The second is the node, with 0 for all. Event PDOs are sent in
// Operational alone, so messages at 10, 50 and 90 ms produce nothing. In the net start case the 2
// second delay runs from the first input at 500 ms. The start command goes out at 2500, before the
// message of that same time is handled, so that message is already sent on as a PDO while the one
// at 2499 is not.
INSTANTIATE_TEST_SUITE_P(
    Nmt, ConverterTimeline,
    ::testing::Values(
        TimelineCase{"pre_operational_at_start_without_set_ope",
                     {.settings = kNode5,
                      .receive = {kPositionRow},
                      .tpdos = {R"(COB-ID="0x185" Dimension="8" Frame_J1939="1" Start="1" Send_On_CAN="Y")"}},
                     {n2k(0, 0x1F801, 2, kEight)},
                     100,
                     {"0 C 705#00"}},
        TimelineCase{"nmt_start_for_this_node_or_all_then_stop_and_pre_operational",
                     {.settings = kNode5,
                      .receive = {kPositionRow},
                      .tpdos = {R"(COB-ID="0x185" Dimension="1" Frame_J1939="1" Start="1" Send_On_CAN="Y")"}},
                     {can(0, 0x000, {0x01, 6}),  // for node 6: not this one
                      n2k(10, 0x1F801, 2, {1}), can(20, 0x000, {0x01, 5}), n2k(30, 0x1F801, 2, {2}),
                      can(40, 0x000, {0x02, 0}), n2k(50, 0x1F801, 2, {3}), can(60, 0x000, {0x01, 0}),
                      n2k(70, 0x1F801, 2, {4}), can(80, 0x000, {0x80, 5}), n2k(90, 0x1F801, 2, {5})},
                     100,
                     {"0 C 705#00", "30 C 185#02", "70 C 185#04"}},
        TimelineCase{"net_start_sends_nmt_start_all_after_the_delay",
                     {.settings = "<IDDev_CANopen>5</IDDev_CANopen><Net_Start_CANopen>1</Net_Start_CANopen>"
                                  "<Delay_CANopen>2</Delay_CANopen>",
                      .receive = {kPositionRow},
                      .tpdos = {R"(COB-ID="0x185" Dimension="1" Frame_J1939="1" Start="1" Send_On_CAN="Y")"}},
                     {n2k(500, 0x1F801, 2, {1}), n2k(2499, 0x1F801, 2, {2}), n2k(2500, 0x1F801, 2, {3})},
                     3000,
                     {"500 C 705#00", "2500 C 000#0100", "2500 C 185#03"}},
        TimelineCase{"reset_communication_boots_up_again",
                     {.settings = kOperationalNode5},
                     {can(0, 0x000, {0x02, 5}), can(10, 0x000, {0x82, 0})},
                     20,
                     {"0 C 705#00", "10 C 705#00"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Server SDO objects on receive row 1 (kept data 01..08) and transmit row 1.
const Config kSdoConfig{
    true,
    kOperationalNode5,
    {kPositionRow},
    {R"(Priority="2" New_PGN="127488" ID_DEV="100" Protocol="None" Num_Bytes="8" DataChange="N")",
     R"(Priority="3" New_PGN="130310" ID_DEV="100" Protocol="None" Num_Bytes="8" DataChange="Y")"},
    {},
    {},
    {R"(NrPdo="1" Index="0x2100" SubIndex="1" Dimension="0" B1="4" B2="3" B3="2" B4="1")",
     R"(NrPdo="1" Index="0x2100" SubIndex="2" Dimension="1" B1="1" B2="0" B3="0" B4="0")",
     R"(NrPdo="1" Index="0x2100" SubIndex="3" Dimension="2" B1="8" B2="0" B3="0" B4="0")"},
    {R"(NrPdo="1" Index="0x2200" SubIndex="1" Dimension="1" B1="3" B2="2" B3="0" B4="0" Send_SDO="1")",
     R"(NrPdo="1" Index="0x2200" SubIndex="2" Dimension="2" B1="8" B2="0" B3="0" B4="0" Send_SDO="0")",
     R"(NrPdo="2" Index="0x2200" SubIndex="3" Dimension="2" B1="1" B2="0" B3="0" B4="0" Send_SDO="0")"}};

// Requests come on 605 and answers go out on 585, for node 5. Dimension 0, 1 and 2 mean 4, 2 and 1
// bytes. B1 names the position, counted from 1, of the most significant byte, while SDO data
// travels least significant first. Downloading 34 12 is the value 0x1234: B1=3 puts 12 in byte 3
// and B2=2 puts 34 in byte 2, giving 003412. The 77 written at 10 ms is kept unsent and appears in
// the next message at 20 ms. Abort codes are little-endian too: 00000206 is 0x06020000.
INSTANTIATE_TEST_SUITE_P(
    Sdo, ConverterTimeline,
    ::testing::Values(
        TimelineCase{
            "upload_takes_value_bytes_from_the_kept_data_msb_first",
            kSdoConfig,
            {n2k(0, 0x1F801, 2, kEight), can(10, 0x605, {0x40, 0x00, 0x21, 1, 0, 0, 0, 0}),
             can(20, 0x605, {0x40, 0x00, 0x21, 2, 0, 0, 0, 0}), can(30, 0x605, {0x40, 0x00, 0x21, 3, 0, 0, 0, 0})},
            40,
            // Value 0x04030201 of 4 bytes, 0x0100 of 2 ("none" gives 0), 0x08 of 1.
            {"0 C 705#00", "10 C 585#4300210101020304", "20 C 585#4B00210200010000", "30 C 585#4F00210308000000"}},
        TimelineCase{
            "unknown_object_and_wrong_direction_are_aborted",
            kSdoConfig,
            {can(0, 0x605, {0x40, 0x00, 0x21, 9, 0, 0, 0, 0}), can(10, 0x605, {0x40, 0x00, 0x22, 1, 0, 0, 0, 0}),
             can(20, 0x605, {0x2B, 0x00, 0x21, 1, 0, 0, 0, 0}),
             can(30, 0x605, {0x2F, 0x00, 0x22, 1, 0, 0, 0, 0}),   // 1 byte into a 2-byte object
             can(40, 0x605, {0x21, 0x00, 0x22, 1, 0, 0, 0, 0}),   // segmented
             can(50, 0x606, {0x40, 0x00, 0x21, 1, 0, 0, 0, 0})},  // another node's server
            60,
            {"0 C 705#00", "0 C 585#8000210900000206", "10 C 585#8000220101000106", "20 C 585#8000210102000106",
             "30 C 585#8000220110000706", "40 C 585#8000220101000405"}},
        TimelineCase{
            "download_writes_the_frame_and_send_sdo_sends_it",
            kSdoConfig,
            {can(0, 0x605, {0x2B, 0x00, 0x22, 1, 0x34, 0x12, 0, 0}),
             // Without Send_SDO and without Data Change: written, not sent.
             can(10, 0x605, {0x2F, 0x00, 0x22, 2, 0x77, 0, 0, 0}),
             can(20, 0x605, {0x2B, 0x00, 0x22, 1, 0x34, 0x12, 0, 0}),
             // Frame 2 has Data Change: sent when its data changes.
             can(30, 0x605, {0x2F, 0x00, 0x22, 3, 0x55, 0, 0, 0}),
             can(40, 0x605, {0x2F, 0x00, 0x22, 3, 0x55, 0, 0, 0})},
            50,
            {"0 C 705#00", "0 C 585#6000220100000000", "0 N 2 127488 100 S#0034120000000000",
             "10 C 585#6000220200000000", "20 C 585#6000220100000000", "20 N 2 127488 100 S#0034120000000077",
             "30 C 585#6000220300000000", "30 N 3 130310 100 S#5500000000000000", "40 C 585#6000220300000000"}},
        TimelineCase{"stopped_node_answers_no_sdo",
                     kSdoConfig,
                     {can(0, 0x000, {0x02, 5}), can(10, 0x605, {0x40, 0x00, 0x21, 1, 0, 0, 0, 0})},
                     20,
                     {"0 C 705#00"}}),
    [](const auto& info) { return std::string(info.param.name); });

// StartByte counts from 0 here, so StartByte 2 leaves two zero bytes before 0A0B0C. A PDO shorter
// than its Dimension is ignored. The 500 ms timeout runs from the last reception at 400, and at
// 900 it zeroes just the two bytes of its own PDO; the 0708 written by the other one stays. In the
// timer case the empty frame 7FF serves to start the clock at 0: the periods of 300 and 500 ms
// then give 300, 500 and 600, and the row with Enable N sends nothing.
INSTANTIATE_TEST_SUITE_P(
    ReceivePdos, ConverterTimeline,
    ::testing::Values(
        TimelineCase{
            "on_rpdo_writes_at_start_byte_and_sends_the_frame",
            {.settings = kOperationalNode5,
             .transmit = {R"(Priority="2" New_PGN="127488" ID_DEV="100" Protocol="None" Num_Bytes="8" OnRPDO="Y")"},
             .rpdos = {R"(COB-ID="0x205" Dimension="3" Frame_J1939="1" StartByte="2" TimeOut="0")"}},
            {can(0, 0x205, {0xA, 0xB, 0xC}), can(10, 0x205, {0xA, 0xB}),  // too short: not taken
             can(20, 0x206, {1, 2, 3})},
            30,
            {"0 C 705#00", "0 N 2 127488 100 S#00000A0B0C000000"}},
        TimelineCase{
            "rpdo_timeout_resets_its_bytes_and_data_change_sends_them",
            {.settings = kOperationalNode5,
             .transmit = {R"(Priority="2" New_PGN="127488" ID_DEV="100" Protocol="None" Num_Bytes="8" DataChange="Y")"},
             .rpdos = {R"(COB-ID="0x205" Dimension="2" Frame_J1939="1" StartByte="0" TimeOut="500")",
                       R"(COB-ID="0x305" Dimension="2" Frame_J1939="1" StartByte="6" TimeOut="0")"}},
            {can(0, 0x205, {1, 2}), can(100, 0x305, {7, 8}), can(400, 0x205, {1, 2})},
            1000,
            {"0 C 705#00", "0 N 2 127488 100 S#0102000000000000", "100 N 2 127488 100 S#0102000000000708",
             "900 N 2 127488 100 S#0000000000000708"}},
        TimelineCase{
            "rpdo_outside_operational_is_not_taken",
            {.settings = kNode5,
             .transmit = {R"(Priority="2" New_PGN="127488" ID_DEV="100" Protocol="None" Num_Bytes="8" OnRPDO="Y")"},
             .rpdos = {R"(COB-ID="0x205" Dimension="1" Frame_J1939="1" StartByte="0" TimeOut="0")"}},
            {can(0, 0x205, {1}), can(10, 0x000, {0x01, 5}), can(20, 0x205, {2})},
            30,
            {"0 C 705#00", "20 N 2 127488 100 S#0200000000000000"}},
        TimelineCase{
            "transmit_frames_on_timer_by_protocol",
            {.settings = kNode5,
             .transmit =
                 {R"(Priority="3" New_PGN="126996" ID_DEV="100" Protocol="Fast Packet" Num_Bytes="10" OnTimer="Y" OnTimer_Time="300")",
                  R"(Priority="6" New_PGN="0x1F010" ID_DEV="100" Protocol="Transport Protocol" Num_Bytes="9" OnTimer="Y" OnTimer_Time="500")",
                  R"(Enable="N" Priority="6" New_PGN="127488" ID_DEV="100" OnTimer="Y" OnTimer_Time="100")"}},
            {can(0, 0x7FF, {})},
            600,
            // The NMEA 2000 side does not wait for CANopen's Operational state.
            {"0 C 705#00", "300 N 3 126996 100 F#00000000000000000000", "500 N 6 126992 100 T#000000000000000000",
             "600 N 3 126996 100 F#00000000000000000000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// On this device the trigger is global: Sent_TPDO 0 sends all PDOs every Sent_TPDO_Time, 1 sends
// on change. TimeOut_Data is in seconds and clears rows with Delete Y alone: the last message at
// 500 ms plus 2 seconds gives 2500, and the second row is left as it is. A row may split its PGN,
// so DataPage 1 with 0xF801 is 0x1F801. In the SDO case row 2 keeps 08 07 06; B1=3 and B2=1 make
// 0x0608, sent as 08 06.
INSTANTIATE_TEST_SUITE_P(
    SerialDevice, ConverterTimeline,
    ::testing::Values(
        TimelineCase{"global_on_timer_sends_every_tpdo",
                     {.ethernet = false,
                      .settings = std::string(kSerialBase) + "<Sent_TPDO>0</Sent_TPDO>"
                                                             "<Sent_TPDO_Time>200</Sent_TPDO_Time>",
                      .receive = {R"(DataPage="1" PGN="0xF801" ID_DEV="2" MultiFrame="N" FastPacket="N" Delete="N")"},
                      .tpdos = {R"(COB-ID="0x185" Dimension="2" Frame_J1939="1" Start="2")",
                                R"(COB-ID="0x285" Dimension="1" Frame_J1939="1" Start="8")"}},
                     {n2k(0, 0x1F801, 2, kEight)},
                     400,
                     {"0 C 705#00", "200 C 185#0203", "200 C 285#08", "400 C 185#0203", "400 C 285#08"}},
        TimelineCase{"global_on_change_and_cancel_data_after_the_global_timeout",
                     {.ethernet = false,
                      .settings = std::string(kSerialBase) + "<Sent_TPDO>1</Sent_TPDO>"
                                                             "<TimeOut_Data>2</TimeOut_Data>",
                      .receive = {R"(New_PGN="0x1F801" ID_DEV="2" MultiFrame="N" FastPacket="N" Delete="Y")",
                                  R"(New_PGN="0x1F802" ID_DEV="2" MultiFrame="N" FastPacket="N" Delete="N")"},
                      .tpdos = {R"(COB-ID="0x185" Dimension="1" Frame_J1939="1" Start="1")",
                                R"(COB-ID="0x285" Dimension="1" Frame_J1939="2" Start="1")"}},
                     {n2k(0, 0x1F801, 2, kEight), n2k(0, 0x1F802, 2, kEight), n2k(500, 0x1F801, 2, kEight)},
                     5000,
                     {"0 C 705#00", "0 C 185#01", "0 C 285#01", "2500 C 185#00"}},
        TimelineCase{"rpdo_fills_the_frame_from_its_first_byte_and_sends_it",
                     {.ethernet = false,
                      .settings = kSerialBase,
                      .transmit = {R"(Priority="6" DP="1" PGN="0xF200" ID_DEV="7")"},
                      .rpdos = {R"(COB-ID="0x205" Dimension="2" Frame_J1939="1")"}},
                     {can(0, 0x205, {0x11, 0x22})},
                     10,
                     {"0 C 705#00", "0 N 6 127488 7 S#1122000000000000"}},
        TimelineCase{
            "sdo_upload_reads_the_row_named_by_nr_pdo",
            {.ethernet = false,
             .settings = kSerialBase,
             .receive =
                 {R"(New_PGN="0x1F801" ID_DEV="2" MultiFrame="N" FastPacket="N" Delete="N")",
                  R"(New_PGN="0x1F805" ID_DEV="3" MultiFrame="N" FastPacket="Y" StartByte="2" NByte="3" Delete="N")"},
             .sdo_read = {R"(NrPdo="2" Index="0x2000" SubIndex="0" Dimension="1" B1="3" B2="1" B3="0" B4="0")"}},
            {n2k(0, 0x1F805, 3, {9, 8, 7, 6, 5}), can(10, 0x605, {0x40, 0x00, 0x20, 0, 0, 0, 0, 0})},
            20,
            {"0 C 705#00", "10 C 585#4B00200008060000"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Matching ----

struct MatchCase {
  // Used as the test's name, so the same limits on uniqueness and characters apply as in
  // TimelineCase.
  const char* name;
  std::string settings = {};
  Rows receive;
  std::uint32_t identifier_pgn;
  std::uint8_t source;
  // Compared with the file_row of each summary row, which also counts from 1; 0 therefore equals
  // no row and expects every row to stay unmatched.
  int matched_row;  // 1-based file row that takes it, 0 for none
  Unmatched why;    // when none
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class ConverterMatching : public ::testing::TestWithParam<MatchCase> {};

// Gives a fresh converter a single message and reads the result from the summary's counters,
// without looking at any output.
TEST_P(ConverterMatching, TakesTheMessageOrSaysWhyNot) {
  const MatchCase& c = GetParam();
  Recorder out;
  // An empty settings string leaves the device at its default matching, where the source has to
  // agree.
  Converter converter(setup_of({.settings = c.settings, .receive = c.receive}), out);
  N2kMessage message;
  message.identifier_pgn = c.identifier_pgn;
  message.source = c.source;
  message.data = kEight;
  converter.nmea2000(message);
  const ConverterSummary& summary = converter.summary();
  for (const auto& row : summary.receive_rows) {
    // Checks all rows, so a message that is also credited to a wrong row fails.
    EXPECT_EQ(row.matched, row.file_row == c.matched_row ? 1u : 0u) << "row " << row.file_row;
  }
  // Starts from zeros and sets at most one reason. Comparing the whole array makes sure a message
  // is counted under the right reason and no other, and under none when a row took it.
  std::array<std::uint64_t, kUnmatchedReasons> unmatched{};
  if (c.matched_row == 0) unmatched[static_cast<std::size_t>(c.why)] = 1;
  EXPECT_EQ(summary.unmatched, unmatched);
}

const char* const kAddressedRow = R"(New_PGN="0xEF80" ID_DEV="7")";  // proprietary PDU1, destination 0x80

// 0xEF is below 0xF0, so the low byte of 0xEF80 is a destination address and not part of the PGN:
// 0xEF22 is the same PGN sent elsewhere and gets its own reason. From 0xF0 upward the low byte
// belongs to the PGN, so 0x1F802 simply has no row. 0xF801 and 0x1F801 differ in the data page and
// do not match either. A disabled row that would have fitted is told apart from no row at all.
// Cases with a matched row leave the reason at {}, which is not read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConverterMatching,
    ::testing::Values(
        MatchCase{"pgn_and_source", "", {kPositionRow}, 0x1F801, 2, 1, {}},
        MatchCase{"other_source", "", {kPositionRow}, 0x1F801, 9, 0, Unmatched::OtherSource},
        MatchCase{
            "peer_to_peer_ignores_the_source", "<Peer_to_Peer>1</Peer_to_Peer>", {kPositionRow}, 0x1F801, 9, 1, {}},
        MatchCase{"no_row", "", {kPositionRow}, 0x1F802, 2, 0, Unmatched::NoRow},
        MatchCase{"pdu1_for_the_pgns_low_byte", "", {kAddressedRow}, 0xEF80, 7, 1, {}},
        MatchCase{"pdu1_for_another_destination", "", {kAddressedRow}, 0xEF22, 7, 0, Unmatched::PduDestination},
        MatchCase{
            "disabled_row", "", {R"(Enable="N" New_PGN="129025" ID_DEV="2")"}, 0x1F801, 2, 0, Unmatched::DisabledRow},
        MatchCase{"data_page_counts", "", {R"(New_PGN="0xF801" ID_DEV="2")"}, 0x1F801, 2, 0, Unmatched::NoRow}),
    [](const auto& info) { return std::string(info.param.name); });

// The message has the second row's PGN and source but destination 0x22 instead of 0x80. The row
// has to show it, so that a user can see why its count of matches is zero.
TEST(ConverterMatching, SummaryNamesTheRowWhoseAddressedPgnWentElsewhere) {
  Recorder out;
  Converter converter(setup_of({.receive = {kPositionRow, kAddressedRow}}), out);
  N2kMessage message;
  message.identifier_pgn = 0xEF22;
  message.source = 7;
  converter.nmea2000(message);
  // Index 1 here is "receive row 2" in the text below, which counts from 1. The text gives the PGN
  // in decimal, and 61312 is 0xEF80.
  EXPECT_EQ(converter.summary().receive_rows[1].other_destination, 1u);
  EXPECT_NE(summary_text(converter.summary())
                .find("receive row 2 (PGN 61312 from 7): 0 matched, 0 cleared after its timeout, 1 for its "
                      "addressed PGN to another destination"),
            std::string::npos)
      << summary_text(converter.summary());
}

TEST(ConverterMatching, EveryMatchingRowTakesTheMessage) {
  // With peer to peer two rows of one PGN for different sources both match.
  Recorder out;
  // The rows name sources 2 and 9 and the message comes from 4, so neither would match without
  // peer to peer.
  Converter converter(setup_of({.settings = "<Peer_to_Peer>1</Peer_to_Peer>",
                                .receive = {kPositionRow, R"(New_PGN="129025" ID_DEV="9" FastPacket="Y" )"
                                                          R"(StartByte="5" NByte="2")"}}),
                      out);
  N2kMessage message;
  message.identifier_pgn = 0x1F801;
  message.source = 4;
  message.data = kEight;
  converter.nmea2000(message);
  // Matching does not stop at the first row. Each row keeps its own window of the same message:
  // the first all eight bytes, the second bytes 5 and 6.
  EXPECT_EQ(converter.kept_data(0), kEight);
  EXPECT_EQ(converter.kept_data(1), (std::vector<std::uint8_t>{5, 6}));
}

TEST(ConverterMatching, FastPacketPgnsAreTheRowsReceivedAsFastPacket) {
  Recorder out;
  const Converter converter(
      setup_of({.receive = {R"(New_PGN="129029" ID_DEV="3" FastPacket="Y" StartByte="1" NByte="8")",
                            R"(New_PGN="0x1ED80" ID_DEV="3" FastPacket="Y" StartByte="1" NByte="8")",
                            R"(New_PGN="129026" ID_DEV="3" MultiFrame="Y" StartByte="1" NByte="9")", kPositionRow}}),
      out);
  // Asked by PGN alone: a caller has to know whether to reassemble fast packets before there is a
  // whole message to match against a row.
  EXPECT_TRUE(converter.fast_packet_pgn(129029));
  EXPECT_TRUE(converter.fast_packet_pgn(0x1ED00));  // an addressed PGN, whatever its destination
  // This row is received with MultiFrame, which is not fast packet, although it too carries more
  // than eight bytes.
  EXPECT_FALSE(converter.fast_packet_pgn(129026));
  EXPECT_FALSE(converter.fast_packet_pgn(129025));
}

// One input for each way of being counted: a matched and an unmatched message, then an upload, an
// unknown object, a download, an SDO request of the wrong length and a frame with an identifier
// nothing uses.
TEST(ConverterSummary, CountsWhatWentInAndOut) {
  Recorder out;
  Converter converter(setup_of(kSdoConfig), out);
  replay(converter,
         {n2k(0, 0x1F801, 2, kEight), n2k(1, 0x1F802, 2, kEight), can(2, 0x605, {0x40, 0x00, 0x21, 1, 0, 0, 0, 0}),
          can(3, 0x605, {0x40, 0x00, 0x21, 9, 0, 0, 0, 0}), can(4, 0x605, {0x2B, 0x00, 0x22, 1, 1, 2, 0, 0}),
          can(5, 0x605, {0x40}), can(6, 0x123, {1})},
         ms(10));
  const ConverterSummary& s = converter.summary();
  EXPECT_EQ(s.nmea2000_messages_in, 2u);
  EXPECT_EQ(s.receive_rows[0].matched, 1u);
  EXPECT_EQ(s.unmatched[static_cast<std::size_t>(Unmatched::NoRow)], 1u);
  // The five frames split into one upload, one download, one abort, one ignored request and one
  // other, so each is counted under exactly one heading.
  EXPECT_EQ(s.canopen_frames_in, 5u);
  EXPECT_EQ(s.sdo_uploads, 1u);
  EXPECT_EQ(s.sdo_downloads, 1u);
  EXPECT_EQ(s.sdo_aborts, 1u);
  EXPECT_EQ(s.sdo_ignored, 1u);  // not 8 bytes
  EXPECT_EQ(s.canopen_other, 1u);
  // The download's object has Send_SDO set, so the write itself sends transmit frame 1.
  EXPECT_EQ(s.nmea2000_messages_out, 1u);
  EXPECT_EQ(s.transmit_frames[0].messages, 1u);
  // The aborted request is answered as well as the two that succeed, while the short one gets no
  // answer.
  EXPECT_EQ(s.canopen_frames_out, 4u);  // boot-up and three SDO answers
  EXPECT_EQ(s.state, NmtState::Operational);
}

// What the converter holds over time, for plots: every write of a row's kept
// data or a frame's data, timeouts included.
class DataRecorder : public Recorder {
 public:
  // Adds the writes of held data to the same list as the sent frames, which shows their order
  // against each other. The row number here counts from 0.
  void receive_data(Microseconds time, std::size_t row, const std::uint8_t* data, std::size_t length) override {
    lines.push_back(std::to_string(time / 1000) + " kept " + std::to_string(row) + " " + hex_bytes(data, length));
  }
  void transmit_data(Microseconds time, std::size_t frame, const std::uint8_t* data, std::size_t length) override {
    lines.push_back(std::to_string(time / 1000) + " data " + std::to_string(frame) + " " + hex_bytes(data, length));
  }
};

// The message is kept at 0 ms, the PDO sets the last byte of the frame at 50 (StartByte 7, counted
// from 0), and the row's 100 ms timeout zeroes it at 100. The engine row has no trigger, so its
// data changes without any N line: a write is reported whether or not it leads to a message.
TEST(ConverterData, EveryWriteOfTheDataItHoldsIsReported) {
  DataRecorder out;
  Converter converter(setup_of({.settings = kOperationalNode5,
                                .receive = {R"(New_PGN="129025" ID_DEV="2" TimeOut="100")"},
                                .transmit = {kEngineRow},
                                .rpdos = {R"(COB-ID="0x205" Dimension="1" Frame_J1939="1" StartByte="7")"}}),
                      out);
  replay(converter, {n2k(0, 0x1F801, 2, kEight), can(50, 0x205, {0x99})}, ms(200));
  EXPECT_EQ(out.lines, (std::vector<std::string>{"0 C 705#00", "0 kept 0 0102030405060708",
                                                 "50 data 0 0000000000000099", "100 kept 0 0000000000000000"}));
  // The accessors must agree with the last reported write, including the clearing done by the
  // timeout.
  EXPECT_EQ(converter.kept_data(0), std::vector<std::uint8_t>(8, 0));
  EXPECT_EQ(converter.transmit_data(0), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0x99}));
}

// A fast packet carries 6 bytes in its first frame and 7 in each later one: 13 bytes are 6 + 7,
// two frames, and 223 are 6 + 31 * 7, thirty-two. The transport protocol carries 7 a frame after
// one announcing frame: 9 bytes take 1 + 2 and 1785 take 1 + 255.
TEST(ConverterSummary, FramesAMessageTakes) {
  EXPECT_EQ(frames_for(Transport::SingleFrame, 8), 1u);
  EXPECT_EQ(frames_for(Transport::FastPacket, 6), 1u);
  EXPECT_EQ(frames_for(Transport::FastPacket, 7), 2u);
  EXPECT_EQ(frames_for(Transport::FastPacket, 13), 2u);
  EXPECT_EQ(frames_for(Transport::FastPacket, 223), 32u);
  EXPECT_EQ(frames_for(Transport::TransportProtocol, 9), 3u);
  EXPECT_EQ(frames_for(Transport::TransportProtocol, 1785), 256u);
}

// ---- The preview reads what the image holds ----

std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Reads little-endian. The top byte is widened to unsigned before its shift, since it would
  // otherwise be promoted to int and could reach the sign bit. There is no bounds check, so at + 3
  // must lie inside the image.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint32_t u16_at(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

// Builds the device image and the converter's setup from the same demo files and compares them
// field by field. A change to how one side reads the configuration fails here unless the other
// follows.
TEST(ConverterSetupOfTheDemo, AgreesWithItsImage) {
  const std::filesystem::path demo(TESSARY_TEST_DATA_DIR "/../resources/demo/Demo");
  const LoadedConfiguration loaded = load_configuration_bytes(demo);
  // Each stage is asserted before the next uses its result; the offsets below hold for the
  // Ethernet layout alone.
  ASSERT_TRUE(loaded.error.empty()) << loaded.error;
  const ImageBuild image = build_device_image(loaded.files);
  ASSERT_TRUE(image.ok()) << image.error();
  ASSERT_TRUE(image.ethernet);
  const image::DeviceTablesRead read = image::read_device_tables(loaded.files);
  ASSERT_TRUE(read.tables);
  const ConverterSetup setup = converter_setup(*read.tables);
  const std::vector<std::uint8_t>& b = image.image;
  // Start of the settings block. The table lengths and node settings below are read at fixed
  // distances from it.
  const std::size_t record = image::kSettingsBlockOffset;

  ASSERT_EQ(setup.receive_rows.size(), u32_at(b, record + 344));
  // Pins the demo's row count, so the loop below cannot pass by comparing nothing.
  ASSERT_EQ(setup.receive_rows.size(), 5u);
  for (std::size_t i = 0; i < setup.receive_rows.size(); ++i) {
    const std::size_t at = image::kReceiveFrameTable.offset + image::kRecordSize * i;
    const ReceiveRow& row = setup.receive_rows[i];
    // The first word is a 29-bit identifier with bit 31 set: the PGN from bit 8 and the source in
    // the low byte. PGN 0x1F801 from source 2 is 0x81F80102.
    EXPECT_EQ(u32_at(b, at), 0x80000000u | (row.pgn_key << 8) | row.source) << i;
    // The image holds milliseconds and the setup microseconds, hence the division.
    EXPECT_EQ(u32_at(b, at + 4), static_cast<std::uint32_t>(row.timeout / 1000)) << i;
    EXPECT_EQ(u16_at(b, at + 8), row.byte_count) << i;
  }
  ASSERT_EQ(setup.transmit_frames.size(), u32_at(b, record + 348));
  for (std::size_t i = 0; i < setup.transmit_frames.size(); ++i) {
    const TransmitFrame& frame = setup.transmit_frames[i];
    const std::size_t at = image::kTransmitFrameTable.offset + image::kRecordSize * i;
    // As for receive rows, with the priority added from bit 26: priority 2, PGN 0x1F200 and source
    // 100 make 0x89F20064.
    EXPECT_EQ(u32_at(b, at), 0x80000000u | (frame.priority << 26) | (frame.pgn_key << 8) | frame.source) << i;
    EXPECT_EQ(u32_at(b, at + 4), static_cast<std::uint32_t>(frame.period / 1000)) << i;
  }
  ASSERT_EQ(setup.transmit_pdos.size(), u32_at(b, record + 324));
  for (std::size_t i = 0; i < setup.transmit_pdos.size(); ++i) {
    const std::size_t at = image::kTransmitPdoTable.offset + image::kRecordSize * i;
    EXPECT_EQ(u16_at(b, at), setup.transmit_pdos[i].receive_row) << i;
    EXPECT_EQ(u16_at(b, at + 2), setup.transmit_pdos[i].cob_id) << i;
    // The image counts a PDO's first byte from 1, the setup from 0.
    EXPECT_EQ(u16_at(b, at + 10), setup.transmit_pdos[i].first_byte + 1) << i;
  }
  ASSERT_EQ(setup.receive_pdos.size(), u32_at(b, record + 328));
  EXPECT_EQ(setup.sdo_read.size(), u32_at(b, record + 316));
  EXPECT_EQ(setup.sdo_write.size(), u32_at(b, record + 320));
  EXPECT_EQ(setup.node_id, u32_at(b, record + 156));
  // Just bit 0 of this word is compared; other bits in it do not affect the start state.
  EXPECT_EQ(setup.start_operational, (u32_at(b, record + 160) & 1) != 0);
}

TEST(ConverterSetupOfASerialConfiguration, TakesEveryRowAsTheImageDoes) {
  // The serial image holds every receive row, enabled or not, and its PDOs
  // name rows by number.
  const ConverterSetup setup = setup_of(
      {.ethernet = false,
       .settings = kSerialBase,
       .receive = {R"(Enable="N" New_PGN="0x1F801" ID_DEV="2" MultiFrame="N" FastPacket="N" Delete="N")",
                   R"(New_PGN="0x1F805" ID_DEV="3" MultiFrame="N" FastPacket="Y" StartByte="3" NByte="20" Delete="N")"},
       .transmit = {R"(Priority="6" New_PGN="0x1F200" ID_DEV="7")"},
       .tpdos = {R"(COB-ID="0x185" Dimension="8" Frame_J1939="2" Start="3")",
                 R"(COB-ID="0x285" Dimension="8" Frame_J1939="3" Start="1")"},
       .rpdos = {R"(COB-ID="0x205" Dimension="8" Frame_J1939="1")"}});
  ASSERT_EQ(setup.receive_rows.size(), 2u);
  // The disabled row stays in the list. Dropping it would shift the rows after it, and the PDO
  // that names row 2 would read the wrong one.
  EXPECT_FALSE(setup.receive_rows[0].enabled);
  EXPECT_EQ(setup.receive_rows[1].pgn_key, 0x1F805u);
  EXPECT_EQ(setup.receive_rows[1].first_byte, 2u);
  EXPECT_EQ(setup.receive_rows[1].byte_count, 20u);
  ASSERT_EQ(setup.transmit_pdos.size(), 1u);  // the one naming row 3 names no row
  // Frame_J1939 2 in the file becomes index 1, and Start 3 below becomes first byte 2: numbers
  // count from 1 in the file and from 0 in the setup.
  EXPECT_EQ(setup.transmit_pdos[0].receive_row, 1u);
  EXPECT_EQ(setup.transmit_pdos[0].first_byte, 2u);
  ASSERT_EQ(setup.transmit_frames.size(), 1u);
  EXPECT_EQ(setup.transmit_frames[0].priority, 6u);
  EXPECT_EQ(setup.transmit_frames[0].pgn_key, 0x1F200u);
  EXPECT_EQ(setup.transmit_frames[0].source, 7u);
  // The row has no OnRPDO attribute: on the serial device a transmit frame is sent on a received
  // PDO without asking for it.
  EXPECT_TRUE(setup.transmit_frames[0].on_rpdo);
  EXPECT_EQ(setup.receive_pdos.size(), 1u);
}

// The serial counterpart of the demo comparison, on a small configuration that mixes both ways of
// writing a PGN.
TEST(ConverterSetupOfASerialConfiguration, AgreesWithItsImage) {
  const Config config{
      .ethernet = false,
      .settings = std::string(kSerialBase) + "<Peer_to_Peer>1</Peer_to_Peer>",
      .receive = {R"(New_PGN="0x1F801" ID_DEV="2" MultiFrame="N" FastPacket="N" Delete="N")",
                  R"(DataPage="1" PGN="0xF805" ID_DEV="3" MultiFrame="Y" FastPacket="N" StartByte="3" )"
                  R"(NByte="20" Delete="Y")"},
      .transmit = {R"(Priority="3" New_PGN="0x1F200" ID_DEV="7")", R"(Priority="6" DP="1" PGN="0xF010" ID_DEV="9")"}};
  const ImageBuild image = build_device_image(config.files());
  ASSERT_TRUE(image.ok()) << image.error();
  const ConverterSetup setup = setup_of(config);
  const std::vector<std::uint8_t>& b = image.image;
  // The image opens with table offsets: receive rows, transmit frames, then the end of the
  // transmit frames. No counts are read; they follow from the distance between offsets, at 11
  // bytes a receive row and 4 a transmit frame.
  const std::uint32_t receive = u32_at(b, 0);
  const std::uint32_t transmit = u32_at(b, 4);
  ASSERT_EQ(setup.receive_rows.size(), (transmit - receive) / 11);
  for (std::size_t i = 0; i < setup.receive_rows.size(); ++i) {
    const std::size_t at = receive + 11 * i;
    const ReceiveRow& row = setup.receive_rows[i];
    // The PGN's top byte comes first, followed by its low 16 bits in little-endian order: 0x1F801
    // is stored as 01 01 F8.
    EXPECT_EQ((b[at] << 16) | u16_at(b, at + 1), row.pgn_key) << i;
    EXPECT_EQ(b[at + 3], row.source) << i;
  }
  ASSERT_EQ(setup.transmit_frames.size(), (u32_at(b, 8) - transmit) / 4);
  for (std::size_t i = 0; i < setup.transmit_frames.size(); ++i) {
    const TransmitFrame& frame = setup.transmit_frames[i];
    // The same packing as on the Ethernet device but without bit 31: priority 6, PGN 0x1F010 and
    // source 9 make 0x19F01009.
    EXPECT_EQ(u32_at(b, transmit + 4 * i), (std::uint32_t{frame.priority} << 26) | (frame.pgn_key << 8) | frame.source)
        << i;
  }
  EXPECT_TRUE(setup.peer_to_peer);
  EXPECT_EQ(setup.receive_rows[1].timeout, 0);  // Cancel Data with the global timeout of 0
}

// An incomplete PDO row must stop the table reader and the image build with the same message, so a
// user is told the same thing whichever of the two runs first.
TEST(ConverterSetup, ReportsTheImageBuildsFailure) {
  Config config{.tpdos = {R"(COB-ID="0x185")"}};
  config.receive = {kPositionRow};
  const image::DeviceTablesRead read = image::read_device_tables(config.files());
  // Asserted because the failure is dereferenced below.
  ASSERT_TRUE(read.failure);
  EXPECT_FALSE(read.tables);
  EXPECT_EQ(format_build_failure(*read.failure), build_device_image(config.files()).error());
}

}  // namespace
}  // namespace tessary::preview
