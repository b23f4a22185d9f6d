#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/messages.h"
#include "editors/frame_labels.h"
#include "editors/table_model.h"
#include "i18n/text_table.h"
#include "model/file_io.h"
#include "model/par_gen.h"
#include "model/text_util.h"

namespace tessary {

// What the transmit and receive PDO editors share: the device type, the frames
// their frame column offers (read again at every opening), the rows whose
// stored frame is no longer offered and the one message that tells the user,
// the Mnemonic width rule and saving.
class PdoEditor : public TableEditor {
 public:
  // The frame file cannot be read: no frame is offered; the rows that lost theirs.
  static constexpr int kTextFramesUnreadable = 1494;
  static constexpr int kTextFramesUnreadableRows = 1495;
  // Both PDO tables keep the frame in column 3.
  static constexpr int kFrameColumn = 3;

  int hard_type() const { return hard_type_; }
  bool ethernet_layout() const { return hard_type_ != 0; }
  virtual bool column_visible(int position) const = 0;

  // The offered frames in file order; their labels are the frame column's items.
  const std::vector<OfferedFrame>& offered_frames() const { return frames_; }
  const std::vector<std::string>& frame_items() const { return table().column(kFrameColumn).items; }
  // What the opening found of the frame file.
  TableLoad frames_load() const { return frames_load_; }
  // The position of the offered frame with that number, or -1.
  int find_frame(std::int32_t number) const { return find_offered_frame(frames_, number); }

  // The rows whose stored frame is no longer offered and that therefore opened
  // with an empty frame cell, and the message that tells the user so: that the
  // frame file cannot be read when it cannot (then no frame is offered, lost
  // rows or not), else that their frames were deleted or disabled (empty when
  // no row lost its frame).
  const std::vector<int>& lost_frame_rows() const { return lost_frame_rows_; }
  std::string lost_frame_message() const {
    if (frames_load_ == TableLoad::Unreadable) {
      std::string message = with_values(text_table()[kTextFramesUnreadable], {std::string(frame_file_)});
      if (!lost_frame_rows_.empty()) {
        message += " " + with_values(text_table()[kTextFramesUnreadableRows], {number_list(lost_frame_rows_)});
      }
      return message;
    }
    return lost_frames_message(lost_frame_rows_, frame_kind_);
  }
  // Shows that message the first time it is called in an opening that has one,
  // as an error when the frame file cannot be read; true when it was shown.
  bool report_lost_frames() {
    if (lost_frames_reported_) return false;
    const std::string message = lost_frame_message();
    if (message.empty()) return false;
    lost_frames_reported_ = true;
    if (frames_load_ == TableLoad::Unreadable) {
      messages().error(message);
    } else {
      messages().information(message);
    }
    return true;
  }

  // The Mnemonic column's width, given the grid's width of a column position:
  // its own width in the Ethernet layout plus the widths of the hidden columns.
  int mnemonic_width(const std::function<int(int position)>& column_width) const {
    int width = mnemonic_width_;
    for (int position = 1; position < table().columns(); ++position) {
      if (!column_visible(position)) width += column_width(position);
    }
    return width;
  }

  // The file as OK writes it.
  virtual std::string file_text() const = 0;
  WriteResult save(const std::filesystem::path& table_file, const FileSystem& file_system = real_file_system()) const {
    return write_file_atomic(table_file, file_text(), file_system);
  }

 protected:
  // frame_kind names the frames in the lost-frame message ("receive" or
  // "transmit"), frame_file the file they come from.
  PdoEditor(TableModel table, Texts texts, std::vector<std::string>& row_clipboard, const TextTable& text_table,
            Messages& messages, std::string_view frame_kind, std::string_view frame_file, int mnemonic_width)
      : TableEditor(std::move(table), texts, row_clipboard, text_table, messages),
        frame_kind_(frame_kind),
        frame_file_(frame_file),
        mnemonic_width_(mnemonic_width) {}

  // The first steps of an opening: the device type (a missing settings file
  // means the serial device), the offered frames, and no lost rows yet.
  void start_pdo_opening(const std::optional<std::string>& par_gen, const std::optional<std::string>& frame_file,
                         std::vector<OfferedFrame> (*offer)(const TableRows&, int hard_type)) {
    hard_type_ = par_gen ? parse_par_gen(*par_gen).device_type : 0;
    TableRows frame_rows;
    frames_load_ = read_frame_rows(frame_file, frame_rows);
    frames_ = offer(frame_rows, hard_type_);
    start_opening();
    lost_frame_rows_.clear();
    lost_frames_reported_ = false;
  }

  std::vector<OfferedFrame> frames_;
  std::vector<int> lost_frame_rows_;

 private:
  std::string_view frame_kind_;
  std::string_view frame_file_;
  int mnemonic_width_;
  int hard_type_ = 0;
  TableLoad frames_load_ = TableLoad::NoFile;
  bool lost_frames_reported_ = false;
};

}  // namespace tessary
