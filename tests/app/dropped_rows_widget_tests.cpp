// Rows the user would lose: OK of every table editor asks before it drops rows
// holding data and, on No, stays open with the cursor on the row that ends the
// table; an opening tells of file rows beyond the table; a server SDO paste
// does not keep bytes the selected frame lacks.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <string>

#include "editors/table_grid.h"
#include "model/file_io.h"
#include "support/files.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"
#include "workspace/workspace.h"

using tessary::ConfigurationFiles;
using tessary::TableGrid;
using tessary::testing::ConfigurationRun;
using tessary::testing::find_child;
using tessary::testing::TempDir;
using tessary::testing::write_file;
using Kind = tessary::testing::RecordingMessages::Kind;
namespace fs = std::filesystem;

namespace {

// What the shared tests need to know of one table dialog: the object names to find it by, the
// shape of its file and the size of its grid. A further table editor is covered by adding a line
// to kDialogs.
struct TableDialog {
  const char* dialog;
  const char* grid;
  // A pointer to member, not a path: the path depends on the temporary workspace and is looked up
  // with files().*d.file once that exists.
  fs::path ConfigurationFiles::*file;
  const char* root;
  const char* key;    // the key column's attribute
  const char* other;  // one more attribute every row carries
  // Counted from 0 as a column of the grid's model, since the tests compare it with
  // currentIndex().column().
  int key_column;
  // How many rows the grid can show. One row more in the file is what brings up the warning at
  // opening.
  int rows;
};

const TableDialog kDialogs[] = {
    {"FReceiveNMEA2000", "ACG_Receive", &ConfigurationFiles::receive_frames, "Receive_Frames", "New_PGN", "ID_DEV", 3,
     100},
    {"FTransmitNMEA2000", "ACG_Transmit", &ConfigurationFiles::transmit_frames, "Receive_Frames", "Priority", "ID_DEV",
     2, 100},
    {"FDefine_TPDO", "sga", &ConfigurationFiles::transmit_pdos, "PDOJ1939", "COB-ID", "Dimension", 1, 10},
    {"FDefine_RPDO", "sga", &ConfigurationFiles::receive_pdos, "PDOJ1939", "COB-ID", "Dimension", 1, 10},
    {"FDefine_NodeGuard", "sga", &ConfigurationFiles::node_guard, "Node_Guarding", "NodeID", "GuardTime", 1, 32},
};

// Writes one row element per key. For FDefine_NodeGuard the key 5 gives a row with NodeID 5 and
// GuardTime 1. An empty key still gives a row holding data, as the other attribute is 1 in each of
// them; the test of the dropped rows depends on that.
std::string table_file(const TableDialog& d, const std::vector<std::string>& keys) {
  std::string rows;
  for (const std::string& key : keys) rows += std::string("<row ") + d.key + "=\"" + key + "\" " + d.other + "=\"1\"/>";
  return std::string("<") + d.root + ">" + rows + "</" + d.root + "><!--SW_VERSION = 2.001-->";
}

std::string contents(const fs::path& path) { return tessary::read_file(path).value_or(""); }

// The test data carries just the index into kDialogs, because a column of the struct's own type
// would have to be registered with Qt's meta-type system. The dialog's name labels the row in the
// output.
void add_dialog_rows() {
  QTest::addColumn<int>("kind");
  for (std::size_t i = 0; i < std::size(kDialogs); ++i) QTest::newRow(kDialogs[i].dialog) << static_cast<int>(i);
}

// A table dialog showing over a configuration whose table file holds these keys.
struct OpenedTable {
  // The file is written before show(), because showing the dialog is what opens it on the file.
  // Messages of the opening are therefore already recorded in run when the constructor ends.
  OpenedTable(const TableDialog& d, const std::vector<std::string>& keys)
      : run(dir.path()), file(run.state.workspace.files().*d.file), text(table_file(d, keys)) {
    write_file(file, text);
    dialog = find_child<QDialog>(&run.window, d.dialog);
    dialog->show();
  }

  // The order of the members matters: run is built from dir's path and file from run's workspace,
  // and members are initialized in the order they are declared. They are destroyed in reverse, so
  // run is gone before dir.
  TempDir dir;
  ConfigurationRun run;
  fs::path file;
  std::string text;  // what the file holds before OK
  QDialog* dialog = nullptr;
};

}  // namespace

class DroppedRowsWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  void okAsksAndNoSelectsTheRowThatEndsTheTable_data() { add_dialog_rows(); }
  void okAsksAndNoSelectsTheRowThatEndsTheTable() {
    QFETCH(int, kind);
    const TableDialog& d = kDialogs[kind];
    // Row 1 has no key, so the table is empty and nothing is checked; rows 1 to 3
    // hold data that OK would drop.
    OpenedTable opened(d, {"", "5", "6"});
    // The names bind to the members in declaration order, so "before" is the member called text.
    // Reordering the members of OpenedTable would silently shift these names.
    auto& [dir, run, file, before, dialog] = opened;
    auto* grid = find_child<TableGrid>(dialog, d.grid);
    // Puts the cursor off the expected cell in both row and column, so that finding it on the key
    // cell of the first row later proves that No moved it there.
    grid->setCurrentIndex(grid->model()->index(4, d.key_column + 1));
    // Drops what the opening may have reported, so that the count below concerns OK alone.
    run.messages.shown.clear();

    run.messages.answers = {false};
    QTest::mouseClick(find_child<QPushButton>(dialog, "Btn_OK"), Qt::LeftButton);
    QCOMPARE(run.messages.shown.size(), std::size_t(1));
    QCOMPARE(run.messages.shown[0].kind, Kind::Question);
    const std::string& question = run.messages.shown[0].text;
    // Messages count rows from 1 while the grid's indexes count from 0: "row 1" here is row 0 in
    // the cursor check below.
    QVERIFY2(question.starts_with("Rows holding data below the end of the table: 3, from row 1 on.") &&
                 question.find("cell of row 1 is empty") != std::string::npos,
             question.c_str());
    QVERIFY(dialog->isVisible());
    QCOMPARE(contents(file), before);
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(grid->currentIndex().column(), d.key_column);

    // Yes saves what OK always saved: the rows above the empty key cell.
    run.messages.answers = {true};
    QTest::mouseClick(find_child<QPushButton>(dialog, "Btn_OK"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // The file must have been rewritten and yet hold no row: the first key is empty, so there are
    // no rows above the end of the table. Checking just for the missing row would also pass on an
    // unreadable file, which contents() gives as empty.
    QVERIFY(contents(file) != before);
    QVERIFY(contents(file).find("<row") == std::string::npos);
  }

  void aBrokenRuleSelectsItsRow() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    const fs::path file = run.state.workspace.files().receive_frames;
    // The first row keeps the rule and the second breaks it with a source address of 300, above
    // the limit of 255. The message must name row 2, and the cursor must land on index 1.
    write_file(file,
               "<Receive_Frames><row New_PGN=\"0x1F801\" ID_DEV=\"1\" TimeOut=\"0\"/>"
               "<row New_PGN=\"0x1F802\" ID_DEV=\"300\" TimeOut=\"0\"/></Receive_Frames>");
    auto* dialog = find_child<QDialog>(&run.window, "FReceiveNMEA2000");
    dialog->show();
    auto* grid = find_child<TableGrid>(dialog, "ACG_Receive");
    grid->setCurrentIndex(grid->model()->index(6, 11));
    QTest::mouseClick(find_child<QPushButton>(dialog, "Btn_OK"), Qt::LeftButton);
    QCOMPARE(run.messages.texts(), std::vector<std::string>{"Error row 2!! Source Address must be between 0 and 255"});
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(grid->currentIndex().column(), 11);  // the column the cursor was in
    dialog->reject();
  }

  void openingWarnsOfRowsBeyondTheTable_data() { add_dialog_rows(); }
  void openingWarnsOfRowsBeyondTheTable() {
    QFETCH(int, kind);
    const TableDialog& d = kDialogs[kind];
    std::vector<std::string> keys;
    // One key more than the grid has rows. For the PDO tables that is 11 against 10, so the text
    // must say that the file holds 11 rows and that 1 of them, after row 10, is not shown.
    for (int i = 1; i <= d.rows + 1; ++i) keys.push_back(std::to_string(i));
    OpenedTable opened(d, keys);
    auto& [dir, run, file, before, dialog] = opened;
    std::vector<std::string> warnings;
    // Notices of other kinds are passed over, but the comparison below still demands exactly one
    // warning.
    for (const auto& shown : run.messages.shown) {
      if (shown.kind == Kind::Warning) warnings.push_back(shown.text);
    }
    const std::string rows = std::to_string(d.rows);
    QCOMPARE(warnings, std::vector<std::string>{file.filename().string() + " holds " + std::to_string(d.rows + 1) +
                                                " rows, the table only " + rows + ": the rows after row " + rows +
                                                " (1 of them) are not shown and will be dropped by OK."});
    dialog->reject();
  }

  void sdoPasteShowsNoneForBytesTheFrameLacks() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    const ConfigurationFiles& files = run.state.workspace.files();
    write_file(files.par_gen, "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
    // The first frame is a fast packet of 20 bytes, so it has a byte 12. The second gives no
    // length and counts as 8 bytes, as the expected message says.
    write_file(files.receive_frames,
               "<Receive_Frames><row New_PGN=\"0x1F801\" FastPacket=\"Y\" NByte=\"20\"/>"
               "<row New_PGN=\"0x1F802\"/></Receive_Frames>");
    // B1 is 12 and B2 is 3: on the 8-byte frame the first is out of range and the second still
    // fits, so one paste shows both outcomes.
    write_file(files.server_sdo_read,
               "<RInfoCob><row NrPdo=\"1\" Index=\"0x2000\" SubIndex=\"1\" Dimension=\"1\" B1=\"12\" B2=\"3\" "
               "B3=\"0\" B4=\"0\"/></RInfoCob>");
    auto* dialog = find_child<QDialog>(&run.window, "FDefine_Server_SDO_Read");
    dialog->show();
    auto* frames = find_child<QListWidget>(dialog, "LB_NMEA2000_Frames");
    auto* byte1 = find_child<QComboBox>(dialog, "CB_Byte1_SDO");
    frames->setCurrentRow(0);
    find_child<QListWidget>(dialog, "LB_SDOs")->setCurrentRow(0);
    // Proves that the object was loaded into the byte lists before it is copied; otherwise None
    // after the paste would prove nothing.
    QCOMPARE(byte1->currentText(), QString("Byte 12"));
    find_child<QPushButton>(dialog, "Btn_Copy")->click();

    frames->setCurrentRow(1);
    find_child<QPushButton>(dialog, "Btn_Paste")->click();
    QCOMPARE(run.messages.texts(),
             std::vector<std::string>{"The copied object takes frame bytes 12, but the selected frame has only 8 data "
                                      "bytes: those byte lists are set to None."});
    QCOMPARE(byte1->currentText(), QString("None"));
    QCOMPARE(find_child<QComboBox>(dialog, "CB_Byte2_SDO")->currentText(), QString("Byte 3"));
    find_child<QLineEdit>(dialog, "E_Sub_SDO")->setText("2");
    // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal is
    // sent by hand.
    emit find_child<QLineEdit>(dialog, "E_Sub_SDO")->textEdited("2");
    find_child<QPushButton>(dialog, "Btn_Create")->click();
    find_child<QPushButton>(dialog, "Btn_OK")->click();
    QVERIFY(!dialog->isVisible());
    // The new object belongs to the second frame, hence NrPdo 2. None is stored as 0 in B1, while
    // B2 keeps its 3.
    QVERIFY(contents(files.server_sdo_read)
                .find("<row NrPdo=\"2\" Index=\"0x2000\" SubIndex=\"2\" Dimension=\"1\" B1=\"0\" B2=\"3\"") !=
            std::string::npos);
  }
};

QTEST_MAIN(DroppedRowsWidgetTests)
#include "dropped_rows_widget_tests.moc"
