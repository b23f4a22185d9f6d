/*
 * Moves the receive PDO table between its cells and its file, checks it and tells which PGN bytes
 * a row covers. A frame cell holds either the label of an offered transmit frame or, in the older
 * direct form, a bare byte position, and loading, checking and saving each tell the two apart. The
 * offered frames in frames_ must be in place before rows are loaded, since stored frame numbers
 * are turned into labels through them. kKind connects these rules to the opening and messages in
 * PdoEditor.
 */
#include "editors/receive_pdos.h"

#include <algorithm>

#include "i18n/text_table.h"
#include "model/configuration_files.h"
#include "model/integer_text.h"
#include "model/par_gen.h"
#include "model/table_file.h"
#include "model/text_util.h"

namespace tessary {
namespace {

// Called with no frames while the editor is constructed and again at each reset with the frames
// then offered, so an empty list must work.
std::vector<ColumnSpec> receive_pdo_columns(const std::vector<OfferedFrame>& frames) {
  const ColumnSpec text{CellKind::Text, {}};
  ColumnSpec frame_list{CellKind::List, {}};
  for (const OfferedFrame& frame : frames) frame_list.items.push_back(frame.label);
  return {
      text,        // CobID
      text,        // Dimension
      frame_list,  // NMEA 2000 Frame
      text,        // Start Byte
      text,        // TimeOut
      text,        // Mnemonic
  };
}

// -1 stands for a text that is no number, so low must be 0 or more for such a text to fail.
bool within(std::string_view text, std::int32_t low, std::int32_t high) {
  const std::int32_t value = integer_or(text, -1);
  return value >= low && value <= high;
}

// The byte position of a frame cell in the older direct form: a bare number
// without ";". Nothing for a label or any other text.
std::optional<std::int32_t> direct_form_position(const std::string& frame_cell) {
  const std::string_view text = trim(frame_cell);
  if (text.find(';') != std::string_view::npos) return std::nullopt;
  const std::optional<std::int32_t> position = parse_integer(text);
  if (!position || *position < 0 || *position > ReceivePdosEditor::kDirectFormMax) return std::nullopt;
  return position;
}

// PdoEditor keeps a reference to this object, so it has to live as long as the editors. Receive
// PDOs are fed into transmit frames: the offer function, the file name and the frame path must all
// stay on the transmit side, or the lost-frame message would name a file other than the one read.
const PdoKind kKind{
    &receive_pdo_columns,
    &offered_transmit_frames,
    "transmit",
    files::kTransmitFrames,
    &ConfigurationFiles::transmit_frames,
    &ConfigurationFiles::receive_pdos,
    ReceivePdosEditor::kMnemonicWidth,
    {1000, 1001, 1002, 1014, {1008, 1009, 1010, 1011, 1033, 1012, 1013}},
};
}  // namespace

ReceivePdosEditor::ReceivePdosEditor(std::vector<std::string>& row_clipboard, const TextTable& texts)
    : PdoEditor(kKind, {1026, 1031, 1009}, row_clipboard, texts) {}

void ReceivePdosEditor::load_row(int row, const TableRow& file_row) {
  TableModel& t = table();
  t.set_cell(row, kCobId, file_row.value_or("COB-ID", ""));
  t.set_cell(row, kDimension, file_row.value_or("Dimension", ""));
  // A row without this attribute keeps an empty frame cell and is not counted among the lost rows.
  if (const std::string* stored = file_row.find("Frame_J1939")) {
    const std::int32_t value = integer_or(*stored, -1);
    // The sign is tested first because -1, the value of an unreadable number, has every bit set
    // and would pass for the direct form. It goes to load_frame instead, which lists the row as
    // lost.
    if (value >= 0 && (value & kDirectFormBit) != 0) {
      // Shows the position without the marking bit: kDirectFormBit | 5 appears as "5", and
      // file_text puts the bit back.
      t.set_cell(row, kFrame, std::to_string(value & (kDirectFormBit - 1)));
    } else {
      load_frame(row, value);
    }
  }
  t.set_cell(row, kStartByte, file_row.value_or("StartByte", "0"));
  t.set_cell(row, kTimeOut, file_row.value_or("TimeOut", "0"));
  t.set_cell(row, kMnemonic, file_row.value_or("Mnemonic", ""));
}

// The serial layout hides both columns but their cells are still loaded and saved; mnemonic_width
// gives their room to the Mnemonic column.
bool ReceivePdosEditor::column_visible(int position) const {
  if (position == kStartByte || position == kTimeOut) return ethernet_layout();
  return true;
}

std::vector<std::string> ReceivePdosEditor::header_hints() const {
  // 1022 and 1023 describe the frame list with and without the data page.
  const std::vector<int> serial = {1020, 1021, 1022, 1025};
  const std::vector<int> ethernet = {1020, 1021, 1023, 1034, 1024, 1025};
  std::vector<std::string> hints;
  for (const int text : ethernet_layout() ? ethernet : serial) hints.push_back(text_table()[text]);
  return hints;
}

std::optional<RuleBreak> ReceivePdosEditor::check() const {
  const TableModel& t = table();
  for (int row = 1; row <= t.used_rows(); ++row) {
    // 0x7FF is the largest 11-bit CAN identifier.
    if (!within(t.cell(row, kCobId), 0, 0x7FF)) return fail(row, kTextRpdoCobIdRange);
    const std::int32_t dimension = integer_or(t.cell(row, kDimension), -1);
    // A classic CAN frame carries at most 8 data bytes.
    if (dimension < 1 || dimension > 8) return fail(row, kTextRpdoDimensionRange);
    const std::string_view frame_text = trim(t.cell(row, kFrame));
    if (frame_text.empty()) return fail(row, kTextRpdoNoFrame);
    const auto offered = std::find_if(frames_.begin(), frames_.end(),
                                      [&](const OfferedFrame& frame) { return frame.label == frame_text; });
    // A text that matches no label still passes as a direct form position, up to kDirectFormMax.
    if (offered == frames_.end() && !within(frame_text, 0, kDirectFormMax)) return fail(row, kTextRpdoFrameNotOffered);
    if (!checks_start_and_timeout()) continue;
    // Held in 64 bits so that adding the dimension cannot overflow when the cell holds 2147483647.
    // StartByte counts from 0: in an 8-byte frame, start 4 with dimension 4 ends exactly at 8 and
    // passes, while start 5 gives 9 and fails.
    const std::int64_t start = integer_or(t.cell(row, kStartByte), -1);
    if (start < 0) return fail(row, kTextRpdoStartInvalid);
    // A bare number names no frame, so there is no size to check against.
    if (offered != frames_.end() && start + dimension > offered->byte_count) return fail(row, kTextRpdoEndBeyondFrame);
    // The limit is 10^8 ms although the message names 10^9.
    if (!within(t.cell(row, kTimeOut), 0, 100000000)) return fail(row, kTextRpdoTimeOutRange);
  }
  return std::nullopt;
}

std::string ReceivePdosEditor::file_text() const {
  const TableModel& t = table();
  return rows_text(kRoot, [&](int row, TableRow& out) {
    out.add("COB-ID", t.cell(row, kCobId));
    out.add("Dimension", t.cell(row, kDimension));
    const std::string& frame_cell = t.cell(row, kFrame);
    if (frame_cell.find(';') != std::string::npos) {
      // A label that yields no number gives 0 and no Frame_J1939 is written, so the row opens next
      // time with an empty frame cell.
      const std::int32_t number = label_frame_number(frame_cell, 0);
      if (number > 0) out.add("Frame_J1939", std::to_string(number));
    } else if (const std::optional<std::int32_t> position = direct_form_position(frame_cell)) {
      // A byte position of the older direct form keeps its form, so that OK on an
      // unchanged table does not drop the row's frame.
      out.add("Frame_J1939", std::to_string(kDirectFormBit | *position));
    }
    out.add("StartByte", t.cell(row, kStartByte));
    out.add("TimeOut", t.cell(row, kTimeOut));
    out.add("Mnemonic", t.cell(row, kMnemonic));
  });
}

std::optional<PgnBytes> ReceivePdosEditor::pgn_bytes(int row) const {
  const std::string_view frame_text = trim(table().cell(row, kFrame));
  const auto offered = std::find_if(frames_.begin(), frames_.end(),
                                    [&](const OfferedFrame& frame) { return frame.label == frame_text; });
  // A direct form position matches no label and ends here too, since it leads to no PGN.
  if (offered == frames_.end() || !offered->pgn) return std::nullopt;
  // StartByte counts the frame's bytes from 0.
  const std::optional<std::int32_t> start = parse_integer(strip_blanks(table().cell(row, kStartByte)));
  const std::optional<std::int32_t> size = parse_integer(strip_blanks(table().cell(row, kDimension)));
  // The range is not compared with the frame's size; the field line itself tells when it reaches
  // past the PGN's end.
  if (!start || !size || *start < 0 || *size < 1) return std::nullopt;
  // Changes to counting from 1: start 4 with dimension 4 becomes first byte 5 and count 4, the
  // PGN's bytes 5 to 8.
  return PgnBytes{*offered->pgn, *start + 1, *size};
}

}  // namespace tessary
