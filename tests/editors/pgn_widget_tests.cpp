// The PGN names, the PGN picker and the PDO field line of the table windows,
// driven through the real dialogs over a small database.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "editors/receive_frames.h"
#include "editors/table_grid.h"
#include "editors/transmit_frames.h"
#include "editors/transmit_pdos.h"
#include "support/pgn_sample.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"

using tessary::ConfigurationFiles;
using tessary::TableGrid;
using tessary::testing::ConfigurationRun;
using tessary::testing::find_child;
using tessary::testing::RecordingMessages;
using tessary::testing::TempDir;
using tessary::testing::when_modal;
using tessary::testing::write_file;
namespace pgn = tessary::pgn;

namespace {

std::string settings(int device_type) {
  return "<GeneralParameter><Device_Type>" + std::to_string(device_type) + "</Device_Type></GeneralParameter>";
}

// A run whose configuration has the device type and files given, and whose
// program reads the PGN database from database_file.
struct PgnRun {
  PgnRun(int device_type, bool with_database) : run(dir.path()) {
    write_file(run.par_gen(), settings(device_type));
    const std::filesystem::path database_file = dir.path() / "pgns.xml";
    if (with_database) write_file(database_file, tessary::testing::kSmallPgnDatabase);
    run.state.pgn_database = pgn::LazyDatabase(database_file);
  }
  const ConfigurationFiles& files() const { return run.state.workspace.files(); }
  TempDir dir;
  ConfigurationRun run;
};

// One table window of a run, shown, its opening notices given their turn.
struct Window {
  Window(ConfigurationRun& run, const char* dialog_name, const char* grid_name)
      : dialog(run.find<QDialog>(dialog_name)), grid(find_child<TableGrid>(dialog, grid_name)) {
    dialog->show();
    QApplication::setActiveWindow(dialog);
    QTest::qWait(1);
  }
  ~Window() { dialog->hide(); }
  QString cell(int row, int column) const { return grid->model()->index(row - 1, column).data().toString(); }
  void set(int row, int column, const QString& text) const {
    grid->model()->setData(grid->model()->index(row - 1, column), text, Qt::EditRole);
  }
  void go(int row, int column) const { grid->setCurrentIndex(grid->model()->index(row - 1, column)); }
  QString info() const { return find_child<QLabel>(dialog, "L_PGN_Info")->text(); }
  // The tool tip of a cell, as hovering it shows.
  QString hint(int row, int column) const {
    const QPoint centre = grid->visualRect(grid->model()->index(row - 1, column)).center();
    QHelpEvent help(QEvent::ToolTip, centre, grid->viewport()->mapToGlobal(centre));
    QApplication::sendEvent(grid->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }

  QDialog* dialog;
  TableGrid* grid;
};

// Answers the picker that the next action opens: types the query and takes
// the first line.
void pick_first(const QString& query) {
  when_modal([query](QWidget* picker) {
    QCOMPARE(picker->objectName(), QStringLiteral("FPGNPicker"));
    find_child<QLineEdit>(picker, "E_PGN_Filter")->setText(query);
    static_cast<QDialog*>(picker)->accept();
  });
}

}  // namespace

class PgnWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  void pickerFillsARowInTheLayoutsForm_data() {
    QTest::addColumn<int>("device_type");
    QTest::addColumn<QString>("opened_by");
    QTest::addColumn<QString>("data_page");
    QTest::addColumn<QString>("pgn");
    QTest::newRow("Ethernet, button") << 1 << "button" << QString() << "0x1F801";
    QTest::newRow("serial, F4") << 0 << "F4"
                                << "1"
                                << "0xF801";
    // F4 while the cell is being edited ends the edit, and the choice replaces
    // what was typed in the notation typed (decimal).
    QTest::newRow("Ethernet, F4 in the cell's editor") << 1 << "F4 editing" << QString() << "129025";
  }
  void pickerFillsARowInTheLayoutsForm() {
    QFETCH(int, device_type);
    QFETCH(QString, opened_by);
    QFETCH(QString, data_page);
    QFETCH(QString, pgn);
    using E = tessary::TransmitFramesEditor;
    PgnRun run(device_type, true);
    Window window(run.run, "FTransmitNMEA2000", "ACG_Transmit");
    window.go(2, E::kPgn);
    pick_first("position rapid");
    if (opened_by == "button") {
      find_child<QPushButton>(window.dialog, "Btn_PGN_Picker")->click();
    } else if (opened_by == "F4") {
      QTest::keyClick(window.grid, Qt::Key_F4);
    } else {
      window.grid->edit(window.grid->currentIndex());
      QWidget* editor = window.grid->indexWidget(window.grid->currentIndex());
      QVERIFY(editor != nullptr);
      QTest::keyClicks(editor, "12");
      QTest::keyClick(editor, Qt::Key_F4);
      QCOMPARE(window.grid->indexWidget(window.grid->currentIndex()), nullptr);  // the edit ended
    }
    QCOMPARE(window.cell(2, E::kPgn), pgn);
    if (!data_page.isEmpty()) QCOMPARE(window.cell(2, E::kDataPage), data_page);
    QCOMPARE(window.cell(2, E::kProtocol), QStringLiteral("None"));
    QCOMPARE(window.cell(2, E::kNumBytes), QStringLiteral("8"));
    QCOMPARE(window.cell(2, E::kMnemonic), QStringLiteral("Position, Rapid Update"));
    QVERIFY(window.info().startsWith("129025 Position, Rapid Update"));
    QVERIFY(run.run.messages.shown.empty());
  }

  // The PGN line sits in the title panel: the windows keep their sizes and
  // every control its place.
  void infoLineKeepsTheWindowsLayout() {
    PgnRun run(1, true);
    const std::vector<std::tuple<const char*, const char*, QSize>> windows = {
        {"FReceiveNMEA2000", "ACG_Receive", QSize(1000, 337)},
        {"FTransmitNMEA2000", "ACG_Transmit", QSize(1000, 337)},
        {"FDefine_TPDO", "sga", QSize(880, 337)},
        {"FDefine_RPDO", "sga", QSize(880, 337)},
    };
    for (const auto& [name, grid_name, size] : windows) {
      Window window(run.run, name, grid_name);
      QCOMPARE(window.dialog->size(), size);
      const QRect info = find_child<QLabel>(window.dialog, "L_PGN_Info")->geometry();
      QVERIFY(info.bottom() < 69);
      QVERIFY(!info.intersects(find_child<QLabel>(window.dialog, "L_SW_Desc")->geometry()));
      QCOMPARE(window.grid->geometry().top(), 72);
    }
  }

  void nameLineFollowsTheCurrentRow() {
    using E = tessary::ReceiveFramesEditor;
    PgnRun run(1, true);
    write_file(run.files().receive_frames,
               R"(<Receive_Frames><row Enable="Y" New_PGN="129025"/><row Enable="Y" New_PGN="0x1F805"/>)"
               R"(<row Enable="Y" New_PGN="7"/></Receive_Frames>)");
    Window window(run.run, "FReceiveNMEA2000", "ACG_Receive");
    window.go(1, E::kSourceAddress);
    QCOMPARE(window.info(), QString::fromUtf8("129025 Position, Rapid Update \xC2\xB7 single frame \xC2\xB7 8 bytes"));
    window.go(2, E::kPgn);
    QVERIFY(window.info().startsWith("129029 GNSS Position Data"));
    // The PGN cell's hint names the PGN of its own row (a shown tip fades
    // slowly, so the row without a name goes first).
    QCOMPARE(window.hint(3, E::kPgn), QString());
    QVERIFY(window.hint(1, E::kPgn).startsWith("129025 Position, Rapid Update"));
    window.go(3, E::kPgn);
    QCOMPARE(window.info(), QString());  // not in the database
    window.set(3, E::kPgn, "129025");
    QVERIFY(window.info().startsWith("129025 "));
  }

  void pdoFieldLineFollowsTheFrameAndRange() {
    using E = tessary::TransmitPdosEditor;
    PgnRun run(1, true);
    write_file(
        run.files().receive_frames,
        R"(<Receive_Frames><row Enable="Y" New_PGN="129025"/><row Enable="Y" New_PGN="4242"/></Receive_Frames>)");
    write_file(run.files().transmit_pdos,
               R"(<PDOJ1939><row COB-ID="0x181" Dimension="4" Frame_J1939="1" Start="1"/>)"
               R"(<row COB-ID="0x182" Dimension="4" Frame_J1939="2" Start="1"/></PDOJ1939>)");
    Window window(run.run, "FDefine_TPDO", "sga");
    window.go(1, E::kStart);
    QCOMPARE(window.info(), QStringLiteral("bytes 1-4 Latitude (int32, 1e-7 deg)"));
    window.set(1, E::kStart, "3");
    QVERIFY(window.info().contains("(split: only part of the field)"));
    window.set(1, E::kStart, "7");
    QVERIFY(window.info().endsWith("past the end of the PGN (8 bytes)"));
    window.go(2, E::kStart);
    QCOMPARE(window.info(), QStringLiteral("PGN 4242 is not in the database"));
  }

  // The server SDO windows keep their size; their line follows the selected
  // frame and the value bytes picked.
  void sdoFieldLineFollowsTheFrameAndBytes() {
    PgnRun run(1, true);
    write_file(run.files().receive_frames,
               R"(<RCobDef><row Enable="Y" New_PGN="129025"/><row Enable="Y" New_PGN="4242"/></RCobDef>)");
    auto* dialog = run.run.find<QDialog>("FDefine_Server_SDO_Read");
    dialog->show();
    QTest::qWait(1);
    QCOMPARE(dialog->size(), QSize(683, 572));
    // Under the byte lists, clear of every other control, in both windows.
    for (const char* name : {"FDefine_Server_SDO_Write", "FDefine_Server_SDO_Read"}) {
      auto* window = run.run.find<QDialog>(name);
      window->show();
      const auto* line = find_child<QLabel>(window, "L_PGN_Info");
      QVERIFY(window->rect().contains(line->geometry()));
      for (const QWidget* other : window->findChildren<QWidget*>()) {
        if (other != line && other->parentWidget() == window && other->isVisible()) {
          QVERIFY2(!line->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
        }
      }
      if (window != dialog) window->hide();
    }
    const auto* info = find_child<QLabel>(dialog, "L_PGN_Info");
    QCOMPARE(info->text(), QString());  // no frame selected

    auto* frames = find_child<QListWidget>(dialog, "LB_NMEA2000_Frames");
    frames->setCurrentRow(0);
    QVERIFY(info->text().startsWith("129025 Position, Rapid Update"));  // no byte picked yet
    // Bytes 4 3 2 1 as B1..B4: Latitude, most significant byte first.
    for (int value_byte = 1; value_byte <= 4; ++value_byte) {
      auto* list = find_child<QComboBox>(dialog, ("CB_Byte" + std::to_string(value_byte) + "_SDO").c_str());
      list->setCurrentIndex(5 - value_byte);
      emit list->activated(5 - value_byte);
    }
    QCOMPARE(info->text(), QStringLiteral("bytes 1-4 Latitude (int32, 1e-7 deg)"));
    frames->setCurrentRow(1);
    QCOMPARE(info->text(), QString());  // the PGN is not in the database, and no byte picked
    dialog->hide();
    QVERIFY(run.run.messages.shown.empty());
  }

  void missingDatabaseGivesOneNoticeAndNoHints() {
    using E = tessary::ReceiveFramesEditor;
    PgnRun run(1, false);
    write_file(run.files().receive_frames, R"(<Receive_Frames><row Enable="Y" New_PGN="129025"/></Receive_Frames>)");
    {
      Window window(run.run, "FReceiveNMEA2000", "ACG_Receive");
      window.go(1, E::kPgn);
      QCOMPARE(window.info(), QString());
      QVERIFY(!find_child<QPushButton>(window.dialog, "Btn_PGN_Picker")->isEnabled());
      QTest::keyClick(window.grid, Qt::Key_F4);  // opens nothing
    }
    Window other(run.run, "FTransmitNMEA2000", "ACG_Transmit");
    other.go(1, tessary::TransmitFramesEditor::kPgn);
    QCOMPARE(other.info(), QString());
    QCOMPARE(run.run.messages.shown.size(), std::size_t{1});
    QCOMPARE(run.run.messages.shown[0].kind, RecordingMessages::Kind::Warning);
    QVERIFY(
        QString::fromStdString(run.run.messages.shown[0].text).startsWith("The NMEA 2000 PGN database cannot be used"));
  }
};

QTEST_MAIN(PgnWidgetTests)
#include "pgn_widget_tests.moc"
