// The mapping view: the picture of which frame bytes the PDOs and server SDO
// objects use, opened from the main window's Btn_Mapping.
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QtTest>
#include <filesystem>
#include <string>

#include "editors/mapping_view_dialog.h"
#include "support/pgn_sample.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"

using tessary::MappingCanvas;
using tessary::MappingViewLayout;
using tessary::TFMappingView;
using tessary::testing::ConfigurationRun;
using tessary::testing::RecordingMessages;
using tessary::testing::Run;
using tessary::testing::TempDir;
using tessary::testing::when_modal;
using tessary::testing::write_file;
namespace pgn = tessary::pgn;

namespace {

// A run with the configuration "Plant" open and the small PGN database, or
// none when with_database is false.
struct MappingRun {
  explicit MappingRun(bool with_database = true) : run(dir.path()) {
    write_file(run.par_gen(), "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
    const std::filesystem::path database_file = dir.path() / "pgns.xml";
    if (with_database) write_file(database_file, tessary::testing::kSmallPgnDatabase);
    run.state.pgn_database = pgn::LazyDatabase(database_file);
  }
  const tessary::ConfigurationFiles& files() const { return run.state.workspace.files(); }
  // The view, shown, its notices given their turn.
  TFMappingView* show() {
    auto* view = run.window.findChild<TFMappingView*>("FMappingView");
    view->show();
    QTest::qWait(1);
    return view;
  }
  TempDir dir;
  ConfigurationRun run;
};

// The colour the view paints at a point of the canvas.
QColor painted(MappingCanvas* canvas, QPoint point) { return canvas->grab().toImage().pixelColor(point); }

// A point inside a cell's fill, clear of its border, marks and text.
QPoint fill_point(const MappingCanvas* canvas, const MappingViewLayout::Frame& frame, int byte, int band = 0,
                  int bands = 1) {
  const tessary::ViewRect rect = canvas->layout().cell_rect(frame, byte);
  return {rect.x + 3, rect.y + 2 + (rect.height - 4) * (2 * band + 1) / (2 * bands)};
}

QColor colour(std::size_t object) { return QColor(QString::fromLatin1(tessary::mapping::object_colour(object))); }

QString tool_tip_at(MappingCanvas* canvas, QPoint point) {
  QHelpEvent help(QEvent::ToolTip, point, canvas->mapToGlobal(point));
  QApplication::sendEvent(canvas, &help);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class MappingViewWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  // Frame 1 (129025, 8 bytes): a TPDO over bytes 1-4 (Latitude), an SDO
  // object over bytes 4 and 6 (B1, B2: it cuts Longitude); bytes 7 and 8 are
  // unused. Frame 2: a PGN the database does not know.
  void smallConfigurationColoursItsCells() {
    MappingRun run;
    write_file(run.files().receive_frames,
               R"(<Receive_Frames><row Enable="Y" New_PGN="129025"/><row Enable="Y" New_PGN="4242"/>)"
               R"(</Receive_Frames>)");
    write_file(run.files().transmit_pdos,
               R"(<PDOJ1939><row COB-ID="0x181" Dimension="4" Frame_J1939="1" Start="1" Mnemonic="lat"/></PDOJ1939>)");
    write_file(run.files().server_sdo_read,
               R"(<RInfoCob><row NrPdo="1" Index="0x2000" SubIndex="1" Dimension="1" B1="4" B2="6"/></RInfoCob>)");
    TFMappingView* view = run.show();
    MappingCanvas* canvas = view->canvas();
    QCOMPARE(view->windowTitle(), QStringLiteral("Mapping of the frame bytes"));
    QCOMPARE(canvas->layout().frames().size(), std::size_t{2});
    QVERIFY(run.run.messages.shown.empty());
    const MappingViewLayout::Frame& first = canvas->layout().frames()[0];
    const tessary::mapping::FrameMap& frame = canvas->frame(first);
    QCOMPARE(
        canvas->frame_title(frame),
        QString::fromUtf8("RCobDef.xml row 1 \xC2\xB7 129025 Position, Rapid Update \xC2\xB7 single frame \xC2\xB7 "
                          "8 bytes \xC2\xB7 8 data bytes"));
    QVERIFY(canvas->frame_title(canvas->frame(canvas->layout().frames()[1])).contains("PGN 4242, not in the database"));

    QCOMPARE(painted(canvas, fill_point(canvas, first, 1)), colour(0));
    QCOMPARE(painted(canvas, fill_point(canvas, first, 6)), colour(1));
    // Byte 4 is shared: a band of each object's colour.
    QCOMPARE(painted(canvas, fill_point(canvas, first, 4, 0, 2)), colour(0));
    QCOMPARE(painted(canvas, fill_point(canvas, first, 4, 1, 2)), colour(1));
    // Unused bytes are hatched grey, in none of the objects' colours.
    const QImage image = canvas->grab().toImage();
    const tessary::ViewRect unused = canvas->layout().cell_rect(first, 7);
    bool hatched = false;
    for (int x = unused.x + 2; x < unused.x + 14; ++x) {
      const QColor seen = image.pixelColor(x, unused.y + 6);
      QVERIFY(seen != colour(0) && seen != colour(1));
      QCOMPARE(seen.red(), seen.blue());  // grey
      hatched = hatched || seen != image.pixelColor(unused.x + 2, unused.y + 6);
    }
    QVERIFY(hatched);
    // The cut field's byte has a dashed red frame inside; a whole field's has none.
    const auto has_mark = [&image, canvas, &first](int byte) {
      const tessary::ViewRect rect = canvas->layout().cell_rect(first, byte);
      for (int x = rect.x; x < rect.x + rect.width; ++x) {
        if (image.pixelColor(x, rect.y + 5) == QColor(0xCC, 0x00, 0x00)) return true;
      }
      return false;
    };
    QVERIFY(has_mark(6));
    QVERIFY(!has_mark(1));

    // The tool tips tell everything about a byte.
    const tessary::ViewRect byte_4 = canvas->layout().cell_rect(first, 4);
    const QString tip = tool_tip_at(canvas, QPoint(byte_4.x + 10, byte_4.y + 10));
    for (const char* part :
         {"Byte 4", "TPDO row 1 (0x181) \"lat\"", "SDO 0x2000 sub 1 B1", "Latitude (bytes 1-4, int32"}) {
      QVERIFY2(tip.contains(QString::fromUtf8(part)), qPrintable(tip));
    }
    const tessary::ViewRect byte_6 = canvas->layout().cell_rect(first, 6);
    QVERIFY(tool_tip_at(canvas, QPoint(byte_6.x + 10, byte_6.y + 10)).contains("field held only in part"));
    QVERIFY(canvas->frame(first).bytes[5].split);
    QVERIFY(tool_tip_at(canvas, QPoint(unused.x + 10, unused.y + 10)).endsWith("unused byte"));
    const tessary::ViewRect swatch = canvas->layout().swatch_rect(first, 0);
    QCOMPARE(tool_tip_at(canvas, QPoint(swatch.x + 30, swatch.y + 5)),
             QStringLiteral("TpdoJ1939.xml row 1: TPDO row 1 (0x181) \"lat\""));
    view->hide();
  }

  // At full capacity the picture scrolls, only what shows is painted, and the
  // cell under the mouse is found deep down.
  void twoHundredFiftySixFramesScroll() {
    MappingRun run;
    std::string frames = "<Receive_Frames>";
    for (int i = 0; i < 256; ++i) frames += R"(<row Enable="Y" New_PGN="129025"/>)";
    write_file(run.files().receive_frames, frames + "</Receive_Frames>");
    write_file(run.files().transmit_pdos,
               R"(<PDOJ1939><row COB-ID="0x1FF" Dimension="2" Frame_J1939="256" Start="3"/></PDOJ1939>)");
    TFMappingView* view = run.show();
    MappingCanvas* canvas = view->canvas();
    QScrollArea* scroll = view->scroll_area();
    QCOMPARE(canvas->layout().frames().size(), std::size_t{256});
    QVERIFY(canvas->height() > 10 * scroll->viewport()->height());
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);

    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    scroll->viewport()->grab();
    QVERIFY(canvas->painted_frames() > 0);
    QVERIFY(canvas->painted_frames() < 20);

    const MappingViewLayout::Frame& last = canvas->layout().frames().back();
    const tessary::ViewRect byte_4 = canvas->layout().cell_rect(last, 4);
    const auto at = canvas->layout().cell_at(byte_4.x + 5, byte_4.y + 5);
    QVERIFY(at.has_value());
    QCOMPARE(at->frame, std::size_t{255});
    QCOMPARE(at->byte, 4);
    const QString tip = tool_tip_at(canvas, QPoint(byte_4.x + 5, byte_4.y + 5));
    QVERIFY2(tip.contains("TPDO row 1 (0x1FF)"), qPrintable(tip));
    QCOMPARE(painted(canvas, fill_point(canvas, last, 4)), colour(0));
    view->hide();
  }

  void buttonOpensTheView() {
    MappingRun run;
    auto* button = run.run.find<QPushButton>("Btn_Mapping");
    QCOMPARE(button->geometry(), QRect(436, 70, 36, 36));
    QVERIFY(button->isVisible());
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->toolTip(),
             QStringLiteral("Show which bytes of each NMEA 2000 frame the PDOs and SDO objects use"));
    // Right of the configuration box, clear of every other control.
    for (QWidget* other : run.run.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == button || !other->isVisible() || other->isWindow()) continue;
      QVERIFY2(!other->geometry().intersects(button->geometry()), qPrintable(other->objectName()));
    }
    QString opened;
    when_modal([&opened](QWidget* modal) {
      opened = modal->objectName();
      QTest::mouseClick(modal->findChild<QPushButton*>("Btn_Close"), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("FMappingView"));
    QVERIFY(run.run.messages.shown.empty());
  }

  void buttonWithoutAConfigurationShowsText18() {
    TempDir dir;
    Run run(dir.path());
    QTest::mouseClick(run.find<QPushButton>("Btn_Mapping"), Qt::LeftButton);
    QCOMPARE(run.messages.texts(), std::vector<std::string>{"Error! Project not Valid"});
  }

  // Without the database the view still draws the bytes, without field
  // names, after the one notice the windows share.
  void missingDatabaseGivesOneNotice() {
    MappingRun run(false);
    write_file(run.files().receive_frames, R"(<Receive_Frames><row Enable="Y" New_PGN="129025"/></Receive_Frames>)");
    write_file(run.files().transmit_pdos,
               R"(<PDOJ1939><row COB-ID="0x181" Dimension="4" Frame_J1939="1" Start="1"/></PDOJ1939>)");
    TFMappingView* view = run.show();
    MappingCanvas* canvas = view->canvas();
    QCOMPARE(canvas->layout().frames().size(), std::size_t{1});
    const tessary::mapping::FrameMap& frame = canvas->frame(canvas->layout().frames()[0]);
    QVERIFY(frame.bytes[0].field_names().empty());
    QVERIFY(canvas->frame_title(frame).contains(QString::fromUtf8("PGN 129025 \xC2\xB7 8 data bytes")));
    QCOMPARE(painted(canvas, fill_point(canvas, canvas->layout().frames()[0], 1)), colour(0));
    view->hide();
    run.show()->hide();
    QCOMPARE(run.run.messages.shown.size(), std::size_t{1});
    QCOMPARE(run.run.messages.shown[0].kind, RecordingMessages::Kind::Warning);
    QVERIFY(
        QString::fromStdString(run.run.messages.shown[0].text).startsWith("The NMEA 2000 PGN database cannot be used"));
  }

  // A file that is there but cannot be read is said, after a lead text.
  void unreadableFileIsReported() {
    MappingRun run;
    std::filesystem::create_directories(run.files().receive_frames);
    TFMappingView* view = run.show();
    QVERIFY(view->canvas()->layout().frames().empty());
    QCOMPARE(run.run.messages.shown.size(), std::size_t{1});
    QCOMPARE(run.run.messages.shown[0].kind, RecordingMessages::Kind::Error);
    const QString text = QString::fromStdString(run.run.messages.shown[0].text);
    QVERIFY2(text.startsWith("The mapping cannot be shown:\n") && text.contains("RCobDef.xml"), qPrintable(text));
    view->hide();
  }

  void noFramesSaySo() {
    MappingRun run;
    TFMappingView* view = run.show();
    QVERIFY(view->canvas()->layout().frames().empty());
    QVERIFY(view->canvas()->height() < view->scroll_area()->viewport()->height());
    QVERIFY(run.run.messages.shown.empty());
    view->hide();
  }
};

QTEST_MAIN(MappingViewWidgetTests)
#include "mapping_view_widget_tests.moc"
