/*
 * Defines the transmit frame table: its columns, the defaults of loaded and newly started rows,
 * the checks before saving and the running start bytes. Each enabled row starts where the enabled
 * rows above it end, so start_bytes derives all values in one pass, and both the grid and the file
 * take them from there. Edits arrive through cell_edited, list_selected or fill_transport, which
 * first settle Protocol and Num Bytes and then recompute, since the sum depends on the byte
 * counts. Row commands and openings reach the same calculation through table_changed. The layout
 * decides which columns show, but hidden cells are still stored and written.
 */
#include "editors/transmit_frames.h"

#include "i18n/text_table.h"
#include "model/integer_text.h"
#include "model/par_gen.h"
#include "model/table_file.h"
#include "model/text_util.h"
#include "workspace/workspace.h"

namespace tessary {
namespace {

// The order must match the Column enum, because a column's position is its index here plus one.
std::vector<ColumnSpec> transmit_columns() {
  const ColumnSpec text{CellKind::Text, {}};
  const ColumnSpec check{CellKind::CheckBox, {}};
  return {
      {CellKind::CheckBox, {}, "Y"},  // Enable, ticked on every row of a new table
      text,                           // Priority
      {CellKind::List, {"0", "1"}},   // Data Page
      text,                           // PGN
      text,                           // Source Address
      {CellKind::List,
       {TransmitFramesEditor::kProtocolNone, TransmitFramesEditor::kProtocolFastPacket,
        TransmitFramesEditor::kProtocolTransport}},  // Protocol
      text,                                          // Num Bytes
      {CellKind::ReadOnly, {}},                      // Start Byte
      check,                                         // On RPDO
      check,                                         // Data Change
      check,                                         // On Timer
      text,                                          // Time(ms)
      text,                                          // Mnemonic
  };
}

// The header hint of every column position, 1 to 13.
constexpr int kHintTexts[] = {625, 626, 627, 628, 629, 644, 645, 646, 630, 631, 632, 633, 634};

}  // namespace

// Priority is the key column, so a row with a blank Priority ends the table. The third text, 610,
// is the header of that same column in window_texts; change the two together.
TransmitFramesEditor::TransmitFramesEditor(std::vector<std::string>& row_clipboard, const TextTable& texts)
    : FrameEditor(TableModel(kRows, transmit_columns(), kPriority, TableModel::KeyRule::TrimmedEmpty), {635, 640, 610},
                  row_clipboard, texts, kDataPage, kPgn) {}

const std::filesystem::path& TransmitFramesEditor::table_file(const ConfigurationFiles& files) const {
  return files.transmit_frames;
}

// The header list begins with the number column, so it has 14 entries for 13 data columns, and a
// header's index equals its column position.
const TableWindowTexts& TransmitFramesEditor::window_texts() const {
  // Columns 0-5 from 608, 6-8 from 641, 9-13 from 614.
  static const TableWindowTexts texts{
      600, 601, 602, 619, {608, 609, 610, 611, 612, 613, 641, 642, 643, 614, 615, 616, 617, 618}};
  return texts;
}

// The second argument of value_or is the text for an attribute the file row lacks, so a row
// without Protocol and Num_Bytes loads as "None" with 8. The loaded Start_Byte lasts only on
// disabled rows; table_changed recomputes it for enabled ones once all rows are in.
void TransmitFramesEditor::load_row(int row, const TableRow& file_row) {
  TableModel& t = table();
  t.set_cell(row, kEnable, file_row.value_or("Enable", "Y"));
  t.set_cell(row, kPriority, file_row.value_or("Priority", "6"));
  load_pgn(row, file_row);
  t.set_cell(row, kSourceAddress, file_row.value_or("ID_DEV", "0"));
  t.set_cell(row, kProtocol, file_row.value_or("Protocol", kProtocolNone));
  t.set_cell(row, kNumBytes, file_row.value_or("Num_Bytes", kSingleFrameBytes));
  t.set_cell(row, kStartByte, file_row.value_or("Start_Byte", "0"));
  t.set_cell(row, kOnRpdo, file_row.value_or("OnRPDO", "N"));
  t.set_cell(row, kDataChange, file_row.value_or("DataChange", "N"));
  t.set_cell(row, kOnTimer, file_row.value_or("OnTimer", "N"));
  t.set_cell(row, kTime, file_row.value_or("OnTimer_Time", ""));
  t.set_cell(row, kMnemonic, file_row.value_or("Mnemonic", ""));
}

// The Ethernet layout shows every column except Data Page; the serial one shows positions 1 to 5
// and Mnemonic.
bool TransmitFramesEditor::column_visible(int position) const {
  if (position == kDataPage) return !ethernet_layout();
  if (position >= kProtocol && position <= kTime) return ethernet_layout();
  return true;
}

std::vector<std::string> TransmitFramesEditor::header_hints() const {
  std::vector<std::string> hints;
  for (int position = 1; position < table().columns(); ++position) {
    // kHintTexts starts at position 1, hence the offset; a new column needs an entry there as
    // well.
    if (column_visible(position)) hints.push_back(text_table()[kHintTexts[position - 1]]);
  }
  return hints;
}

// Entry row-1 belongs to table row `row`. Byte counts of 8, 8 (disabled), 20 and 8 give 0,
// nothing, 8 and 28: the disabled row keeps its entry, so indices stay aligned, but takes no room.
std::vector<std::optional<std::int64_t>> TransmitFramesEditor::start_bytes() const {
  const TableModel& t = table();
  std::vector<std::optional<std::int64_t>> starts;
  std::int64_t sum = 0;
  for (int row = 1; row <= t.used_rows(); ++row) {
    if (!is_checked(t.cell(row, kEnable))) {
      starts.emplace_back();
      continue;
    }
    starts.emplace_back(sum);
    // This runs on unfinished input too, so a count that isn't a number adds 0 rather than
    // stopping the calculation.
    sum += integer_or(t.cell(row, kNumBytes), 0);
  }
  return starts;
}

void TransmitFramesEditor::calc_start_bytes() {
  const std::vector<std::optional<std::int64_t>> starts = start_bytes();
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // Writes through the model directly, so table_changed isn't triggered again. Rows below the
    // end of the table keep their old text.
    if (starts[i]) table().set_cell(static_cast<int>(i) + 1, kStartByte, std::to_string(*starts[i]));
  }
}

void TransmitFramesEditor::give_hidden_defaults(int row) {
  if (ethernet_layout()) return;
  TableModel& t = table();
  // A row loaded from a file already has its protocol; an empty row stays empty.
  if (!trim(t.cell(row, kProtocol)).empty() || !t.row_in_use(row)) return;
  t.set_cell(row, kProtocol, kProtocolNone);
  t.set_cell(row, kNumBytes, kSingleFrameBytes);
}

void TransmitFramesEditor::cell_edited(int row, int /*column*/) {
  // The defaults come first so that a new row's 8 bytes are already in the sum; otherwise the rows
  // below would start 8 bytes too early until the next edit.
  give_hidden_defaults(row);
  calc_start_bytes();
}

void TransmitFramesEditor::list_selected(int row, int column, const std::string& text) {
  table().set_cell(row, column, text);
  // Other protocols leave Num Bytes as it was, for the user to adjust and check to judge.
  if (column == kProtocol && to_upper_ascii(text) == "NONE") table().set_cell(row, kNumBytes, kSingleFrameBytes);
  cell_edited(row, column);
}

// Reports the first broken rule from the top, left to right within a row. Disabled rows are
// skipped, so they may hold unfinished values and still be saved.
std::optional<RuleBreak> TransmitFramesEditor::check() const {
  const TableModel& t = table();
  for (int row = 1; row <= t.used_rows(); ++row) {
    if (!is_checked(t.cell(row, kEnable))) continue;
    if (hard_type_ != 0) {
      if (!integer_within(t.cell(row, kPgn), 0, 0x1FFFF)) return fail(row, kTextTransmitPgn17Range);
    } else if (!integer_within(t.cell(row, kPgn), 0, 0xFFFF)) {
      return fail(row, kTextTransmitPgn16Range);
    }
    if (!integer_within(t.cell(row, kSourceAddress), 0, 255)) return fail(row, kTextTransmitSourceAddressRange);
    const std::string_view protocol = trim(t.cell(row, kProtocol));
    if (protocol.empty()) return fail(row, kTextTransmitNoProtocol);
    // A single frame carries 8 bytes; Fast Packet and Transport Protocol have
    // the limits of the converter's transmit buffers.
    const std::int32_t count = integer_or(t.cell(row, kNumBytes), -1);
    if (protocol == kProtocolNone) {
      if (count != 8) return fail(row, kTextTransmitSingleFrameCount);
    } else if (protocol == kProtocolFastPacket) {
      if (count < 1 || count > 233) return fail(row, kTextTransmitFastPacketCount);
    } else if (count < 1 || count > 1485) {
      return fail(row, kTextTransmitTransportCount);
    }
    // The time matters only while On Timer is ticked; otherwise its cell may hold any text.
    if (is_checked(t.cell(row, kOnTimer)) && !integer_within(t.cell(row, kTime), 0, 10000000)) {
      return fail(row, kTextTransmitTimeRange);
    }
  }
  return std::nullopt;
}

std::string TransmitFramesEditor::file_text() const {
  const TableModel& t = table();
  // Computed once for all rows. rows_text and start_bytes both stop at used_rows, so the lookup by
  // row-1 stays within the vector.
  const std::vector<std::optional<std::int64_t>> starts = start_bytes();
  return rows_text(kRoot, [&](int row, TableRow& out) {
    const std::optional<std::int64_t>& start = starts[static_cast<std::size_t>(row - 1)];
    out.add("Enable", t.cell(row, kEnable));
    out.add("Priority", t.cell(row, kPriority));
    add_pgn(out, row);
    out.add("ID_DEV", t.cell(row, kSourceAddress));
    out.add("Protocol", t.cell(row, kProtocol));
    out.add("Num_Bytes", t.cell(row, kNumBytes));
    // A disabled row has no computed start, so its cell text is written unchanged.
    out.add("Start_Byte", start ? std::to_string(*start) : t.cell(row, kStartByte));
    out.add("OnRPDO", t.cell(row, kOnRpdo));
    out.add("DataChange", t.cell(row, kDataChange));
    out.add("OnTimer", t.cell(row, kOnTimer));
    out.add("OnTimer_Time", t.cell(row, kTime));
    out.add("Mnemonic", t.cell(row, kMnemonic));
  });
}

WriteResult TransmitFramesEditor::save(const std::filesystem::path& table_file, const FileSystem& file_system) {
  // file_text is const and leaves the cells alone, so this step is what makes the grid agree with
  // the saved file.
  calc_start_bytes();
  return TableEditor::save(table_file, file_system);
}

void TransmitFramesEditor::fill_transport(int row, const pgn::Pgn& chosen) {
  TableModel& t = table();
  // Both cells must be blank: a protocol or count already entered wins over the chosen PGN.
  if (hard_type_ != 0 && trim(t.cell(row, kProtocol)).empty() && trim(t.cell(row, kNumBytes)).empty()) {
    const int length = chosen.length.value_or(0);
    switch (chosen.transport) {
      case pgn::Transport::SingleFrame:
        t.set_cell(row, kProtocol, kProtocolNone);
        t.set_cell(row, kNumBytes, kSingleFrameBytes);
        break;
      case pgn::Transport::FastPacket:
        t.set_cell(row, kProtocol, kProtocolFastPacket);
        // An unknown length became 0 above and fails this test, as does 300. Num Bytes then stays
        // blank, and check reports the row if it is enabled; a length of 134 is filled in.
        if (length >= 1 && length <= 233) t.set_cell(row, kNumBytes, std::to_string(length));
        break;
      case pgn::Transport::IsoTransport:
        t.set_cell(row, kProtocol, kProtocolTransport);
        if (length >= 1 && length <= 1485) t.set_cell(row, kNumBytes, std::to_string(length));
        break;
      // With no single transport to propose, both cells stay blank and the user has to choose.
      case pgn::Transport::Mixed:
        break;
    }
  }
  // Runs whether or not anything was filled, since it also supplies the serial layout's defaults
  // and moves the start bytes.
  cell_edited(row, kPgn);
}

}  // namespace tessary
