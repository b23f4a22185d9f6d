// The keys, drop-downs, scrolling and closing of the table editors' grids,
// driven as a user would through the real dialogs.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <filesystem>
#include <string>

#include "editors/communication_settings.h"
#include "editors/node_guarding_dialog.h"
#include "editors/table_grid.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"

using tessary::TableGrid;
using tessary::testing::ConfigurationRun;
using tessary::testing::RecordingMessages;
using tessary::testing::TempDir;
using tessary::testing::write_file;

namespace {

// The two settings differ only in Device_Type, and the kind of device decides which columns a grid
// shows. A column number in a test therefore holds only for the device named beside it.
const char* kSerial = "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>";
const char* kEthernet = "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>";

// A transmit frame file: the first row's protocol fields as given, then a
// single frame, both enabled.
std::string two_frames(const std::string& first_fields) {
  // The fields are pasted unescaped into the first row's tag, so they must be well-formed
  // attributes. The second row gives no start byte, which lets the tests watch the one the editor
  // works out.
  return "<Receive_Frames><row Enable=\"Y\" Priority=\"6\" New_PGN=\"1\" ID_DEV=\"1\" " + first_fields +
         "/><row Enable=\"Y\" Priority=\"6\" New_PGN=\"2\" ID_DEV=\"1\" Protocol=\"None\" Num_Bytes=\"8\"/>"
         "</Receive_Frames>";
}

// A run over a new workspace whose ParGen.xml names the device kind.
struct DeviceRun {
  // The member order matters: dir is built before run, which needs its path, and is destroyed
  // after it. The settings are written last because run supplies the file's path, so tests build
  // their Editor after this.
  explicit DeviceRun(const std::string& settings) : run(dir.path()) { write_file(run.par_gen(), settings); }
  TempDir dir;
  ConfigurationRun run;
};

// The kinds of cell an Enter can follow.
enum class Edit { Typed, Picked, Toggled };

// One table editor of a run, shown.
struct Editor {
  Editor(ConfigurationRun& run, const char* dialog_name, const char* grid_name)
      : dialog(run.find<QDialog>(dialog_name)), grid(tessary::testing::find_child<TableGrid>(dialog, grid_name)) {
    // The dialog has to be visible and its window active before keys are sent, since a widget has
    // the focus only in the active window; a later test checks hasFocus().
    dialog->show();
    QApplication::setActiveWindow(dialog);
  }
  // Rows are given as the user counts them, from 1, while the model counts from 0. Columns need no
  // shift, because column 0 is the row number: cell(2, 6) reads the index (1, 6).
  QString cell(int row, int column) const { return grid->model()->index(row - 1, column).data().toString(); }
  void set(int row, int column, const QString& text) const {
    // Writes through the model without opening a cell editor, for tests where the keys do not
    // matter.
    grid->model()->setData(grid->model()->index(row - 1, column), text, Qt::EditRole);
  }
  void go(int row, int column) const { grid->setCurrentIndex(grid->model()->index(row - 1, column)); }
  // Opens the cell's editor, as a double-click does.
  QWidget* edit(int row, int column) const {
    go(row, column);
    grid->edit(grid->currentIndex());
    // This is null when the cell opened no editor, so a test that goes on to use the widget should
    // check it first.
    return grid->indexWidget(grid->currentIndex());
  }

  // Declared before grid because the constructor searches this dialog for the grid. Both are plain
  // pointers to widgets found through the run, so the run has to outlive the Editor.
  QDialog* dialog;
  TableGrid* grid;
};

}  // namespace

// Lets an Edit travel in a QVariant, which addColumn and QFETCH need. The macro must stand at
// global scope, after the enum and before its first use as a test column.
Q_DECLARE_METATYPE(Edit)

class TableGridWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  // With the option on, landing is column + 1: an edit in column 3 ends in column 4. If both the
  // cell editor and the grid acted on the same Enter, the cursor would end in column 5, and that
  // is what these rows guard against.
  void oneEnterMovesOneCellAfterAnEdit_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("value");  // typed text or the picked item
    QTest::addColumn<bool>("jump");
    QTest::addColumn<int>("landing");  // the cursor's column after Enter
    // Receive frames on the Ethernet device: PGN, then Source Address.
    QTest::newRow("receive typed") << kEthernet << "FReceiveNMEA2000"
                                   << "ACG_Receive" << 3 << Edit::Typed << "0x1F801" << true << 4;
    // Transmit frames on the serial device: Priority, then the shown Data Page.
    QTest::newRow("transmit typed") << kSerial << "FTransmitNMEA2000"
                                    << "ACG_Transmit" << 2 << Edit::Typed << "3" << true << 3;
    QTest::newRow("transmit data page picked") << kSerial << "FTransmitNMEA2000"
                                               << "ACG_Transmit" << 3 << Edit::Picked << "1" << true << 4;
    QTest::newRow("transmit protocol picked") << kEthernet << "FTransmitNMEA2000"
                                              << "ACG_Transmit" << 6 << Edit::Picked << "Fast Packet" << true << 7;
    QTest::newRow("transmit check box") << kEthernet << "FTransmitNMEA2000"
                                        << "ACG_Transmit" << 9 << Edit::Toggled << "" << true << 10;
    // Define TPDO: the frame picked, then Start.
    QTest::newRow("tpdo frame picked") << kEthernet << "FDefine_TPDO"
                                       << "sga" << 3 << Edit::Picked << "1;PGN:0x1F805;SA:10;NB:8;" << true << 4;
    QTest::newRow("rpdo typed") << kEthernet << "FDefine_RPDO"
                                << "sga" << 1 << Edit::Typed << "0x201" << true << 2;
    QTest::newRow("node guarding typed") << kEthernet << "FDefine_NodeGuard"
                                         << "sga" << 1 << Edit::Typed << "5" << true << 2;
    // Without the option Enter only ends the edit.
    QTest::newRow("option off typed") << kSerial << "FTransmitNMEA2000"
                                      << "ACG_Transmit" << 2 << Edit::Typed << "3" << false << 2;
    QTest::newRow("option off picked") << kEthernet << "FTransmitNMEA2000"
                                       << "ACG_Transmit" << 6 << Edit::Picked << "Fast Packet" << false << 6;
  }

  void oneEnterMovesOneCellAfterAnEdit() {
    QFETCH(QString, settings);
    QFETCH(QString, dialog);
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(Edit, edit);
    QFETCH(QString, value);
    QFETCH(bool, jump);
    QFETCH(int, landing);
    DeviceRun device(settings.toStdString());
    ConfigurationRun& run = device.run;
    // Written before the Editor is built, so that the TPDO window has a frame to offer. The picked
    // item's text, 1;PGN:0x1F805;SA:10;NB:8;, repeats this row's PGN and ID_DEV, so the two must
    // be changed together.
    write_file(run.state.workspace.files().receive_frames,
               "<Receive_Frames><row Enable=\"Y\" New_PGN=\"0x1F805\" ID_DEV=\"10\"/></Receive_Frames>");
    run.state.settings.table_options.enable_jump_field_tables = jump;
    Editor editor(run, dialog.toLatin1().constData(), grid.toLatin1().constData());
    TableGrid* cells = editor.grid;
    const QModelIndex index = cells->model()->index(1, column);  // row 2

    // A check box opens no editor: Space toggles it in the grid, and Enter goes to the grid as
    // well. In the other cases Enter goes to the open cell editor.
    if (edit == Edit::Toggled) {
      editor.go(2, column);
      QTest::keyClick(cells, Qt::Key_Space);
      QTest::keyClick(cells, Qt::Key_Return);
    } else {
      QWidget* open = editor.edit(2, column);
      QVERIFY(open != nullptr);
      if (edit == Edit::Typed) {
        QTest::keyClicks(open, value);
      } else {
        auto* list = qobject_cast<QComboBox*>(open);
        QVERIFY(list != nullptr);
        const int item = list->findText(value);
        // findText() gives -1 for an unknown text, and setting that index would clear the choice
        // instead of picking an item.
        QVERIFY(item >= 0);
        list->setCurrentIndex(item);
        // Qt sends activated only when a user picks an item, not on setCurrentIndex(), so the test
        // sends it itself.
        emit list->activated(item);
      }
      QTest::keyClick(open, Qt::Key_Return);
      // The editor may go away only through queued events, so the check runs the event loop until
      // it holds or times out. After this, open may point to a deleted widget and must not be
      // used.
      QTRY_VERIFY(cells->indexWidget(index) == nullptr);  // the editor closes after Enter
      QCoreApplication::processEvents();                  // and nothing queued by the key moves on again
    }
    if (edit == Edit::Toggled) {
      // A tick is kept in the check state, not in the shown text, so this case compares the role
      // instead of the value column. One Space on a box that was off leaves it on.
      QCOMPARE(index.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    } else {
      QCOMPARE(editor.cell(2, column), value);
    }
    QCOMPARE(cells->currentIndex().row(), 1);
    QCOMPARE(cells->currentIndex().column(), landing);
    // hide() sends no close event, so the changed dialog goes away without asking whether to leave
    // unsaved. Other tests that leave changes behind end the same way.
    editor.dialog->hide();
  }

  void leavingAnEditForAnotherRowLandsThere() {
    DeviceRun device(kSerial);
    ConfigurationRun& run = device.run;
    run.state.settings.table_options.enable_jump_field_tables = true;
    Editor editor(run, "FTransmitNMEA2000", "ACG_Transmit");
    // No Enter follows: moving the cursor to another row has to store the 3 by itself.
    QTest::keyClicks(editor.edit(2, 2), "3");
    editor.go(5, 2);  // as a click there does
    // Runs whatever the closing editor has queued. With the jump option on, a late move to the
    // next cell would show in the comparison below.
    QCoreApplication::processEvents();
    QCOMPARE(editor.cell(2, 2), QString("3"));
    QCOMPARE(editor.grid->currentIndex(), editor.grid->model()->index(4, 2));
    editor.dialog->hide();
  }

  void pickingNoneAppliesBeforeTheCellIsLeft() {
    DeviceRun device(kEthernet);
    ConfigurationRun& run = device.run;
    // Row 1 carries 20 bytes, so row 2 starts at byte 20. Picking None puts row 1 back to 8 bytes,
    // and the start of row 2 has to follow to 8.
    write_file(run.state.workspace.files().transmit_frames, two_frames("Protocol=\"Fast Packet\" Num_Bytes=\"20\""));
    Editor editor(run, "FTransmitNMEA2000", "ACG_Transmit");
    QCOMPARE(editor.cell(2, 8), QString("20"));
    auto* list = qobject_cast<QComboBox*>(editor.edit(1, 6));
    QVERIFY(list != nullptr);
    list->setCurrentIndex(list->findText("None"));
    // The choice must be stored on this signal, not when the editor closes; the checks below read
    // the new values while the list is still open.
    emit list->activated(list->currentIndex());
    QVERIFY(editor.grid->indexWidget(editor.grid->currentIndex()) != nullptr);  // still in the cell
    QCOMPARE(editor.cell(1, 6), QString("None"));
    QCOMPARE(editor.cell(1, 7), QString("8"));
    QCOMPARE(editor.cell(2, 8), QString("8"));
    editor.dialog->hide();
  }

  void theNumberColumnStaysWhenScrollingRight() {
    DeviceRun device(kEthernet);
    ConfigurationRun& run = device.run;
    Editor editor(run, "FTransmitNMEA2000", "ACG_Transmit");
    TableGrid* grid = editor.grid;
    grid->resize(360, grid->height());  // narrower than its columns
    QScrollBar* across = grid->horizontalScrollBar();
    // Makes sure there is something to scroll; otherwise the checks below would prove nothing.
    QVERIFY(across->maximum() > 0);
    editor.go(60, 13);                             // Mnemonic of row 60: far right and down
    QVERIFY(grid->columnViewportPosition(0) < 0);  // the grid's own column 0 is scrolled away

    QTableView* numbers = grid->number_column();
    QVERIFY(numbers->isVisible());
    // The number column is a view of its own. It sits just inside the grid's frame and is as wide
    // as column 0, so it covers the place that column has when nothing is scrolled.
    QCOMPARE(numbers->x(), grid->frameWidth());
    QCOMPARE(numbers->width(), grid->columnWidth(0));
    QCOMPARE(numbers->model()->headerData(0, Qt::Horizontal).toString(), QString("N"));
    // It shows the numbers of the rows beside it.
    const int top = grid->indexAt(QPoint(grid->columnWidth(0) + 4, 4)).row();
    // At row 0 the two views would agree even if the number column did not follow the grid, so the
    // grid must have scrolled down.
    QVERIFY(top > 0);
    QCOMPARE(numbers->indexAt(QPoint(4, 4)).row(), top);
    QCOMPARE(numbers->indexAt(QPoint(4, 4)).data().toInt(), top + 1);

    // A data cell never hides under it: the first data column scrolls out from under.
    editor.go(60, 1);
    // Scrolling column 1 to the viewport's left edge would not be enough, as the number column
    // lies over that place. It has to stop at least one number column's width further right.
    QVERIFY(grid->columnViewportPosition(1) >= grid->columnWidth(0));
    editor.dialog->hide();
  }

  void aCheckErrorSelectsAndShowsItsRow() {
    DeviceRun device(kEthernet);
    ConfigurationRun& run = device.run;
    Editor editor(run, "FTransmitNMEA2000", "ACG_Transmit");
    // Rows 1 to 59 get values that pass, and row 60 gets a source address of 300, above the limit
    // of 255. The one error is thus far below the visible rows.
    for (int row = 1; row <= 60; ++row) {
      editor.set(row, 2, "6");
      editor.set(row, 4, "1");
      editor.set(row, 5, row == 60 ? "300" : "1");
      editor.set(row, 6, "None");
      editor.set(row, 7, "8");
    }
    // Puts the cursor at the top, so that the error has to move and scroll it.
    editor.go(1, 5);
    QTest::mouseClick(editor.dialog->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    QCOMPARE(run.messages.texts(), std::vector<std::string>{"Error row 60!! Source Address must be between 0 and 255"});
    const QModelIndex current = editor.grid->currentIndex();
    // Row 60 in the message is index 59 in the model.
    QCOMPARE(current.row(), 59);
    QVERIFY(editor.grid->selectionModel()->isRowSelected(59, {}));
    // The whole cell must lie inside the viewport; one that is only partly scrolled into view
    // fails.
    QVERIFY(editor.grid->viewport()->rect().contains(editor.grid->visualRect(current)));
    // The focus is back in the grid, so the next key acts on the reported row.
    QVERIFY(editor.grid->hasFocus());
    editor.dialog->hide();
  }

  void pasteAndDeleteChangeOnlyTextCells_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("paste");  // Ctrl+V, else Delete
    QTest::addColumn<QString>("after");
    QTest::newRow("paste into text") << 7 << true << "12";
    QTest::newRow("paste into read-only") << 8 << true << "0";
    // The last value is not compared for check boxes; the slot looks at the tick instead.
    QTest::newRow("paste into check box") << 1 << true << "";
    QTest::newRow("paste into drop-down") << 6 << true << "None";
    QTest::newRow("delete text") << 13 << false << "";
    QTest::newRow("delete read-only") << 8 << false << "0";
    QTest::newRow("delete check box") << 1 << false << "";
    QTest::newRow("delete drop-down") << 6 << false << "None";
  }

  void pasteAndDeleteChangeOnlyTextCells() {
    QFETCH(int, column);
    QFETCH(bool, paste);
    QFETCH(QString, after);
    DeviceRun device(kEthernet);
    ConfigurationRun& run = device.run;
    write_file(run.state.workspace.files().transmit_frames,
               two_frames("Protocol=\"None\" Num_Bytes=\"8\" Mnemonic=\"Pump\""));
    Editor editor(run, "FTransmitNMEA2000", "ACG_Transmit");
    // Only the first line is pasted: 12 arrives in the cell, without the line break or the second
    // line.
    QGuiApplication::clipboard()->setText("12\r\nsecond line");
    editor.go(1, column);
    if (paste) {
      // The key goes to the grid with no cell editor open, so this is the grid's own paste and not
      // that of a line edit.
      QTest::keyClick(editor.grid, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClick(editor.grid, Qt::Key_Delete);
    }
    if (column == 1) {  // the check box keeps its tick
      QCOMPARE(editor.grid->model()->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    } else {
      QCOMPARE(editor.cell(1, column), after);
    }
    // A pasted Num Bytes moves the next start byte as a typed one does.
    QCOMPARE(editor.cell(2, 8), column == 7 && paste ? QString("12") : QString("8"));
    editor.dialog->hide();
  }

  void escapeAndCloseAskOnlyWhenSomethingChanged() {
    DeviceRun device(kEthernet);
    ConfigurationRun& run = device.run;
    // Taken from the run's text table, so the test follows the wording used there.
    const std::string question = run.state.texts[tessary::kTextExitWithoutSaving];
    Editor editor(run, "FTransmitNMEA2000", "ACG_Transmit");

    QTest::keyClick(editor.grid, Qt::Key_Escape);
    QVERIFY(!editor.dialog->isVisible());
    QVERIFY(run.messages.shown.empty());

    // Typed back to what it was: no change.
    editor.dialog->show();
    editor.set(1, 13, "Pump");
    editor.set(1, 13, "");
    QTest::keyClick(editor.grid, Qt::Key_Escape);
    QVERIFY(!editor.dialog->isVisible());
    QVERIFY(run.messages.shown.empty());

    // From here on the mnemonic stays changed, and each attempt to leave below starts from that
    // state.
    editor.dialog->show();
    editor.set(1, 13, "Pump");
    // Escape in an open cell editor only ends that edit.
    QTest::keyClick(editor.edit(2, 13), Qt::Key_Escape);
    QVERIFY(editor.dialog->isVisible());
    QVERIFY(run.messages.shown.empty());

    QTest::keyClick(editor.grid, Qt::Key_Escape);  // answered No
    QVERIFY(editor.dialog->isVisible());
    QCOMPARE(run.messages.texts(), std::vector<std::string>{question});
    // Closing the window asks the same question as Escape. close() returns false when the dialog
    // refuses, and the count of shown messages goes from 1 to 2.
    QVERIFY(!editor.dialog->close());
    QCOMPARE(run.messages.shown.size(), std::size_t{2});
    // Answers the next question with Yes. Without an answer set, the questions above counted as
    // No.
    run.messages.answers = {true};
    QTest::keyClick(editor.grid, Qt::Key_Escape);
    QVERIFY(!editor.dialog->isVisible());
    QCOMPARE(run.messages.shown.size(), std::size_t{3});
    // Leaving with Yes gives up the change: no transmit file may have been written.
    QVERIFY(!std::filesystem::exists(run.state.workspace.files().transmit_frames));

    // Cancel says on its face that it exits without saving.
    editor.dialog->show();
    editor.set(1, 13, "Pump");
    QTest::mouseClick(editor.dialog->findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton);
    QVERIFY(!editor.dialog->isVisible());
    QCOMPARE(run.messages.shown.size(), std::size_t{3});
  }

  void nodeGuardingAsksForAChangedFrameLine() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    Editor editor(run, "FDefine_NodeGuard", "sga");
    auto* pgn = tessary::testing::find_child<QLineEdit>(editor.dialog, "E_NG_PGN2");
    pgn->setFocus();
    // The frame lines lie outside the grid, yet a change in them must count as unsaved too. Escape
    // is pressed in the line edit and has to reach the dialog from there.
    QTest::keyClicks(pgn, "1");
    QTest::keyClick(pgn, Qt::Key_Escape);
    QVERIFY(editor.dialog->isVisible());
    QCOMPARE(run.messages.texts(), std::vector<std::string>{run.state.texts[tessary::kTextExitWithoutSaving]});
    editor.dialog->hide();
  }
};

QTEST_MAIN(TableGridWidgetTests)
#include "table_grid_widget_tests.moc"
