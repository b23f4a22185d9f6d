/*
 * Works out which PDO and SDO objects use which bytes of each frame, and turns the result into
 * labels and hints. Frames are read first, because the row maps made on the way let object rows
 * find their frame by row number. Objects are attached next, and lay_out comes last since it sizes
 * the byte cells from them. The hints then rely on the flags lay_out left on the objects. Frame
 * bytes and PGN bytes both count from 1, but differ when a frame starts later in its PGN.
 */
#include "model/mapping.h"

#include <algorithm>
#include <iterator>

#include "model/configuration_files.h"
#include "model/frame_row.h"
#include "model/integer_text.h"
#include "model/table_file.h"

namespace tessary::mapping {
namespace {

// A missing column and a text that is not an integer both give the fallback, so callers cannot
// tell them apart.
std::int32_t value_or(const TableRow& row, std::string_view name, std::int32_t fallback) {
  const std::string* text = row.find(name);
  return text ? integer_or(*text, fallback) : fallback;
}

bool is_yes(const TableRow& row, std::string_view name) { return row.value_or(name, "") == "Y"; }

// New_PGN, or the data page above the 16-bit PGN, as the image builder reads them.
std::uint32_t frame_pgn(const TableRow& row) {
  // A New_PGN that is present wins even when its text is unreadable; the PGN is then 0 and the
  // older pair is not consulted. For the pair, DataPage 1 with PGN 61444 gives 65536 + 61444 =
  // 126980.
  if (row.has("New_PGN")) return static_cast<std::uint32_t>(value_or(row, "New_PGN", 0));
  return (static_cast<std::uint32_t>(value_or(row, "DataPage", 0)) << 16) +
         static_cast<std::uint32_t>(value_or(row, "PGN", 0));
}

TableRows rows_of(const std::optional<std::string>& bytes) {
  // An absent file and one that parse_table rejects both count as having no rows, so the mapping
  // is still built from the other files.
  if (!bytes) return {};
  return parse_table(*bytes).value_or(TableRows());
}

// The frames of a frame file; for each row, the index of its frame or -1
// for a row that does not count. The Ethernet device takes the enabled rows;
// the serial device's image holds every row, enabled or not.
std::vector<FrameMap> read_frames(const std::optional<std::string>& bytes, FrameDirection direction, bool ethernet,
                                  const pgn::Database* database, std::vector<int>& row_map) {
  std::vector<FrameMap> frames;
  const TableRows rows = rows_of(bytes);
  // The map has an entry for skipped rows too, because other tables name frames by their row in
  // the file. On the Ethernet device, three rows with the second disabled give {0, -1, 1}.
  row_map.assign(rows.size(), -1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const TableRow& row = rows[r];
    if (ethernet && !frame_row_enabled(row)) continue;
    FrameMap frame;
    frame.direction = direction;
    frame.file = std::string(direction == FrameDirection::Receive ? files::kReceiveFrames : files::kTransmitFrames);
    frame.row = static_cast<int>(r) + 1;
    frame.pgn = frame_pgn(row);
    if (database) {
      const std::vector<const pgn::Pgn*> found = database->find(frame.pgn);
      // When several entries share the PGN, the first one decides the fields and the length. The
      // frame keeps this pointer, so the entry must outlive the mapping.
      if (!found.empty()) frame.entry = found.front();
    }
    if (direction == FrameDirection::Receive) {
      // A multi-frame message keeps NByte bytes from StartByte (counted from 1).
      if (is_yes(row, "MultiFrame") || is_yes(row, "FastPacket")) {
        // Only the low 16 bits count, so 65540 becomes 4 and the length is never negative.
        frame.length = value_or(row, "NByte", 8) & 0xFFFF;
        // With StartByte 9 and NByte 8, the frame shows bytes 9 to 16 of the PGN.
        frame.first_pgn_byte = std::max(1, value_or(row, "StartByte", 1));
      }
    } else if (ethernet) {
      frame.length = value_or(row, "Num_Bytes", 8) & 0xFFFF;
    }  // the serial device sends 8-byte single frames
    // Taken before the push_back, the size is the index this frame is about to get.
    row_map[r] = static_cast<int>(frames.size());
    frames.push_back(std::move(frame));
  }
  return frames;
}

// The frame a 1-based row number names, or nullptr for a disabled or missing row.
FrameMap* frame_of(std::vector<FrameMap>& frames, const std::vector<int>& row_map, std::int32_t row_number) {
  // Widened before subtracting, since the lowest 32-bit row number minus 1 would overflow. The
  // callers' default of -1 for a missing column becomes -2 and finds no frame.
  const std::int64_t n = static_cast<std::int64_t>(row_number) - 1;
  if (n < 0 || n >= static_cast<std::int64_t>(row_map.size())) return nullptr;
  const int index = row_map[static_cast<std::size_t>(n)];
  return index < 0 ? nullptr : &frames[static_cast<std::size_t>(index)];
}

// first_byte counted from 1 in the frame's data.
void read_pdos(const std::optional<std::string>& bytes, ObjectKind kind, std::string_view file, int start_base,
               const char* start_name, std::int32_t start_default, std::vector<FrameMap>& frames,
               const std::vector<int>& row_map) {
  const TableRows rows = rows_of(bytes);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const TableRow& row = rows[r];
    FrameMap* frame = frame_of(frames, row_map, value_or(row, "Frame_J1939", -1));
    if (!frame) continue;
    MappedObject object;
    object.kind = kind;
    object.file = std::string(file);
    object.row = static_cast<int>(r) + 1;
    object.cob_id = row.value_or("COB-ID", "");
    object.mnemonic = row.value_or("Mnemonic", "");
    // Shifts the column to counting from 1: a StartByte of 0 with base 0 gives byte 1, and a Start
    // of 3 with base 1 stays 3. The default is given in the column's own base, so it is shifted as
    // well.
    const int first = value_or(row, start_name, start_default) + (1 - start_base);
    // A Dimension of 20 is taken as 8. A negative one leaves the object without bytes, but it is
    // still attached to its frame.
    const int count = std::clamp(value_or(row, "Dimension", 8), 0, 8);
    for (int i = 0; i < count; ++i) object.bytes.push_back(first + i);
    frame->objects.push_back(std::move(object));
  }
}

// Dimension 0: 4 bytes, 1: 2 bytes, otherwise 1 byte.
int sdo_size(std::int32_t dimension) { return dimension == 0 ? 4 : dimension == 1 ? 2 : 1; }

void read_sdo_objects(const std::optional<std::string>& bytes, std::string_view file, std::vector<FrameMap>& frames,
                      const std::vector<int>& row_map) {
  const TableRows rows = rows_of(bytes);
  static constexpr const char* kValueBytes[] = {"B1", "B2", "B3", "B4"};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const TableRow& row = rows[r];
    FrameMap* frame = frame_of(frames, row_map, value_or(row, "NrPdo", -1));
    if (!frame) continue;
    MappedObject object;
    object.kind = ObjectKind::SdoObject;
    object.file = std::string(file);
    object.row = static_cast<int>(r) + 1;
    object.index = row.value_or("Index", "");
    object.sub_index = row.value_or("SubIndex", "");
    const int size = sdo_size(value_or(row, "Dimension", 0));
    // Zeros are stored rather than skipped, because lay_out takes the value byte's number from its
    // position. With B1=3, B2=0 and B3=4, frame byte 4 must still be shown as B3.
    for (int i = 0; i < size; ++i) object.bytes.push_back(value_or(row, kValueBytes[i], 0));
    frame->objects.push_back(std::move(object));
  }
}

// The fields of a PGN byte (counted from 1).
std::vector<const pgn::Field*> fields_at(const pgn::Pgn& entry, int pgn_byte) {
  std::vector<const pgn::Field*> fields;
  for (const pgn::Field& field : entry.fields) {
    const std::optional<int> first = field.first_byte();
    const std::optional<int> last = field.last_byte();
    // A field of several bytes is listed at each of them, and one without a known first and last
    // byte is listed nowhere.
    if (first && last && *first <= pgn_byte && pgn_byte <= *last) fields.push_back(&field);
  }
  return fields;
}

// Lays the objects of a frame over its bytes and marks what they cut.
void lay_out(FrameMap& frame) {
  // The cells run to the furthest byte an object uses, even beyond the frame, so that every such
  // byte has a cell. A frame of length 8 with an object on bytes 8 and 9 gets nine cells, the
  // ninth marked past_frame.
  int last_byte = frame.length;
  for (const MappedObject& object : frame.objects) {
    for (const int byte : object.bytes) last_byte = std::max(last_byte, byte);
  }
  frame.bytes.resize(static_cast<std::size_t>(std::max(last_byte, 0)));
  for (std::size_t i = 0; i < frame.bytes.size(); ++i) {
    ByteCell& cell = frame.bytes[i];
    cell.byte = static_cast<int>(i) + 1;
    const int pgn_byte = frame.first_pgn_byte + cell.byte - 1;
    if (frame.entry) {
      cell.fields = fields_at(*frame.entry, pgn_byte);
      // An entry without a length marks no byte as past the PGN.
      cell.past_pgn = frame.entry->length && pgn_byte > *frame.entry->length;
    }
    cell.past_frame = cell.byte > frame.length;
  }
  // Needs the finished cells, since an object takes over the past_pgn and past_frame marks of the
  // cells it touches.
  for (std::size_t o = 0; o < frame.objects.size(); ++o) {
    MappedObject& object = frame.objects[o];
    std::vector<int> used;
    for (std::size_t v = 0; v < object.bytes.size(); ++v) {
      const int byte = object.bytes[v];
      if (byte < 1) continue;  // an SDO value byte of 0 takes no frame byte
      ByteCell& cell = frame.bytes[static_cast<std::size_t>(byte - 1)];
      cell.objects.push_back(o);
      // Kept parallel to cell.objects: byte_user reads both lists with the same index. 0 stands
      // for a PDO, which has no numbered value bytes.
      cell.value_bytes.push_back(object.kind == ObjectKind::SdoObject ? static_cast<int>(v) + 1 : 0);
      object.past_pgn = object.past_pgn || cell.past_pgn;
      object.past_frame = object.past_frame || cell.past_frame;
      // Coverage is judged in PGN bytes, not frame bytes: with first_pgn_byte 9, frame byte 3 is
      // PGN byte 11.
      used.push_back(frame.first_pgn_byte + byte - 1);
    }
    if (!frame.entry) continue;
    std::vector<const pgn::Field*>& split_fields = object.split_fields;
    for (const pgn::FieldUse& use : pgn::coverage(*frame.entry, std::move(used)).fields) {
      if (use.split) split_fields.push_back(use.field);
    }
    if (split_fields.empty()) continue;
    // Only bytes this object holds are marked, and only where one of its split fields lies. A mark
    // set for one object is not cleared by a later one. Fields are compared by address, so both
    // lists must point into the same entry.
    for (const int byte : object.bytes) {
      if (byte < 1) continue;
      ByteCell& cell = frame.bytes[static_cast<std::size_t>(byte - 1)];
      for (const pgn::Field* field : cell.fields) {
        if (std::find(split_fields.begin(), split_fields.end(), field) != split_fields.end()) cell.split = true;
      }
    }
  }
}

std::string pgn_text(const FrameMap& frame) {
  std::string text = "PGN " + std::to_string(frame.pgn);
  if (frame.entry) text += " " + frame.entry->name;
  return text;
}

}  // namespace

std::string MappedObject::label() const {
  switch (kind) {
    case ObjectKind::TransmitPdo:
      return "TPDO row " + std::to_string(row) + " (" + cob_id + ")";
    case ObjectKind::ReceivePdo:
      return "RPDO row " + std::to_string(row) + " (" + cob_id + ")";
    case ObjectKind::SdoObject:
      break;
  }
  return "SDO " + index + " sub " + sub_index;
}

std::string ByteCell::field_names() const {
  std::string names;
  for (const pgn::Field* field : fields) {
    if (!names.empty()) names += " / ";
    names += field->name;
  }
  return names;
}

// Without a database the frames have no entry, so fields, splits and PGN lengths stay unjudged
// while objects and frame lengths are still laid out. Transmit PDOs and SDO reads attach to
// receive frames, receive PDOs and SDO writes to transmit frames. Each object reader must get the
// row map filled together with its frame list, as the indexes fit no other list.
Mapping build_mapping(const ConfigurationBytes& files, const pgn::Database* database) {
  Mapping mapping;
  std::vector<int> receive_rows;
  std::vector<int> transmit_rows;
  const bool ethernet = is_ethernet_device(files.par_gen);
  mapping.receive = read_frames(files.receive_frames, FrameDirection::Receive, ethernet, database, receive_rows);
  mapping.transmit = read_frames(files.transmit_frames, FrameDirection::Transmit, ethernet, database, transmit_rows);
  // TPDO Start counts from 1, RPDO StartByte from 0.
  read_pdos(files.transmit_pdos, ObjectKind::TransmitPdo, files::kTransmitPdos, 1, "Start", 1, mapping.receive,
            receive_rows);
  read_sdo_objects(files.server_sdo_read, files::kServerSdoRead, mapping.receive, receive_rows);
  read_pdos(files.receive_pdos, ObjectKind::ReceivePdo, files::kReceivePdos, 0, "StartByte", 0, mapping.transmit,
            transmit_rows);
  read_sdo_objects(files.server_sdo_write, files::kServerSdoWrite, mapping.transmit, transmit_rows);
  for (FrameMap& frame : mapping.receive) lay_out(frame);
  for (FrameMap& frame : mapping.transmit) lay_out(frame);
  return mapping;
}

// The cell must belong to this frame, because it stores indexes into the frame's objects, and i
// must be below the size of cell.objects.
std::string byte_user(const FrameMap& frame, const ByteCell& cell, std::size_t i) {
  const MappedObject& object = frame.objects[cell.objects[i]];
  std::string text = object.label();
  if (cell.value_bytes[i] > 0) text += " B" + std::to_string(cell.value_bytes[i]);
  if (!object.mnemonic.empty()) text += " \"" + object.mnemonic + "\"";
  return text;
}

const char* object_colour(std::size_t object) {
  static constexpr const char* kObjectColours[] = {"#8dd3c7", "#ffffb3", "#bebada", "#fb8072", "#80b1d3", "#fdb462",
                                                   "#b3de69", "#fccde5", "#bc80bd", "#ccebc5", "#ffed6f", "#a6cee3"};
  // The colours repeat after twelve objects, so object 12 looks like object 0.
  return kObjectColours[object % std::size(kObjectColours)];
}

const char* hint_kind_name(HintKind kind) {
  switch (kind) {
    case HintKind::SplitField:
      return "split-field";
    case HintKind::PastPgnLength:
      return "past-pgn-length";
    case HintKind::UnknownPgn:
      return "unknown-pgn";
    case HintKind::AddressedPgn:
      break;
  }
  return "addressed-pgn";
}

// Expects frames already laid out by build_mapping. Pass database_known as false when no database
// was used; otherwise every frame would be reported as unknown, since none has an entry.
std::vector<Hint> mapping_hints(const Mapping& mapping, bool database_known) {
  std::vector<Hint> hints;
  for (const std::vector<FrameMap>* frames : {&mapping.receive, &mapping.transmit}) {
    for (const FrameMap& frame : *frames) {
      if (database_known && !frame.entry) {
        hints.push_back({HintKind::UnknownPgn, frame.file, frame.row,
                         "the PGN database does not know PGN " + std::to_string(frame.pgn)});
      }
      if (frame.direction == FrameDirection::Transmit && frame.addressed()) {
        hints.push_back({HintKind::AddressedPgn, frame.file, frame.row,
                         "PGN " + std::to_string(frame.pgn) + " is addressed (PDU1): it is sent to address " +
                             std::to_string(frame.destination()) + ", the PGN's low byte"});
      }
      for (const MappedObject& object : frame.objects) {
        const std::string where =
            std::string(frame.direction == FrameDirection::Receive ? " in receive" : " in transmit") + " frame row " +
            std::to_string(frame.row) + " (" + pgn_text(frame) + ")";
        if (!object.split_fields.empty()) {
          std::string fields;
          for (const pgn::Field* field : object.split_fields) {
            fields += (fields.empty() ? "\"" : ", \"") + field->name + "\"";
          }
          hints.push_back({HintKind::SplitField, object.file, object.row,
                           object.label() + " holds only part of " + fields + where});
        }
        // lay_out sets past_pgn only when the frame has an entry with a length, so the entry can
        // be dereferenced here and the 0 is not reached.
        if (object.past_pgn) {
          hints.push_back({HintKind::PastPgnLength, object.file, object.row,
                           object.label() + " reaches past the PGN's " +
                               std::to_string(frame.entry->length.value_or(0)) + " bytes" + where});
        }
      }
    }
  }
  return hints;
}

}  // namespace tessary::mapping
