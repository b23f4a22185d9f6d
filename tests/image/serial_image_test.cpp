/*
 * Builds serial device images from small XML tables held in memory and checks the result byte by
 * byte. The helpers wrap rows into a table, a ConfigurationBytes carries the tables into
 * build_device_image, and the tests follow the offsets at the front of the image to each section.
 * Nine u32 offsets (36 bytes) come first, then receive records, transmit identifiers, SDO read and
 * write records, receive and transmit PDO records, the settings, the delete bitmap and the sorted
 * keys. A member of ConfigurationBytes that is left unset stands for a file that does not exist.
 */
#include <gtest/gtest.h>

#include "image/image_builder.h"
#include "support/bytes.h"

namespace tessary {
namespace {

using testing::u16_at;
using testing::u32_at;
using testing::u8_at;

// Device_Type 0 makes this a serial configuration. The peer-to-peer test edits the text
// "<Peer_to_Peer>0" in it, so that spelling has to stay.
const char* kSerialSettings =
    "<GeneralParameter><Device_Type>0</Device_Type><BaudRateCAN>4</BaudRateCAN><CANType>1</CANType>"
    "<TimeOut_Data>5</TimeOut_Data><Peer_to_Peer>0</Peer_to_Peer><IDDev_CANopen>3</IDDev_CANopen>"
    "<Baud_CANopen>7</Baud_CANopen><Set_Ope_CANopen>1</Set_Ope_CANopen>"
    "<Net_Start_CANopen>0</Net_Start_CANopen><Delay_CANopen>10</Delay_CANopen>"
    "<Sent_TPDO>0</Sent_TPDO><Sent_TPDO_Time>500</Sent_TPDO_Time></GeneralParameter>"
    "<!--SW_VERSION = 2.001-->";

// The version comment goes after the closing root tag, so every table built here also exercises a
// comment behind the root element.
std::string table(const char* root, const std::string& rows) {
  return std::string("<") + root + ">" + rows + "</" + root + "><!--SW_VERSION = 2.001-->";
}

// Gives a single-frame row with ID_DEV 10, whose StartByte and NByte may stay empty. The caller
// adds the PGN; as XML allows an attribute only once per element, it must not pass one that is
// already set here.
std::string receive_row(const std::string& attributes) {
  return "<row Enable=\"Y\" ID_DEV=\"10\" MultiFrame=\"N\" FastPacket=\"N\" StartByte=\"\" NByte=\"\" "
         "Delete=\"N\" " +
         attributes + "/>";
}

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns an ImageBuild. Callers still have to check ok() themselves.
ImageBuild build(const ConfigurationBytes& files) {
  ImageBuild result = build_device_image(files);
  EXPECT_FALSE(result.ethernet);
  return result;
}

TEST(SerialImage, SettingsOnlyGives90Bytes) {
  ConfigurationBytes files;
  files.par_gen = kSerialSettings;
  const ImageBuild image = build(files);
  // Stops the test on failure, since a failed build has an empty image and the reads below would
  // index past its end.
  ASSERT_TRUE(image.ok()) << image.error();
  ASSERT_EQ(image.image.size(), 90u);
  EXPECT_EQ(u32_at(image.image, 0), 36u);
  // With no rows, the sections before the settings have no length and their offsets all fall on
  // 36. The settings start there as well, at entry 6, and take 22 bytes up to entry 7 (58). The
  // 32-byte bitmap ends at 90, where the empty key list starts and the image ends.
  for (int entry = 1; entry <= 6; ++entry) EXPECT_EQ(u32_at(image.image, entry * 4), 36u) << entry;
  EXPECT_EQ(u32_at(image.image, 28), 58u);
  EXPECT_EQ(u32_at(image.image, 32), 90u);
  // The settings block.
  const std::vector<std::uint8_t> expected = {5, 1, 3, 7, 1, 0, 10, 5, 0, 0, 0xF4, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // BaudRateCAN 4 is stored as 5, one more than given. Sent_TPDO_Time 500 is 0x01F4 and is stored
  // low byte first, as F4 01.
  EXPECT_EQ(std::vector<std::uint8_t>(image.image.begin() + 36, image.image.begin() + 58), expected);
}

TEST(SerialImage, NoFilesGive68Bytes) {
  const ImageBuild image = build(ConfigurationBytes{});
  ASSERT_TRUE(image.ok()) << image.error();
  ASSERT_EQ(image.image.size(), 68u);
  // Without ParGen.xml there is no settings block, so entry 7 is 36 too. The bitmap keeps its
  // fixed 32 bytes even without rows: 36 + 32 = 68.
  for (int entry = 0; entry <= 7; ++entry) EXPECT_EQ(u32_at(image.image, entry * 4), 36u) << entry;
  EXPECT_EQ(u32_at(image.image, 32), 68u);
  for (std::size_t i = 36; i < 68; ++i) EXPECT_EQ(image.image[i], 0) << i;
}

TEST(SerialImage, ReceiveRecordsKeysAndDataOffsets) {
  ConfigurationBytes files;
  files.receive_frames =
      table("Receive_Frames",
            receive_row("New_PGN=\"0x1F805\"") +
                "<row Enable=\"Y\" DataPage=\"1\" PGN=\"0xF801\" ID_DEV=\"7\" MultiFrame=\"N\" FastPacket=\"y\" "
                "StartByte=\"3\" NByte=\"20\" Delete=\"y\"/>" +
                "<row New_PGN=\"129025\" ID_DEV=\"10\" MultiFrame=\"N\" FastPacket=\"N\" Delete=\"Y\"/>");
  const ImageBuild image = build(files);
  ASSERT_TRUE(image.ok()) << image.error();
  const auto& b = image.image;
  // Entry 1 is where the receive records end: three records of 11 bytes each.
  EXPECT_EQ(u32_at(b, 4), 36u + 3 * 11);
  // Row 1: single frame from New_PGN 0x1F805, source address 10.
  EXPECT_EQ(u8_at(b, 36), 1u);
  // Only the low 16 bits of the PGN fit this field: 0x1F805 leaves 0xF805.
  EXPECT_EQ(u16_at(b, 37), 0xF805u);
  EXPECT_EQ(u8_at(b, 39), 10u);
  EXPECT_EQ(u8_at(b, 40), 0u);
  // The empty StartByte and NByte of a single frame become 0.
  EXPECT_EQ(u16_at(b, 41), 0u);
  EXPECT_EQ(u16_at(b, 43), 0u);
  EXPECT_EQ(u16_at(b, 45), 0u);
  // Row 2: fast packet (lower-case y counts), 20 bytes from byte 3.
  EXPECT_EQ(u8_at(b, 47), 1u);
  EXPECT_EQ(u16_at(b, 48), 0xF801u);
  EXPECT_EQ(u8_at(b, 51), 2u);
  EXPECT_EQ(u16_at(b, 52), 3u);
  EXPECT_EQ(u16_at(b, 54), 20u);
  // A single frame takes 8 bytes of the data area although its NByte is stored as 0, so row 2
  // starts at 8.
  EXPECT_EQ(u16_at(b, 56), 8u);
  // Row 3: data offset after 8 + 20 bytes.
  EXPECT_EQ(u16_at(b, 67), 28u);
  // Delete bitmap: rows 2 and 3.
  const std::size_t bitmap = u32_at(b, 28);
  // Bit n belongs to row n + 1. Both "y" and "Y" set it.
  EXPECT_EQ(u8_at(b, bitmap), 0b110u);
  // Keys sorted ascending.
  const std::size_t keys = u32_at(b, 32);
  EXPECT_EQ(b.size(), keys + 12);
  // A key is the PGN shifted left by 8 with ID_DEV in the low byte: 0x1F801 and 7 give 0x01F80107.
  // Row 3 names the same PGN in decimal, 129025, and therefore differs only in its last byte.
  EXPECT_EQ(u32_at(b, keys), 0x01F80107u);
  EXPECT_EQ(u32_at(b, keys + 4), 0x01F8010Au);
  EXPECT_EQ(u32_at(b, keys + 8), 0x01F8050Au);
}

TEST(SerialImage, KeysSortAndPeerToPeerClearsSourceAddresses) {
  ConfigurationBytes files;
  files.receive_frames = table(
      "Receive_Frames", receive_row("New_PGN=\"0x1F805\"") +
                            "<row ID_DEV=\"3\" New_PGN=\"0x1F805\" MultiFrame=\"N\" FastPacket=\"N\" Delete=\"N\"/>" +
                            receive_row("New_PGN=\"0x0EA00\""));
  ImageBuild image = build(files);
  ASSERT_TRUE(image.ok()) << image.error();
  std::size_t keys = u32_at(image.image, 32);
  // The row given last sorts first. For equal PGNs the source address decides, so 3 comes before
  // 10.
  EXPECT_EQ(u32_at(image.image, keys), 0x00EA000Au);
  EXPECT_EQ(u32_at(image.image, keys + 4), 0x01F80503u);
  EXPECT_EQ(u32_at(image.image, keys + 8), 0x01F8050Au);

  std::string settings = kSerialSettings;
  // 15 is the length of the text being replaced, including the old value.
  settings.replace(settings.find("<Peer_to_Peer>0"), 15, "<Peer_to_Peer>1");
  files.par_gen = settings;
  image = build(files);
  ASSERT_TRUE(image.ok()) << image.error();
  // The offset must be read again, because the second build adds a settings block of 22 bytes: the
  // keys move from 36 + 33 + 32 = 101 to 123.
  keys = u32_at(image.image, 32);
  // With the source address cleared, two rows share one key, and both entries stay in the list.
  EXPECT_EQ(u32_at(image.image, keys + 4), 0x01F80500u);
  EXPECT_EQ(u32_at(image.image, keys + 8), 0x01F80500u);
}

TEST(SerialImage, TransmitIdentifiers) {
  ConfigurationBytes files;
  files.transmit_frames = table("Receive_Frames",
                                "<row Priority=\"6\" New_PGN=\"0x1F805\" ID_DEV=\"10\"/>"
                                "<row Priority=\"3\" DP=\"1\" PGN=\"$F801\" ID_DEV=\"$20\"/>");
  const ImageBuild image = build(files);
  ASSERT_TRUE(image.ok()) << image.error();
  // The identifier is the priority shifted left by 26, the PGN shifted left by 8 and ID_DEV:
  // 0x18000000 + 0x01F80500 + 0x0A.
  EXPECT_EQ(u32_at(image.image, 36), 0x19F8050Au);
  // Here the PGN is put together from DP and PGN, and "$" marks a hexadecimal number just as "0x"
  // does.
  EXPECT_EQ(u32_at(image.image, 40), 0x0DF80120u);
  EXPECT_EQ(u32_at(image.image, 8), 44u);
}

TEST(SerialImage, SdoAndPdoRecords) {
  ConfigurationBytes files;
  files.receive_frames =
      table("Receive_Frames", receive_row("New_PGN=\"0x1F805\"") + receive_row("New_PGN=\"0x1F806\""));
  files.server_sdo_read =
      table("RInfoCob",
            "<row NrPdo=\"2\" Index=\"0x2000\" SubIndex=\"1\" Dimension=\"1\" B1=\"3\" B2=\"4\" B3=\"0\" B4=\"300\"/>");
  files.server_sdo_write = table("DefineSDOServerTraJ1939",
                                 "<row NrPdo=\"2\" Index=\"0x3000\" SubIndex=\"0\" Dimension=\"0\" B1=\"1\" "
                                 "B2=\"2\" B3=\"3\" B4=\"300\" Send_SDO=\"1\"/>");
  files.receive_pdos = table("PDOJ1939", "<row COB-ID=\"0x201\" Dimension=\"8\" Frame_J1939=\"1\"/>");
  files.transmit_pdos = table("PDOJ1939", "<row COB-ID=\"0x181\" Dimension=\"8\" Frame_J1939=\"3\" Start=\"1\"/>");
  const ImageBuild image = build(files);
  ASSERT_TRUE(image.ok()) << image.error();
  const auto& b = image.image;
  const std::size_t read = u32_at(b, 8);
  // Two receive records of 11 bytes and no transmit identifiers come before the SDO read records.
  EXPECT_EQ(read, 36u + 22);
  EXPECT_EQ(u16_at(b, read), 0x2000u);
  EXPECT_EQ(u8_at(b, read + 2), 1u);
  EXPECT_EQ(u8_at(b, read + 3), 2u);   // Dimension 1: 2 bytes
  EXPECT_EQ(u16_at(b, read + 4), 8u);  // data offset of receive row 2
  EXPECT_EQ(u16_at(b, read + 6), 3u);
  // A read record has 14 bytes and keeps B1 to B4 as 16-bit values, so 300 survives whole, unlike
  // in the write record below.
  EXPECT_EQ(u16_at(b, read + 12), 300u);
  const std::size_t write = u32_at(b, 12);
  EXPECT_EQ(write, read + 14);
  // Index low byte first, SubIndex, 4 bytes for Dimension 0, NrPdo, B1 to B4 as single bytes, then
  // Send_SDO. 300 is 0x12C, which leaves 0x2C = 44. NrPdo 2 is accepted although no transmit table
  // is given.
  const std::vector<std::uint8_t> write_record = {0x00, 0x30, 0, 4, 2, 1, 2, 3, 44, 1};
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + static_cast<long>(write), b.begin() + static_cast<long>(write) + 10),
            write_record);  // B4 300 keeps its low byte
  const std::size_t rpdo = u32_at(b, 16);
  EXPECT_EQ(rpdo, write + 10);
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + static_cast<long>(rpdo), b.begin() + static_cast<long>(rpdo) + 4),
            (std::vector<std::uint8_t>{0x01, 0x02, 8, 1}));
  const std::size_t tpdo = u32_at(b, 20);
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + static_cast<long>(tpdo), b.begin() + static_cast<long>(tpdo) + 6),
            (std::vector<std::uint8_t>{0x81, 0x01, 8, 3, 0, 0}));  // Start 1 is stored minus 1
}

struct FailureCase {
  const char* name;
  ConfigurationBytes files;
  const char* message_part;
};

// GoogleTest finds this overload through the namespace of FailureCase and prints the name instead
// of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class SerialImageFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SerialImageFailure, StopsTheBuildWithAMessage) {
  const ImageBuild image = build_device_image(GetParam().files);
  EXPECT_FALSE(image.ok());
  EXPECT_TRUE(image.image.empty());
  // Compares only a part of the message, so a case can pin the file, row and attribute without
  // fixing the rest of the wording.
  EXPECT_NE(image.error().find(GetParam().message_part), std::string::npos) << image.error();
}

ConfigurationBytes with_transmit(const std::string& rows) {
  ConfigurationBytes files;
  files.transmit_frames = table("Receive_Frames", rows);
  return files;
}
ConfigurationBytes with_receive(const std::string& rows) {
  ConfigurationBytes files;
  files.receive_frames = table("Receive_Frames", rows);
  return files;
}
ConfigurationBytes with_sdo_read(const std::string& receive_rows, const std::string& rows) {
  ConfigurationBytes files;
  // An empty string leaves the receive file unset, which is a different input from a table without
  // rows.
  if (!receive_rows.empty()) files.receive_frames = table("Receive_Frames", receive_rows);
  files.server_sdo_read = table("RInfoCob", rows);
  return files;
}
ConfigurationBytes with_settings(const std::string& settings) {
  ConfigurationBytes files;
  files.par_gen = settings;
  return files;
}
std::string many_receive_rows(int count) {
  std::string rows;
  for (int i = 0; i < count; ++i) rows += receive_row("New_PGN=\"1\"");
  return rows;
}

const char* kSdoRow =
    "<row NrPdo=\"%\" Index=\"8192\" SubIndex=\"0\" Dimension=\"0\" B1=\"1\" B2=\"0\" B3=\"0\" B4=\"0\"/>";
std::string sdo_row(const char* nr_pdo) {
  std::string row = kSdoRow;
  // Replaces the first "%" of the template. Without one, find would return npos and replace would
  // throw.
  row.replace(row.find('%'), 1, nr_pdo);
  return row;
}

// Rows are counted from 1 in messages and in NrPdo, so 0 is as wrong as a number past the last
// receive row. DP is needed once a row gives PGN instead of New_PGN. An empty NByte is refused for
// a multi-frame row though a single frame may have it. 251 rows is the first count over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialImageFailure,
    ::testing::Values(
        FailureCase{"priority_not_a_number",
                    with_transmit("<row Priority=\"high\" New_PGN=\"0x1F805\" ID_DEV=\"10\"/>"),
                    "TCobDef.xml, row 1: attribute \"Priority\" is not a number"},
        FailureCase{"transmit_dp_missing", with_transmit("<row Priority=\"6\" PGN=\"1\" ID_DEV=\"10\"/>"),
                    "attribute \"DP\" is missing"},
        FailureCase{"multiframe_missing",
                    with_receive("<row New_PGN=\"1\" ID_DEV=\"1\" FastPacket=\"N\" Delete=\"N\"/>"),
                    "RCobDef.xml, row 1: attribute \"MultiFrame\" is missing"},
        FailureCase{"delete_missing",
                    with_receive("<row New_PGN=\"1\" ID_DEV=\"1\" MultiFrame=\"N\" FastPacket=\"N\"/>"),
                    "attribute \"Delete\" is missing"},
        FailureCase{"nbyte_empty_on_multiframe",
                    with_receive(receive_row("New_PGN=\"1\"") +
                                 "<row New_PGN=\"1\" ID_DEV=\"1\" MultiFrame=\"Y\" FastPacket=\"N\" "
                                 "StartByte=\"1\" NByte=\"\" Delete=\"N\"/>"),
                    "RCobDef.xml, row 2: attribute \"NByte\" is not a number"},
        FailureCase{"too_many_receive_rows", with_receive(many_receive_rows(251)), "at most 250"},
        FailureCase{"nr_pdo_beyond_receive_rows", with_sdo_read(receive_row("New_PGN=\"1\""), sdo_row("2")),
                    "RInfoCob.xml, row 1: attribute \"NrPdo\" names receive frame 2"},
        FailureCase{"nr_pdo_zero", with_sdo_read(receive_row("New_PGN=\"1\""), sdo_row("0")), "\"NrPdo\""},
        FailureCase{"sdo_without_receive_file", with_sdo_read("", sdo_row("1")), "\"NrPdo\""},
        FailureCase{"settings_strict_missing",
                    with_settings("<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>"),
                    "ParGen.xml: element \"BaudRateCAN\" is missing"},
        FailureCase{"settings_malformed", with_settings("<GeneralParameter><Device_Type>1"),
                    "ParGen.xml is not a readable configuration file"},
        FailureCase{"table_malformed", with_transmit("<row Priority=\"6\""), "TCobDef.xml is not a readable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SerialImage, ImageLargerThan64KiBIsRefused) {
  ConfigurationBytes files;
  std::string rows;
  // Each write record takes 10 bytes, so 6600 rows make 66000 bytes and pass the limit of 65535 on
  // their own.
  for (int i = 0; i < 6600; ++i) {
    rows +=
        "<row NrPdo=\"1\" Index=\"3\" SubIndex=\"0\" Dimension=\"0\" B1=\"1\" B2=\"2\" B3=\"3\" B4=\"4\" "
        "Send_SDO=\"0\"/>";
  }
  files.server_sdo_write = table("DefineSDOServerTraJ1939", rows);
  const ImageBuild image = build_device_image(files);
  EXPECT_FALSE(image.ok());
  EXPECT_NE(image.error().find("at most 65535"), std::string::npos) << image.error();
}

TEST(SerialImage, SettingsFallbacksAndNarrowFields) {
  ConfigurationBytes files;
  files.par_gen =
      "<GeneralParameter><BaudRateCAN>0</BaudRateCAN><IDDev_CANopen>0x7F</IDDev_CANopen>"
      "<Baud_CANopen>2</Baud_CANopen><Set_Ope_CANopen>0</Set_Ope_CANopen>"
      "<Net_Start_CANopen>1</Net_Start_CANopen><Delay_CANopen>300</Delay_CANopen>"
      "<TimeOut_Data>x</TimeOut_Data><Sent_TPDO>no</Sent_TPDO></GeneralParameter>";
  const ImageBuild image = build(files);
  ASSERT_TRUE(image.ok()) << image.error();
  // A TimeOut_Data that is no number becomes 0, and the absent Sent_TPDO_Time becomes 1000
  // (0x03E8, stored as E8 03). Delay_CANopen 300 does not fit its single byte and keeps 300 - 256
  // = 44.
  const std::vector<std::uint8_t> expected = {1,    1, 0x7F, 2, 0, 1, 44, 0, 0, 1, 0xE8,
                                              0x03, 0, 0,    0, 0, 0, 0,  0, 0, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(image.image.begin() + 36, image.image.begin() + 58), expected);
}

}  // namespace
}  // namespace tessary
