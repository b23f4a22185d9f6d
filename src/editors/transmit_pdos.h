#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editors/frame_labels.h"
#include "editors/receive_frames.h"
#include "editors/table_model.h"
#include "model/file_io.h"

namespace tessary {

// The transmit PDOs (TpdoJ1939.xml): each row copies bytes of a received NMEA
// 2000 frame into a CANopen PDO. The frame column offers the enabled rows of the
// receive frame file, read again at every opening; a row stores only the frame's
// row number.
class TransmitPdosEditor : public TableEditor {
 public:
  enum Column : int {
    kCobId = 1,
    kDimension,
    kFrame,
    kStart,
    kDataChange,
    kOnNmea,
    kOnTimer,
    kTime,
    kMnemonic,
  };
  static constexpr int kRows = 10;
  // The same root as the receive PDO file.
  static constexpr const char* kRoot = "PDOJ1939";
  // The Mnemonic column's width in the Ethernet layout; the serial layout adds
  // the widths of the hidden columns.
  static constexpr int kMnemonicWidth = 160;

  TransmitPdosEditor(std::vector<std::string>& row_clipboard, const TextTable& texts, Messages& messages);

  // The editor's opening: resets the table, takes the device type from the
  // settings file (nothing: no ParGen.xml, the serial device), offers the
  // enabled receive frames of RCobDef.xml (nothing: none) as the items of the
  // frame column and loads the table file (nothing: none yet). Returns what was
  // found of the table file.
  TableLoad open(const std::optional<std::string>& par_gen, const std::optional<std::string>& receive_frames,
                 const std::optional<std::string>& table_file);
  // The same from the configuration's files on disk.
  TableLoad open_files(const std::filesystem::path& par_gen, const std::filesystem::path& receive_frames,
                       const std::filesystem::path& table_file);

  int hard_type() const { return hard_type_; }
  bool ethernet_layout() const { return hard_type_ != 0; }
  bool column_visible(int position) const;
  // The header hints of the displayed columns, in display order.
  std::vector<std::string> header_hints() const;
  // The Mnemonic column's width, given the grid's width of a column position.
  int mnemonic_width(const std::function<int(int position)>& column_width) const;

  // The offered receive frames in file order; their labels are the frame
  // column's items.
  const std::vector<OfferedFrame>& offered_frames() const { return frames_; }
  const std::vector<std::string>& frame_items() const { return table().column(kFrame).items; }
  // What the opening found of the receive frame file.
  TableLoad frames_load() const { return frames_load_; }
  // The position of the offered frame with that number, or -1.
  int find_frame(std::int32_t number) const { return find_offered_frame(frames_, number); }

  // The rows whose stored frame is no longer offered and that therefore opened
  // with an empty frame cell, and the message that tells the user so (empty
  // when there are none).
  const std::vector<int>& lost_frame_rows() const { return lost_frame_rows_; }
  std::string lost_frame_message() const;
  // Shows that message the first time it is called in an opening that has lost
  // frames; true when it was shown.
  bool report_lost_frames();

  // The checks of OK; shows the first broken rule and returns false.
  bool check() const;

  // The file as OK writes it.
  std::string file_text() const;
  WriteResult save(const std::filesystem::path& table_file) const;

 private:
  void reset();
  void load_row(int row, const class TableRow& file_row);

  int hard_type_ = 0;
  std::vector<OfferedFrame> frames_;
  TableLoad frames_load_ = TableLoad::NoFile;
  std::vector<int> lost_frame_rows_;
  bool lost_frames_reported_ = false;
};

}  // namespace tessary
