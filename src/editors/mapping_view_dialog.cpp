/*
 * Shows in a dialog which bytes of each receive and transmit frame are taken by which mapped
 * objects. At every showing the dialog loads the configuration, builds the mapping and hands it to
 * the canvas, which then lays it out for the width of the scroll area's viewport. Painting and
 * tool tips both read that one layout, so what is drawn and what the pointer finds agree. The
 * legend draws its samples with the same cell painter as the canvas, so a change to the marks
 * shows in both.
 */
#include "editors/mapping_view_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>

#include "editors/pgn_hints.h"
#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "image/image_builder.h"
#include "model/messages.h"
#include "workspace/workspace.h"

namespace tessary {

namespace {

using mapping::ByteCell;
using mapping::FrameMap;
using mapping::MappedObject;

const QColor kUnusedFill(0xEE, 0xEE, 0xEE);
const QColor kHatch(0xB8, 0xB8, 0xB8);
const QColor kCellBorder(0x88, 0x88, 0x88);
const QColor kMark(0xCC, 0x00, 0x00);
const QColor kText(0x22, 0x22, 0x22);
const QColor kQuietText(0x77, 0x77, 0x77);

// A byte cell: filled with a band of each colour (hatched grey when there is
// none), a red frame for a byte past the PGN's length or the frame's bytes and a
// dashed red one inside it for a cut field.
void paint_cell_box(QPainter& painter, const QRect& cell, const std::vector<QColor>& colours, bool split, bool past) {
  // One pixel stays free on each side, which keeps the borders of neighbouring cells apart.
  const QRect box = cell.adjusted(1, 1, -1, -1);
  if (colours.empty()) {
    painter.fillRect(box, kUnusedFill);
    painter.fillRect(box, QBrush(kHatch, Qt::BDiagPattern));
  } else {
    const int count = static_cast<int>(colours.size());
    for (int i = 0; i < count; ++i) {
      // Both edges come from the same formula, so each band ends where the next begins and
      // rounding leaves no gap: a height of 50 with 3 colours gives bands of 16, 17 and 17.
      const int top = box.top() + box.height() * i / count;
      const int bottom = box.top() + box.height() * (i + 1) / count;
      painter.fillRect(QRect(box.left(), top, box.width(), bottom - top), colours[static_cast<std::size_t>(i)]);
    }
  }
  // drawRect also fills with the current brush, which would cover the bands.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kCellBorder, 1));
  // With a pen of 1 pixel drawRect reaches one pixel further right and down than the rectangle's
  // size, hence the size less one.
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  if (past) {
    painter.setPen(QPen(kMark, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A pen of 2 pixels lies half on each side of its line, so an inset of 1 keeps the whole frame
    // inside the box.
    painter.drawRect(QRectF(box).adjusted(1, 1, -1, -1));
  }
  if (split) {
    painter.setPen(QPen(kMark, 2, Qt::DashLine));
    // At an inset of 4 the dashes cover 3 to 5 pixels from the edge, clear of the solid frame at 0
    // to 2, so a cell with both marks shows both.
    painter.drawRect(QRectF(box).adjusted(4, 4, -4, -4));
  }
}

// "TPDO row 1 (0x181) "speed"": an object as its swatch names it.
std::string object_line(const MappedObject& object) {
  std::string line = object.label();
  if (!object.mnemonic.empty()) line += " \"" + object.mnemonic + "\"";
  return line;
}

QRect to_qrect(const ViewRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

// The argument is an object's position within its frame. Cells and swatches both pass that
// position, which is what ties a cell's colour to its swatch.
QColor colour_of(std::size_t object) { return QColor(QString::fromLatin1(mapping::object_colour(object))); }

// The key to the marks of the cells, in as many lines as the width needs.
class MappingLegend : public QWidget {
 public:
  explicit MappingLegend(QWidget* parent) : QWidget(parent) {
    setObjectName("P_Legend");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  void set_texts(QStringList texts) {
    texts_ = std::move(texts);
    // The height depends on where the texts wrap, so new texts need a new height even at the same
    // width.
    setFixedHeight(height_for(width()));
    update();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // This changes the height only. A further resize event finds the same width, works out the
    // same height and so comes to rest.
    setFixedHeight(height_for(width()));
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The same function gave the height, so the items wrap here just where room was made for them.
    const std::vector<std::pair<QRect, int>> items = place(width());
    const std::vector<QColor> shared = {colour_of(0), colour_of(1)};
    for (const auto& [rect, item] : items) {
      const QRect sample(rect.left(), rect.top(), kSampleWidth, rect.height());
      // The item number selects the sample: 0 has two colours, 1 none and so the hatching, 2 the
      // dashed mark of a cut field, 3 the solid frame of a byte past the end.
      paint_cell_box(painter, sample,
                     item == 0   ? shared
                     : item == 1 ? std::vector<QColor>()
                                 : std::vector{colour_of(4)},
                     item == 2, item == 3);
      painter.setPen(kText);
      painter.drawText(rect.adjusted(kSampleWidth + kSampleGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       texts_[item]);
    }
  }

 private:
  static constexpr int kSampleWidth = 34;
  static constexpr int kSampleGap = 6;
  static constexpr int kItemGap = 20;

  int line_height() const { return std::max(26, fontMetrics().height() + 8); }

  // Where each item goes: a sample cell and its text, wrapped to the width.
  std::vector<std::pair<QRect, int>> place(int width) const {
    std::vector<std::pair<QRect, int>> items;
    int x = 0;
    int y = 0;
    for (int i = 0; i < texts_.size(); ++i) {
      const int item_width = kSampleWidth + kSampleGap + fontMetrics().horizontalAdvance(texts_[i]) + 2;
      // The test for x > 0 keeps an item wider than the widget from leaving an empty line before
      // it. At a width of 300 with items of 140, the second runs from 160 to 300 and still fits;
      // the third would start at 320 and wraps.
      if (x > 0 && x + item_width > width) {
        x = 0;
        y += line_height() + 4;
      }
      items.push_back({QRect(x, y, item_width, line_height()), i});
      x += item_width + kItemGap;
    }
    return items;
  }

  int height_for(int width) const {
    const std::vector<std::pair<QRect, int>> items = place(std::max(width, 1));
    // The last item stands on the lowest line. bottom() is the last pixel row inside it, hence the
    // + 1: two lines of 26 with the gap of 4 give 56.
    return items.empty() ? 0 : items.back().first.bottom() + 1;
  }

  QStringList texts_;
};

}  // namespace

MappingCanvas::MappingCanvas(const TextTable& texts, QWidget* parent) : QWidget(parent), texts_(texts) {
  setObjectName("P_Mapping");
  // This promises Qt that every exposed pixel gets painted, which the white fill at the start of
  // paintEvent does. Without that fill old pixels could stay visible.
  setAttribute(Qt::WA_OpaquePaintEvent);
  const QFontMetrics metrics = fontMetrics();
  const int line = metrics.lineSpacing();
  metrics_.section_height = 2 * line + 6;
  metrics_.title_height = line + 8;
  // Widths follow the font but have a lower bound, here 104 pixels: an average character of 6
  // pixels gives 96 and so 104, one of 8 gives 128.
  metrics_.cell_width = std::max(104, metrics.averageCharWidth() * 16);
  metrics_.cell_height = 2 * line + 10;
  metrics_.swatch_height = line + 6;
  metrics_.swatch_width = std::max(280, metrics.averageCharWidth() * 40);
}

void MappingCanvas::set_mapping(mapping::Mapping mapping, bool database_known) {
  // Only stores the data. The layout still describes the former mapping, and its boxes are used as
  // positions in these lists, so lay_out has to follow before the next painting or tool tip.
  mapping_ = std::move(mapping);
  database_known_ = database_known;
}

void MappingCanvas::lay_out(int width) {
  std::vector<FrameShape> receive;
  std::vector<FrameShape> transmit;
  for (const FrameMap& frame : mapping_.receive) {
    // The layout works from counts alone: how many byte cells and how many object swatches the
    // frame has.
    receive.push_back({static_cast<int>(frame.bytes.size()), static_cast<int>(frame.objects.size())});
  }
  for (const FrameMap& frame : mapping_.transmit) {
    transmit.push_back({static_cast<int>(frame.bytes.size()), static_cast<int>(frame.objects.size())});
  }
  layout_ = MappingViewLayout(metrics_, receive, transmit, width);
  // Without frames the picture is one line that says so.
  const int height = layout_.frames().empty() ? metrics_.margin * 2 + metrics_.section_height : layout_.height();
  // The canvas is at least as wide as asked for, and wider when the layout needs more; the scroll
  // area then lets the user move sideways.
  resize(std::max(layout_.width(), width), height);
  update();
}

const FrameMap& MappingCanvas::frame(const MappingViewLayout::Frame& box) const {
  // The index counts within the list of its own direction, so it means nothing without the
  // direction.
  return (box.direction == 0 ? mapping_.receive : mapping_.transmit)[box.index];
}

std::vector<QColor> MappingCanvas::cell_colours(const ByteCell& cell) const {
  std::vector<QColor> colours;
  for (const std::size_t object : cell.objects) colours.push_back(colour_of(object));
  return colours;
}

QString MappingCanvas::frame_title(const FrameMap& frame) const {
  return qs(mapping_frame_title(texts_, frame, database_known_));
}

QString MappingCanvas::cell_tool_tip(const FrameMap& frame, const ByteCell& cell) const {
  return qs(mapping_cell_hint(texts_, frame, cell));
}

void MappingCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Whatever does not meet this rectangle is skipped below, so scrolling repaints a strip and not
  // the whole picture.
  const QRect exposed = event->rect();
  painter.fillRect(exposed, Qt::white);
  const QFontMetrics metrics = fontMetrics();
  QFont bold = font();
  bold.setBold(true);
  QFont section_font = bold;
  section_font.setPointSizeF(font().pointSizeF() * 1.2);
  const int margin = metrics_.margin;
  const int content_width = layout_.columns() * metrics_.cell_width;

  if (layout_.frames().empty()) {
    painter.setPen(kText);
    // lay_out made the canvas one section height plus two margins high for this line.
    painter.drawText(QRect(margin, margin, width() - 2 * margin, metrics_.section_height),
                     Qt::AlignLeft | Qt::AlignVCenter, qs(texts_[kTextMappingNoFrames]));
    painted_frames_ = 0;
    return;
  }

  for (const MappingViewLayout::Section& section : layout_.sections()) {
    const QRect line(margin, section.top, content_width, metrics_.section_height);
    if (!line.intersects(exposed)) continue;
    painter.setFont(section_font);
    painter.setPen(kText);
    const QString title = qs(texts_[section.direction == 0 ? kTextMappingReceiveSection : kTextMappingTransmitSection]);
    // The lowest 6 pixels of the section are kept free of text for the rule drawn near its bottom.
    painter.drawText(line.adjusted(0, 0, 0, -6), Qt::AlignLeft | Qt::AlignBottom,
                     QFontMetrics(section_font).elidedText(title, Qt::ElideRight, line.width()));
    painter.setPen(QPen(kCellBorder, 1));
    painter.drawLine(line.left(), line.bottom() - 2, line.right(), line.bottom() - 2);
  }

  // bottom() is the last exposed pixel row, so + 1 passes the row after it. The answer is read the
  // same way: last is one past the final frame to paint.
  const auto [first, last] = layout_.frames_between(exposed.top(), exposed.bottom() + 1);
  painted_frames_ = last - first;
  for (std::size_t f = first; f < last; ++f) {
    const MappingViewLayout::Frame& box = layout_.frames()[f];
    const FrameMap& frame = this->frame(box);
    const QRect title = to_qrect(layout_.title_rect(box));
    painter.setFont(bold);
    painter.setPen(kText);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(bold).elidedText(frame_title(frame), Qt::ElideRight, title.width()));

    painter.setFont(font());
    for (const ByteCell& cell : frame.bytes) {
      const QRect rect = to_qrect(layout_.cell_rect(box, cell.byte));
      if (!rect.intersects(exposed)) continue;
      paint_cell_box(painter, rect, cell_colours(cell), cell.split, cell.past_pgn || cell.past_frame);
      const QRect text = rect.adjusted(6, 4, -6, -4);
      painter.setPen(cell.unused() ? kQuietText : kText);
      painter.setFont(bold);
      painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, QString::number(cell.byte));
      QStringList value_bytes;
      for (const int value_byte : cell.value_bytes) {
        // Numbers of 0 or less are not shown: the values 1 and 2 read "B1/B2", while 0 and 3 read
        // "B3".
        if (value_byte > 0) value_bytes << QStringLiteral("B%1").arg(value_byte);
      }
      // The plain font has to be back before the field names are drawn, because metrics measured
      // that font; in bold the shortened text could overrun the cell.
      painter.setFont(font());
      if (!value_bytes.isEmpty()) painter.drawText(text, Qt::AlignRight | Qt::AlignTop, value_bytes.join('/'));
      painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                       metrics.elidedText(qs(cell.field_names()), Qt::ElideRight, text.width()));
    }

    for (std::size_t o = 0; o < frame.objects.size(); ++o) {
      const QRect rect = to_qrect(layout_.swatch_rect(box, static_cast<int>(o)));
      if (!rect.intersects(exposed)) continue;
      // The square is at most 12 pixels and leaves 4 pixels of the row's height free: a row of 14
      // gives a square of 10.
      const int size = std::min(12, rect.height() - 4);
      const QRect swatch(rect.left() + 2, rect.center().y() - size / 2, size, size);
      painter.fillRect(swatch, colour_of(o));
      painter.setPen(kCellBorder);
      painter.drawRect(swatch.adjusted(0, 0, -1, -1));
      painter.setPen(kText);
      // With a square of 12, which covers 2 to 14, the text starts at 20, a gap of 6.
      const QRect text = rect.adjusted(size + 8, 0, -8, 0);
      painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(qs(object_line(frame.objects[o])), Qt::ElideRight, text.width()));
    }
  }
}

bool MappingCanvas::event(QEvent* event) {
  // Cells and swatches are painted and not widgets of their own, so their tips have to be found
  // here from the pointer's position.
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QPoint pos = help->pos();
  QString tip;
  QRect area;
  if (const std::optional<MappingViewLayout::CellAt> at = layout_.cell_at(pos.x(), pos.y())) {
    const MappingViewLayout::Frame& box = layout_.frames()[at->frame];
    const FrameMap& frame = this->frame(box);
    // Byte numbers start at 1, positions in the vector at 0.
    tip = cell_tool_tip(frame, frame.bytes[static_cast<std::size_t>(at->byte - 1)]);
    area = to_qrect(layout_.cell_rect(box, at->byte));
  } else if (const std::optional<MappingViewLayout::SwatchAt> swatch = layout_.swatch_at(pos.x(), pos.y())) {
    // The whole name of an object whose swatch shortens it.
    const MappingViewLayout::Frame& box = layout_.frames()[swatch->frame];
    const MappedObject& object = this->frame(box).objects[static_cast<std::size_t>(swatch->object)];
    tip = qs(with_values(texts_[kTextMappingFrameRow], {object.file, std::to_string(object.row)}) + ": " +
             object_line(object));
    area = to_qrect(layout_.swatch_rect(box, swatch->object));
  }
  if (tip.isEmpty()) {
    // Away from cells and swatches a tip still on show has to go, and the ignored event lets Qt
    // offer it to the parent widget.
    QToolTip::hideText();
    event->ignore();
  } else {
    // The area ties the tip to this cell or swatch: Qt hides it once the pointer leaves that
    // rectangle, and the next cell can then show its own.
    QToolTip::showText(help->globalPos(), plain_tool_tip(tip), this, area);
  }
  return true;
}

TFMappingView::TFMappingView(const TextTable& texts, const Workspace& workspace, pgn::LazyDatabase& pgn_database,
                             Messages& messages, QWidget* parent)
    : QDialog(parent), texts_(texts), workspace_(workspace), pgn_database_(pgn_database), messages_(messages) {
  setObjectName("FMappingView");
  apply_window_style(this);
  setSizeGripEnabled(true);
  setMinimumSize(560, 360);
  // Qt holds back the resize event of a hidden widget until it is shown. By then scroll_ and
  // canvas_, which relayout uses, have been created.
  resize(1000, 680);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  description_ = add_title_panel(this, width());
  QWidget* panel = description_->parentWidget();
  panel->setFixedHeight(69);
  layout->addWidget(panel);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 0, 8, 0);
  legend_ = new MappingLegend(this);
  body->addWidget(legend_);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("SB_Mapping");
  // The canvas sets its own size in lay_out, so the scroll area must not stretch it to the
  // viewport.
  scroll_->setWidgetResizable(false);
  // Always there, so that the width the picture is laid out for stays put.
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  canvas_ = new MappingCanvas(texts_, scroll_);
  scroll_->setWidget(canvas_);
  body->addWidget(scroll_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  close_ = new QPushButton(this);
  close_->setObjectName("Btn_Close");
  // Push buttons in a dialog are otherwise auto default ones, which the Enter key can press.
  close_->setAutoDefault(false);
  close_->setMinimumWidth(114);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(close_);
  body->addLayout(buttons);
  layout->addLayout(body, 1);
  // This writes to the legend and the canvas through their pointers, so it comes after both have
  // been made.
  Set_Lang();
}

void TFMappingView::Set_Lang() {
  apply_texts(this, texts_,
              {{"", TextBinding::Caption, kTextMappingCaption},
               {"L_SW_Desc", TextBinding::Caption, kTextMappingCaption},
               {"Btn_Close", TextBinding::Caption, kTextMappingClose},
               {"Btn_Close", TextBinding::Hint, kTextMappingCloseHint}});
  // The order of these texts is the item order that the legend's painting relies on; moving one
  // would put it beside the wrong sample.
  static_cast<MappingLegend*>(legend_)->set_texts({qs(texts_[kTextMappingShared]), qs(texts_[kTextMappingUnused]),
                                                   qs(texts_[kTextMappingSplit]), qs(texts_[kTextMappingPast])});
  canvas_->update();
}

void TFMappingView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFMappingView::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  relayout();
}

// The viewport is the scroll area without its bars and frame, so this is the width the picture
// really has.
void TFMappingView::relayout() { canvas_->lay_out(scroll_->viewport()->width()); }

void TFMappingView::FormShow() {
  // The configuration is loaded anew at each showing. An error does not end the method: the files
  // in the result are still mapped, and the message follows later.
  const LoadedConfiguration loaded = load_configuration_bytes(workspace_.conf_dir());
  const pgn::Database* database = pgn_database_.get();
  // The database may be null; the mapping is built all the same, and the flag lets the frame
  // titles take account of it.
  canvas_->set_mapping(mapping::build_mapping(loaded.files, database), database != nullptr);
  relayout();
  scroll_->verticalScrollBar()->setValue(0);
  scroll_->horizontalScrollBar()->setValue(0);
  scroll_->setFocus();  // the keys scroll the picture
  // Once the window is drawn, so that the messages show over it.
  QTimer::singleShot(0, this, [this, error = loaded.error] {
    // The dialog may have been closed before the timer ran, and then no message appears.
    if (!isVisible()) return;
    if (!error.empty()) messages_.error(texts_[kTextMappingUnreadable] + "\n" + error);
    database_or_notice(pgn_database_, texts_, messages_);
  });
}

}  // namespace tessary
