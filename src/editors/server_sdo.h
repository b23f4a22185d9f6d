#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/pgn_hints.h"
#include "editors/table_model.h"  // TableLoad
#include "model/file_io.h"

namespace tessary {

class Messages;
class TextTable;

// Server SDO objects: a CANopen master reads (SDO upload) bytes of a received
// NMEA 2000 frame, or writes (SDO download) bytes into a frame the converter
// transmits. Both editors share this core; SdoDirection picks the frame file,
// the object file and the texts.
enum class SdoDirection { Read, Write };

// The fixed differences between the read and the write editor.
struct ServerSdoKind {
  SdoDirection direction;
  const char* frame_file;     // RCobDef.xml / TCobDef.xml
  const char* object_file;    // RInfoCob.xml / TInfoCob.xml
  const char* root;           // root element of the object file
  int text_heading_serial;    // frame list headings: DP, PGN, SA, NB
  int text_heading_ethernet;  // PGN, SA, NB
  int text_bad_index;
  int text_bad_sub_index;
  int text_pair_used;
};
const ServerSdoKind& server_sdo_kind(SdoDirection direction);

// The texts of the read and the write editor's frame list headings and refusals.
inline constexpr int kTextReadHeadingSerial = 703;
inline constexpr int kTextReadHeadingEthernet = 704;
inline constexpr int kTextReadBadIndex = 738;
inline constexpr int kTextReadBadSubIndex = 739;
inline constexpr int kTextReadPairUsed = 740;
inline constexpr int kTextWriteHeadingSerial = 803;
inline constexpr int kTextWriteHeadingEthernet = 804;
inline constexpr int kTextWriteBadIndex = 840;
inline constexpr int kTextWriteBadSubIndex = 841;
inline constexpr int kTextWritePairUsed = 842;
// Paste: frame bytes of the copied object that the selected frame does not have.
inline constexpr int kTextSdoBytesNotInFrame = 1457;
// What an opening found in the files; the counted ones in the singular and the plural.
inline constexpr int kTextSdoObjectsUnreadable = 1475;
inline constexpr int kTextSdoDamagedRow = 1476;
inline constexpr int kTextSdoDamagedRows = 1477;
inline constexpr int kTextSdoDroppedObject = 1478;
inline constexpr int kTextSdoDroppedObjects = 1479;
inline constexpr int kTextSdoDroppedFrameRow = 1480;
inline constexpr int kTextSdoDroppedFrameRows = 1481;
inline constexpr int kTextSdoFrameFileUnreadable = 1496;

// Size codes as stored in the files: the item position of the size list.
inline constexpr int kSdoSize4Bytes = 0;
inline constexpr int kSdoSize2Bytes = 1;
inline constexpr int kSdoSize1Byte = 2;
inline constexpr std::array<const char*, 3> kSdoSizeItems = {"4 Bytes", "2 Bytes", "1 Bytes"};
inline constexpr std::array<const char*, 2> kSdoSendItems = {"False", "True"};
inline constexpr const char* kSdoByteNone = "None";

// One server SDO object. Index and sub-index stay as typed ($2000, 0x2000 and
// 8192 are all kept as written); they are compared by value.
struct SdoObject {
  std::string index;
  std::string sub_index;
  int dimension = kSdoSize4Bytes;
  // Value byte 1 (most significant) to 4: 0 none, k byte k of the frame's data.
  std::array<int, 4> bytes{};
  int send_on_write = 0;  // write objects only: 1 sends the frame when the master writes

  bool operator==(const SdoObject&) const = default;
};

// The copy buffer of one editor. It outlives the editor's openings, so the
// application keeps it (one per direction) and hands it to the editor.
using SdoCopyBuffer = SdoObject;
struct ServerSdoCopyBuffers {
  SdoCopyBuffer read;
  SdoCopyBuffer write;
  SdoCopyBuffer& of(SdoDirection direction) { return direction == SdoDirection::Read ? read : write; }
};

// A listed (enabled) frame with the objects attached to it.
struct SdoFrame {
  std::string data_page;  // serial device: "0" or "1"
  std::string pgn;        // serial device: 16-bit PGN
  std::string pgn_new;    // Ethernet device: 17-bit PGN
  std::string source_address;
  int num_bytes = 8;  // data bytes offered to the byte lists
  // The frame's 17-bit PGN (nothing when it is not a number) and the byte of the
  // PGN's data its first byte is, counted from 1: a multi-frame receive row
  // keeps its bytes from its start byte on.
  std::optional<std::uint32_t> pgn_number;
  int first_pgn_byte = 1;
  int row_index = 0;  // position of the frame's row in the frame file, from 0, disabled rows included
  std::vector<SdoObject> objects;
};

// The edit group: what the index and sub-index fields hold and which item each
// list shows. The byte lists count "None" as item 0.
struct SdoFields {
  std::string index;
  std::string sub_index;
  int dimension = kSdoSize4Bytes;
  std::array<int, 4> bytes{};
  int send_on_write = 0;
  std::array<bool, 4> byte_enabled = {true, true, true, true};
};

// What an opening found besides the objects it shows.
struct ServerSdoOpenReport {
  TableLoad frames = TableLoad::NoFile;
  TableLoad objects = TableLoad::NoFile;
  // Rows of the object file (from 1) lacking some of their attributes.
  std::vector<int> damaged_rows;
  // Rows of the object file whose frame is not listed (disabled, deleted,
  // missing), and the distinct frame row numbers they named, ascending.
  int dropped_objects = 0;
  std::vector<int> dropped_frame_rows;
};

class ServerSdoEditor {
 public:
  ServerSdoEditor(SdoDirection direction, SdoCopyBuffer& copy_buffer, const TextTable& texts);

  const ServerSdoKind& kind() const { return kind_; }
  SdoDirection direction() const { return kind_.direction; }

  // An opening: device type from the settings file (nothing: no ParGen.xml, which
  // counts as the serial device), the enabled frames of the frame file, then the
  // objects of the object file. Selections are cleared; the copy buffer stays.
  ServerSdoOpenReport open(const std::optional<std::string>& par_gen, const std::optional<std::string>& frame_file,
                           const std::optional<std::string>& object_file);
  ServerSdoOpenReport open_files(const std::filesystem::path& par_gen, const std::filesystem::path& frame_file,
                                 const std::filesystem::path& object_file);

  // What the last opening has to tell the user: a damaged or unreadable object
  // file and objects left out because their frame is gone. Empty when all is well.
  std::vector<std::string> open_notices() const;
  // Shows them, the damage as errors and the left-out objects as information.
  void show_open_notices(Messages& messages) const;
  const ServerSdoOpenReport& open_report() const { return report_; }

  int hard_type() const { return hard_type_; }
  // The frame list: its heading text, the tab stops in dialog units and a line
  // per frame with tab-separated columns.
  int frame_heading_text() const;
  int frame_tab_stops() const { return hard_type_ != 0 ? 46 : 40; }
  std::vector<std::string> frame_lines() const;
  const std::vector<SdoFrame>& frames() const { return frames_; }

  // The objects of the selected frame, "Index : <i>; Sub : <s>;" each.
  std::vector<std::string> object_lines() const;

  // -1 when nothing is selected.
  int selected_frame() const { return selected_frame_; }
  int selected_object() const { return selected_object_; }
  // The user picks a frame: no object selected, the edit group cleared, byte
  // lists refilled for the frame. Out of range means none.
  void select_frame(int position);
  // The user picks an object of the selected frame: the edit group shows it.
  void select_object(int position);

  const SdoFields& fields() const { return fields_; }
  // The PGN bytes the edit group's value bytes take, for the field hints;
  // nothing without a selected frame with a known PGN.
  std::optional<PickedPgnBytes> pgn_bytes() const;

  // "None", then "Byte 1" .. "Byte N" for the selected frame's N data bytes.
  std::vector<std::string> byte_items() const;

  void set_index_text(std::string text) { fields_.index = std::move(text); }
  void set_sub_index_text(std::string text) { fields_.sub_index = std::move(text); }
  // The user picks a size: the byte lists the size does not use are disabled
  // and set to "None".
  void pick_dimension(int position);
  // value byte 1..4, item position in its list.
  void pick_byte(int value_byte, int position);
  void pick_send_on_write(int position) { fields_.send_on_write = position; }

  // The object commands. Create, Modify and Delete return true when the objects
  // changed, Copy when it filled the copy buffer; Paste only fills the edit
  // group. A broken rule is shown as an error and changes nothing; without the
  // selection a command needs, it does nothing. After a change no object is
  // selected and the edit group keeps its content. Paste sets to "None" the byte
  // lists whose copied frame byte the selected frame does not have, and warns
  // which.
  bool create(Messages& messages);
  bool modify(Messages& messages);
  bool remove();
  bool copy();
  void paste(Messages& messages);

  // The rule the edit group breaks for the object at object_position of
  // frame_position (-1, -1 for a new object), as the text the user is shown;
  // nothing when the fields are valid.
  std::optional<std::string> broken_field_rule(int object_position, int frame_position) const;

  // True when an object other than object_position of frame_position has this
  // index and sub-index by value.
  bool pair_in_use(std::int32_t index, std::int32_t sub_index, int object_position, int frame_position) const;

  // The object file as OK writes it: every object, frame by frame.
  std::string file_text() const;
  WriteResult save(const std::filesystem::path& object_file, const FileSystem& file_system = real_file_system()) const;

 private:
  void load_frames(const std::string& frame_file);
  void load_objects(const std::string& object_file);
  int find_frame(std::int64_t row_index) const;
  struct Notice {
    bool damage;  // shown as an error; otherwise as information
    std::string text;
  };
  std::vector<Notice> notices() const;
  // The data bytes of the selected frame the byte lists offer; 0 without one.
  int offered_bytes() const;
  void clear_fields();
  void show_object(const SdoObject& object);
  void apply_size_enabling();
  SdoObject object_from_fields() const;

  const ServerSdoKind& kind_;
  SdoCopyBuffer& copy_buffer_;
  const TextTable& texts_;

  int hard_type_ = 0;
  std::vector<SdoFrame> frames_;
  int selected_frame_ = -1;
  int selected_object_ = -1;
  SdoFields fields_;
  ServerSdoOpenReport report_;
};

}  // namespace tessary
