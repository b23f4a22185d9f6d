#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/image_builder.h"
#include "model/pgn_database.h"

namespace tessary::mapping {

enum class ObjectKind { TransmitPdo, ReceivePdo, SdoObject };

// One object that takes bytes from a receive frame or gives bytes to a
// transmit frame, as its file names it.
struct MappedObject {
  ObjectKind kind = ObjectKind::TransmitPdo;
  std::string file;
  int row = 0;            // 1-based row of its file
  std::string cob_id;     // PDOs, as written
  std::string index;      // SDO objects, as written
  std::string sub_index;  // SDO objects, as written
  std::string mnemonic;   // PDOs
  // The frame bytes it uses (counted from 1); for an SDO object in the order
  // of its value bytes B1..B4.
  std::vector<int> bytes;
  std::vector<const pgn::Field*> split_fields;  // the fields it holds only part of
  bool past_pgn = false;                        // it reaches past the PGN's length
  bool past_frame = false;                      // it reaches past the frame's bytes

  // "TPDO row 2 (0x181)", "RPDO row 1 (0x201)", "SDO 0x2000 sub 1".
  std::string label() const;
};

struct ByteCell {
  int byte = 0;                           // counted from 1 in the frame's data
  std::vector<std::size_t> objects;       // indices into FrameMap::objects
  std::vector<int> value_bytes;           // for each of objects: its SDO value byte 1..4, 0 for a PDO
  std::vector<const pgn::Field*> fields;  // the database's fields at this byte
  bool split = false;                     // an object using this byte cuts its field
  bool past_pgn = false;                  // beyond the PGN's length
  bool past_frame = false;                // beyond the frame's bytes, used by an object all the same
  bool unused() const { return objects.empty(); }
  // The names of the fields, joined by " / "; empty when none is known.
  std::string field_names() const;
};

enum class FrameDirection { Receive, Transmit };

struct FrameMap {
  FrameDirection direction = FrameDirection::Receive;
  std::string file;
  int row = 0;  // 1-based row of the frame file
  std::uint32_t pgn = 0;
  const pgn::Pgn* entry = nullptr;  // nothing when the database does not know the PGN
  int length = 8;                   // data bytes of the frame
  int first_pgn_byte = 1;           // the PGN's byte the frame's first byte holds
  std::vector<MappedObject> objects;
  std::vector<ByteCell> bytes;

  // A PDU1 PGN is sent to one address, its low byte.
  bool addressed() const { return ((pgn >> 8) & 0xFF) < 240; }
  std::uint32_t destination() const { return pgn & 0xFF; }
};

// Receive frames feed transmit PDOs and server SDO read objects; transmit
// frames are fed by receive PDOs and server SDO write objects. The frames that
// count are those the image holds: the enabled ones on the Ethernet device,
// every row on the serial device (whose transmit frames are 8 bytes); objects
// naming a frame that does not count are left out, as in the image.
struct Mapping {
  std::vector<FrameMap> receive;
  std::vector<FrameMap> transmit;
};

// Files that are not tables give no frames or objects. The database may be
// nullptr: then no PGN is known.
Mapping build_mapping(const ConfigurationBytes& files, const pgn::Database* database);

// Remarks on a mapping that are not errors: fields cut by an object, ranges
// past the PGN's length, PGNs the database does not know (only with a
// database), addressed PGNs among the transmit frames.
enum class HintKind { SplitField, PastPgnLength, UnknownPgn, AddressedPgn };
struct Hint {
  HintKind kind;
  std::string file;
  int row = 0;
  std::string message;
};
std::vector<Hint> mapping_hints(const Mapping& mapping, bool database_known);

// Who uses a byte, the i-th of its objects: "TPDO row 1 (0x181) "speed"" or
// "SDO 0x2000 sub 1 B2" (its value byte), with the mnemonic when there is one.
std::string byte_user(const FrameMap& frame, const ByteCell& cell, std::size_t i);

// The colour ("#rrggbb") that pictures of a mapping give a frame's object by its
// index in FrameMap::objects: colours told apart at a glance, light enough for
// black text, repeating after a dozen.
const char* object_colour(std::size_t object);
// "split-field", "past-pgn-length", "unknown-pgn", "addressed-pgn".
const char* hint_kind_name(HintKind kind);

}  // namespace tessary::mapping
