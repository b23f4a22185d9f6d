/*
 * Exercises the editor of server SDO objects in both directions, read and write, mostly on file
 * texts held in memory. open() takes the device settings, the frame list and the object file;
 * selecting a frame and then an object fills the edit group; create, modify, remove and copy work
 * on that selection, and file_text() or save() gives the result. Selection comes before field
 * edits, since picking a frame clears the edit group. The fixture's two editors share a text table
 * and a message recorder but have separate copy buffers.
 */
#include "editors/server_sdo.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "i18n/text_table.h"
#include "model/file_io.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

using testing::RecordingMessages;

// Device_Type decides how PGNs are listed and whether a write frame's byte count is used. With no
// settings at all the editor takes type 0.
const std::string kSerial = "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>";
const std::string kEthernet = "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>";

std::string frame_file(const std::string& rows) {
  return "<Receive_Frames>" + rows + "</Receive_Frames><!--SW_VERSION = 2.001-->";
}
// The root differs by direction, RInfoCob for read and DefineSDOServerTraJ1939 for write, so it is
// looked up here, whereas one root serves the frame lists of both directions.
std::string object_file(SdoDirection direction, const std::string& rows) {
  const std::string root = server_sdo_kind(direction).root;
  return "<" + root + ">" + rows + "</" + root + "><!--SW_VERSION = 2.001-->";
}

// The second row has no Enable and is listed all the same, so both frames can be selected, at
// positions 0 and 1. Neither gives a byte count, which leaves 8 data bytes.
const std::string kTwoFrames = frame_file(R"(<row Enable="Y" New_PGN="0x1F801" ID_DEV="1"/><row New_PGN="0x1F802"/>)");

const std::string kPairUsed = "Error!! Index and SubIndex of SDO is already used";

const char* name_of(SdoDirection direction) { return direction == SdoDirection::Read ? "read" : "write"; }

class ServerSdo : public ::testing::Test {
 protected:
  ServerSdoEditor& editor(SdoDirection direction) { return direction == SdoDirection::Read ? read : write; }

  // Fills the edit group and presses Create on the frame at that list position.
  bool create(ServerSdoEditor& e, int frame, const std::string& index, const std::string& sub_index) {
    // The frame must be picked first: doing so clears the fields, and text set earlier would be
    // lost.
    e.select_frame(frame);
    e.set_index_text(index);
    e.set_sub_index_text(sub_index);
    return e.create(messages);
  }

  // The buffers and the text table stand before the editors built from them, because members are
  // initialised in declaration order. The buffers belong to the fixture, so a copied object
  // outlives the editor that copied it.
  ServerSdoCopyBuffers buffers;
  TextTable texts;
  RecordingMessages messages;
  ServerSdoEditor read{SdoDirection::Read, buffers.read, texts};
  ServerSdoEditor write{SdoDirection::Write, buffers.write, texts};
};

// --- Index and sub-index rules -------------------------------------------------

enum class Broken { None, Index, SubIndex, Pair };

struct RuleCase {
  const char* name;
  const char* index;
  const char* sub_index;
  Broken broken;
};

class SdoValueRules : public ServerSdo, public ::testing::WithParamInterface<std::tuple<SdoDirection, RuleCase>> {};

TEST_P(SdoValueRules, CreateReportsTheFirstBrokenRule) {
  const auto& [direction, c] = GetParam();
  ServerSdoEditor& e = editor(direction);
  e.open(kEthernet, kTwoFrames, std::nullopt);
  std::optional<std::string> expected;
  if (c.broken == Broken::Index) expected = "Error!! Index of SDO must be between 0x2000 and 0x5FFF";
  if (c.broken == Broken::SubIndex) expected = "Error!! SubIndex of SDO must be between 0 and 255";
  e.select_frame(0);
  e.set_index_text(c.index);
  e.set_sub_index_text(c.sub_index);
  // Asked before create(), which stores the object when the pair is accepted and so changes the
  // list the rules are checked against.
  EXPECT_EQ(e.broken_field_rule(-1, -1), expected);
  EXPECT_EQ(e.create(messages), !expected);
  EXPECT_EQ(messages.texts(), expected ? std::vector<std::string>{*expected} : std::vector<std::string>{});
  EXPECT_EQ(e.frames()[0].objects.size(), expected ? 0u : 1u);
}

// Combine runs the ten cases in both directions, 20 tests in total. The limits are inclusive:
// 0x5FFF with 255 and $2000 with 0 pass, while 0x1FFF and 24576, which is 0x6000, fall just
// outside. In index_first both values are bad and the index is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdoValueRules,
    ::testing::Combine(::testing::Values(SdoDirection::Read, SdoDirection::Write),
                       ::testing::Values(RuleCase{"below_range", "0x1FFF", "1", Broken::Index},
                                         RuleCase{"above_range_decimal", "24576", "1", Broken::Index},
                                         RuleCase{"empty_index", "", "1", Broken::Index},
                                         RuleCase{"trailing_blank", "0x2000 ", "1", Broken::Index},
                                         RuleCase{"index_first", "0x6000", "300", Broken::Index},
                                         RuleCase{"highest_pair", "0x5FFF", "255", Broken::None},
                                         RuleCase{"lowest_pair_dollar", "$2000", "0", Broken::None},
                                         RuleCase{"sub_too_big", "0x2000", "256", Broken::SubIndex},
                                         RuleCase{"sub_negative", "0x2000", "-1", Broken::SubIndex},
                                         RuleCase{"sub_empty", "0x2000", "", Broken::SubIndex})),
    [](const auto& info) {
      // Both parts are needed for a unique test name, for instance read_below_range and
      // write_below_range; GoogleTest refuses duplicates within a suite.
      return std::string(name_of(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

struct PairCase {
  const char* name;
  const char* first_index;
  const char* first_sub;
  const char* second_index;
  const char* second_sub;
  bool clash;
};

class SdoPairRule : public ServerSdo, public ::testing::WithParamInterface<std::tuple<SdoDirection, PairCase>> {};

// The first object goes to frame 0 and the second to frame 1, so a clash proves that the search
// goes beyond the selected frame.
TEST_P(SdoPairRule, PairsAreComparedByValueAcrossFrames) {
  const auto& [direction, c] = GetParam();
  ServerSdoEditor& e = editor(direction);
  e.open(kSerial, kTwoFrames, std::nullopt);
  ASSERT_TRUE(create(e, 0, c.first_index, c.first_sub));
  EXPECT_EQ(create(e, 1, c.second_index, c.second_sub), !c.clash);
  EXPECT_EQ(messages.texts(), c.clash ? std::vector<std::string>{kPairUsed} : std::vector<std::string>{});
}

// Texts that differ can be the same pair: 8193 is 0x2001, and sub-index 0x01 equals 1. One equal
// half is not a clash, as the last two cases show.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdoPairRule,
    ::testing::Combine(::testing::Values(SdoDirection::Read, SdoDirection::Write),
                       ::testing::Values(PairCase{"hex_then_decimal", "0x2000", "1", "8192", "1", true},
                                         PairCase{"hex_then_decimal_2001", "0x2001", "1", "8193", "1", true},
                                         PairCase{"dollar_then_hex", "$2001", "0x01", "0x2001", "1", true},
                                         PairCase{"same_index_other_sub", "0x2001", "1", "0x2001", "2", false},
                                         PairCase{"same_sub_other_index", "0x2001", "1", "0x2002", "1", false})),
    [](const auto& info) {
      return std::string(name_of(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

TEST_F(ServerSdo, ReadAndWriteObjectsAreNotCompared) {
  read.open(kSerial, kTwoFrames, std::nullopt);
  write.open(kSerial, kTwoFrames, std::nullopt);
  EXPECT_TRUE(create(read, 0, "0x2000", "1"));
  EXPECT_TRUE(create(write, 0, "0x2000", "1"));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ServerSdo, CreateKeepsTheFieldsSoTheSamePairFailsNext) {
  read.open(kSerial, kTwoFrames, std::nullopt);
  ASSERT_TRUE(create(read, 0, "0x2000", "1"));
  EXPECT_EQ(read.fields().index, "0x2000");
  EXPECT_FALSE(read.create(messages));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{kPairUsed});
}

TEST_F(ServerSdo, ModifyMayKeepItsOwnPairButNotTakeAnother) {
  read.open(kSerial, kTwoFrames, std::nullopt);
  ASSERT_TRUE(create(read, 0, "0x2000", "1"));
  ASSERT_TRUE(create(read, 1, "0x2001", "1"));

  read.select_frame(0);
  read.select_object(0);
  read.set_index_text("8192");  // the same pair in another notation
  read.pick_dimension(kSdoSize1Byte);
  EXPECT_TRUE(read.modify(messages));
  EXPECT_EQ(read.frames()[0].objects[0].index, "8192");
  EXPECT_EQ(read.frames()[0].objects[0].dimension, kSdoSize1Byte);
  EXPECT_EQ(read.selected_object(), -1);

  // A successful modify() ends the object selection, so it is made anew; otherwise the next
  // modify() would do nothing instead of meeting the pair rule.
  read.select_object(0);
  read.set_index_text("8193");
  EXPECT_FALSE(read.modify(messages));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{kPairUsed});
  EXPECT_EQ(read.frames()[0].objects[0].index, "8192");
}

TEST_F(ServerSdo, CommandsWithoutTheirSelectionDoNothing) {
  read.open(kSerial, kTwoFrames, std::nullopt);
  // Valid values are entered first, so the refusal can only come from the lack of a frame.
  read.set_index_text("0x2000");
  read.set_sub_index_text("1");
  EXPECT_FALSE(read.create(messages));  // no frame
  read.select_frame(0);
  EXPECT_FALSE(read.modify(messages));  // no object
  EXPECT_FALSE(read.remove());
  EXPECT_FALSE(read.copy());
  EXPECT_TRUE(messages.shown.empty());

  read.set_index_text("0x2000");
  read.set_sub_index_text("1");
  ASSERT_TRUE(read.create(messages));
  read.select_object(0);
  EXPECT_TRUE(read.remove());
  EXPECT_TRUE(read.frames()[0].objects.empty());
  EXPECT_EQ(read.selected_object(), -1);
}

// --- Frames: which are listed, how they show, which bytes they offer ----------

TEST_F(ServerSdo, DisabledRowsAreNotListedButKeepTheirRowNumber) {
  // N and the lower-case y both leave a row out, while a row with no Enable is listed. The third
  // row is then the sole frame: position 0 in the list, row_index 2 counted from 0, and NrPdo 3 in
  // the saved file counted from 1. Saving by list position would tie its objects to the wrong row.
  read.open(kSerial,
            frame_file(R"(<row Enable="N" New_PGN="1"/><row Enable="y" New_PGN="2"/><row New_PGN="3" ID_DEV="7"/>)"),
            std::nullopt);
  ASSERT_EQ(read.frames().size(), 1u);
  EXPECT_EQ(read.frames()[0].row_index, 2);
  ASSERT_TRUE(create(read, 0, "0x2000", "1"));
  read.pick_dimension(kSdoSize2Bytes);
  read.pick_byte(1, 3);
  read.pick_byte(2, 4);
  // The index 0x2000 is still in its field from the create() before, so changing the sub-index is
  // enough for a new pair.
  read.set_sub_index_text("2");
  ASSERT_TRUE(read.create(messages));
  // Dimension holds the size choice, not a byte count: 0 stands for four bytes, here the default,
  // and 1 for two.
  EXPECT_EQ(read.file_text(),
            R"(<RInfoCob><row NrPdo="3" Index="0x2000" SubIndex="1" Dimension="0" B1="0" B2="0" B3="0" B4="0"/>)"
            R"(<row NrPdo="3" Index="0x2000" SubIndex="2" Dimension="1" B1="3" B2="4" B3="0" B4="0"/>)"
            R"(</RInfoCob><!--SW_VERSION = 2.001-->)");
}

struct LineCase {
  const char* name;
  const std::string* settings;  // nullptr: no ParGen.xml
  const char* row;
  const char* line;
  int heading;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class SdoFrameLines : public ServerSdo, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SdoFrameLines, ShowThePgnInTheDevicesForm) {
  const LineCase& c = GetParam();
  read.open(c.settings ? std::optional<std::string>(*c.settings) : std::nullopt, frame_file(c.row), std::nullopt);
  EXPECT_EQ(read.frame_lines(), std::vector<std::string>{c.line});
  EXPECT_EQ(read.frame_heading_text(), c.heading);
  EXPECT_EQ(read.frame_tab_stops(), c.heading == 704 ? 46 : 40);
}

// Serial lines split the number into data page and low 16 bits: 129025 is 0x1F801, giving page 1
// and 129025 - 65536 = 63489. Ethernet lines show the whole number, so an old row with DataPage 1
// and $f801 becomes $1F801. The notation of the file, decimal, 0x or $, is kept, while the blanks
// around an old row's PGN are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdoFrameLines,
    ::testing::Values(
        LineCase{"serial_hex", &kSerial, R"(<row New_PGN="0x1F801" ID_DEV="10"/>)", "1\t0xF801\t10\t8", 703},
        LineCase{"serial_decimal", &kSerial, R"(<row New_PGN="129025"/>)", "1\t63489\t0\t8", 703},
        LineCase{"serial_old_row", &kSerial, R"(<row DataPage="1" PGN="0xF801"/>)", "1\t0xF801\t0\t8", 703},
        LineCase{"no_settings_is_serial", nullptr, R"(<row New_PGN="$0F801"/>)", "0\t$F801\t0\t8", 703},
        LineCase{"ethernet_new_pgn", &kEthernet, R"(<row New_PGN="0x1F801" ID_DEV="10"/>)", "0x1F801\t10\t8", 704},
        LineCase{"ethernet_old_row", &kEthernet, R"(<row DataPage="1" PGN=" $f801 "/>)", "$1F801\t0\t8", 704},
        LineCase{"ethernet_old_row_page0", &kEthernet, R"(<row DataPage="0" PGN=" 0xF801"/>)", "0xF801\t0\t8", 704}),
    [](const auto& info) { return std::string(info.param.name); });

struct BytesCase {
  const char* name;
  SdoDirection direction;
  const std::string* settings;
  const char* row;
  std::size_t items;  // "None" included
};

void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }

class SdoByteLists : public ServerSdo, public ::testing::WithParamInterface<BytesCase> {};

TEST_P(SdoByteLists, OfferTheFramesDataBytes) {
  const BytesCase& c = GetParam();
  ServerSdoEditor& e = editor(c.direction);
  e.open(*c.settings, frame_file(c.row), std::nullopt);
  EXPECT_EQ(e.byte_items(), std::vector<std::string>{"None"});  // nothing selected yet
  e.select_frame(0);
  const std::vector<std::string> items = e.byte_items();
  ASSERT_EQ(items.size(), c.items);
  EXPECT_EQ(items.front(), "None");
  // None takes position 0, so position n is frame byte n: 20 bytes give 21 items ending in Byte
  // 20.
  EXPECT_EQ(items.back(), "Byte " + std::to_string(c.items - 1));
}

// A read frame's NByte counts when FastPacket or MultiFrame is Y; a single frame has 8 bytes
// whatever it says, and so has a fast packet with an empty count. A write frame's Num_Bytes counts
// on the Ethernet device, not on the serial one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdoByteLists,
    ::testing::Values(
        BytesCase{"read_fast_packet_20", SdoDirection::Read, &kSerial, R"(<row FastPacket="Y" NByte="20"/>)", 21},
        BytesCase{"read_transport_30", SdoDirection::Read, &kEthernet, R"(<row MultiFrame="Y" NByte="30"/>)", 31},
        BytesCase{"read_single_frame", SdoDirection::Read, &kSerial, R"(<row NByte="20"/>)", 9},
        BytesCase{"read_fast_packet_no_count", SdoDirection::Read, &kSerial, R"(<row FastPacket="Y" NByte=""/>)", 9},
        BytesCase{"write_serial_ignores_count", SdoDirection::Write, &kSerial, R"(<row Num_Bytes="20"/>)", 9},
        BytesCase{"write_ethernet_20", SdoDirection::Write, &kEthernet, R"(<row Num_Bytes="20"/>)", 21},
        BytesCase{"write_ethernet_no_count", SdoDirection::Write, &kEthernet, R"(<row/>)", 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerSdo, ByteListsNeverExceedTheLongestMessage) {
  read.open(kSerial, frame_file(R"(<row MultiFrame="Y" NByte="2147483647"/>)"), std::nullopt);
  read.select_frame(0);
  EXPECT_EQ(read.frame_lines()[0], "0\t0\t0\t2147483647");
  // The list stops at 1785 bytes plus None, so a huge count in the file cannot build billions of
  // strings. 1785 is the J1939 transport protocol's limit, 255 packets of 7 bytes. The frame line
  // above shows the file's count uncut.
  EXPECT_EQ(read.byte_items().size(), 1786u);
}

// --- The edit group -----------------------------------------------------------

struct SizeCase {
  int dimension;
  std::array<bool, 4> enabled;
  std::array<int, 4> bytes;
};

class SdoSizePick : public ServerSdo, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SdoSizePick, DisablesAndClearsTheUnusedByteLists) {
  const SizeCase& c = GetParam();
  read.open(kSerial, kTwoFrames, std::nullopt);
  read.select_frame(0);
  // Distinct values from 5 to 8 show both which lists are cleared and that the others keep their
  // own choice. They are picked before the size, since it is the size change that clears them.
  for (int k = 1; k <= 4; ++k) read.pick_byte(k, k + 4);
  read.pick_dimension(c.dimension);
  EXPECT_EQ(read.fields().byte_enabled, c.enabled);
  EXPECT_EQ(read.fields().bytes, c.bytes);

  read.set_index_text("0x2000");
  read.set_sub_index_text("0");
  ASSERT_TRUE(read.create(messages));
  EXPECT_EQ(read.frames()[0].objects[0].bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, SdoSizePick,
                         ::testing::Values(SizeCase{kSdoSize4Bytes, {true, true, true, true}, {5, 6, 7, 8}},
                                           SizeCase{kSdoSize2Bytes, {true, true, false, false}, {5, 6, 0, 0}},
                                           SizeCase{kSdoSize1Byte, {true, false, false, false}, {5, 0, 0, 0}}));

TEST_F(ServerSdo, SelectionsFillAndClearTheEditGroup) {
  // The row stores B3 and B4 although its size is two bytes, to see that values beyond the size
  // are not shown.
  write.open(
      kEthernet, kTwoFrames,
      object_file(
          SdoDirection::Write,
          R"(<row NrPdo="1" Index="0x3000" SubIndex="2" Dimension="1" B1="1" B2="2" B3="3" B4="4" Send_SDO="1"/>)"));
  write.select_frame(0);
  EXPECT_EQ(write.object_lines(), std::vector<std::string>{"Index : 0x3000; Sub : 2;"});
  write.select_object(0);
  // A 2-byte object: the lists for bytes 3 and 4 are disabled and show "None".
  EXPECT_EQ(write.fields().index, "0x3000");
  EXPECT_EQ(write.fields().sub_index, "2");
  EXPECT_EQ(write.fields().dimension, kSdoSize2Bytes);
  EXPECT_EQ(write.fields().bytes, (std::array<int, 4>{1, 2, 0, 0}));
  EXPECT_EQ(write.fields().byte_enabled, (std::array<bool, 4>{true, true, false, false}));
  EXPECT_EQ(write.fields().send_on_write, 1);

  // Picking a frame clears the group and sets the send selector to "False".
  write.select_frame(1);
  EXPECT_EQ(write.fields().index, "");
  // The size goes back to four bytes, which enables the four byte lists again. The frame picked
  // has no objects, so the object list is empty.
  EXPECT_EQ(write.fields().dimension, kSdoSize4Bytes);
  EXPECT_EQ(write.fields().send_on_write, 0);
  EXPECT_EQ(write.fields().byte_enabled, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_TRUE(write.object_lines().empty());
}

TEST_F(ServerSdo, SendOnWriteTravelsThroughCopyAndPasteAcrossOpenings) {
  write.open(kEthernet, kTwoFrames, std::nullopt);
  write.select_frame(0);
  write.set_index_text("0x3000");
  write.set_sub_index_text("0");
  for (int k = 1; k <= 4; ++k) write.pick_byte(k, k);
  write.pick_send_on_write(1);
  ASSERT_TRUE(write.create(messages));
  write.select_object(0);
  ASSERT_TRUE(write.copy());
  const std::string saved = write.file_text();

  // A later opening of the dialog, built afresh around the same buffer.
  ServerSdoEditor again(SdoDirection::Write, buffers.write, texts);
  again.open(kEthernet, kTwoFrames, saved);
  // The frame is picked before pasting, because picking clears the fields and paste() compares the
  // copied bytes with the selected frame.
  again.select_frame(1);
  again.paste(messages);
  EXPECT_EQ(again.fields().index, "0x3000");
  EXPECT_EQ(again.fields().send_on_write, 1);
  // The pasted pair, 0x3000 with 0, is already used by the object in the first frame, so create()
  // would be refused without this change.
  again.set_sub_index_text("1");
  ASSERT_TRUE(again.create(messages));
  EXPECT_EQ(again.file_text(),
            R"(<DefineSDOServerTraJ1939>)"
            R"(<row NrPdo="1" Index="0x3000" SubIndex="0" Dimension="0" B1="1" B2="2" B3="3" B4="4" Send_SDO="1"/>)"
            R"(<row NrPdo="2" Index="0x3000" SubIndex="1" Dimension="0" B1="1" B2="2" B3="3" B4="4" Send_SDO="1"/>)"
            R"(</DefineSDOServerTraJ1939><!--SW_VERSION = 2.001-->)");

  // The read editor has a buffer of its own, still empty.
  read.open(kEthernet, kTwoFrames, std::nullopt);
  read.paste(messages);
  EXPECT_EQ(read.fields().index, "");
  EXPECT_EQ(buffers.read, SdoObject{});
}

// Bytes the selected frame does not have are not pasted: their lists go back to
// "None" and the user is told which, so that Create cannot store them unseen.
TEST_F(ServerSdo, PasteResetsTheBytesTheSelectedFrameLacks) {
  struct Case {
    const char* name;
    SdoDirection direction;
    std::array<int, 4> copied;
    std::array<int, 4> pasted;
    const char* told;  // the frame bytes named, nothing when all fit
  };
  // Frame 0 keeps 20 bytes, frame 1 is a single frame of 8.
  const Case cases[] = {
      {"all_fit", SdoDirection::Read, {1, 2, 7, 8}, {1, 2, 7, 8}, nullptr},
      {"two_beyond", SdoDirection::Read, {9, 2, 20, 0}, {0, 2, 0, 0}, "9, 20"},
      {"write_one_beyond", SdoDirection::Write, {1, 2, 3, 12}, {1, 2, 3, 0}, "12"},
      {"negative_from_a_file", SdoDirection::Write, {-1, 2, 0, 0}, {0, 2, 0, 0}, "-1"},
  };
  // NByte is the count used for read and Num_Bytes the one for write, so one text serves both
  // directions. The Ethernet settings below matter for write, where a serial device would ignore
  // the 20.
  const std::string frames = frame_file(R"(<row FastPacket="Y" NByte="20" Num_Bytes="20"/><row New_PGN="0x1F802"/>)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerSdoEditor& e = editor(c.direction);
    // Filled directly instead of through copy(), so that a value no list offers, such as -1, can
    // be pasted.
    buffers.of(c.direction) = SdoObject{"0x2000", "1", kSdoSize4Bytes, c.copied, 1};
    // Opening again also drops the object an earlier round created in this editor; the pair 0x2000
    // with 1 would otherwise be refused.
    e.open(kEthernet, frames, std::nullopt);
    messages.shown.clear();
    e.select_frame(1);
    e.paste(messages);
    EXPECT_EQ(e.fields().bytes, c.pasted);
    EXPECT_EQ(e.fields().index, "0x2000");
    if (c.told == nullptr) {
      EXPECT_TRUE(messages.shown.empty());
    } else {
      // One warning names the bytes together: with 9, 2, 20 and 0 copied, 9 and 20 exceed 8, while
      // 2 fits and 0 means None.
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Warning);
      EXPECT_EQ(messages.shown[0].text, "The copied object takes frame bytes " + std::string(c.told) +
                                            ", but the selected frame has only 8 data bytes: those byte lists are "
                                            "set to None.");
    }
    // What Create stores is what the lists show.
    ASSERT_TRUE(e.create(messages));
    EXPECT_EQ(e.frames()[1].objects.back().bytes, c.pasted);
    // The frame of 20 bytes takes every copied byte that exists.
    e.select_frame(0);
    e.paste(messages);
    // The first paste left the buffer as it was, so 9 and 20 come back here. -1 becomes 0 even on
    // this frame, because no frame has such a byte.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(e.fields().bytes[k], std::max(c.copied[k], 0));
  }
}

TEST_F(ServerSdo, CopyTakesTheStoredObjectNotTheEditedFields) {
  read.open(kSerial, kTwoFrames, std::nullopt);
  ASSERT_TRUE(create(read, 0, "0x2000", "1"));
  read.select_object(0);
  // Edited but not stored, since modify() is not called; copy() must still find 0x2000.
  read.set_index_text("0x2FFF");
  ASSERT_TRUE(read.copy());
  EXPECT_EQ(buffers.read.index, "0x2000");
}

// --- Loading what the object file holds --------------------------------------

TEST_F(ServerSdo, ObjectsOfFramesNoLongerListedAreReportedAndDropped) {
  // Rows 1 and 3 are listed. Of the five objects, two name the disabled row 2 and one names row 7,
  // which does not exist, so three are dropped and the report lists the row numbers 2 and 7 once
  // each.
  const std::string frames = frame_file(R"(<row New_PGN="1"/><row Enable="N" New_PGN="2"/><row New_PGN="3"/>)");
  const std::string objects = object_file(
      SdoDirection::Read, R"(<row NrPdo="1" Index="0x2000" SubIndex="0" Dimension="0" B1="1" B2="0" B3="0" B4="0"/>)"
                          R"(<row NrPdo="2" Index="0x2001" SubIndex="0" Dimension="0" B1="1" B2="0" B3="0" B4="0"/>)"
                          R"(<row NrPdo="7" Index="0x2002" SubIndex="0" Dimension="0" B1="1" B2="0" B3="0" B4="0"/>)"
                          R"(<row NrPdo="2" Index="0x2003" SubIndex="0" Dimension="0" B1="1" B2="0" B3="0" B4="0"/>)"
                          R"(<row NrPdo="3" Index="0x2004" SubIndex="0" Dimension="0" B1="1" B2="0" B3="0" B4="0"/>)");
  const ServerSdoOpenReport report = read.open(kSerial, frames, objects);
  EXPECT_EQ(report.objects, TableLoad::Loaded);
  EXPECT_EQ(report.dropped_objects, 3);
  EXPECT_EQ(report.dropped_frame_rows, (std::vector<int>{2, 7}));
  EXPECT_TRUE(report.damaged_rows.empty());
  EXPECT_EQ(read.frames()[0].objects.size(), 1u);
  // Position 1 is file row 3: objects are joined to frames by NrPdo, not by list position.
  EXPECT_EQ(read.frames()[1].objects.size(), 1u);

  read.show_open_notices(messages);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Information);
  EXPECT_EQ(messages.shown[0].text,
            "3 server SDO objects of RInfoCob.xml are not shown because the frames they belong to are not in the list "
            "(rows 2, 7 of RCobDef.xml: disabled or missing). OK will remove them from RInfoCob.xml.");
  // The dropped objects are gone from the text right after opening, with no edit made, and the
  // object of the third row still says NrPdo 3.
  const std::string text = read.file_text();
  EXPECT_EQ(text.find("0x2001"), std::string::npos);
  EXPECT_NE(text.find(R"(NrPdo="3" Index="0x2004")"), std::string::npos);
}

TEST_F(ServerSdo, WithoutListedFramesEveryObjectIsReported) {
  const std::string objects = object_file(
      SdoDirection::Write,
      R"(<row NrPdo="1" Index="0x2000" SubIndex="0" Dimension="0" B1="1" B2="0" B3="0" B4="0" Send_SDO="0"/>)");
  // With no frame file the list is empty, and row 1 is reported just like a disabled one.
  write.open(kSerial, std::nullopt, objects);
  EXPECT_EQ(write.open_notices(),
            std::vector<std::string>{"1 server SDO object of TInfoCob.xml is not shown because the frame it belongs "
                                     "to is not in the list (row 1 of TCobDef.xml: disabled or missing). OK will "
                                     "remove it from TInfoCob.xml."});
  EXPECT_EQ(write.file_text(), "<DefineSDOServerTraJ1939/><!--SW_VERSION = 2.001-->");
}

TEST_F(ServerSdo, DamagedRowsLoadWhatTheyCanAndAreReported) {
  // Row 1 lacks Dimension and B3, row 3 lacks Send_SDO and row 4 lacks NrPdo; row 2 is whole and
  // so not reported. An absent Dimension, B3 or Send_SDO becomes 0, and the rest of the row is
  // still loaded.
  const std::string objects = object_file(
      SdoDirection::Write,
      R"(<row NrPdo="1" Index="0x2000" SubIndex="0" B1="1" B2="0" B4="0" Send_SDO="1"/>)"
      R"(<row NrPdo="1" Index="0x2001" SubIndex="0" Dimension="2" B1="1" B2="0" B3="0" B4="0" Send_SDO="0"/>)"
      R"(<row NrPdo="1" Index="0x2002" SubIndex="0" Dimension="2" B1="1" B2="0" B3="0" B4="0"/>)"
      R"(<row Index="0x2003" SubIndex="0" Dimension="2" B1="1" B2="0" B3="0" B4="0" Send_SDO="0"/>)");
  const ServerSdoOpenReport report = write.open(kEthernet, kTwoFrames, objects);
  EXPECT_EQ(report.damaged_rows, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(report.dropped_objects, 1);  // the row without NrPdo names no frame
  // Empty although an object was dropped, because that row gives no frame number to list; the
  // notice below then leaves out the bracket with row numbers.
  EXPECT_TRUE(report.dropped_frame_rows.empty());
  const auto& loaded = write.frames()[0].objects;
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[0].dimension, 0);
  EXPECT_EQ(loaded[0].bytes, (std::array<int, 4>{1, 0, 0, 0}));
  EXPECT_EQ(loaded[0].send_on_write, 1);
  EXPECT_EQ(loaded[2].send_on_write, 0);

  write.show_open_notices(messages);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
  EXPECT_EQ(messages.shown[0].text,
            "TInfoCob.xml is damaged: rows 1, 3, 4 lack some of their values. What could be read is shown, with "
            "default values for the rest; OK will rewrite the file with the values shown.");
  EXPECT_EQ(messages.shown[1].kind, RecordingMessages::Kind::Information);
  EXPECT_EQ(messages.shown[1].text,
            "1 server SDO object of TInfoCob.xml is not shown because the frame it belongs to is not in the list. "
            "OK will remove it from TInfoCob.xml.");
}

TEST_F(ServerSdo, UnreadableObjectFileIsReported) {
  const ServerSdoOpenReport report = read.open(kSerial, kTwoFrames, std::string("<RInfoCob><row"));
  EXPECT_EQ(report.objects, TableLoad::Unreadable);
  EXPECT_EQ(read.open_notices(),
            std::vector<std::string>{"RInfoCob.xml could not be read, so no server SDO objects are shown. OK will "
                                     "replace the file with the objects shown."});
  // A sound file reports nothing.
  read.open(kSerial, kTwoFrames, object_file(SdoDirection::Read, ""));
  EXPECT_TRUE(read.open_notices().empty());
}

TEST_F(ServerSdo, FilesOnDiskRoundTrip) {
  testing::TempDir dir;
  const auto path = [&](const char* name) { return dir.path() / name; };
  // RCobDef.xml is the one file written beforehand: without frames nothing can be created, while
  // settings and objects may be absent.
  ASSERT_TRUE(write_file_atomic(path("RCobDef.xml"), kTwoFrames));
  read.open_files(path("ParGen.xml"), path("RCobDef.xml"), path("RInfoCob.xml"));
  EXPECT_EQ(read.hard_type(), 0);  // no ParGen.xml: the serial device
  ASSERT_TRUE(create(read, 1, "0x2000", "1"));
  ASSERT_TRUE(read.save(path("RInfoCob.xml")));

  // Built afresh, so the object it shows can have come from nothing but the saved file.
  ServerSdoEditor reopened(SdoDirection::Read, buffers.read, texts);
  const ServerSdoOpenReport report = reopened.open_files(path("ParGen.xml"), path("RCobDef.xml"), path("RInfoCob.xml"));
  EXPECT_EQ(report.objects, TableLoad::Loaded);
  EXPECT_TRUE(reopened.frames()[0].objects.empty());
  ASSERT_EQ(reopened.frames()[1].objects.size(), 1u);
  EXPECT_EQ(reopened.file_text(), read.file_text());
}

}  // namespace
}  // namespace tessary
