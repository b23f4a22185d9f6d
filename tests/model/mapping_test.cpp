#include "model/mapping.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tessary {
namespace {

using mapping::HintKind;

const char* const kDatabase =
    "<PGNs>"
    "<PGN number=\"129025\" name=\"Position, Rapid Update\" kind=\"single\" length=\"8\">"
    "<Field name=\"Latitude\" offset=\"0\" bits=\"32\" type=\"number\"/>"
    "<Field name=\"Longitude\" offset=\"32\" bits=\"32\" type=\"number\"/></PGN>"
    "<PGN number=\"59904\" name=\"ISO Request\" kind=\"single\" length=\"3\">"
    "<Field name=\"PGN\" offset=\"0\" bits=\"24\" type=\"pgn\"/></PGN>"
    "</PGNs>";

// On the Ethernet device, receive rows 1 (enabled, known PGN), 2 (disabled) and 3 (a PGN the database
// does not know); a transmit PDO over bytes 3-6 of row 1, one on the disabled
// row, a read object on bytes 8 and 7; one transmit frame of the addressed
// PGN 59904 with a receive PDO over its bytes 1-4.
ConfigurationBytes small_configuration() {
  ConfigurationBytes files;
  files.par_gen = "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>";
  files.receive_frames =
      "<Receive_Frames><row Enable=\"Y\" New_PGN=\"129025\"/><row Enable=\"N\" New_PGN=\"129025\"/>"
      "<row Enable=\"Y\" New_PGN=\"65280\" MultiFrame=\"N\" FastPacket=\"Y\" StartByte=\"3\" NByte=\"4\"/>"
      "</Receive_Frames>";
  files.transmit_pdos =
      "<PDOJ1939><row COB-ID=\"0x181\" Dimension=\"4\" Frame_J1939=\"1\" Start=\"3\" Mnemonic=\"pos\"/>"
      "<row COB-ID=\"0x182\" Dimension=\"8\" Frame_J1939=\"2\" Start=\"1\"/></PDOJ1939>";
  files.server_sdo_read =
      "<RInfoCob><row NrPdo=\"1\" Index=\"0x2000\" SubIndex=\"1\" Dimension=\"1\" B1=\"8\" B2=\"7\" B3=\"0\" "
      "B4=\"0\"/></RInfoCob>";
  files.transmit_frames = "<Receive_Frames><row Enable=\"Y\" New_PGN=\"59904\" Num_Bytes=\"8\"/></Receive_Frames>";
  files.receive_pdos = "<PDOJ1939><row COB-ID=\"0x201\" Dimension=\"4\" Frame_J1939=\"1\" StartByte=\"0\"/></PDOJ1939>";
  return files;
}

class MappingTest : public ::testing::Test {
 protected:
  const pgn::Database database_ = *pgn::Database::read(kDatabase).database;
  const mapping::Mapping mapping_ = mapping::build_mapping(small_configuration(), &database_);
};

TEST_F(MappingTest, ReceiveFrameBytesShowTheirObjectsAndFields) {
  ASSERT_EQ(mapping_.receive.size(), 2u);  // the disabled row does not count
  const mapping::FrameMap& frame = mapping_.receive[0];
  EXPECT_EQ(frame.row, 1);
  ASSERT_NE(frame.entry, nullptr);
  EXPECT_EQ(frame.entry->name, "Position, Rapid Update");
  ASSERT_EQ(frame.objects.size(), 2u);  // the PDO on the disabled row is left out
  EXPECT_EQ(frame.objects[0].label(), "TPDO row 1 (0x181)");
  EXPECT_EQ(frame.objects[1].label(), "SDO 0x2000 sub 1");
  ASSERT_EQ(frame.bytes.size(), 8u);

  struct CellCase {
    int byte;
    std::vector<std::size_t> objects;
    std::vector<int> value_bytes;
    std::string fields;
    bool split;
  };
  const CellCase cases[] = {
      {1, {}, {}, "Latitude", false},                                      // unused
      {3, {0}, {0}, "Latitude", true},                                     // the TPDO holds bytes 3-4 of bytes 1-4
      {6, {0}, {0}, "Longitude", true}, {7, {1}, {2}, "Longitude", true},  // the SDO object's value byte 2
      {8, {1}, {1}, "Longitude", true},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.byte);
    const mapping::ByteCell& cell = frame.bytes[static_cast<std::size_t>(c.byte - 1)];
    EXPECT_EQ(cell.objects, c.objects);
    EXPECT_EQ(cell.value_bytes, c.value_bytes);
    EXPECT_EQ(cell.unused(), c.objects.empty());
    EXPECT_EQ(cell.field_names(), c.fields);
    EXPECT_EQ(cell.split, c.split);
    EXPECT_FALSE(cell.past_pgn);
  }
  ASSERT_EQ(frame.objects[0].split_fields.size(), 2u);  // Latitude and Longitude
  EXPECT_EQ(frame.objects[0].split_fields[1]->name, "Longitude");
}

TEST_F(MappingTest, UnknownPgnAndMultiFrameWindow) {
  const mapping::FrameMap& frame = mapping_.receive[1];
  EXPECT_EQ(frame.row, 3);
  EXPECT_EQ(frame.entry, nullptr);
  EXPECT_EQ(frame.length, 4);
  EXPECT_EQ(frame.first_pgn_byte, 3);
  EXPECT_EQ(frame.bytes.size(), 4u);
}

TEST_F(MappingTest, ReceivePdoPastThePgnLength) {
  ASSERT_EQ(mapping_.transmit.size(), 1u);
  const mapping::FrameMap& frame = mapping_.transmit[0];
  EXPECT_TRUE(frame.addressed());
  EXPECT_EQ(frame.destination(), 0u);
  ASSERT_EQ(frame.objects.size(), 1u);
  // StartByte counts from 0: bytes 1-4 of a 3-byte PGN.
  EXPECT_EQ(frame.objects[0].bytes, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(frame.objects[0].past_pgn);
  EXPECT_TRUE(frame.objects[0].split_fields.empty());
  EXPECT_FALSE(frame.bytes[2].past_pgn);
  EXPECT_TRUE(frame.bytes[3].past_pgn);
  EXPECT_TRUE(frame.bytes[4].unused());
}

TEST_F(MappingTest, HintsOfEveryKind) {
  std::vector<std::tuple<HintKind, std::string, int>> found;
  for (const mapping::Hint& hint : mapping::mapping_hints(mapping_, true)) {
    found.emplace_back(hint.kind, hint.file, hint.row);
  }
  const std::vector<std::tuple<HintKind, std::string, int>> expected = {
      {HintKind::SplitField, "TpdoJ1939.xml", 1},   {HintKind::SplitField, "RInfoCob.xml", 1},
      {HintKind::UnknownPgn, "RCobDef.xml", 3},     {HintKind::AddressedPgn, "TCobDef.xml", 1},
      {HintKind::PastPgnLength, "pdoJ1939.xml", 1},
  };
  EXPECT_EQ(found, expected);
  // Without a database no PGN is unknown and nothing is split, but an
  // addressed PGN is still told.
  const mapping::Mapping bare = mapping::build_mapping(small_configuration(), nullptr);
  const std::vector<mapping::Hint> hints = mapping::mapping_hints(bare, false);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0].kind, HintKind::AddressedPgn);
  EXPECT_EQ(hints[0].message, "PGN 59904 is addressed (PDU1): it is sent to address 0, the PGN's low byte");
}

// The serial device's image holds every row, enabled or not, and sends 8-byte
// transmit frames: so does its mapping.
TEST(Mapping, TheSerialDeviceCountsEveryRow) {
  ConfigurationBytes files = small_configuration();
  files.par_gen = "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>";
  files.transmit_frames = "<Receive_Frames><row Enable=\"N\" New_PGN=\"59904\" Num_Bytes=\"20\"/></Receive_Frames>";
  const mapping::Mapping serial = mapping::build_mapping(files, nullptr);
  ASSERT_EQ(serial.receive.size(), 3u);
  EXPECT_EQ(serial.receive[1].row, 2);
  ASSERT_EQ(serial.receive[1].objects.size(), 1u);  // the PDO on the row disabled in the table
  EXPECT_EQ(serial.receive[1].objects[0].label(), "TPDO row 2 (0x182)");
  ASSERT_EQ(serial.transmit.size(), 1u);
  EXPECT_EQ(serial.transmit[0].length, 8);
}

TEST(Mapping, DamagedOrMissingFilesGiveNoFrames) {
  ConfigurationBytes files;
  files.receive_frames = "<Receive_Frames><row";
  const mapping::Mapping mapping = mapping::build_mapping(files, nullptr);
  EXPECT_TRUE(mapping.receive.empty());
  EXPECT_TRUE(mapping.transmit.empty());
}

}  // namespace
}  // namespace tessary
