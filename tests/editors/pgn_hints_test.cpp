// The PGN hints of the table editors: the PGN of a frame row, what choosing a
// database PGN writes into a row, and the fields a PDO's bytes carry.

#include "editors/pgn_hints.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editors/receive_frames.h"
#include "editors/receive_pdos.h"
#include "editors/server_sdo.h"
#include "editors/transmit_frames.h"
#include "editors/transmit_pdos.h"
#include "i18n/text_table.h"
#include "support/pgn_sample.h"

namespace tessary {
namespace {

// The device type picks the layout of a frame row. Serial splits a PGN into a data page and 16
// bits, while Ethernet keeps the whole number in one cell.
constexpr int kSerial = 0;
constexpr int kEthernet = 1;

std::string par_gen(int device_type) {
  return "<GeneralParameter><Device_Type>" + std::to_string(device_type) + "</Device_Type></GeneralParameter>";
}

// Parsed on the first call and then kept for the whole run, so the references that entry() hands
// out stay valid.
const pgn::Database& database() {
  static const pgn::Database db = *pgn::Database::read(testing::kSmallPgnDatabase).database;
  return db;
}

// Takes the first match. The number must be in the sample, because front() needs a list that is
// not empty.
const pgn::Pgn& entry(std::uint32_t number) { return *database().find(number).front(); }

// ---------------------------------------------------------------------------
// Frame rows

struct FrameFixture : ::testing::Test {
  std::vector<std::string> clipboard;
  TextTable texts;
};

TEST_F(FrameFixture, ThePgnOfARowInEitherLayout) {
  ReceiveFramesEditor serial(clipboard, texts);
  // Data page 1 adds 0x10000 to the 16 bits: 0xF801 becomes 0x1F801, which is 129025. Row 2 has a
  // PGN that is no number, and row 3 is written in decimal.
  serial.open(par_gen(kSerial), R"(<Receive_Frames><row DataPage="1" PGN="0xF801"/><row DataPage="0" PGN="x"/>
    <row DataPage="0" PGN="61444"/></Receive_Frames>)");
  EXPECT_EQ(serial.pgn_number(1), 0x1F801u);
  EXPECT_EQ(serial.pgn_number(2), std::nullopt);
  EXPECT_EQ(serial.pgn_number(3), 61444u);
  EXPECT_EQ(serial.pgn_number(4), std::nullopt);  // an empty row
  // The data page is part of the PGN only in the serial layout, so the same column answers
  // differently for Ethernet below.
  EXPECT_TRUE(serial.is_pgn_cell(ReceiveFramesEditor::kDataPage));

  ReceiveFramesEditor ethernet(clipboard, texts);
  ethernet.open(par_gen(kEthernet), R"(<Receive_Frames><row New_PGN="$1F801"/></Receive_Frames>)");
  EXPECT_EQ(ethernet.pgn_number(1), 0x1F801u);
  EXPECT_FALSE(ethernet.is_pgn_cell(ReceiveFramesEditor::kDataPage));
  EXPECT_EQ(pgn_name_line(database(), texts, ethernet.pgn_number(1)),
            "129025 Position, Rapid Update \xC2\xB7 single frame \xC2\xB7 8 bytes");
  // A PGN the database lacks gives an empty name line, whereas the field lines further down say so
  // in words.
  EXPECT_EQ(pgn_name_line(database(), texts, 12345u), "");
  // The words around the database's name follow the language.
  TextTable italian;
  // Only these two texts change. The %1 takes the byte count, and the PGN's name stays as the
  // database has it.
  italian.apply_language_bytes("STR1349 = frame singolo\nSTR1354 = %1 byte\n");
  EXPECT_EQ(pgn_name_line(database(), italian, 0x1F801u),
            "129025 Position, Rapid Update \xC2\xB7 frame singolo \xC2\xB7 8 byte");
}

TEST_F(FrameFixture, ChoosingAPgnFillsATransmitRow) {
  using E = TransmitFramesEditor;
  struct Case {
    const char* name;
    int device_type;
    const char* row;  // the only row of the file; none: an empty table
    std::uint32_t chosen;
    std::vector<std::pair<int, std::string>> cells;
  };
  // 65240 is 0xFED8, written with five digits for Ethernet and four for serial, where the page has
  // its own cell. A varying length, or one too long for the buffer, leaves the byte count empty.
  // In the row already filled, the protocol, bytes and Mnemonic stay, and the new PGN is written
  // in decimal because the old one, 100, was.
  const Case cases[] = {
      {"ethernet single frame",
       kEthernet,
       nullptr,
       129025,
       {{E::kPgn, "0x1F801"}, {E::kProtocol, "None"}, {E::kNumBytes, "8"}, {E::kMnemonic, "Position, Rapid Update"}}},
      {"ethernet fast packet",
       kEthernet,
       nullptr,
       129029,
       {{E::kPgn, "0x1F805"}, {E::kProtocol, "Fast Packet"}, {E::kNumBytes, "43"}}},
      {"ethernet fast packet of varying length",
       kEthernet,
       nullptr,
       126464,
       {{E::kProtocol, "Fast Packet"}, {E::kNumBytes, ""}}},
      {"ethernet fast packet beyond the buffer",
       kEthernet,
       nullptr,
       130000,
       {{E::kProtocol, "Fast Packet"}, {E::kNumBytes, ""}}},
      {"ethernet ISO transport",
       kEthernet,
       nullptr,
       65240,
       {{E::kPgn, "0x0FED8"}, {E::kProtocol, "Transport Protocol"}, {E::kNumBytes, "9"}}},
      {"ethernet keeps the row's protocol, notation and Mnemonic",
       kEthernet,
       R"(<row New_PGN="100" Protocol="Fast Packet" Num_Bytes="20" Mnemonic="Mine"/>)",
       129025,
       {{E::kPgn, "129025"}, {E::kProtocol, "Fast Packet"}, {E::kNumBytes, "20"}, {E::kMnemonic, "Mine"}}},
      {"serial data page and 16 bits",
       kSerial,
       nullptr,
       129025,
       {{E::kDataPage, "1"}, {E::kPgn, "0xF801"}, {E::kProtocol, "None"}, {E::kNumBytes, "8"}}},
      {"serial page 0", kSerial, nullptr, 65240, {{E::kDataPage, "0"}, {E::kPgn, "0xFED8"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    E editor(clipboard, texts);
    editor.open(par_gen(c.device_type),
                c.row ? std::optional<std::string>(std::string("<Receive_Frames>") + c.row + "</Receive_Frames>")
                      : std::nullopt);
    editor.choose_pgn(1, entry(c.chosen));
    for (const auto& [column, text] : c.cells) EXPECT_EQ(editor.table().cell(1, column), text) << "column " << column;
    // Reads the number back from the cells just filled, so the writing and reading of each layout
    // must agree: page 1 and 0xF801 give 129025 again.
    EXPECT_EQ(editor.pgn_number(1), c.chosen);
  }
}

TEST_F(FrameFixture, ChoosingAPgnFillsAReceiveRowWithinTheRules) {
  using E = ReceiveFramesEditor;
  struct Case {
    const char* name;
    const char* row;
    std::uint32_t chosen;
    std::vector<std::pair<int, std::string>> cells;
  };
  // A single frame needs no byte range. A longer PGN gets its transport flag, start byte 1 and its
  // length, which is cut to 222 for PGN 130000, where a transmit row leaves the count empty. A row
  // that already has a start byte and a count keeps both, and its fast packet flag is not set,
  // though 129029 is a fast packet.
  const Case cases[] = {
      {"single frame: no transport",
       nullptr,
       129025,
       {{E::kTransportProtocol, ""}, {E::kFastPacket, ""}, {E::kStartByte, ""}, {E::kNumBytes, ""}}},
      {"fast packet from byte 1", nullptr, 129029, {{E::kFastPacket, "Y"}, {E::kStartByte, "1"}, {E::kNumBytes, "43"}}},
      {"fast packet cut to the limit",
       nullptr,
       130000,
       {{E::kFastPacket, "Y"}, {E::kStartByte, "1"}, {E::kNumBytes, "222"}}},
      {"ISO transport", nullptr, 65240, {{E::kTransportProtocol, "Y"}, {E::kStartByte, "1"}, {E::kNumBytes, "9"}}},
      {"a row with bytes keeps them",
       R"(<row New_PGN="1" StartByte="3" NByte="4"/>)",
       129029,
       {{E::kFastPacket, "N"}, {E::kStartByte, "3"}, {E::kNumBytes, "4"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    E editor(clipboard, texts);
    editor.open(par_gen(kEthernet),
                c.row ? std::optional<std::string>(std::string("<Receive_Frames>") + c.row + "</Receive_Frames>")
                      : std::nullopt);
    editor.choose_pgn(1, entry(c.chosen));
    for (const auto& [column, text] : c.cells) EXPECT_EQ(editor.table().cell(1, column), text) << "column " << column;
    // Enabled and with a source address, the filled row passes OK.
    editor.table().set_cell(1, E::kSourceAddress, "1");
    editor.table().set_cell(1, E::kTimeOut, "0");
    // No value means no broken rule, so the length cut to 222 has to be one the check accepts.
    EXPECT_EQ(editor.check(), std::nullopt);
  }
}

// ---------------------------------------------------------------------------
// PDO field lines

TEST_F(FrameFixture, TheFieldsAPdosBytesCarry) {
  const std::string dot = " \xC2\xB7 ";
  struct Case {
    const char* name;
    PgnBytes bytes;
    std::string line;
  };
  // The numbers are the PGN, the first byte from 1 and the count. Bytes 3 to 6 take half of
  // Latitude (1-4) and half of Longitude (5-8), so both are split. Bytes 5 to 12 hold all of
  // Longitude and run past byte 8, where the PGN ends.
  const Case cases[] = {
      {"exact fields",
       {129025, 1, 8},
       "bytes 1-4 Latitude (int32, 1e-7 deg)" + dot + "bytes 5-8 Longitude (int32, 1e-7 deg)"},
      {"split field",
       {129025, 3, 4},
       "bytes 1-4 Latitude (int32, 1e-7 deg) (split: only part of the field)" + dot +
           "bytes 5-8 Longitude (int32, 1e-7 deg) (split: only part of the field)"},
      {"past the end",
       {129025, 5, 8},
       "bytes 5-8 Longitude (int32, 1e-7 deg)" + dot + "past the end of the PGN (8 bytes)"},
      {"unknown PGN", {4242, 1, 4}, "PGN 4242 is not in the database"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pdo_field_line(database(), texts, c.bytes), c.line) << c.name;
  }
}

TEST_F(FrameFixture, TheBytesOfAPdoRow) {
  // A transmit PDO's Start counts the kept bytes of the receive frame from 1;
  // a receive PDO's StartByte counts the transmit frame's bytes from 0.
  TransmitPdosEditor tpdo(clipboard, texts);
  // Frame_J1939 is the number of a receive row, from 1. The second frame keeps 20 bytes from byte
  // 5 on, so a PDO's Start there is relative to byte 5.
  tpdo.open(par_gen(kEthernet),
            std::string(R"(<Receive_Frames><row New_PGN="129025"/>)"
                        R"(<row New_PGN="129029" FastPacket="Y" StartByte="5" NByte="20"/></Receive_Frames>)"),
            std::string(R"(<PDOJ1939><row COB-ID="0x181" Dimension="4" Frame_J1939="1" Start="5"/>)"
                        R"(<row COB-ID="0x182" Dimension="2" Frame_J1939="2" Start="3"/>)"
                        R"(<row COB-ID="0x183" Dimension="x" Frame_J1939="2" Start="3"/></PDOJ1939>)"));
  const std::optional<PgnBytes> first = tpdo.pgn_bytes(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pgn, 129025u);
  EXPECT_EQ(first->first_byte, 5);
  EXPECT_EQ(first->count, 4);
  const std::optional<PgnBytes> second = tpdo.pgn_bytes(2);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->pgn, 129029u);
  // Start 3 is the third kept byte: 5 + 3 - 1 = 7.
  EXPECT_EQ(second->first_byte, 7);
  EXPECT_EQ(tpdo.pgn_bytes(3), std::nullopt);

  ReceivePdosEditor rpdo(clipboard, texts);
  rpdo.open(par_gen(kEthernet), std::string(R"(<Receive_Frames><row New_PGN="129025"/></Receive_Frames>)"),
            std::string(R"(<PDOJ1939><row COB-ID="0x201" Dimension="4" Frame_J1939="1" StartByte="4"/></PDOJ1939>)"));
  const std::optional<PgnBytes> written = rpdo.pgn_bytes(1);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->pgn, 129025u);
  // StartByte 4 counts from 0, so it is byte 5 of the PGN.
  EXPECT_EQ(written->first_byte, 5);
  EXPECT_EQ(written->count, 4);
}

// An SDO object's value bytes are picked one by one, most significant first;
// a multi-frame receive row's byte 1 is the PGN's start byte.
TEST_F(FrameFixture, TheFieldsAnSdoObjectsBytesCarry) {
  const std::string dot = " \xC2\xB7 ";
  SdoCopyBuffer buffer;
  ServerSdoEditor editor(SdoDirection::Read, buffer, texts);
  editor.open(
      par_gen(kEthernet),
      std::string(R"(<RCobDef><row New_PGN="129025"/>)"
                  R"(<row New_PGN="129029" FastPacket="Y" StartByte="8" NByte="20"/><row New_PGN="x"/></RCobDef>)"),
      std::nullopt);
  EXPECT_EQ(editor.pgn_bytes(), std::nullopt);  // no frame selected

  // Frames are selected by index from 0, unlike the table rows.
  editor.select_frame(0);
  editor.pick_dimension(kSdoSize4Bytes);
  // Picks byte 4 for B1 down to byte 1 for B4. Latitude lies in the frame with its least
  // significant byte first, so this order puts it together whole.
  for (int value_byte = 1; value_byte <= 4; ++value_byte) editor.pick_byte(value_byte, 5 - value_byte);
  EXPECT_EQ(sdo_field_line(database(), texts, *editor.pgn_bytes()), "bytes 1-4 Latitude (int32, 1e-7 deg)");
  editor.pick_dimension(kSdoSize2Bytes);  // B3 and B4 no longer count
  EXPECT_EQ(editor.pgn_bytes()->bytes, (std::vector<int>{4, 3}));
  // Choosing 0 clears B2, so only byte 8 counts, the last of Longitude's four, and the field is
  // split.
  editor.pick_byte(2, 0);
  editor.pick_byte(1, 8);
  EXPECT_EQ(sdo_field_line(database(), texts, *editor.pgn_bytes()),
            "bytes 5-8 Longitude (int32, 1e-7 deg) (split: only part of the field)");

  editor.select_frame(1);
  editor.pick_dimension(kSdoSize1Byte);
  // The frame starts at PGN byte 8, so its second byte is 8 + 2 - 1 = 9.
  editor.pick_byte(1, 2);
  EXPECT_EQ(editor.pgn_bytes()->pgn, 129029u);
  EXPECT_EQ(editor.pgn_bytes()->bytes, (std::vector<int>{9}));

  editor.select_frame(2);
  EXPECT_EQ(editor.pgn_bytes(), std::nullopt);  // the PGN is no number
  EXPECT_EQ(sdo_field_line(database(), texts, {4242, {1}}), "PGN 4242 is not in the database");
}

}  // namespace
}  // namespace tessary
