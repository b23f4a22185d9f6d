/*
 * Builds Ethernet device images in memory from small XML strings and checks the bytes at fixed
 * offsets against literal values. Each test fills a ConfigurationBytes, leaving unset the files it
 * does not need, and hands it to build_device_image; the tests that expect success go through
 * build, which also checks the size. The settings record carries the single settings, the table
 * addresses and the row counts, so a table test can read a count there and then the records of the
 * table itself. The parameterised tests break one input at a time and look at the error text
 * instead.
 */
#include <gtest/gtest.h>

#include "image/ethernet_settings.h"
#include "image/ethernet_tables.h"
#include "image/image_builder.h"
#include "support/bytes.h"

namespace tessary {
namespace {

using image::kReceiveFrameTable;
using image::kRecordSize;
using image::kSdoClientTable;
using image::kSettingsBlockOffset;
using testing::u16_at;
using testing::u32_at;
using testing::u8_at;

// Field offsets in the tests are relative to this start, while table offsets and the checksum
// position 0x137FC count from the start of the image.
constexpr std::size_t kRecord = kSettingsBlockOffset;  // the settings record

// Rows go in as raw XML, with no escaping. The root is a parameter because the files differ in how
// strict they are about it: "T" is accepted for server_sdo_write, while "Other" stops the build
// for node_guard.
std::string table(const char* root, const std::string& rows) {
  return std::string("<") + root + ">" + rows + "</" + root + "><!--SW_VERSION = 2.001-->";
}

std::string settings(const std::string& elements = "") {
  return "<GeneralParameter><Device_Type>1</Device_Type>" + elements + "</GeneralParameter>";
}

// Uses EXPECT because the ASSERT macros of gtest return without a value and so compile only in
// void functions. A failed build is therefore reported with its message and the calling test goes
// on. The size 79872 is 0x13800, which puts the last four bytes at 0x137FC.
std::vector<std::uint8_t> build(const ConfigurationBytes& files) {
  const ImageBuild result = build_device_image(files);
  EXPECT_TRUE(result.ethernet);
  EXPECT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.image.size(), 79872u);
  return result.image;
}

ConfigurationBytes ethernet(const std::string& settings_elements = "") {
  ConfigurationBytes files;
  files.par_gen = settings(settings_elements);
  return files;
}

// The index counts records from zero, not XML rows. Skipped rows take no slot, so the second row
// of a file can be record 0.
std::size_t record(image::TableSpan table, std::size_t index) { return table.offset + kRecordSize * index; }

TEST(EthernetImage, OnlyDeviceTypeGivesDefaultSettingsAndChecksum4912) {
  const std::vector<std::uint8_t> b = build(ethernet());
  // ASSERT stops at the first wrong byte, so a shifted layout does not print thousands of
  // failures.
  for (std::size_t i = 0; i < kSettingsBlockOffset; ++i) ASSERT_EQ(b[i], 0) << i;
  EXPECT_EQ(u32_at(b, kRecord + 0), 1000000u);
  EXPECT_EQ(u32_at(b, kRecord + 4), 250000u);
  EXPECT_EQ(u32_at(b, kRecord + 12), 9600u);
  EXPECT_EQ(u32_at(b, kRecord + 20), 1u);
  // The first part of an address lies in the lowest byte: 192, 168, 0, 10 are the bytes C0 A8 00
  // 0A, which read as a little-endian number give 0x0A00A8C0.
  EXPECT_EQ(u32_at(b, kRecord + 40), 0x0A00A8C0u);  // 192.168.0.10
  EXPECT_EQ(u32_at(b, kRecord + 44), 0x00FFFFFFu);  // 255.255.255.0
  EXPECT_EQ(u32_at(b, kRecord + 48), 0xFFFFFFFFu);  // no gateway enabled
  EXPECT_EQ(u16_at(b, kRecord + 52), 10000u);
  EXPECT_EQ(u16_at(b, kRecord + 54), 10001u);
  EXPECT_EQ(u16_at(b, kRecord + 56), 10001u);
  EXPECT_EQ(u32_at(b, kRecord + 60), 9600u);
  EXPECT_EQ(u32_at(b, kRecord + 156), 1u);
  EXPECT_EQ(u32_at(b, kRecord + 160), 0u);
  EXPECT_EQ(u32_at(b, kRecord + 164), 10000u);
  EXPECT_EQ(u32_at(b, kRecord + 168), 10000u);
  EXPECT_EQ(u32_at(b, kRecord + 264), 1000u);
  // The gaps between these addresses agree with the row limits tested further down, at 16 bytes a
  // record: 0x8000 is 2048 records, 0x200 is 32 and 0x400 is 64. Changing a capacity would move
  // the addresses after it.
  const std::uint32_t addresses[] = {0x55000, 0x56000, 0x57000, 0x5F000, 0x67000, 0x67200, 0x67400, 0x67480, 0x67880};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(u32_at(b, kRecord + 272 + 4 * i), addresses[i]) << i;
  // Nine row counts, all zero because no table file is set. Those at 332 and 336 read 5 in the
  // tests that do supply their files, however few rows these have.
  for (std::size_t offset = 316; offset <= 348; offset += 4) EXPECT_EQ(u32_at(b, kRecord + offset), 0u) << offset;
  EXPECT_EQ(u32_at(b, kRecord + 352), 1u);
  EXPECT_EQ(u32_at(b, kRecord + 356), 0u);
  for (std::size_t i = kRecord + 360; i < 0x137FC; ++i) ASSERT_EQ(b[i], 0) << i;
  // The checksum is the plain sum of the bytes before it, stored low byte first: 0x1330 is 4912.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 0x137FC, b.end()), (std::vector<std::uint8_t>{0x30, 0x13, 0, 0}));
}

// Each case adds elements to the default settings and checks one 32-bit field. Unreadable text and
// an unusual number need not give the same result: Baud_CANopen "x" falls back to 1000000, but 9
// gives 250000. The delay is given in units of 1000, so 3 becomes 3000. The field at 160 collects
// switches as bits: two of them give 0x11 and three others 0x0E, so no bit is shared between the
// two groups.
TEST(EthernetImage, SettingsValues) {
  struct Case {
    const char* elements;
    std::size_t offset;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"<Baud_CANopen>9</Baud_CANopen>", 0, 250000},
      {"<Baud_CANopen>0</Baud_CANopen>", 0, 20000},
      {"<Baud_CANopen>x</Baud_CANopen>", 0, 1000000},
      {"<BaudRateCAN>7</BaudRateCAN>", 4, 1000000},
      {"<BaudRateCAN>-1</BaudRateCAN>", 4, 250000},
      {"<Delay_CANopen>abc</Delay_CANopen>", 164, 10000},
      {"<Delay_CANopen>3</Delay_CANopen>", 164, 3000},
      {"<Eth_Enable_GAT>1</Eth_Enable_GAT><Eth_GAT_Address3>1</Eth_GAT_Address3><Eth_GAT_Address4>254</"
       "Eth_GAT_Address4>",
       48, 0xFE01A8C0},
      {"<Eth_Enable_GAT>Y</Eth_Enable_GAT>", 48, 0x0100A8C0},  // any text but "0" keeps it
      {"<Eth_Enable_GAT>0</Eth_Enable_GAT><Eth_GAT_Address1>10</Eth_GAT_Address1>", 48, 0xFFFFFFFF},
      {"<Eth_IP_Address1>266</Eth_IP_Address1>", 40, 0x0A00A80A},  // low 8 bits
      {"<Set_Ope_CANopen>Y</Set_Ope_CANopen>", 160, 0},
      {"<Set_Ope_CANopen>1</Set_Ope_CANopen><EN_NG_Send_State>1</EN_NG_Send_State>", 160, 0x11},
      {"<Net_Start_CANopen>1</Net_Start_CANopen><SDO_Client_Enable>1</SDO_Client_Enable>"
       "<EN_NodeGuard>1</EN_NodeGuard>",
       160, 0x0E},
      {"<SDO_Client_TO>250</SDO_Client_TO>", 168, 250},
      {"<EN_NG_Send_State_Time>77</EN_NG_Send_State_Time>", 264, 77},
      {"<IDDev_CANopen>$20</IDDev_CANopen>", 156, 32},
      {"<NMEA2000_Device_ID>200</NMEA2000_Device_ID>", 352, 200},
      {"<Peer_to_Peer>1</Peer_to_Peer>", 356, 1},
      {"<Peer_to_Peer>true</Peer_to_Peer>", 356, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> b = build(ethernet(c.elements));
    EXPECT_EQ(u32_at(b, kRecord + c.offset), c.value) << c.elements;
    // The sum is worked out again from the built bytes, so it follows whatever the case changed.
    // It cannot overflow: fewer than 80000 bytes of at most 255 stay far below 32 bits.
    std::uint32_t sum = 0;
    for (std::size_t i = kRecord; i < 0x137FC; ++i) sum += b[i];
    EXPECT_EQ(u32_at(b, 0x137FC), sum) << c.elements;
  }
}

TEST(EthernetImage, OnlyTheExactText1ChoosesTheEthernetDevice) {
  for (const char* type : {"01", " 1", "1 ", "0", "2", ""}) {
    ConfigurationBytes files;
    // The remaining elements are filled in because a serial build fails when one such as
    // BaudRateCAN is missing, and here it has to succeed for every type text.
    files.par_gen = std::string("<GeneralParameter><Device_Type>") + type +
                    "</Device_Type><BaudRateCAN>4</BaudRateCAN><IDDev_CANopen>1</IDDev_CANopen>"
                    "<Baud_CANopen>7</Baud_CANopen><Set_Ope_CANopen>0</Set_Ope_CANopen>"
                    "<Net_Start_CANopen>0</Net_Start_CANopen><Delay_CANopen>10</Delay_CANopen></GeneralParameter>";
    const ImageBuild image = build_device_image(files);
    EXPECT_FALSE(image.ethernet) << type;
    EXPECT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(u32_at(image.image, 0), 36u);
  }
  EXPECT_FALSE(is_ethernet_device(std::nullopt));
  // The root element is never closed, so the type cannot be taken from this text even though it
  // contains the right value.
  EXPECT_FALSE(is_ethernet_device(std::string("<GeneralParameter><Device_Type>1</Device_Type>")));
  EXPECT_TRUE(is_ethernet_device(settings()));
}

TEST(EthernetImage, ReceiveFrameRecords) {
  // This becomes the timeout of rows that give none: 5 is stored as 5000 in the second record,
  // while the first keeps its own 500.
  ConfigurationBytes files = ethernet("<TimeOut_Data>5</TimeOut_Data>");
  // Four rows give three records. Only Enable="N" drops a row; the third row has no Enable at all
  // and is kept.
  files.receive_frames = table(
      "Receive_Frames",
      "<row Enable=\"N\" New_PGN=\"0x1F801\" ID_DEV=\"1\"/>"
      "<row Enable=\"Y\" New_PGN=\"0x1F805\" ID_DEV=\"10\" MultiFrame=\"N\" FastPacket=\"N\" TimeOut=\"500\"/>"
      "<row DataPage=\"1\" PGN=\"63493\" ID_DEV=\"10\" Delete=\"Y\" FastPacket=\"Y\" StartByte=\"3\" NByte=\"20\"/>"
      "<row Enable=\"Y\" New_PGN=\"x\" ID_DEV=\"y\" MultiFrame=\"Y\" StartByte=\"q\" NByte=\"\"/>");
  const std::vector<std::uint8_t> b = build(files);
  EXPECT_EQ(u32_at(b, kRecord + 344), 3u);
  const std::size_t r0 = record(kReceiveFrameTable, 0);
  // The identifier is the top bit, the PGN shifted left by 8 and the device number in the low
  // byte: 0x1F805 and 10 give 0x01F8050A, and with 0x80000000 added 0x81F8050A.
  EXPECT_EQ(u32_at(b, r0), 0x81F8050Au);
  EXPECT_EQ(u32_at(b, r0 + 4), 500u);
  EXPECT_EQ(u16_at(b, r0 + 8), 8u);
  EXPECT_EQ(u16_at(b, r0 + 10), 1u);
  EXPECT_EQ(u16_at(b, r0 + 12), 0u);
  EXPECT_EQ(u8_at(b, r0 + 14), 0u);
  const std::size_t r1 = record(kReceiveFrameTable, 1);
  // Same identifier from the other way of writing it: 63493 is 0xF805, and DataPage 1 adds
  // 0x10000, which makes 0x1F805 again.
  EXPECT_EQ(u32_at(b, r1), 0x81F8050Au);
  EXPECT_EQ(u32_at(b, r1 + 4), 5000u);
  EXPECT_EQ(u16_at(b, r1 + 8), 20u);
  EXPECT_EQ(u16_at(b, r1 + 10), 2u);
  // Running start position: each record begins where the byte counts before it end, so 0, then 8,
  // then 8 + 20 = 28. A wrong length in one row would shift all later ones.
  EXPECT_EQ(u16_at(b, r1 + 12), 8u);
  EXPECT_EQ(u8_at(b, r1 + 14), 2u);
  // Unreadable values fall back one by one; the row is kept.
  const std::size_t r2 = record(kReceiveFrameTable, 2);
  EXPECT_EQ(u32_at(b, r2), 0x80000000u);
  EXPECT_EQ(u16_at(b, r2 + 8), 8u);
  EXPECT_EQ(u16_at(b, r2 + 10), 0u);
  EXPECT_EQ(u16_at(b, r2 + 12), 28u);
  EXPECT_EQ(u8_at(b, r2 + 14), 1u);
  // The slot after the last record stays zero. A kept row differs from it even when nothing in it
  // could be read, since its top bit is set.
  EXPECT_EQ(u32_at(b, record(kReceiveFrameTable, 3)), 0u);
}

TEST(EthernetImage, TransmitFrameRecords) {
  ConfigurationBytes files = ethernet();
  files.transmit_frames =
      table("Receive_Frames",
            "<row Enable=\"Y\" Priority=\"6\" New_PGN=\"0x1F805\" ID_DEV=\"10\" Protocol=\"Fast Packet\" "
            "Num_Bytes=\"20\" OnRPDO=\"Y\" DataChange=\"N\" OnTimer=\"Y\" OnTimer_Time=\"1000\"/>"
            "<row Priority=\"high\" DataPage=\"1\" PGN=\"0xF805\" ID_DEV=\"10\" Protocol=\"Transport Protocol\" "
            "OnTimer=\"N\" OnTimer_Time=\"1000\" DataChange=\"Y\"/>");
  const std::vector<std::uint8_t> b = build(files);
  EXPECT_EQ(u32_at(b, kRecord + 348), 2u);
  const std::size_t t0 = image::kTransmitFrameTable.offset;
  // Transmit identifiers also carry the priority, shifted left by 26: 6 gives 0x18000000, which
  // turns 0x81F8050A into 0x99F8050A.
  EXPECT_EQ(u32_at(b, t0), 0x99F8050Au);
  EXPECT_EQ(u32_at(b, t0 + 4), 1000u);
  EXPECT_EQ(u16_at(b, t0 + 8), 20u);
  EXPECT_EQ(u16_at(b, t0 + 10), 1u);
  EXPECT_EQ(u16_at(b, t0 + 12), 0u);
  // The two rows switch on opposite options, and their flag bytes 0x25 and 0x12 have no bit in
  // common, so a mixed-up flag shows.
  EXPECT_EQ(u8_at(b, t0 + 14), 0x25u);
  const std::size_t t1 = t0 + kRecordSize;
  EXPECT_EQ(u32_at(b, t1), 0x81F8050Au);  // a priority that is not a number counts as 0
  // The row does give OnTimer_Time 1000, but with OnTimer="N" the period is stored as 0.
  EXPECT_EQ(u32_at(b, t1 + 4), 0u);
  EXPECT_EQ(u16_at(b, t1 + 8), 8u);
  EXPECT_EQ(u16_at(b, t1 + 12), 20u);
  EXPECT_EQ(u8_at(b, t1 + 14), 0x12u);
}

// SDO and PDO rows name a frame by its row number in the XML, counted from 1, and the image needs
// the record number, counted from 0 after disabled rows are gone. SDO read rows and transmit PDOs
// refer to receive frames; SDO write rows and receive PDOs refer to transmit frames.
TEST(EthernetImage, SdoAndPdoRowsGoThroughTheRowMaps) {
  ConfigurationBytes files = ethernet();
  // Row 1 is disabled, so row 2 becomes record 0 and row 3 record 1.
  files.receive_frames = table("Receive_Frames",
                               "<row Enable=\"N\" New_PGN=\"1\" ID_DEV=\"1\"/>"
                               "<row Enable=\"Y\" New_PGN=\"2\" ID_DEV=\"1\"/>"
                               "<row New_PGN=\"3\" ID_DEV=\"1\"/>");
  files.transmit_frames = table("Receive_Frames", "<row Enable=\"Y\" Priority=\"6\" New_PGN=\"4\" ID_DEV=\"1\"/>");
  // Only the first row survives. The others point to a disabled row, to a row that does not exist
  // and to no number at all; they are dropped before their missing attributes could stop the
  // build.
  files.server_sdo_read =
      table("RInfoCob",
            "<row NrPdo=\"3\" Index=\"0x2001\" SubIndex=\"2\" Dimension=\"1\" B1=\"3\" B2=\"4\" B3=\"0\" B4=\"0\"/>"
            "<row NrPdo=\"1\"/>"
            "<row NrPdo=\"9\"/>"
            "<row NrPdo=\"x\"/>");
  // This row is kept although receive row 1 is disabled, which shows that its number is looked up
  // among the transmit frames.
  files.server_sdo_write = table("DefineSDOServerTraJ1939",
                                 "<row NrPdo=\"1\" Index=\"zz\" SubIndex=\"0\" Dimension=\"2\" B1=\"1\" B2=\"2\" "
                                 "B3=\"3\" B4=\"4\" Send_SDO=\"1\"/>");
  files.transmit_pdos =
      table("PDOJ1939",
            "<row COB-ID=\"0x181\" Dimension=\"4\" Frame_J1939=\"2\" Start=\"5\" DataChange=\"y\" Send_On_CAN=\"Y\" "
            "OnTimer=\"y\" SendTimer=\"250\"/>"
            "<row Frame_J1939=\"1\"/>");
  files.receive_pdos =
      table("PDOJ1939", "<row COB-ID=\"x\" Dimension=\"8\" Frame_J1939=\"1\" StartByte=\"2\" TimeOut=\"500\"/>");
  const std::vector<std::uint8_t> b = build(files);
  EXPECT_EQ(u32_at(b, kRecord + 316), 1u);
  const std::size_t read = image::kSdoReadTable.offset;
  EXPECT_EQ(u16_at(b, read), 1u);  // receive row 3 is record 1
  EXPECT_EQ(u16_at(b, read + 2), 0x2001u);
  EXPECT_EQ(u16_at(b, read + 4), 3u);
  EXPECT_EQ(u16_at(b, read + 6), 4u);
  EXPECT_EQ(u8_at(b, read + 12), 2u);
  EXPECT_EQ(u8_at(b, read + 13), 2u);
  EXPECT_EQ(u8_at(b, read + 14), 0u);

  EXPECT_EQ(u32_at(b, kRecord + 320), 1u);
  const std::size_t write = image::kSdoWriteTable.offset;
  EXPECT_EQ(u16_at(b, write), 0u);
  EXPECT_EQ(u16_at(b, write + 2), 0x2000u);  // unreadable index takes its default
  EXPECT_EQ(u8_at(b, write + 13), 1u);
  EXPECT_EQ(u8_at(b, write + 14), 1u);

  EXPECT_EQ(u32_at(b, kRecord + 324), 1u);
  EXPECT_EQ(u32_at(b, kRecord + 204), 1u);
  const std::size_t tpdo = image::kTransmitPdoTable.offset;
  EXPECT_EQ(u16_at(b, tpdo), 0u);  // receive row 2 is record 0
  EXPECT_EQ(u16_at(b, tpdo + 2), 0x181u);
  EXPECT_EQ(u32_at(b, tpdo + 4), 250u);
  EXPECT_EQ(u8_at(b, tpdo + 8), 3u);
  EXPECT_EQ(u8_at(b, tpdo + 9), 4u);
  EXPECT_EQ(u16_at(b, tpdo + 10), 5u);

  EXPECT_EQ(u32_at(b, kRecord + 328), 1u);
  EXPECT_EQ(u32_at(b, kRecord + 196), 1u);
  const std::size_t rpdo = image::kReceivePdoTable.offset;
  EXPECT_EQ(u16_at(b, rpdo), 0u);
  EXPECT_EQ(u16_at(b, rpdo + 2), 0x181u);  // unreadable COB-ID takes its default
  EXPECT_EQ(u32_at(b, rpdo + 4), 500u);
  EXPECT_EQ(u8_at(b, rpdo + 9), 8u);
  EXPECT_EQ(u16_at(b, rpdo + 10), 2u);
}

TEST(EthernetImage, NoEnabledReceiveRowLeavesSdoReadAndTransmitPdosEmpty) {
  ConfigurationBytes files = ethernet();
  files.receive_frames = table("Receive_Frames", "<row Enable=\"N\" New_PGN=\"1\"/>");
  files.server_sdo_read = table("RInfoCob", "<row NrPdo=\"1\"/><row/>");  // not even read
  // The row is complete and would be kept if receive row 1 were enabled; with no receive record to
  // point to, it is dropped without an error.
  files.transmit_pdos = table("PDOJ1939", "<row COB-ID=\"1\" Dimension=\"8\" Frame_J1939=\"1\" Start=\"1\"/>");
  const std::vector<std::uint8_t> b = build(files);
  EXPECT_EQ(u32_at(b, kRecord + 316), 0u);
  EXPECT_EQ(u32_at(b, kRecord + 324), 0u);
}

TEST(EthernetImage, SdoClientAndNodeStateFrames) {
  ConfigurationBytes files = ethernet();
  // The row's position decides the form of the identifier. Rows 4 and 5 both give priority 6, yet
  // only the fifth record contains it: 0x98000505 against 0x80000404.
  files.sdo_client = table("NMEA_2000_Frames_SDOClient",
                           "<row PGN=\"0x00001\" Source_Address=\"0\" Mnemonic=\"\"/>"
                           "<row Priority=\"six\" PGN=\"0x1F805\" Source_Address=\"10\"/>"
                           "<row PGN=\"0x00003\"/>"
                           "<row Priority=\"6\" PGN=\"0x00004\" Source_Address=\"4\"/>"
                           "<row Priority=\"6\" PGN=\"0x00005\" Source_Address=\"5\"/>");
  // The attribute here is SourceAddress, without the underscore that the SDO client file uses. The
  // second row has the other spelling, so its record becomes zero.
  files.node_guard_frames = table("NG_NMEA_2000_Frames",
                                  "<row Priority=\"6\" PGN=\"0x1F805\" SourceAddress=\"10\"/>"
                                  "<row Priority=\"6\" PGN=\"2\" Source_Address=\"10\"/>");
  const std::vector<std::uint8_t> b = build(files);
  EXPECT_EQ(u32_at(b, kRecord + 332), 5u);
  EXPECT_EQ(u32_at(b, record(kSdoClientTable, 0)), 0x80000100u);
  EXPECT_EQ(u32_at(b, record(kSdoClientTable, 1)), 0x81F8050Au);
  EXPECT_EQ(u32_at(b, record(kSdoClientTable, 2)), 0u);           // no source address
  EXPECT_EQ(u32_at(b, record(kSdoClientTable, 3)), 0x80000404u);  // receive form: no priority
  EXPECT_EQ(u32_at(b, record(kSdoClientTable, 4)), 0x98000505u);
  EXPECT_EQ(u32_at(b, kRecord + 336), 5u);
  EXPECT_EQ(u32_at(b, image::kNodeStateFrameTable.offset), 0x99F8050Au);
  EXPECT_EQ(u32_at(b, image::kNodeStateFrameTable.offset + 16), 0u);  // SourceAddress is missing
}

TEST(EthernetImage, SdoClientFileWithoutItsRootGivesFiveZeroRecords) {
  ConfigurationBytes files = ethernet();
  // A wrong root is tolerated for this file, unlike for node_guard: the count stays 5 and the
  // records are empty.
  files.sdo_client = table("Other", "<row Priority=\"6\" PGN=\"1\" Source_Address=\"1\"/>");
  const std::vector<std::uint8_t> b = build(files);
  EXPECT_EQ(u32_at(b, kRecord + 332), 5u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(u32_at(b, record(kSdoClientTable, i)), 0u);
}

TEST(EthernetImage, GuardedNodes) {
  ConfigurationBytes files = ethernet();
  files.node_guard = table("Node_Guarding",
                           "<row NodeID=\"5\" GuardTime=\"1000\" LifeTimeFactor=\"3\" Mnemonic=\"\"/>"
                           "<row NodeID=\"$7F\" GuardTime=\"70000\" LifeTimeFactor=\"2\"/>");
  const std::vector<std::uint8_t> b = build(files);
  EXPECT_EQ(u32_at(b, kRecord + 340), 2u);
  const std::size_t nodes = image::kGuardedNodeTable.offset;
  EXPECT_EQ(u16_at(b, nodes), 1000u);
  EXPECT_EQ(u8_at(b, nodes + 2), 5u);
  EXPECT_EQ(u8_at(b, nodes + 3), 3u);
  // Guard times are cut to 16 bits and not rejected, so 70000 is stored as 4464.
  EXPECT_EQ(u16_at(b, nodes + 16), 70000u & 0xFFFF);
  EXPECT_EQ(u8_at(b, nodes + 18), 0x7Fu);
}

// One way to break a configuration. The prepare member is a plain function pointer, so the lambdas
// below must not capture anything. The name also becomes part of the test name, which gtest
// requires to be unique and made of letters, digits and underscores.
struct EthernetFailure {
  const char* name;
  void (*prepare)(ConfigurationBytes&);
  const char* message_part;
};

// gtest finds this by argument lookup and prints the name where it would otherwise dump the bytes
// of the struct.
void PrintTo(const EthernetFailure& c, std::ostream* os) { *os << c.name; }

class EthernetImageFailure : public ::testing::TestWithParam<EthernetFailure> {};

TEST_P(EthernetImageFailure, StopsTheBuild) {
  ConfigurationBytes files = ethernet();
  // One enabled row on each side lets NrPdo="1" and Frame_J1939="1" resolve. Without them the rows
  // under test would be dropped and their missing attributes never noticed. It must run before
  // prepare, which may replace these tables.
  files.receive_frames = table("Receive_Frames", "<row New_PGN=\"1\" ID_DEV=\"1\"/>");
  files.transmit_frames = table("Receive_Frames", "<row Priority=\"6\" New_PGN=\"1\" ID_DEV=\"1\"/>");
  GetParam().prepare(files);
  const ImageBuild image = build_device_image(files);
  EXPECT_TRUE(image.ethernet);
  EXPECT_FALSE(image.ok());
  EXPECT_NE(image.error().find(GetParam().message_part), std::string::npos) << image.error();
}

std::string rows(int count, const std::string& row) {
  std::string all;
  for (int i = 0; i < count; ++i) all += row;
  return all;
}

// Missing attributes, unusable values, wrong roots and tables one row over their limit. The
// receive limit counts rows in the file, enabled or not: 257 disabled rows already fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, EthernetImageFailure,
    ::testing::Values(
        EthernetFailure{"sdo_index_missing",
                        [](ConfigurationBytes& f) {
                          f.server_sdo_read = table(
                              "RInfoCob",
                              "<row NrPdo=\"1\" SubIndex=\"0\" Dimension=\"0\" B1=\"0\" B2=\"0\" B3=\"0\" B4=\"0\"/>");
                        },
                        "RInfoCob.xml, row 1: attribute \"Index\" is missing"},
        EthernetFailure{
            "send_sdo_missing",
            [](ConfigurationBytes& f) {
              f.server_sdo_write = table(
                  "T",
                  "<row NrPdo=\"1\" Index=\"1\" SubIndex=\"0\" Dimension=\"0\" B1=\"0\" B2=\"0\" B3=\"0\" B4=\"0\"/>");
            },
            "TInfoCob.xml, row 1: attribute \"Send_SDO\" is missing"},
        EthernetFailure{"pdo_frame_missing",
                        [](ConfigurationBytes& f) { f.transmit_pdos = table("PDOJ1939", "<row COB-ID=\"1\"/>"); },
                        "TpdoJ1939.xml, row 1: attribute \"Frame_J1939\" is missing"},
        EthernetFailure{"tpdo_start_missing",
                        [](ConfigurationBytes& f) {
                          f.transmit_pdos = table("PDOJ1939", "<row COB-ID=\"1\" Dimension=\"8\" Frame_J1939=\"1\"/>");
                        },
                        "attribute \"Start\" is missing"},
        EthernetFailure{
            "rpdo_dimension_missing",
            [](ConfigurationBytes& f) { f.receive_pdos = table("PDOJ1939", "<row COB-ID=\"1\" Frame_J1939=\"1\"/>"); },
            "pdoJ1939.xml, row 1: attribute \"Dimension\" is missing"},
        EthernetFailure{"guarded_node_not_a_number",
                        [](ConfigurationBytes& f) {
                          f.node_guard =
                              table("Node_Guarding", "<row NodeID=\"x\" GuardTime=\"1\" LifeTimeFactor=\"1\"/>");
                        },
                        "NodeGuard.xml, row 1: attribute \"NodeID\" is not a number"},
        EthernetFailure{"guarded_nodes_root_missing", [](ConfigurationBytes& f) { f.node_guard = table("Other", ""); },
                        "NodeGuard.xml has no Node_Guarding element"},
        EthernetFailure{
            "too_many_receive_rows",
            [](ConfigurationBytes& f) { f.receive_frames = table("Receive_Frames", rows(257, "<row Enable=\"N\"/>")); },
            "RCobDef.xml has 257 rows"},
        EthernetFailure{"too_many_transmit_pdos",
                        [](ConfigurationBytes& f) {
                          f.transmit_pdos =
                              table("PDOJ1939",
                                    rows(33, "<row COB-ID=\"1\" Dimension=\"8\" Frame_J1939=\"1\" Start=\"1\"/>"));
                        },
                        "more transmit PDOs than the Ethernet device takes (32)"},
        EthernetFailure{"too_many_guarded_nodes",
                        [](ConfigurationBytes& f) {
                          f.node_guard = table("Node_Guarding",
                                               rows(65, "<row NodeID=\"1\" GuardTime=\"1\" LifeTimeFactor=\"1\"/>"));
                        },
                        "(64)"},
        EthernetFailure{"too_many_sdo_objects",
                        [](ConfigurationBytes& f) {
                          // All rows name the same frame and object; duplicates are not merged, so
                          // each one counts towards the limit.
                          f.server_sdo_read =
                              table("RInfoCob", rows(2049,
                                                     "<row NrPdo=\"1\" Index=\"1\" SubIndex=\"0\" Dimension=\"0\" "
                                                     "B1=\"0\" B2=\"0\" B3=\"0\" B4=\"0\"/>"));
                        },
                        "(2048)"},
        EthernetFailure{"malformed_table",
                        [](ConfigurationBytes& f) { f.receive_pdos = std::string("<PDOJ1939><row"); },
                        "pdoJ1939.xml is not a readable configuration file"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the limit failures: exactly full tables must build, which catches a
// comparison that is off by one.
TEST(EthernetImage, CapacitiesAreReachable) {
  ConfigurationBytes files = ethernet();
  files.receive_frames = table("Receive_Frames", rows(256, "<row New_PGN=\"1\" ID_DEV=\"1\"/>"));
  files.server_sdo_read = table(
      "RInfoCob",
      rows(2048,
           "<row NrPdo=\"256\" Index=\"1\" SubIndex=\"0\" Dimension=\"0\" B1=\"0\" B2=\"0\" B3=\"0\" B4=\"0\"/>"));
  files.node_guard = table("Node_Guarding", rows(64, "<row NodeID=\"1\" GuardTime=\"1\" LifeTimeFactor=\"1\"/>"));
  const std::vector<std::uint8_t> b = build(files);
  EXPECT_EQ(u32_at(b, kRecord + 344), 256u);
  EXPECT_EQ(u32_at(b, kRecord + 316), 2048u);
  // Last record of the full table. NrPdo 256 is the highest receive row and becomes record 255.
  EXPECT_EQ(u16_at(b, image::kSdoReadTable.offset + 2047 * 16), 255u);
  EXPECT_EQ(u32_at(b, kRecord + 340), 64u);
}

}  // namespace
}  // namespace tessary
