/*
 * Moves the receive frame table between its cells and the rows of its file, and checks the cells
 * before they are saved. The device type in hard_type_ decides which columns show, which of the
 * cancel and timeout values are loaded and how large a PGN may be. take_settings has to run before
 * load_row, which falls back on the global timeout it stores. fill_transport completes a row after
 * a PGN was picked, within the limits that check enforces.
 */
#include "editors/receive_frames.h"

#include <algorithm>

#include "i18n/text_table.h"
#include "model/integer_text.h"
#include "model/par_gen.h"
#include "model/table_file.h"
#include "model/text_util.h"
#include "workspace/workspace.h"

namespace tessary {
namespace {

// The order must match the Column enum, which counts from 1: a column inserted here without its
// enumerator would shift the later cells.
std::vector<ColumnSpec> receive_columns() {
  const ColumnSpec text{CellKind::Text, {}};
  const ColumnSpec check{CellKind::CheckBox, {}};
  return {
      {CellKind::CheckBox, {}, "Y"},  // Enable, ticked on every row of a new table
      {CellKind::List, {"0", "1"}},   // Data Page
      text,                           // PGN
      text,                           // Source Address
      check,                          // Transport Protocol
      check,                          // Fast Packet
      text,                           // Start Byte
      text,                           // Num Bytes
      check,                          // Cancel Data
      text,                           // TimeOut
      text,                           // Mnemonic
  };
}

}  // namespace

ReceiveFramesEditor::ReceiveFramesEditor(std::vector<std::string>& row_clipboard, const TextTable& texts)
    : FrameEditor(TableModel(kRows, receive_columns(), kPgn, TableModel::KeyRule::TrimmedEmpty), {537, 548, 511},
                  row_clipboard, texts, kDataPage, kPgn) {}

const std::filesystem::path& ReceiveFramesEditor::table_file(const ConfigurationFiles& files) const {
  return files.receive_frames;
}

const TableWindowTexts& ReceiveFramesEditor::window_texts() const {
  static const TableWindowTexts texts{500, 501, 502, 520, {508, 509, 510, 511, 512, 513, 514, 515, 516, 517, 518, 519}};
  return texts;
}

void ReceiveFramesEditor::take_settings(const std::optional<GeneralParameters>& settings) {
  // Widened before the multiplication: 3000000 seconds become 3000000000 ms, more than 32 bits
  // hold. Missing settings or a text that is no number give 0.
  timeout_ms_ = settings ? static_cast<std::int64_t>(integer_or(settings->time_out_data, 0)) * 1000 : 0;
}

void ReceiveFramesEditor::load_row(int row, const TableRow& file_row) {
  TableModel& t = table();
  t.set_cell(row, kEnable, file_row.value_or("Enable", "Y"));
  load_pgn(row, file_row);
  t.set_cell(row, kSourceAddress, file_row.value_or("ID_DEV", "0"));
  t.set_cell(row, kTransportProtocol, file_row.value_or("MultiFrame", "N"));
  t.set_cell(row, kFastPacket, file_row.value_or("FastPacket", "N"));
  t.set_cell(row, kStartByte, file_row.value_or("StartByte", ""));
  t.set_cell(row, kNumBytes, file_row.value_or("NByte", ""));
  // Only the one of Cancel Data and TimeOut that this layout shows is taken from the file; the
  // hidden one keeps what the row already held.
  if (hard_type_ != 0) {
    // Rows saved before each row had its own timeout take the global one when
    // their data was to be cancelled.
    if (const std::string* timeout = file_row.find("TimeOut")) {
      t.set_cell(row, kTimeOut, *timeout);
    } else {
      // With a global timeout of 5 seconds, a row with Delete "Y" gets "5000" and other rows
      // without a TimeOut get "0".
      t.set_cell(row, kTimeOut, file_row.value_or("Delete", "") == "Y" ? std::to_string(timeout_ms_) : "0");
    }
  } else {
    t.set_cell(row, kCancelData, file_row.value_or("Delete", "N"));
  }
  t.set_cell(row, kMnemonic, file_row.value_or("Mnemonic", ""));
}

// Hiding a column does not renumber the others, so cells are reached by the same Column value in
// both layouts.
bool ReceiveFramesEditor::column_visible(int position) const {
  if (position == kDataPage || position == kCancelData) return !ethernet_layout();
  if (position == kTimeOut) return ethernet_layout();
  return true;
}

// One hint for each visible column, in column order: ten for the serial layout, nine for Ethernet.
// Both lists must follow column_visible, or hints would land on the wrong headers.
std::vector<std::string> ReceiveFramesEditor::header_hints() const {
  const std::vector<int> serial = {526, 527, 528, 529, 530, 531, 532, 533, 534, 536};
  const std::vector<int> ethernet = {526, 528, 529, 530, 531, 532, 533, 535, 536};
  std::vector<std::string> hints;
  for (const int text : ethernet_layout() ? ethernet : serial) hints.push_back(text_table()[text]);
  return hints;
}

std::optional<RuleBreak> ReceiveFramesEditor::check() const {
  const TableModel& t = table();
  for (int row = 1; row <= t.used_rows(); ++row) {
    // A row that is not enabled is skipped whole, so it may be saved half filled.
    if (!is_checked(t.cell(row, kEnable))) continue;
    // Without the Data Page column the PGN cell holds all 17 bits, up to 131071. The serial layout
    // has that column and limits the cell to 16 bits, 65535.
    if (hard_type_ != 0) {
      if (!integer_within(t.cell(row, kPgn), 0, 0x1FFFF)) return fail(row, kTextReceivePgn17Range);
    } else if (!integer_within(t.cell(row, kPgn), 0, 0xFFFF)) {
      return fail(row, kTextReceivePgn16Range);
    }
    if (!integer_within(t.cell(row, kSourceAddress), 0, 255)) return fail(row, kTextReceiveSourceAddressRange);
    // A text that is no number becomes -1 and so fails the lower bounds below. Rows with neither
    // transport ticked are not checked for these two cells, and a row with both ticked follows the
    // Transport Protocol limits.
    const std::int32_t start = integer_or(t.cell(row, kStartByte), -1);
    const std::int32_t count = integer_or(t.cell(row, kNumBytes), -1);
    // A Transport Protocol message carries up to 1785 bytes, a Fast Packet 223.
    if (t.cell(row, kTransportProtocol) == "Y") {
      if (start < 1 || start > 1785) return fail(row, kTextReceiveTransportStartRange);
      if (count < 1 || count > 1785) return fail(row, kTextReceiveTransportCountRange);
      // The sum itself is compared: from byte 1 a count of 1784 passes and 1785 does not.
      if (start + count > 1785) return fail(row, kTextReceiveTransportEndRange);
    } else if (t.cell(row, kFastPacket) == "Y") {
      if (start < 1 || start > 223) return fail(row, kTextReceiveFastPacketStartRange);
      if (count < 1 || count > 223) return fail(row, kTextReceiveFastPacketCountRange);
      if (start + count > 223) return fail(row, kTextReceiveFastPacketEndRange);
    }
    // The limit is 100000 seconds in ms, so a longer global timeout that load_row put into an
    // enabled row is refused here.
    if (hard_type_ == 1 && !integer_within(t.cell(row, kTimeOut), 0, 100000000)) {
      return fail(row, kTextReceiveTimeOutRange);
    }
  }
  return std::nullopt;
}

// Cells of hidden columns are written too, so the rows carry the same attributes apart from what
// add_pgn adds. The names must stay those load_row reads; one changed on a single side would load
// as its default.
std::string ReceiveFramesEditor::file_text() const {
  const TableModel& t = table();
  return rows_text(kRoot, [&](int row, TableRow& out) {
    out.add("Enable", t.cell(row, kEnable));
    add_pgn(out, row);
    out.add("ID_DEV", t.cell(row, kSourceAddress));
    out.add("MultiFrame", t.cell(row, kTransportProtocol));
    out.add("FastPacket", t.cell(row, kFastPacket));
    out.add("StartByte", t.cell(row, kStartByte));
    out.add("NByte", t.cell(row, kNumBytes));
    out.add("Delete", t.cell(row, kCancelData));
    out.add("TimeOut", t.cell(row, kTimeOut));
    out.add("Mnemonic", t.cell(row, kMnemonic));
  });
}

// One ticked transport or one filled byte cell is enough to leave the row alone, so picking
// another PGN does not overwrite what the user entered.
void ReceiveFramesEditor::fill_transport(int row, const pgn::Pgn& chosen) {
  TableModel& t = table();
  if (is_checked(t.cell(row, kTransportProtocol)) || is_checked(t.cell(row, kFastPacket)) ||
      !trim(t.cell(row, kStartByte)).empty() || !trim(t.cell(row, kNumBytes)).empty()) {
    return;
  }
  // Start byte plus count stays within the transport's limit.
  int limit = 0;
  if (chosen.transport == pgn::Transport::FastPacket) {
    t.set_cell(row, kFastPacket, "Y");
    limit = 223;
  } else if (chosen.transport == pgn::Transport::IsoTransport) {
    t.set_cell(row, kTransportProtocol, "Y");
    limit = 1785;
  } else {
    // Any other transport leaves the row unchanged.
    return;
  }
  t.set_cell(row, kStartByte, "1");
  // One less than the limit, because check adds the start byte: a Fast Packet PGN of 223 bytes
  // gets 222, and 1 + 222 is 223. One of 8 bytes gets 8. Without a known length the count stays
  // empty for the user to fill in.
  if (chosen.length && *chosen.length >= 1)
    t.set_cell(row, kNumBytes, std::to_string(std::min(*chosen.length, limit - 1)));
}

}  // namespace tessary
