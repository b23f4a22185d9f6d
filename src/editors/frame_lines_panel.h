#pragma once

#include <QFrame>
#include <array>

#include "editors/frame_lines.h"

namespace tessary {

class TextTable;

// Where a frame-lines panel puts its controls, in panel coordinates, and how it
// names them: a control is named by its column's prefix and its line's ending
// ("E_PGN_" + "Req_Read", "E_NG_PGN" + "1").
struct FrameLinesPanelLayout {
  // Columns in the order priority, PGN, source address, mnemonic.
  std::array<const char*, 4> column_prefixes;
  std::array<const char*, FrameLines::kLines> line_endings;
  std::array<const char*, 4> heading_names;
  // The labels before the lines; nullptr: the lines have none.
  const char* line_label_prefix;
  std::array<int, 4> lefts;
  std::array<int, 4> widths;
  int headings_top;
  int first_line_top;
  int line_step;
};

// The five frame lines of an editor as rows of controls: a priority list where
// the line has one, the PGN, source address and mnemonic edits, column
// headings and optional line labels. What the user types or picks goes to the
// lines at once; show_lines shows them again after an opening.
class FrameLinesPanel : public QFrame {
  Q_OBJECT

 public:
  enum Column : int { kPriority, kPgn, kSourceAddress, kMnemonic };

  FrameLinesPanel(FrameLines& lines, const FrameLinesPanelLayout& layout, QWidget* parent);

  void show_lines();
  // The control of a line's column; nullptr for the priority of a line without.
  QWidget* control(int line, Column column) const;
  // The hint of every line's control of the column: the text first_text + the
  // line's position.
  void set_hints(Column column, const TextTable& texts, int first_text);

 private:
  FrameLines& lines_;
  std::array<std::array<QWidget*, 4>, FrameLines::kLines> controls_{};
};

}  // namespace tessary
