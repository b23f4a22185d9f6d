/*
 * Edits the objects of one SDO server direction, read or write, each belonging to a frame of the
 * frame file. Opening takes the device type first, then the enabled frames, then the objects,
 * which are placed under the frame their NrPdo names. After that fields_ is a working copy:
 * selecting an object fills it, create() and modify() check it and store it in the selected frame,
 * and file_text() writes the stored objects. Storing or removing an object ends its selection, so
 * the caller must select again before the next modify(), remove() or copy().
 */
#include "editors/server_sdo.h"

#include <algorithm>
#include <cstdint>

#include "i18n/text_table.h"
#include "model/device_type.h"
#include "model/frame_row.h"
#include "model/integer_text.h"
#include "model/messages.h"
#include "model/par_gen.h"
#include "model/pgn_notation.h"
#include "model/table_file.h"
#include "model/text_util.h"

namespace tessary {
namespace {

constexpr ServerSdoKind kReadKind{SdoDirection::Read, "RCobDef.xml",          "RInfoCob.xml",
                                  "RInfoCob",         kTextReadHeadingSerial, kTextReadHeadingEthernet,
                                  kTextReadBadIndex,  kTextReadBadSubIndex,   kTextReadPairUsed};
constexpr ServerSdoKind kWriteKind{SdoDirection::Write,       "TCobDef.xml",           "TInfoCob.xml",
                                   "DefineSDOServerTraJ1939", kTextWriteHeadingSerial, kTextWriteHeadingEthernet,
                                   kTextWriteBadIndex,        kTextWriteBadSubIndex,   kTextWritePairUsed};

// The manufacturer-specific range of the CANopen object dictionary, both ends included: 0x2000 and
// 0x5FFF pass, 0x1FFF and 0x6000 do not.
constexpr std::int32_t kFirstIndex = 0x2000;
constexpr std::int32_t kLastIndex = 0x5FFF;
constexpr std::int32_t kLastSubIndex = 255;
constexpr int kDefaultFrameBytes = 8;
// No frame carries more data than the longest Transport Protocol message; a
// damaged frame file with a larger byte count must not make the lists endless.
constexpr int kMostOfferedBytes = 1785;

// Name k belongs to element k of an object's bytes; loading and writing share this list, so both
// use the same order.
constexpr const char* kByteAttributes[] = {"B1", "B2", "B3", "B4"};

}  // namespace

// Both kinds are constants that live as long as the program, so a caller may keep the reference.
const ServerSdoKind& server_sdo_kind(SdoDirection direction) {
  return direction == SdoDirection::Read ? kReadKind : kWriteKind;
}

ServerSdoEditor::ServerSdoEditor(SdoDirection direction, SdoCopyBuffer& copy_buffer, const TextTable& texts)
    : kind_(server_sdo_kind(direction)), copy_buffer_(copy_buffer), texts_(texts) {}

ServerSdoOpenReport ServerSdoEditor::open_files(const std::filesystem::path& par_gen,
                                                const std::filesystem::path& frame_file,
                                                const std::filesystem::path& object_file) {
  return open(read_editor_file(par_gen), read_editor_file(frame_file), read_editor_file(object_file));
}

ServerSdoOpenReport ServerSdoEditor::open(const std::optional<std::string>& par_gen,
                                          const std::optional<std::string>& frame_file,
                                          const std::optional<std::string>& object_file) {
  // Dropping the old state first means that a missing or unreadable file leaves empty lists and
  // not the frames of an earlier opening.
  frames_.clear();
  selected_frame_ = -1;
  selected_object_ = -1;
  report_ = {};
  // Without settings these editors take the serial device.
  hard_type_ = par_gen ? parse_par_gen(*par_gen).device_type : kSerialDevice;
  // The order matters: load_frames() reads hard_type_ to choose the PGN notation, and
  // load_objects() looks up its frames in frames_.
  if (frame_file) load_frames(*frame_file);
  // The object file is read even when no frame is listed, so that the objects
  // it loses are counted and reported rather than vanishing at the next OK.
  if (object_file) load_objects(*object_file);
  // Nothing selected: the edit group is empty and the byte lists offer "None"
  // only. The enabling of the byte lists is left as it was.
  clear_fields();
  return report_;
}

void ServerSdoEditor::load_frames(const std::string& frame_file) {
  const std::optional<TableRows> rows = parse_table(frame_file);
  if (!rows) {
    report_.frames = TableLoad::Unreadable;
    return;
  }
  report_.frames = TableLoad::Loaded;
  for (std::size_t n = 0; n < rows->size(); ++n) {
    const TableRow& row = (*rows)[n];
    // Disabled rows are not listed but keep their place in the row numbering.
    if (!frame_row_enabled(row)) continue;

    SdoFrame frame;
    // The zero-based place in the file, not in frames_. If the second of three rows is disabled,
    // the third becomes frames_[1] but keeps row_index 2, and its objects are written with NrPdo
    // 3.
    frame.row_index = static_cast<int>(n);
    DataPageAndPgn pgn = frame_row_pgn(row, hard_type_ != 0);
    if (hard_type_ != 0) {
      frame.pgn_new = std::move(pgn.pgn);
    } else {
      frame.data_page = std::move(pgn.data_page);
      frame.pgn = std::move(pgn.pgn);
    }
    frame.source_address = row.value_or("ID_DEV", "0");
    // Parsed from the one-piece notation whatever the device type shows. Text that is no number,
    // or a negative one, leaves pgn_number empty, and pgn_bytes() then returns nothing for this
    // frame.
    if (const std::optional<std::int32_t> number = parse_integer(frame_row_pgn(row, true).pgn);
        number && *number >= 0) {
      frame.pgn_number = static_cast<std::uint32_t>(*number);
    }

    if (kind_.direction == SdoDirection::Read) {
      // A single frame offers its 8 bytes, a multi-frame message the bytes it keeps.
      const bool multi_frame = row.value_or("MultiFrame", "") == "Y" || row.value_or("FastPacket", "") == "Y";
      // The count is kept as the file gives it; offered_bytes() limits it when the byte lists are
      // filled.
      frame.num_bytes = multi_frame ? integer_or(row.value_or("NByte", ""), kDefaultFrameBytes) : kDefaultFrameBytes;
      if (multi_frame) frame.first_pgn_byte = integer_or(row.value_or("StartByte", "1"), 1);
    } else {
      // Only the Ethernet device sends frames longer than 8 bytes.
      frame.num_bytes =
          hard_type_ != 0 ? integer_or(row.value_or("Num_Bytes", ""), kDefaultFrameBytes) : kDefaultFrameBytes;
    }
    frames_.push_back(std::move(frame));
  }
}

void ServerSdoEditor::load_objects(const std::string& object_file) {
  const std::optional<TableRows> rows = parse_table(object_file);
  if (!rows) {
    report_.objects = TableLoad::Unreadable;
    return;
  }
  report_.objects = TableLoad::Loaded;
  const bool write = kind_.direction == SdoDirection::Write;
  std::vector<const char*> required = {"NrPdo", "Index", "SubIndex", "Dimension", "B1", "B2", "B3", "B4"};
  if (write) required.push_back("Send_SDO");

  for (std::size_t i = 0; i < rows->size(); ++i) {
    const TableRow& row = (*rows)[i];
    const int file_row = static_cast<int>(i) + 1;
    // A missing attribute only marks the row for the notice; loading goes on with an empty text or
    // 0 in its place. A row without NrPdo is reported as damaged and also counted as dropped.
    if (std::any_of(required.begin(), required.end(), [&](const char* name) { return !row.has(name); })) {
      report_.damaged_rows.push_back(file_row);
    }

    const std::string* nr_pdo_text = row.find("NrPdo");
    const std::optional<std::int32_t> nr_pdo = nr_pdo_text ? parse_integer(*nr_pdo_text) : std::nullopt;
    // NrPdo counts from 1 and row_index from 0, so NrPdo 3 looks for row_index 2. Subtracting in
    // 64 bits keeps the lowest 32-bit value from overflowing.
    const int frame = nr_pdo ? find_frame(static_cast<std::int64_t>(*nr_pdo) - 1) : -1;
    if (frame < 0) {
      // Every lost object is counted, but only one with a readable NrPdo can name its frame row,
      // so the count may be larger than the list.
      ++report_.dropped_objects;
      if (nr_pdo) report_.dropped_frame_rows.push_back(*nr_pdo);
      continue;
    }

    SdoObject object;
    object.index = row.value_or("Index", "");
    object.sub_index = row.value_or("SubIndex", "");
    object.dimension = integer_or(row.value_or("Dimension", ""), 0);
    for (std::size_t k = 0; k < object.bytes.size(); ++k) {
      object.bytes[k] = integer_or(row.value_or(kByteAttributes[k], ""), 0);
    }
    if (write) object.send_on_write = integer_or(row.value_or("Send_SDO", ""), 0);
    frames_[static_cast<std::size_t>(frame)].objects.push_back(std::move(object));
  }

  // Several lost objects may name the same row. unique() removes only equal neighbours, hence the
  // sort: 4, 2, 4 becomes 2, 4, while dropped_objects stays 3.
  std::vector<int>& rows_named = report_.dropped_frame_rows;
  std::sort(rows_named.begin(), rows_named.end());
  rows_named.erase(std::unique(rows_named.begin(), rows_named.end()), rows_named.end());
}

// Compares file rows, not list positions, because disabled rows make the two differ; -1 means the
// row is disabled or does not exist.
int ServerSdoEditor::find_frame(std::int64_t row_index) const {
  for (std::size_t f = 0; f < frames_.size(); ++f) {
    if (frames_[f].row_index == row_index) return static_cast<int>(f);
  }
  return -1;
}

// Builds the notices from report_ alone, so they describe the last opening and not later edits. An
// unreadable object file yields no rows, so its notice comes without the other two. The damage
// flag decides between an error and an information message.
std::vector<ServerSdoEditor::Notice> ServerSdoEditor::notices() const {
  std::vector<Notice> notices;
  const std::string object_file = kind_.object_file;
  if (report_.objects == TableLoad::Unreadable) {
    notices.push_back({true, with_values(texts_[kTextSdoObjectsUnreadable], {object_file})});
  }
  if (!report_.damaged_rows.empty()) {
    const int text = report_.damaged_rows.size() == 1 ? kTextSdoDamagedRow : kTextSdoDamagedRows;
    notices.push_back({true, with_values(texts_[text], {object_file, number_list(report_.damaged_rows)})});
  }
  if (report_.dropped_objects > 0) {
    // Objects whose frame is not listed: its row was disabled or deleted, or
    // the frame file cannot be read at all.
    std::string frame_rows;
    // frame_rows stays empty when the frame file is not unreadable and no lost object had a
    // readable NrPdo; the notice then gives only the file and the count.
    if (report_.frames == TableLoad::Unreadable) {
      // No frame is listed at all: the rows were not disabled or deleted.
      frame_rows = with_values(texts_[kTextSdoFrameFileUnreadable], {kind_.frame_file});
    } else if (!report_.dropped_frame_rows.empty()) {
      const int text = report_.dropped_frame_rows.size() == 1 ? kTextSdoDroppedFrameRow : kTextSdoDroppedFrameRows;
      frame_rows = with_values(texts_[text], {number_list(report_.dropped_frame_rows), kind_.frame_file});
    }
    const int text = report_.dropped_objects == 1 ? kTextSdoDroppedObject : kTextSdoDroppedObjects;
    notices.push_back(
        {false, with_values(texts_[text], {object_file, frame_rows, std::to_string(report_.dropped_objects)})});
  }
  return notices;
}

std::vector<std::string> ServerSdoEditor::open_notices() const {
  std::vector<std::string> texts;
  for (Notice& notice : notices()) texts.push_back(std::move(notice.text));
  return texts;
}

void ServerSdoEditor::show_open_notices(Messages& messages) const {
  for (const Notice& notice : notices()) {
    if (notice.damage) {
      messages.error(notice.text);
    } else {
      messages.information(notice.text);
    }
  }
}

int ServerSdoEditor::frame_heading_text() const {
  return hard_type_ != 0 ? kind_.text_heading_ethernet : kind_.text_heading_serial;
}

// The tabs separate the columns of the list: PGN, source address and byte count, or on the serial
// device data page and PGN in place of the single PGN. Lines follow frames_, so a line's position
// is what select_frame() expects.
std::vector<std::string> ServerSdoEditor::frame_lines() const {
  std::vector<std::string> lines;
  for (const SdoFrame& frame : frames_) {
    const std::string tail = frame.source_address + "\t" + std::to_string(frame.num_bytes);
    lines.push_back(hard_type_ != 0 ? frame.pgn_new + "\t" + tail : frame.data_page + "\t" + frame.pgn + "\t" + tail);
  }
  return lines;
}

// One line per object in stored order, so a line's position is valid for select_object() until an
// object is removed or another frame is selected.
std::vector<std::string> ServerSdoEditor::object_lines() const {
  std::vector<std::string> lines;
  if (selected_frame_ < 0) return lines;
  for (const SdoObject& object : frames_[static_cast<std::size_t>(selected_frame_)].objects) {
    lines.push_back("Index : " + object.index + "; " + "Sub : " + object.sub_index + ";");
  }
  return lines;
}

// A position outside the list, such as -1, means no frame. Clearing sets the size to 4 bytes, so
// the enabling that follows opens all four byte lists.
void ServerSdoEditor::select_frame(int position) {
  selected_frame_ = position >= 0 && position < static_cast<int>(frames_.size()) ? position : -1;
  selected_object_ = -1;
  clear_fields();  // also puts every byte list at "None" for the new items
  apply_size_enabling();
}

// Without a valid object the fields are cleared, so they never keep showing the previous one. The
// fields receive copies, and edits reach the stored object only through modify().
void ServerSdoEditor::select_object(int position) {
  selected_object_ = -1;
  if (selected_frame_ >= 0) {
    const auto& objects = frames_[static_cast<std::size_t>(selected_frame_)].objects;
    if (position >= 0 && position < static_cast<int>(objects.size())) selected_object_ = position;
  }
  if (selected_object_ >= 0) {
    show_object(frames_[static_cast<std::size_t>(selected_frame_)].objects[static_cast<std::size_t>(selected_object_)]);
  } else {
    clear_fields();
  }
  // Must come after the fields are filled, since it reads their size. For a 2-byte object it also
  // sets the third and fourth byte to "None" in the fields, whatever the file held there.
  apply_size_enabling();
}

// Returns 0 without a frame or for a negative count, and 1785 for a count of 5000.
int ServerSdoEditor::offered_bytes() const {
  if (selected_frame_ < 0) return 0;
  return std::clamp(frames_[static_cast<std::size_t>(selected_frame_)].num_bytes, 0, kMostOfferedBytes);
}

std::optional<PickedPgnBytes> ServerSdoEditor::pgn_bytes() const {
  if (selected_frame_ < 0) return std::nullopt;
  const SdoFrame& frame = frames_[static_cast<std::size_t>(selected_frame_)];
  if (!frame.pgn_number) return std::nullopt;
  PickedPgnBytes picked{*frame.pgn_number, {}};
  // Converts a place among the offered bytes into a place in the whole message: with
  // first_pgn_byte 9, "Byte 3" is byte 9 + 3 - 1 = 11. Lists that are disabled or at "None" add
  // nothing, so the result may hold fewer than four bytes.
  for (std::size_t k = 0; k < fields_.bytes.size(); ++k) {
    // Item 0 is "None"; item k is the frame's byte k.
    if (fields_.byte_enabled[k] && fields_.bytes[k] > 0)
      picked.bytes.push_back(frame.first_pgn_byte + fields_.bytes[k] - 1);
  }
  return picked;
}

std::vector<std::string> ServerSdoEditor::byte_items() const {
  std::vector<std::string> items = {kSdoByteNone};
  for (int k = 1; k <= offered_bytes(); ++k) items.push_back("Byte " + std::to_string(k));
  return items;
}

// Going to a smaller size loses picks: from 4 bytes to 1 and back to 4, the last three lists stand
// at "None".
void ServerSdoEditor::pick_dimension(int position) {
  fields_.dimension = position;
  apply_size_enabling();
}

// value_byte counts from 1 and any other number than 1 to 4 is ignored; position is the list item,
// where 0 is "None".
void ServerSdoEditor::pick_byte(int value_byte, int position) {
  if (value_byte < 1 || value_byte > 4) return;
  fields_.bytes[static_cast<std::size_t>(value_byte - 1)] = position;
}

// Leaves byte_enabled alone; a caller that wants it to match the 4-byte size calls
// apply_size_enabling() next.
void ServerSdoEditor::clear_fields() {
  fields_.index.clear();
  fields_.sub_index.clear();
  fields_.dimension = kSdoSize4Bytes;
  fields_.bytes = {};
  fields_.send_on_write = 0;
}

void ServerSdoEditor::show_object(const SdoObject& object) {
  fields_.index = object.index;
  fields_.sub_index = object.sub_index;
  fields_.dimension = object.dimension;
  fields_.bytes = object.bytes;
  fields_.send_on_write = object.send_on_write;
}

// Enables as many byte lists as the size has bytes and resets the rest: at 2 bytes the first two
// are open and the others go to 0. The reset matters because object_from_fields() stores all four
// values, enabled or not.
void ServerSdoEditor::apply_size_enabling() {
  int used = 0;
  switch (fields_.dimension) {
    case kSdoSize4Bytes:
      used = 4;
      break;
    case kSdoSize2Bytes:
      used = 2;
      break;
    case kSdoSize1Byte:
      used = 1;
      break;
    default:
      return;  // no size shown: the lists stay as they are
  }
  for (int k = 0; k < 4; ++k) {
    const auto at = static_cast<std::size_t>(k);
    fields_.byte_enabled[at] = k < used;
    if (k >= used) fields_.bytes[at] = 0;
  }
}

// Looks through every frame, since an index and sub-index pair may occur only once in the whole
// file. It compares numbers, so two spellings of the same number clash. Stored text that is no
// number counts as -1, which cannot match because the caller has already checked both ranges. The
// given position is skipped; -1, -1 skips nothing.
bool ServerSdoEditor::pair_in_use(std::int32_t index, std::int32_t sub_index, int object_position,
                                  int frame_position) const {
  for (std::size_t f = 0; f < frames_.size(); ++f) {
    const auto& objects = frames_[f].objects;
    for (std::size_t o = 0; o < objects.size(); ++o) {
      if (static_cast<int>(f) == frame_position && static_cast<int>(o) == object_position) continue;
      if (integer_or(objects[o].index, -1) == index && integer_or(objects[o].sub_index, -1) == sub_index) return true;
    }
  }
  return false;
}

// Returns the first broken rule in the order index, sub-index, pair. Text that is no number
// becomes -1, which lies outside both ranges, so it gets the same message as a value out of range.
std::optional<std::string> ServerSdoEditor::broken_field_rule(int object_position, int frame_position) const {
  const std::int32_t index = integer_or(fields_.index, -1);
  if (index < kFirstIndex || index > kLastIndex) return texts_[kind_.text_bad_index];
  const std::int32_t sub_index = integer_or(fields_.sub_index, -1);
  if (sub_index < 0 || sub_index > kLastSubIndex) return texts_[kind_.text_bad_sub_index];
  if (pair_in_use(index, sub_index, object_position, frame_position)) return texts_[kind_.text_pair_used];
  return std::nullopt;
}

namespace {

// Shows the rule the fields break; true when they break none.
bool fields_pass(const std::optional<std::string>& broken, Messages& messages) {
  if (broken) messages.error(*broken);
  return !broken;
}

}  // namespace

SdoObject ServerSdoEditor::object_from_fields() const {
  SdoObject object;
  object.index = fields_.index;
  object.sub_index = fields_.sub_index;
  object.dimension = fields_.dimension;
  object.bytes = fields_.bytes;  // disabled lists included: they show "None" after a size pick
  // The read file has no Send_SDO attribute, so a value that paste() took from the copy buffer is
  // not kept there.
  object.send_on_write = kind_.direction == SdoDirection::Write ? fields_.send_on_write : 0;
  return object;
}

// Adds the new object at the end of the selected frame's list. No object is being replaced, so -1,
// -1 has the pair compared with all stored ones. Without a frame it returns false and shows no
// message.
bool ServerSdoEditor::create(Messages& messages) {
  if (selected_frame_ < 0 || !fields_pass(broken_field_rule(-1, -1), messages)) return false;
  frames_[static_cast<std::size_t>(selected_frame_)].objects.push_back(object_from_fields());
  selected_object_ = -1;  // the refilled object list has no selection; the fields keep their texts
  return true;
}

bool ServerSdoEditor::modify(Messages& messages) {
  if (selected_frame_ < 0 || selected_object_ < 0) return false;
  // The object may keep its own index and sub-index.
  if (!fields_pass(broken_field_rule(selected_object_, selected_frame_), messages)) return false;
  // Replacing in place keeps the object's position in the list and in the written file.
  frames_[static_cast<std::size_t>(selected_frame_)].objects[static_cast<std::size_t>(selected_object_)] =
      object_from_fields();
  selected_object_ = -1;
  return true;
}

bool ServerSdoEditor::remove() {
  if (selected_frame_ < 0 || selected_object_ < 0) return false;
  auto& objects = frames_[static_cast<std::size_t>(selected_frame_)].objects;
  objects.erase(objects.begin() + selected_object_);
  // After the erase the old position would name the next object, or none if the last one was
  // removed.
  selected_object_ = -1;
  return true;
}

// The buffer is held by reference and belongs to the caller, so the object can be pasted after
// another frame is selected.
bool ServerSdoEditor::copy() {
  if (selected_frame_ < 0 || selected_object_ < 0) return false;
  // The stored object, not what the fields may have been edited to since.
  copy_buffer_ = frames_[static_cast<std::size_t>(selected_frame_)].objects[static_cast<std::size_t>(selected_object_)];
  return true;
}

void ServerSdoEditor::paste(Messages& messages) {
  // Only the fields change, without checks; Create or Modify stores them. The
  // enabling of the byte lists follows the next size pick or selection.
  fields_.index = copy_buffer_.index;
  fields_.sub_index = copy_buffer_.sub_index;
  fields_.dimension = copy_buffer_.dimension;
  fields_.bytes = copy_buffer_.bytes;
  fields_.send_on_write = copy_buffer_.send_on_write;
  // Without a frame nothing can be stored: Create needs one, and picking one
  // clears the fields.
  if (selected_frame_ < 0) return;
  // A byte the selected frame does not have would be stored as it is by Create
  // or Modify, while its list shows nothing.
  const int offered = offered_bytes();
  std::vector<int> missing;
  // With 8 bytes offered, pasted values 7, 8, 9, 10 become 7, 8, 0, 0, and the warning names 9 and
  // 10 with the limit 8. A 0 passes, as it stands for "None".
  for (int& byte : fields_.bytes) {
    if (byte >= 0 && byte <= offered) continue;
    missing.push_back(byte);
    byte = 0;
  }
  if (missing.empty()) return;
  messages.warning(with_values(texts_[kTextSdoBytesNotInFrame], {number_list(missing), std::to_string(offered)}));
}

// Writes the objects grouped by frame in file order, so rows that were mixed in the file come out
// regrouped. A frame without objects adds no row, and objects dropped at opening are absent, since
// they were never placed in a frame.
std::string ServerSdoEditor::file_text() const {
  const bool write = kind_.direction == SdoDirection::Write;
  TableRows rows;
  for (const SdoFrame& frame : frames_) {
    for (const SdoObject& object : frame.objects) {
      TableRow row;
      row.add("NrPdo", std::to_string(frame.row_index + 1));
      row.add("Index", object.index);
      row.add("SubIndex", object.sub_index);
      row.add("Dimension", std::to_string(object.dimension));
      for (std::size_t k = 0; k < object.bytes.size(); ++k) {
        row.add(kByteAttributes[k], std::to_string(object.bytes[k]));
      }
      if (write) row.add("Send_SDO", std::to_string(object.send_on_write));
      rows.push_back(std::move(row));
    }
  }
  return serialize_table(kind_.root, rows);
}

// Saves stored objects only: what stands in the fields is left out until create() or modify() has
// taken it over.
WriteResult ServerSdoEditor::save(const std::filesystem::path& object_file, const FileSystem& file_system) const {
  return write_file_atomic(object_file, file_text(), file_system);
}

}  // namespace tessary
