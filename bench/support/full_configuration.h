/*
 * Makes the XML text of a whole configuration in memory, without touching the disk.
 * full_configuration pairs each table with a root name, a row count and a row function, and
 * table() joins the rows between the root tags. Rows depend only on their number, so equal
 * arguments give equal bytes. Each row function returns a reference to its own static string,
 * which its next call overwrites: copy the text before calling again, and do not call one from two
 * threads at once.
 */
#pragma once

// The files of a configuration filled to every capacity of the Ethernet image
// (256 frames each way, 2048 server SDO objects each way, 32 PDOs each way, 64
// guarded nodes), shared by the benchmarks.
#include <string>

#include "image/image_builder.h"

namespace tessary::bench {

// Appending copies each row before the next call to row() replaces it. A count of zero gives an
// empty root element.
inline std::string table(const char* root, int count, const std::string& (*row)(int)) {
  std::string text = std::string("<") + root + ">";
  for (int i = 0; i < count; ++i) text += row(i);
  return text + "</" + root + "><!--SW_VERSION = 2.001-->";
}

inline const std::string& receive_row(int i) {
  static std::string row;
  // The decimal number always has three digits here, so the PGN has five hex digits: row 0 gives
  // 0x1F100 and row 255 gives 0x1F355. ID_DEV starts again at 0 from row 250, but the PGN differs
  // by then, so no pair of the two repeats within 256 rows.
  row = "<row Enable=\"Y\" New_PGN=\"0x1F" + std::to_string(100 + i % 900) + "\" ID_DEV=\"" + std::to_string(i % 250) +
        "\" MultiFrame=\"N\" FastPacket=\"Y\" StartByte=\"1\" NByte=\"20\" Delete=\"N\" TimeOut=\"500\" "
        "Mnemonic=\"frame\"/>";
  return row;
}
inline const std::string& transmit_row(int i) {
  static std::string row;
  row = "<row Enable=\"Y\" Priority=\"6\" New_PGN=\"0x1F" + std::to_string(100 + i % 900) + "\" ID_DEV=\"" +
        std::to_string(i % 250) +
        "\" Protocol=\"Fast Packet\" Num_Bytes=\"20\" Start_Byte=\"0\" OnRPDO=\"Y\" DataChange=\"N\" "
        "OnTimer=\"Y\" OnTimer_Time=\"1000\" Mnemonic=\"\"/>";
  return row;
}
inline const std::string& sdo_read_row(int i) {
  static std::string row;
  // An index takes 256 sub-indexes before the next one starts. Row 255 is 0x2000 sub 255, row 256
  // is 0x2001 sub 0, and the last of 2048 rows is 0x2007 sub 255.
  row = "<row NrPdo=\"" + std::to_string(1 + i % 250) + "\" Index=\"0x" + std::to_string(2000 + i / 256) +
        "\" SubIndex=\"" + std::to_string(i % 256) + "\" Dimension=\"0\" B1=\"1\" B2=\"2\" B3=\"3\" B4=\"4\"/>";
  return row;
}
inline const std::string& sdo_write_row(int i) {
  static std::string row;
  // Starting at 0x3000 keeps the written objects apart from the read ones.
  row = "<row NrPdo=\"" + std::to_string(1 + i % 250) + "\" Index=\"0x" + std::to_string(3000 + i / 256) +
        "\" SubIndex=\"" + std::to_string(i % 256) +
        "\" Dimension=\"0\" B1=\"1\" B2=\"2\" B3=\"3\" B4=\"4\" Send_SDO=\"1\"/>";
  return row;
}
inline const std::string& tpdo_row(int i) {
  static std::string row;
  // The COB-ID is written in decimal: 32 rows run from 385 (0x181) to 416 (0x1A0), clear of the
  // receive PDOs, which start at 513 (0x201).
  row = "<row COB-ID=\"" + std::to_string(0x181 + i) + "\" Dimension=\"8\" Frame_J1939=\"" + std::to_string(1 + i) +
        "\" Start=\"1\" DataChange=\"N\" Send_On_CAN=\"Y\" OnTimer=\"N\" SendTimer=\"\" Mnemonic=\"\"/>";
  return row;
}
inline const std::string& rpdo_row(int i) {
  static std::string row;
  row = "<row COB-ID=\"" + std::to_string(0x201 + i) + "\" Dimension=\"8\" Frame_J1939=\"" + std::to_string(1 + i) +
        "\" StartByte=\"0\" TimeOut=\"500\" Mnemonic=\"\"/>";
  return row;
}
inline const std::string& node_row(int i) {
  static std::string row;
  row = "<row NodeID=\"" + std::to_string(1 + i) + "\" GuardTime=\"1000\" LifeTimeFactor=\"3\" Mnemonic=\"\"/>";
  return row;
}
inline const std::string& frame_row(int i) {
  static std::string row;
  // The zeros are fixed text, so the PGN keeps five hex digits only up to row 8; the two tables
  // using this function take five rows.
  row = "<row Priority=\"6\" PGN=\"0x0000" + std::to_string(1 + i) +
        "\" Source_Address=\"0\" SourceAddress=\"0\" Mnemonic=\"\"/>";
  return row;
}

// Only the device type and the number of receive rows vary, because the serial device takes fewer
// receive rows than the Ethernet one.
inline tessary::ConfigurationBytes full_configuration(const char* device_type, int receive_rows) {
  tessary::ConfigurationBytes files;
  files.par_gen = std::string("<GeneralParameter><Device_Type>") + device_type +
                  "</Device_Type><BaudRateCAN>4</BaudRateCAN><CANType>1</CANType><TimeOut_Data>0</TimeOut_Data>"
                  "<Peer_to_Peer>0</Peer_to_Peer><NMEA2000_Device_ID>1</NMEA2000_Device_ID>"
                  "<IDDev_CANopen>1</IDDev_CANopen><Baud_CANopen>7</Baud_CANopen>"
                  "<Set_Ope_CANopen>0</Set_Ope_CANopen><Net_Start_CANopen>0</Net_Start_CANopen>"
                  "<Delay_CANopen>10</Delay_CANopen></GeneralParameter>";
  files.receive_frames = table("Receive_Frames", receive_rows, receive_row);
  files.transmit_frames = table("Receive_Frames", 256, transmit_row);
  files.server_sdo_read = table("RInfoCob", 2048, sdo_read_row);
  files.server_sdo_write = table("DefineSDOServerTraJ1939", 2048, sdo_write_row);
  files.transmit_pdos = table("PDOJ1939", 32, tpdo_row);
  files.receive_pdos = table("PDOJ1939", 32, rpdo_row);
  files.sdo_client = table("NMEA_2000_Frames_SDOClient", 5, frame_row);
  files.node_guard = table("Node_Guarding", 64, node_row);
  files.node_guard_frames = table("NG_NMEA_2000_Frames", 5, frame_row);
  return files;
}

}  // namespace tessary::bench
