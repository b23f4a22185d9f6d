/*
 * Builds rows of Qt controls over a FrameLines object that it only refers to, so that object must
 * outlive the panel. Signals carry each change by the user straight into the matching line, while
 * changes made to the lines elsewhere appear only when show_lines runs. The constructor places and
 * names the controls from the layout and ends by showing the current values.
 */
#include "editors/frame_lines_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "i18n/qt_text.h"
#include "i18n/text_table.h"

namespace tessary {

namespace {

constexpr int kFieldHeight = 21;
constexpr int kLineLabelLeft = 8;

}  // namespace

FrameLinesPanel::FrameLinesPanel(FrameLines& lines, const FrameLinesPanelLayout& layout, QWidget* parent)
    : QFrame(parent), lines_(lines) {
  for (int c = 0; c < 4; ++c) {
    add_plain_label(this, QString::fromLatin1(layout.heading_names[static_cast<std::size_t>(c)]))
        ->move(layout.lefts[static_cast<std::size_t>(c)], layout.headings_top);
  }
  for (int k = 0; k < FrameLines::kLines; ++k) {
    const auto at = static_cast<std::size_t>(k);
    const int top = layout.first_line_top + k * layout.line_step;
    const QString ending = QString::fromLatin1(layout.line_endings[at]);
    if (layout.line_label_prefix != nullptr) {
      add_plain_label(this, QString::fromLatin1(layout.line_label_prefix) + ending)->move(kLineLabelLeft, top + 3);
    }
    // The slots start as null, and the priority slot stays null on a line without a priority, so
    // that column needs a null test wherever it is used.
    std::array<QWidget*, 4>& row = controls_[at];
    if (lines_.has_priority(k)) {
      auto* priority = new QComboBox(this);
      for (const char* item : FrameLines::kPriorityItems) priority->addItem(QString::fromLatin1(item));
      // activated is sent only when the user picks an item, so setCurrentIndex in show_lines does
      // not write back.
      connect(priority, &QComboBox::activated, this, [this, k](int position) { lines_.line(k).priority = position; });
      row[kPriority] = priority;
    }
    // The three edits, each bound to its text of the line.
    for (auto [column, text] : {std::pair{kPgn, &FrameLine::pgn}, std::pair{kSourceAddress, &FrameLine::source_address},
                                std::pair{kMnemonic, &FrameLine::mnemonic}}) {
      auto* edit = new QLineEdit(this);
      // textEdited, unlike textChanged, is not sent by setText, so filling the edits leaves the
      // lines untouched. The member pointer text selects the string that receives the typing.
      connect(edit, &QLineEdit::textEdited, this,
              [this, k, text](const QString& typed) { lines_.line(k).*text = utf8(typed); });
      row[column] = edit;
    }
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (row[c] == nullptr) continue;
      row[c]->setObjectName(QString::fromLatin1(layout.column_prefixes[c]) + ending);
      row[c]->setGeometry(layout.lefts[c], top, layout.widths[c], kFieldHeight);
    }
  }
  show_lines();
}

QWidget* FrameLinesPanel::control(int line, Column column) const {
  return controls_.at(static_cast<std::size_t>(line))[column];
}

void FrameLinesPanel::show_lines() {
  for (int k = 0; k < FrameLines::kLines; ++k) {
    const FrameLine& values = lines_.line(k);
    // qobject_cast of a null control gives null, which skips lines without a priority.
    if (auto* priority = qobject_cast<QComboBox*>(control(k, kPriority))) priority->setCurrentIndex(values.priority);
    static_cast<QLineEdit*>(control(k, kPgn))->setText(qs(values.pgn));
    static_cast<QLineEdit*>(control(k, kSourceAddress))->setText(qs(values.source_address));
    static_cast<QLineEdit*>(control(k, kMnemonic))->setText(qs(values.mnemonic));
  }
}

void FrameLinesPanel::set_hints(Column column, const TextTable& texts, int first_text) {
  for (int k = 0; k < FrameLines::kLines; ++k) {
    if (QWidget* widget = control(k, column)) widget->setToolTip(plain_tool_tip(qs(texts[first_text + k])));
  }
}

}  // namespace tessary
