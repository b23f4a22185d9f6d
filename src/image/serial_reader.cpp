// Reads the serial device's sections from the configuration files. Unlike the
// Ethernet readers almost every value is strict: a missing attribute or text
// that is not a number stops the reading with a BuildError.
#include <string>

#include "image/device_tables.h"
#include "image/image_io.h"
#include "image/serial_image.h"
#include "model/configuration_files.h"
#include "model/frame_row.h"
#include "model/par_gen.h"

namespace tessary::image {
namespace {

// Reads the receive rows in file order, giving each frame its offset in a shared data area as a
// running total. The row limit is checked first, so an oversized table fails before any value is
// looked at.
std::vector<SerialReceiveFrame> read_receive_frames(const TableDocument& rows) {
  if (rows.size() > kSerialMaxReceiveRows) {
    throw BuildError(rows.file(), "has " + std::to_string(rows.size()) + " rows; the serial device takes at most " +
                                      std::to_string(kSerialMaxReceiveRows));
  }
  std::vector<SerialReceiveFrame> frames;
  std::uint32_t data_offset = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowReader row(rows, i);
    SerialReceiveFrame& frame = frames.emplace_back();
    frame.row = static_cast<int>(i + 1);
    // The mask keeps the low byte, so -1 becomes 255.
    const std::uint32_t source_address = u32(row.strict("ID_DEV")) & 0xFF;
    std::uint32_t data_page = 0;
    std::uint32_t pgn = 0;
    // A New_PGN that is present but not a number stops the reading; DataPage and PGN are consulted
    // only when the attribute is absent.
    if (row.has("New_PGN")) {
      const std::uint32_t value = u32(row.strict("New_PGN"));
      data_page = (value >> 16) & 0xFF;
      pgn = value & 0xFFFF;
      // The key is data page, PGN and source address from high to low. New_PGN 126992 (0x1F010)
      // with source 0x23 gives 0x01F01023, and so do DataPage 1 and PGN 61456 in the other branch.
      // Bits of New_PGN above the data page fall out of the 32-bit shift.
      frame.key = (value << 8) + source_address;
    } else {
      data_page = u32(row.strict("DataPage")) & 0xFF;
      pgn = u32(row.strict("PGN")) & 0xFFFF;
      frame.key = (((data_page << 16) + pgn) << 8) + source_address;
    }
    frame.data_page = static_cast<std::uint8_t>(data_page);
    frame.pgn = static_cast<std::uint16_t>(pgn);
    frame.source = static_cast<std::uint8_t>(source_address);

    // MultiFrame must be present, while a missing FastPacket counts as no. The flags are combined,
    // so a row may carry both.
    if (to_upper_ascii(row.required_text("MultiFrame")) == "Y") frame.kind |= kReceivedAsTransportProtocol;
    if (row.is_yes_upper("FastPacket")) frame.kind |= kReceivedAsFastPacket;
    // Other rows may lack StartByte and NByte, or hold unreadable text there, without stopping the
    // reading.
    if (frame.kind != 0) {
      frame.start_byte = static_cast<std::uint16_t>(row.strict("StartByte"));
      frame.byte_count = static_cast<std::uint16_t>(row.strict("NByte"));
    }
    frame.cancel_data = to_upper_ascii(row.required_text("Delete")) == "Y";
    // The encoder does not look at this flag: a disabled row still gets its record and key, so row
    // numbers and counts stay those of the file.
    frame.enabled = enable_flag_on(row.find("Enable"));
    // Stored before the frame's own length is added: after frames of 8 and 20 bytes, the third
    // starts at 28.
    frame.data_offset = static_cast<std::uint16_t>(data_offset);
    data_offset += frame.data_length();
  }
  return frames;
}

// Builds each identifier as priority, data page, PGN and source address from high to low. Priority
// 6, New_PGN 126992 and ID_DEV 0x23 give 0x19F01023.
std::vector<SerialTransmitFrame> read_transmit_frames(const TableDocument& rows) {
  std::vector<SerialTransmitFrame> frames;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowReader row(rows, i);
    const std::uint32_t priority = u32(row.strict("Priority"));
    std::uint32_t id = 0;
    if (row.has("New_PGN")) {
      id = ((priority << 18) + u32(row.strict("New_PGN"))) << 8;
    } else {
      // Rows without New_PGN name their data page "DP".
      id = ((u32(row.strict("DP")) + 4 * priority) << 16) + u32(row.strict("PGN"));
      id <<= 8;
    }
    id += u32(row.strict("ID_DEV"));
    frames.push_back({static_cast<int>(i + 1), id});
  }
  return frames;
}

// Resolves each object's NrPdo to the data offset of that receive frame, so the receive table must
// have been read completely before.
std::vector<SerialSdoRead> read_sdo_read_objects(const TableDocument& rows,
                                                 const std::vector<SerialReceiveFrame>& receive) {
  std::vector<SerialSdoRead> objects;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowReader row(rows, i);
    SerialSdoRead& object = objects.emplace_back();
    object.row = static_cast<int>(i + 1);
    object.index = static_cast<std::uint16_t>(row.strict("Index"));
    object.sub_index = static_cast<std::uint8_t>(row.strict("SubIndex"));
    object.size = sdo_size(row.strict("Dimension"));
    const std::int32_t frame = row.strict("NrPdo");
    // NrPdo counts from 1. Testing for values below 1 first keeps a negative number out of the
    // unsigned comparison, and with no receive rows every NrPdo is refused.
    if (frame < 1 || static_cast<std::size_t>(frame) > receive.size()) {
      row.fail("NrPdo", "names receive frame " + std::to_string(frame) + ", but " + std::string(files::kReceiveFrames) +
                            " has " + std::to_string(receive.size()) + " rows");
    }
    object.frame_row = frame;
    object.data_offset = receive[static_cast<std::size_t>(frame - 1)].data_offset;
    const char* names[4] = {"B1", "B2", "B3", "B4"};
    // These stay 16 bits wide in the image, unlike the single bytes of the write objects; this is
    // why a read record takes 14 bytes and a write record 10.
    for (std::size_t b = 0; b < 4; ++b) object.bytes[b] = static_cast<std::uint16_t>(row.strict(names[b]));
  }
  return objects;
}

// A write object carries NrPdo itself instead of a data offset, so the transmit frames are not
// needed here.
std::vector<SerialSdoWrite> read_sdo_write_objects(const TableDocument& rows) {
  std::vector<SerialSdoWrite> objects;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowReader row(rows, i);
    SerialSdoWrite& object = objects.emplace_back();
    object.row = static_cast<int>(i + 1);
    object.index = static_cast<std::uint16_t>(row.strict("Index"));
    object.sub_index = static_cast<std::uint8_t>(row.strict("SubIndex"));
    object.size = sdo_size(row.strict("Dimension"));
    object.frame_row = static_cast<std::uint8_t>(row.strict("NrPdo"));
    const char* names[4] = {"B1", "B2", "B3", "B4"};
    for (std::size_t b = 0; b < 4; ++b) object.bytes[b] = static_cast<std::uint8_t>(row.strict(names[b]));
    object.send_on_write = static_cast<std::uint8_t>(row.strict("Send_SDO"));
  }
  return objects;
}

// A PDO row's values both PDO sections begin with.
template <typename Pdo>
Pdo& read_pdo(std::vector<Pdo>& pdos, const RowReader& row, std::size_t index) {
  // The returned reference points into the vector and holds only until the next row is added.
  Pdo& pdo = pdos.emplace_back();
  pdo.row = static_cast<int>(index + 1);
  pdo.cob_id = static_cast<std::uint16_t>(row.strict("COB-ID"));
  pdo.dimension = static_cast<std::uint8_t>(row.strict("Dimension"));
  pdo.frame_row = static_cast<std::uint8_t>(row.strict("Frame_J1939"));
  return pdo;
}

std::vector<SerialReceivePdo> read_receive_pdos(const TableDocument& rows) {
  std::vector<SerialReceivePdo> pdos;
  for (std::size_t i = 0; i < rows.size(); ++i) read_pdo(pdos, RowReader(rows, i), i);
  return pdos;
}

std::vector<SerialTransmitPdo> read_transmit_pdos(const TableDocument& rows) {
  std::vector<SerialTransmitPdo> pdos;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowReader row(rows, i);
    // Start counts from 1 in the file and from 0 in the image: 1 is stored as 0. The right side of
    // the assignment is evaluated first, so a bad Start is reported before a bad COB-ID in the
    // same row.
    read_pdo(pdos, row, i).start = static_cast<std::uint16_t>(u32(row.strict("Start")) - 1);
  }
  return pdos;
}

// Six settings must be present and numeric; the others fall back to a default. The first bad one
// in reading order ends the build, its error naming the element but no row.
SerialSettings read_settings(const std::string& bytes) {
  const std::string_view file = files::kParGen;
  const std::optional<ParGenElements> elements = ParGenElements::parse(bytes);
  if (!elements) throw BuildError(file, std::string(kDamagedTableReason));
  auto strict = [&](const char* name) {
    const std::optional<std::string> text = elements->text(name);
    if (!text) throw BuildError(BuildFailure{std::string(file), {}, name, "is missing"});
    const std::optional<std::int32_t> value = parse_integer(*text);
    if (!value) {
      throw BuildError(BuildFailure{std::string(file), {}, name, "is not a number (\"" + *text + "\")"});
    }
    return u32(*value);
  };
  // Missing and unreadable text are treated alike, so a typing error in one of these settings does
  // not stop the build.
  auto value_or = [&](const char* name, std::int32_t fallback) {
    const std::optional<std::string> text = elements->text(name);
    return u32(text ? integer_or(*text, fallback) : fallback);
  };
  // Keeps the low byte: 300 becomes 44.
  auto byte = [](std::uint32_t value) { return static_cast<std::uint8_t>(value); };

  SerialSettings settings;
  settings.nmea2000_baud_index = byte(strict("BaudRateCAN"));
  settings.node_id = byte(strict("IDDev_CANopen"));
  settings.canopen_baud_index = byte(strict("Baud_CANopen"));
  settings.set_operational = byte(strict("Set_Ope_CANopen"));
  settings.network_start = byte(strict("Net_Start_CANopen"));
  settings.network_start_delay_s = byte(strict("Delay_CANopen"));
  settings.data_timeout_s = byte(value_or("TimeOut_Data", 0));
  const std::uint32_t peer_to_peer = value_or("Peer_to_Peer", 0);
  settings.peer_to_peer_value = byte(peer_to_peer);
  // Compared before narrowing, and only 1 turns on the source-blind keys in encode_serial_image; a
  // 2 is written to the settings block as 2 but leaves the keys whole.
  settings.peer_to_peer = peer_to_peer == 1;
  settings.tpdo_mode = byte(value_or("Sent_TPDO", 1));
  settings.tpdo_time_ms = static_cast<std::uint16_t>(value_or("Sent_TPDO_Time", 1000));
  return settings;
}

}  // namespace

// Because of the parsing order, a damaged transmit PDO file is reported ahead of a bad value in
// the receive frames. ParGen.xml is the exception: it is parsed after all rows have been read.
SerialTables read_serial_tables(const ConfigurationBytes& files) {
  // Every table file is parsed before any is read.
  const TableDocument receive_rows(files.receive_frames, files::kReceiveFrames);
  const TableDocument transmit_rows(files.transmit_frames, files::kTransmitFrames);
  const TableDocument sdo_read_rows(files.server_sdo_read, files::kServerSdoRead);
  const TableDocument sdo_write_rows(files.server_sdo_write, files::kServerSdoWrite);
  const TableDocument receive_pdo_rows(files.receive_pdos, files::kReceivePdos);
  const TableDocument transmit_pdo_rows(files.transmit_pdos, files::kTransmitPdos);

  SerialTables tables;
  tables.receive_frames = read_receive_frames(receive_rows);
  tables.transmit_frames = read_transmit_frames(transmit_rows);
  // Needs the receive frames from two lines above for their count and data offsets.
  tables.sdo_read = read_sdo_read_objects(sdo_read_rows, tables.receive_frames);
  tables.sdo_write = read_sdo_write_objects(sdo_write_rows);
  tables.receive_pdos = read_receive_pdos(receive_pdo_rows);
  tables.transmit_pdos = read_transmit_pdos(transmit_pdo_rows);
  // Without the file the settings section stays empty and the keys keep their source addresses.
  if (files.par_gen) tables.settings = read_settings(*files.par_gen);

  // Computed from the counts alone, so an oversized image is refused before any byte is encoded;
  // exactly 65535 bytes still passes.
  const std::size_t size = serial_image_size(tables);
  if (size > kSerialMaxImageSize) {
    // About the image as a whole: no file.
    throw BuildError({}, "the serial image would be " + std::to_string(size) +
                             " bytes; the serial device takes at most " + std::to_string(kSerialMaxImageSize));
  }
  return tables;
}

// Must agree with what encode_serial_image writes, field by field. Empty tables without settings
// give 36 + 32 = 68 bytes; two receive rows, one transmit row and settings give 36 + 30 + 4 + 22 +
// 32 = 124.
std::size_t serial_image_size(const SerialTables& tables) {
  // Each receive row has an 11-byte record and a 4-byte key.
  return kSerialHeaderSize + (11 + 4) * tables.receive_frames.size() + 4 * tables.transmit_frames.size() +
         14 * tables.sdo_read.size() + 10 * tables.sdo_write.size() + 4 * tables.receive_pdos.size() +
         6 * tables.transmit_pdos.size() + (tables.settings ? kSerialSettingsSize : 0) + kSerialDeleteBitmapSize;
}

}  // namespace tessary::image
