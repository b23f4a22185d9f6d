#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/frame_labels.h"
#include "editors/pgn_hints.h"
#include "editors/table_model.h"
#include "i18n/text_table.h"
#include "model/file_io.h"
#include "model/messages.h"
#include "model/par_gen.h"
#include "model/text_util.h"
#include "workspace/workspace.h"

namespace tessary {

// What tells the transmit and receive PDO editors apart besides their rows.
struct PdoKind {
  // The table's columns, the offered frames' labels being the frame column's items.
  std::vector<ColumnSpec> (*columns)(const std::vector<OfferedFrame>& frames);
  // The frames the rows of the frame file offer.
  std::vector<OfferedFrame> (*offer)(const TableRows& frame_rows, int hard_type);
  std::string_view frame_kind;  // names the frames in the lost-frame message: "receive" or "transmit"
  std::string_view frame_file;  // the name of the file the frames come from
  std::filesystem::path ConfigurationFiles::*frame_path;
  std::filesystem::path ConfigurationFiles::*table_path;
  // The Mnemonic column's width in the Ethernet layout; the serial layout adds
  // the widths of the hidden columns.
  int mnemonic_width;
  TableWindowTexts window_texts;
};

// What the transmit and receive PDO editors share: the device type, the frames
// their frame column offers (read again at every opening), the rows whose
// stored frame is no longer offered and the one message that tells the user,
// the Mnemonic width rule and saving.
class PdoEditor : public TableEditor {
 public:
  // The frame file cannot be read: no frame is offered; the rows that lost theirs.
  static constexpr int kTextFramesUnreadable = 1494;
  static constexpr int kTextFramesUnreadableRows = 1495;
  // Both PDO tables have 10 rows, end at an empty CobID in column 1, keep the
  // frame in column 3 and the Mnemonic in their last column.
  static constexpr int kRows = 10;
  static constexpr int kCobIdColumn = 1;
  static constexpr int kFrameColumn = 3;

  int hard_type() const { return hard_type_; }
  bool ethernet_layout() const { return hard_type_ != 0; }

  // The editor's opening: takes the device type from the settings file
  // (nothing: no ParGen.xml, the serial device), offers the enabled frames of
  // the frame file (nothing: none) as the items of the frame column and loads
  // the table file (nothing: none yet). Returns what was found of the table file.
  TableLoad open(const std::optional<std::string>& par_gen, const std::optional<std::string>& frame_file,
                 const std::optional<std::string>& table_file) {
    hard_type_ = par_gen ? parse_par_gen(*par_gen).device_type : 0;
    TableRows frame_rows;
    frames_load_ = read_frame_rows(frame_file, frame_rows);
    frames_ = kind_.offer(frame_rows, hard_type_);
    lost_frame_rows_.clear();
    lost_frames_reported_ = false;
    return open_table(table_file);
  }
  // The same from the files on disk.
  TableLoad open_files(const std::filesystem::path& par_gen, const std::filesystem::path& frame_file,
                       const std::filesystem::path& table_file) {
    return open(read_editor_file(par_gen), read_editor_file(frame_file), read_editor_file(table_file));
  }
  TableLoad open_configuration(const ConfigurationFiles& files) override {
    return open_files(files.par_gen, files.*kind_.frame_path, table_file(files));
  }
  const std::filesystem::path& table_file(const ConfigurationFiles& files) const override {
    return files.*kind_.table_path;
  }
  const TableWindowTexts& window_texts() const override { return kind_.window_texts; }

  // A fresh table also takes the offered frames as the frame column's items.
  void reset() override {
    table() = TableModel(kRows, kind_.columns(frames_), kCobIdColumn, TableModel::KeyRule::TrimmedEmpty);
  }

  // The offered frames in file order; their labels are the frame column's items.
  const std::vector<OfferedFrame>& offered_frames() const { return frames_; }
  const std::vector<std::string>& frame_items() const { return table().column(kFrameColumn).items; }
  // What the opening found of the frame file.
  TableLoad frames_load() const { return frames_load_; }
  // The position of the offered frame with that number, or -1.
  int find_frame(std::int32_t number) const { return find_offered_frame(frames_, number); }

  // The PGN bytes a row copies, for the field hints; nothing when the row names
  // no offered frame with a known PGN or its start or size is not a number.
  virtual std::optional<PgnBytes> pgn_bytes(int row) const = 0;

  // The rows whose stored frame is no longer offered and that therefore opened
  // with an empty frame cell, and the message that tells the user so: that the
  // frame file cannot be read when it cannot (then no frame is offered, lost
  // rows or not), else that their frames were deleted or disabled (empty when
  // no row lost its frame).
  const std::vector<int>& lost_frame_rows() const { return lost_frame_rows_; }
  std::string lost_frame_message() const {
    if (frames_load_ == TableLoad::Unreadable) {
      std::string message = with_values(text_table()[kTextFramesUnreadable], {std::string(kind_.frame_file)});
      if (!lost_frame_rows_.empty()) {
        message += " " + with_values(text_table()[kTextFramesUnreadableRows], {number_list(lost_frame_rows_)});
      }
      return message;
    }
    return lost_frames_message(lost_frame_rows_, kind_.frame_kind);
  }
  // Shows that message the first time it is called in an opening that has one,
  // as an error when the frame file cannot be read; true when it was shown.
  bool report_lost_frames(Messages& messages) {
    if (lost_frames_reported_) return false;
    const std::string message = lost_frame_message();
    if (message.empty()) return false;
    lost_frames_reported_ = true;
    if (frames_load_ == TableLoad::Unreadable) {
      messages.error(message);
    } else {
      messages.information(message);
    }
    return true;
  }

  // The Mnemonic column's width, given the grid's width of a column position:
  // its own width in the Ethernet layout plus the widths of the hidden columns.
  int mnemonic_width(const std::function<int(int position)>& column_width) const {
    int width = kind_.mnemonic_width;
    for (int position = 1; position < table().columns(); ++position) {
      if (!column_visible(position)) width += column_width(position);
    }
    return width;
  }
  std::optional<ColumnWidth> filling_column(const std::function<int(int position)>& column_width) const override {
    return ColumnWidth{table().columns() - 1, mnemonic_width(column_width)};
  }

 protected:
  PdoEditor(const PdoKind& kind, Texts texts, std::vector<std::string>& row_clipboard, const TextTable& text_table)
      : TableEditor(TableModel(kRows, kind.columns({}), kCobIdColumn, TableModel::KeyRule::TrimmedEmpty), texts,
                    row_clipboard, text_table),
        kind_(kind) {}

  // The frame cell of a table row from the frame number its file row stores:
  // the offered frame's label, or an empty cell and a lost row when no frame
  // with that number is offered.
  void load_frame(int row, std::int32_t number) {
    if (const int position = number >= 0 ? find_frame(number) : -1; position >= 0) {
      table().set_cell(row, kFrameColumn, frames_[static_cast<std::size_t>(position)].label);
    } else {
      lost_frame_rows_.push_back(row);
    }
  }

  std::vector<OfferedFrame> frames_;

 private:
  const PdoKind& kind_;
  int hard_type_ = 0;
  TableLoad frames_load_ = TableLoad::NoFile;
  std::vector<int> lost_frame_rows_;
  bool lost_frames_reported_ = false;
};

}  // namespace tessary
