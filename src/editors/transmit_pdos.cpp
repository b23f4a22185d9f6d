/*
 * Turns the rows of the transmit PDO file into an editable table and back, on top of the shared
 * PdoEditor. load_row fills one row from file attributes, check tests the finished rows against
 * the frames on offer, and file_text writes them out. The attribute names in load_row and
 * file_text must stay equal, or a saved value is lost at the next opening. A frame is shown as a
 * label but stored as its number.
 */
#include "editors/transmit_pdos.h"

#include "i18n/text_table.h"
#include "model/configuration_files.h"
#include "model/integer_text.h"
#include "model/par_gen.h"
#include "model/table_file.h"
#include "model/text_util.h"

namespace tessary {
namespace {

// The entries must stand in the order of the Column enum, whose numbers address the cells. Only
// the frame column depends on the argument, with one list item per offered frame.
std::vector<ColumnSpec> transmit_pdo_columns(const std::vector<OfferedFrame>& frames) {
  const ColumnSpec text{CellKind::Text, {}};
  const ColumnSpec check{CellKind::CheckBox, {}};
  ColumnSpec frame_list{CellKind::List, {}};
  for (const OfferedFrame& frame : frames) frame_list.items.push_back(frame.label);
  return {
      text,        // CobID
      text,        // Dimension
      frame_list,  // NMEA 2000 frame
      text,        // Start
      check,       // Data Change
      check,       // On NMEA
      check,       // On Timer
      text,        // Time(ms)
      text,        // Mnemonic
  };
}

// A transmit PDO takes its bytes from a received frame, so the choices come from the receive frame
// file while the rows themselves belong to transmit_pdos.
const PdoKind kKind{
    &transmit_pdo_columns,
    &offered_receive_frames,
    "receive",
    files::kReceiveFrames,
    &ConfigurationFiles::receive_frames,
    &ConfigurationFiles::transmit_pdos,
    TransmitPdosEditor::kMnemonicWidth,
    {900, 901, 902, 918, {908, 909, 910, 911, 912, 913, 914, 915, 916, 917}},
};
}  // namespace

TransmitPdosEditor::TransmitPdosEditor(std::vector<std::string>& row_clipboard, const TextTable& texts)
    : PdoEditor(kKind, {934, 942, 909}, row_clipboard, texts) {}

void TransmitPdosEditor::load_row(int row, const TableRow& file_row) {
  TableModel& t = table();
  t.set_cell(row, kCobId, file_row.value_or("COB-ID", ""));
  t.set_cell(row, kDimension, file_row.value_or("Dimension", ""));
  // Without the attribute the frame cell is not touched; text that is not an integer reaches
  // load_frame as -1.
  if (const std::string* stored = file_row.find("Frame_J1939")) load_frame(row, integer_or(*stored, -1));
  t.set_cell(row, kStart, file_row.value_or("Start", ""));
  t.set_cell(row, kDataChange, file_row.value_or("DataChange", "N"));
  t.set_cell(row, kOnNmea, file_row.value_or("Send_On_CAN", "N"));
  t.set_cell(row, kOnTimer, file_row.value_or("OnTimer", "N"));
  t.set_cell(row, kTime, file_row.value_or("SendTimer", ""));
  t.set_cell(row, kMnemonic, file_row.value_or("Mnemonic", ""));
}

// Positions 5 to 8, Data Change to Time, show only in the Ethernet layout; file_text writes their
// cells in either layout.
bool TransmitPdosEditor::column_visible(int position) const {
  if (position >= kDataChange && position <= kTime) return ethernet_layout();
  return true;
}

std::vector<std::string> TransmitPdosEditor::header_hints() const {
  // 926 and 927 describe the frame list with and without the data page.
  const std::vector<int> serial = {924, 925, 926, 928, 933};
  // One hint for each visible column, left to right: nine here, five in the serial list. Both must
  // follow column_visible.
  const std::vector<int> ethernet = {924, 925, 927, 928, 929, 930, 931, 932, 933};
  std::vector<std::string> hints;
  for (const int text : ethernet_layout() ? ethernet : serial) hints.push_back(text_table()[text]);
  return hints;
}

std::optional<RuleBreak> TransmitPdosEditor::check() const {
  const TableModel& t = table();
  for (int row = 1; row <= t.used_rows(); ++row) {
    if (!integer_within(t.cell(row, kCobId), 0, 0x7FF)) return fail(row, kTextTpdoCobIdRange);
    // The fallback -1 lies below the range, so an empty or non-numeric cell breaks the same rule
    // as a wrong number.
    const std::int32_t dimension = integer_or(t.cell(row, kDimension), -1);
    if (dimension < 1 || dimension > 8) return fail(row, kTextTpdoDimensionRange);
    const std::string& frame_cell = t.cell(row, kFrame);
    if (trim(frame_cell).empty()) return fail(row, kTextTpdoNoFrame);
    const std::int32_t number = label_frame_number(frame_cell, -1);
    const int position = number >= 1 ? find_frame(number) : -1;
    if (position < 0) return fail(row, kTextTpdoFrameNotOffered);
    // The PDO's bytes must lie within the bytes the receive frame keeps.
    const std::int64_t frame_bytes = frames_[static_cast<std::size_t>(position)].byte_count;
    const std::int64_t start = integer_or(t.cell(row, kStart), -1);
    if (start < 1 || start > frame_bytes) return fail(row, kTextTpdoStartRange, std::to_string(frame_bytes));
    // With 8 frame bytes, start 5 and dimension 4 end at byte 8 and pass, while start 6 would end
    // at byte 9.
    if (start + dimension - 1 > frame_bytes) return fail(row, kTextTpdoEndBeyondFrame);
    if (to_upper_ascii(t.cell(row, kOnTimer)) == "Y" && !integer_within(t.cell(row, kTime), 1, 100000000)) {
      return fail(row, kTextTpdoTimeRange);
    }
  }
  return std::nullopt;
}

std::string TransmitPdosEditor::file_text() const {
  const TableModel& t = table();
  return rows_text(kRoot, [&](int row, TableRow& out) {
    out.add("COB-ID", t.cell(row, kCobId));
    out.add("Dimension", t.cell(row, kDimension));
    // A cell without a frame number gives 0 and the attribute is left out, which load_row takes as
    // no frame chosen.
    const std::int32_t number = label_frame_number(t.cell(row, kFrame), 0);
    if (number > 0) out.add("Frame_J1939", std::to_string(number));
    out.add("Start", t.cell(row, kStart));
    out.add("DataChange", t.cell(row, kDataChange));
    out.add("Send_On_CAN", t.cell(row, kOnNmea));
    out.add("OnTimer", t.cell(row, kOnTimer));
    out.add("SendTimer", t.cell(row, kTime));
    out.add("Mnemonic", t.cell(row, kMnemonic));
  });
}

std::optional<PgnBytes> TransmitPdosEditor::pgn_bytes(int row) const {
  const int position = find_frame(label_frame_number(table().cell(row, kFrame), -1));
  if (position < 0) return std::nullopt;
  const OfferedFrame& frame = frames_[static_cast<std::size_t>(position)];
  // Start counts the frame's kept bytes from 1.
  const std::optional<std::int32_t> start = parse_integer(strip_blanks(table().cell(row, kStart)));
  const std::optional<std::int32_t> size = parse_integer(strip_blanks(table().cell(row, kDimension)));
  if (!frame.pgn || !start || !size || *start < 1 || *size < 1) return std::nullopt;
  // With first_pgn_byte 3 and Start 2 the range begins at 3 + 2 - 1 = 4.
  return PgnBytes{*frame.pgn, frame.first_pgn_byte + *start - 1, *size};
}

}  // namespace tessary
