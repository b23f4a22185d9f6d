/*
 * Checks the general parameters as a value, as XML text and as a file on disk. Serialized text is
 * compared byte for byte, parsed text through the equality of GeneralParameters, so a field lost
 * on the way shows as a difference. An absent or unreadable element takes its own default, while a
 * damaged document gives the defaults throughout. Two further readers fetch just the device type
 * from a file, and the last test injects faults into the write.
 */
#include "model/par_gen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "model/file_io.h"
#include "support/temp_dir.h"
#include "support/write_fault.h"

namespace tessary {
namespace {

TEST(ParGenFile, DefaultsAreWrittenAsThe31ElementsInOrder) {
  // The match is exact, so the order, the lack of blanks between elements and the comment after
  // the root all count. A round trip alone would still pass if writer and reader changed together.
  EXPECT_EQ(serialize_par_gen(GeneralParameters{}),
            "<GeneralParameter>"
            "<Device_Type>0</Device_Type><BaudRateCAN>4</BaudRateCAN><CANType>1</CANType>"
            "<TimeOut_Data>0</TimeOut_Data><Peer_to_Peer>0</Peer_to_Peer>"
            "<NMEA2000_Device_ID>1</NMEA2000_Device_ID><IDDev_CANopen>1</IDDev_CANopen>"
            "<Baud_CANopen>7</Baud_CANopen><Set_Ope_CANopen>0</Set_Ope_CANopen>"
            "<Net_Start_CANopen>0</Net_Start_CANopen><Delay_CANopen>10</Delay_CANopen>"
            "<SDO_Client_Enable>0</SDO_Client_Enable><SDO_Client_TO>10000</SDO_Client_TO>"
            "<Sent_TPDO>1</Sent_TPDO><Sent_TPDO_Time>1000</Sent_TPDO_Time>"
            "<EN_NodeGuard>0</EN_NodeGuard><EN_NG_Send_State>0</EN_NG_Send_State>"
            "<EN_NG_Send_State_Time>1000</EN_NG_Send_State_Time>"
            "<Eth_IP_Address1>192</Eth_IP_Address1><Eth_IP_Address2>168</Eth_IP_Address2>"
            "<Eth_IP_Address3>0</Eth_IP_Address3><Eth_IP_Address4>10</Eth_IP_Address4>"
            "<Eth_SM_Address1>255</Eth_SM_Address1><Eth_SM_Address2>255</Eth_SM_Address2>"
            "<Eth_SM_Address3>255</Eth_SM_Address3><Eth_SM_Address4>0</Eth_SM_Address4>"
            "<Eth_GAT_Address1>192</Eth_GAT_Address1><Eth_GAT_Address2>168</Eth_GAT_Address2>"
            "<Eth_GAT_Address3>0</Eth_GAT_Address3><Eth_GAT_Address4>1</Eth_GAT_Address4>"
            "<Eth_Enable_GAT>0</Eth_Enable_GAT>"
            "</GeneralParameter><!--SW_VERSION = 2.001-->");
}

TEST(ParGenFile, RoundTripKeepsTextsAsTyped) {
  GeneralParameters p;
  p.device_type = 1;
  p.baud_rate_can = 0;
  p.time_out_data = " 12";
  p.peer_to_peer = true;
  p.nmea2000_device_id = "999";
  p.id_dev_canopen = "0x7F";
  p.baud_canopen = 3;
  p.set_ope_canopen = p.net_start_canopen = p.sdo_client_enable = true;
  // Empty is a value here, not a gap: the default is "10", so a reader that took empty for missing
  // would fail the comparison.
  p.delay_canopen = "";
  p.sdo_client_to = "$FF";
  p.sent_tpdo = 0;
  p.en_node_guard = p.en_ng_send_state = p.eth_enable_gat = true;
  p.eth_ip = {"10", "0", "0", "7"};
  p.eth_sm = {"255", "255", "0", "0"};
  // The angle brackets must be escaped on writing, or this address part would come back as markup.
  p.eth_gat = {"10", "0", "0", "<1>"};
  EXPECT_EQ(parse_par_gen(serialize_par_gen(p)), p);
  // Texts of blanks or line ends alone come back too.
  p.delay_canopen = "  ";
  // pugixml drops text made of whitespace alone unless told otherwise, so this fails if the reader
  // parses with the default options.
  p.time_out_data = "\n\n";
  EXPECT_EQ(parse_par_gen(serialize_par_gen(p)), p);
}

TEST(ParGenFile, MissingAndUnreadableElementsTakeTheirDefaults) {
  // The texts "x", "two" and the empty one fall back to 0, 4 and 7, and "true" does not count as a
  // set flag. The valid elements beside them still take effect.
  const GeneralParameters p = parse_par_gen(
      "<GeneralParameter><Device_Type>x</Device_Type><BaudRateCAN>two</BaudRateCAN>"
      "<Baud_CANopen></Baud_CANopen><Sent_TPDO>0</Sent_TPDO><Peer_to_Peer>true</Peer_to_Peer>"
      "<Eth_Enable_GAT>1</Eth_Enable_GAT><Eth_IP_Address4>20</Eth_IP_Address4>"
      "<Delay_CANopen></Delay_CANopen></GeneralParameter>");
  GeneralParameters expected;
  expected.sent_tpdo = 0;
  expected.eth_enable_gat = true;
  expected.eth_ip[3] = "20";
  expected.delay_canopen = "";  // present but empty: kept as it stands
  EXPECT_EQ(p, expected);
}

TEST(ParGenFile, DamagedDocumentsGiveEveryDefault) {
  // The second text breaks off after a complete Device_Type of 1, yet the result must hold the
  // default 0: nothing parsed before the damage may leak through.
  for (const char* bytes : {"", "<GeneralParameter><Device_Type>1</Device_Type>", "\x01\x02garbage"}) {
    EXPECT_EQ(parse_par_gen(bytes), GeneralParameters{}) << bytes;
  }
}

TEST(ParGenFile, IndicesOutsideTheirListsAreReadAsTheyStand) {
  // Only the dialog maps them back into its lists; other readers see the value.
  const GeneralParameters p =
      parse_par_gen("<GeneralParameter><Device_Type>5</Device_Type><BaudRateCAN>-1</BaudRateCAN></GeneralParameter>");
  EXPECT_EQ(p.device_type, 5);
  EXPECT_EQ(p.baud_rate_can, -1);
}

TEST(DeviceTypeReaders, DisagreeOnlyOnAMissingFile) {
  testing::TempDir dir;
  const auto path = dir.path() / "ParGen.xml";
  // Only an absent file brings out the two assumptions, 1 and 0. In the cases below the file
  // exists, and both readers must give 0 when it holds no usable device type.
  EXPECT_EQ(device_type_assuming_ethernet(path), 1);
  EXPECT_EQ(device_type_assuming_serial(path), 0);
  EXPECT_EQ(device_type_assuming_ethernet({}), 1);  // no configuration open

  struct Case {
    const char* bytes;
    int expected;
  };
  const Case cases[] = {
      {"<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>", 1},
      {"<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>", 0},
      {"<GeneralParameter><Device_Type>2</Device_Type></GeneralParameter>", 2},
      {"<GeneralParameter><Device_Type>$1</Device_Type></GeneralParameter>", 1},
      {"<GeneralParameter><Device_Type> 1</Device_Type></GeneralParameter>", 1},
      {"<GeneralParameter><Device_Type>one</Device_Type></GeneralParameter>", 0},
      {"<GeneralParameter><BaudRateCAN>4</BaudRateCAN></GeneralParameter>", 0},
      {"<Other><Device_Type>1</Device_Type></Other>", 1},
      {"<GeneralParameter><Device_Type>1</Device_Type>", 0},  // truncated
      {"", 0},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the readers open it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(device_type_assuming_ethernet(path), c.expected) << c.bytes;
    EXPECT_EQ(device_type_assuming_serial(path), c.expected) << c.bytes;
  }
}

TEST(ParGenFile, WriteFailureKeepsTheOldFile) {
  testing::TempDir dir;
  const auto path = dir.path() / "ParGen.xml";
  ASSERT_TRUE(write_par_gen(path, GeneralParameters{}));
  const std::optional<std::string> old_file = read_file(path);
  // Without this, two failed reads would compare equal below and hide a lost file.
  ASSERT_TRUE(old_file.has_value());
  GeneralParameters changed;
  // Makes the new bytes differ from the old, so a write that got through would be noticed.
  changed.device_type = 1;
  using testing::WriteFault;
  for (const WriteFault fault : {WriteFault::PartialWrite, WriteFault::DiskFull, WriteFault::Rename}) {
    SCOPED_TRACE(static_cast<int>(fault));
    const WriteResult result = write_par_gen(path, changed, testing::FaultyFileSystem("ParGen.xml", fault));
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("ParGen.xml"), std::string::npos);
    EXPECT_EQ(read_file(path), old_file);
  }
}

}  // namespace
}  // namespace tessary
