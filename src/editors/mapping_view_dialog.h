#pragma once

#include <QColor>
#include <QDialog>
#include <QWidget>
#include <vector>

#include "editors/mapping_view_layout.h"
#include "editors/mapping_view_texts.h"
#include "model/mapping.h"
#include "model/pgn_database.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace tessary {

class Messages;
class TextTable;
class Workspace;

// The picture of a mapping: per direction its frames, each a title line, its
// byte cells filled with the colours of the objects using them, and the
// swatches of its objects. Only the rows in the exposed strip are painted.
class MappingCanvas : public QWidget {
  Q_OBJECT

 public:
  MappingCanvas(const TextTable& texts, QWidget* parent);

  // Shows a mapping; database_known: whether PGNs could be looked up at all.
  void set_mapping(mapping::Mapping mapping, bool database_known);
  // Lays the picture out for the room the scroll area gives.
  void lay_out(int width);

  const mapping::Mapping& mapping() const { return mapping_; }
  const MappingViewLayout& layout() const { return layout_; }
  // The frame a row of the layout draws.
  const mapping::FrameMap& frame(const MappingViewLayout::Frame& box) const;
  // The colours a cell is filled with, one band each, top to bottom; none for an unused byte.
  std::vector<QColor> cell_colours(const mapping::ByteCell& cell) const;
  // Everything about a byte: its number, the objects using it, its fields and marks.
  QString cell_tool_tip(const mapping::FrameMap& frame, const mapping::ByteCell& cell) const;
  QString frame_title(const mapping::FrameMap& frame) const;

  // How many frames the last paint drew.
  std::size_t painted_frames() const { return painted_frames_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  const TextTable& texts_;
  mapping::Mapping mapping_;
  bool database_known_ = false;
  MappingViewMetrics metrics_;
  MappingViewLayout layout_;
  std::size_t painted_frames_ = 0;
};

// The mapping view: a read-only picture of which bytes of each NMEA 2000 frame
// of the open configuration the PDOs and server SDO objects use, read anew at
// every show.
class TFMappingView : public QDialog {
  Q_OBJECT

 public:
  TFMappingView(const TextTable& texts, const Workspace& workspace, pgn::LazyDatabase& pgn_database, Messages& messages,
                QWidget* parent = nullptr);

  void Set_Lang();
  MappingCanvas* canvas() const { return canvas_; }
  QScrollArea* scroll_area() const { return scroll_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormShow();
  void relayout();

  const TextTable& texts_;
  const Workspace& workspace_;
  pgn::LazyDatabase& pgn_database_;
  Messages& messages_;
  QLabel* description_;
  QWidget* legend_;
  QScrollArea* scroll_;
  MappingCanvas* canvas_;
  QPushButton* close_;
};

}  // namespace tessary
