#pragma once

#include <QColor>
#include <QDialog>
#include <QWidget>
#include <vector>

#include "editors/mapping_view_layout.h"
#include "model/mapping.h"
#include "model/pgn_database.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace tessary {

class Messages;
class TextTable;
class Workspace;

// The texts of the mapping view.
inline constexpr int kTextMappingCaption = 1356;
inline constexpr int kTextMappingButtonHint = 1357;  // the main window's Btn_Mapping
inline constexpr int kTextMappingReceiveSection = 1358;
inline constexpr int kTextMappingTransmitSection = 1359;
inline constexpr int kTextMappingUnused = 1360;
inline constexpr int kTextMappingSplit = 1361;
inline constexpr int kTextMappingPast = 1362;
inline constexpr int kTextMappingShared = 1363;
inline constexpr int kTextMappingFrameRow = 1364;    // %1 file, %2 row
inline constexpr int kTextMappingDataBytes = 1365;   // %1 bytes
inline constexpr int kTextMappingFromByte = 1366;    // %1 the PGN's byte
inline constexpr int kTextMappingUnknownPgn = 1367;  // %1 the PGN number
inline constexpr int kTextMappingNoFrames = 1368;
inline constexpr int kTextMappingClose = 1369;
inline constexpr int kTextMappingCloseHint = 1370;
inline constexpr int kTextMappingByte = 1371;     // %1 the byte
inline constexpr int kTextMappingPgnByte = 1372;  // %1 the PGN's byte
inline constexpr int kTextMappingPastFrame = 1373;
inline constexpr int kTextMappingUnreadable = 1374;  // then the reason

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
