// Drives the server SDO, SDO client and node guarding dialogs through their
// object names over a temporary workspace, with message boxes recorded.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "editors/node_guarding_dialog.h"
#include "editors/sdo_client_dialog.h"
#include "editors/server_sdo_dialog.h"
#include "editors/table_grid.h"
#include "support/files.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

using tessary::AppState;
using tessary::TableGrid;
using tessary::TFDefine_Client_SDO;
using tessary::TFDefine_NodeGuard;
using tessary::TFDefine_Server_SDO_Read;
using tessary::TFDefine_Server_SDO_Write;
using tessary::testing::RecordingMessages;
using tessary::testing::TempDir;
using tessary::testing::write_file;
using Kind = tessary::testing::RecordingMessages::Kind;

namespace {

// Returns the whole file byte for byte; binary mode keeps line ends untranslated, so the saved
// text can be compared exactly. A file that cannot be opened gives an empty string, which is why
// the tests ask exists() when they mean that nothing was written.
std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Both settings texts carry the version comment behind the root element, in the same form in which
// the dialogs below save their own files.
const char* kSerialSettings =
    "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter><!--SW_VERSION = 2.001-->";
const char* kEthernetSettings =
    "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter><!--SW_VERSION = 2.001-->";

// A program run with the configuration "Plant" open.
struct Plant {
  // The folders are made before the configuration is opened, and the tests ask for files() only
  // afterwards, when the workspace has a configuration to name paths for.
  Plant() : state(dir.path()) {
    tessary::start_up(state);
    std::filesystem::create_directories(dir.path() / "PROJECTS" / "Plant" / "bin");
    state.workspace.open_configuration("Plant");
  }
  const tessary::ConfigurationFiles& files() const { return state.workspace.files(); }

  // The order matters: state is built from dir.path(), so dir must be declared first. Members are
  // destroyed in reverse, so the folder also outlives the state that works in it.
  TempDir dir;
  RecordingMessages messages;
  AppState state;
};

// Matches both the object name and the widget class. A miss ends the whole test program through
// qFatal, so callers may use the result without a null check.
template <typename T>
T* find(QWidget* dialog, const char* name) {
  T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
  if (widget == nullptr) qFatal("no widget %s", name);
  return widget;
}

// The user picks an item of a drop-down list.
void pick(QComboBox* list, int position) {
  // Qt emits activated for a choice made by the user but not for setCurrentIndex, so the signal is
  // sent by hand. Without it, code connected to activated would not run.
  list->setCurrentIndex(position);
  emit list->activated(position);
}

// The user replaces the text of an edit field.
void type(QLineEdit* edit, const QString& text) {
  // Real key events are sent instead of setText, so the field's validator and its textEdited
  // signal take part as they do for a user. Deleting the selection first keeps the new text from
  // being added to the old.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

QStringList items(QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

QStringList items(QComboBox* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
  return texts;
}

// Keeps the order in which the messages were shown. It lets a test count errors and notes
// separately when one opening brings both.
std::vector<std::string> texts_of(const RecordingMessages& messages, Kind kind) {
  std::vector<std::string> texts;
  for (const auto& shown : messages.shown) {
    if (shown.kind == kind) texts.push_back(shown.text);
  }
  return texts;
}

}  // namespace

// Each test makes its own Plant, so no file, message or copy buffer passes from one to the next.
// Input files are written before the dialog is built and shown, and results are read from the
// widgets, the recorded messages and the saved text.
class SdoWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  // --- Server SDO in read ----------------------------------------------------

  void readSelectFrameCreateObjectAndOk() {
    // Follows one object from the entry fields through the object list into the saved file. The
    // later steps rely on the selection and field contents that the earlier ones leave behind.
    Plant plant;
    write_file(plant.files().par_gen, kSerialSettings);
    // Row 1 is disabled, row 2 a Fast Packet frame keeping 20 bytes, row 3 a single frame.
    write_file(plant.files().receive_frames,
               R"(<RCobDef><row Enable="N" New_PGN="0x1F800"/>)"
               R"(<row Enable="Y" New_PGN="0x1F801" ID_DEV="10" FastPacket="Y" NByte="20"/>)"
               R"(<row New_PGN="0x0F802" ID_DEV="3"/></RCobDef><!--SW_VERSION = 2.001-->)");
    TFDefine_Server_SDO_Read dialog(plant.state.texts, plant.state.workspace.files(), plant.state.sdo_copy,
                                    plant.state.file_system, plant.state.pgn_database, plant.messages);
    dialog.show();

    QCOMPARE(dialog.windowTitle(), QString("Define SDO Server in Read"));
    QCOMPARE(dialog.size(), QSize(683, 572));
    QCOMPARE(find<QLabel>(&dialog, "L_SW_Code")->text(), QString("XS73958"));
    QCOMPARE(find<QLabel>(&dialog, "L_CAN_Frame_Desc2")->text(),
             QString(" DP             PGN            SA             NB"));
    QCOMPARE(find<QPushButton>(&dialog, "Btn_Create")->text(), QString("Create"));
    QCOMPARE(find<QWidget>(&dialog, "CB_Byte4_SDO")->toolTip(),
             QString("Select the Byte of NMEA 2000 Frame to copy in this byte of SDO"));
    QVERIFY(plant.messages.shown.empty());

    auto* frames = find<QListWidget>(&dialog, "LB_NMEA2000_Frames");
    auto* objects = find<QListWidget>(&dialog, "LB_SDOs");
    auto* byte1 = find<QComboBox>(&dialog, "CB_Byte1_SDO");
    // The disabled row is left out, and a row without an Enable attribute counts as enabled. The
    // PGN is split at 16 bits: 0x1F801 shows as 1 and 0xF801, 0x0F802 as 0 and 0xF802. The last
    // row has no NByte and gets 8.
    QCOMPARE(items(frames), QStringList({"1\t0xF801\t10\t20", "0\t0xF802\t3\t8"}));
    // With no frame selected there are no bytes to offer, so None stands alone.
    QCOMPARE(items(byte1), QStringList({"None"}));
    QCOMPARE(items(find<QComboBox>(&dialog, "CB_Dim_SDO")), QStringList({"4 Bytes", "2 Bytes", "1 Bytes"}));

    // The Fast Packet frame offers its 20 bytes, the single frame its 8.
    frames->setCurrentRow(0);
    // None takes position 0, so 20 bytes make 21 items and the position of an item equals its byte
    // number. The saved B1 to B4 values rely on this.
    QCOMPARE(byte1->count(), 21);
    QCOMPARE(byte1->itemText(20), QString("Byte 20"));
    frames->setCurrentRow(1);
    QCOMPARE(byte1->count(), 9);
    QCOMPARE(byte1->currentText(), QString("None"));

    type(find<QLineEdit>(&dialog, "E_Index_SDO"), "0x2000");
    type(find<QLineEdit>(&dialog, "E_Sub_SDO"), "1");
    pick(find<QComboBox>(&dialog, "CB_Dim_SDO"), 1);  // 2 bytes
    // A size of 2 bytes leaves the first two byte fields open and locks the other two.
    QVERIFY(find<QComboBox>(&dialog, "CB_Byte2_SDO")->isEnabled());
    QVERIFY(!find<QComboBox>(&dialog, "CB_Byte3_SDO")->isEnabled());
    QVERIFY(!find<QComboBox>(&dialog, "CB_Byte4_SDO")->isEnabled());
    pick(byte1, 3);
    pick(find<QComboBox>(&dialog, "CB_Byte2_SDO"), 4);
    find<QPushButton>(&dialog, "Btn_Create")->click();
    QCOMPARE(items(objects), QStringList({"Index : 0x2000; Sub : 1;"}));
    // Creating an object does not select it, so the next selection of row 0 is a real change.
    QCOMPARE(objects->currentRow(), -1);
    QVERIFY(plant.messages.shown.empty());

    // The fields keep their content: the same pair again is refused.
    find<QPushButton>(&dialog, "Btn_Create")->click();
    QCOMPARE(plant.messages.texts(), std::vector<std::string>({"Error!! Index and SubIndex of SDO is already used"}));
    QCOMPARE(objects->count(), 1);

    // Selecting the object shows it in the fields.
    frames->setCurrentRow(0);
    // Objects belong to a frame: the other frame has none, so its list is empty and the fields are
    // cleared. This also proves that the values checked further down come from the object and not
    // from the earlier typing.
    QCOMPARE(objects->count(), 0);
    QCOMPARE(find<QLineEdit>(&dialog, "E_Index_SDO")->text(), QString());
    frames->setCurrentRow(1);
    objects->setCurrentRow(0);
    QCOMPARE(find<QLineEdit>(&dialog, "E_Index_SDO")->text(), QString("0x2000"));
    QCOMPARE(find<QComboBox>(&dialog, "CB_Dim_SDO")->currentIndex(), 1);
    QCOMPARE(byte1->currentText(), QString("Byte 3"));
    QVERIFY(!find<QComboBox>(&dialog, "CB_Byte3_SDO")->isEnabled());

    find<QPushButton>(&dialog, "Btn_OK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // NrPdo is the row in the receive file, counted from 1 with the disabled row included: the
    // second list entry is file row 3. Dimension is the position in the size list, so 1 stands for
    // 2 bytes. B1 and B2 hold the picked byte numbers, and the locked fields are saved as 0.
    QCOMPARE(read(plant.files().server_sdo_read),
             std::string(
                 R"(<RInfoCob><row NrPdo="3" Index="0x2000" SubIndex="1" Dimension="1" B1="3" B2="4" B3="0" B4="0"/>)"
                 R"(</RInfoCob><!--SW_VERSION = 2.001-->)"));
  }

  void readIndexOutOfRangeIsRefused() {
    Plant plant;
    write_file(plant.files().receive_frames, R"(<RCobDef><row New_PGN="0x1F801"/></RCobDef>)");
    TFDefine_Server_SDO_Read dialog(plant.state.texts, plant.state.workspace.files(), plant.state.sdo_copy,
                                    plant.state.file_system, plant.state.pgn_database, plant.messages);
    dialog.show();
    find<QListWidget>(&dialog, "LB_NMEA2000_Frames")->setCurrentRow(0);
    // The first value above the permitted range, so an upper limit that is off by one would show
    // here.
    type(find<QLineEdit>(&dialog, "E_Index_SDO"), "0x6000");
    type(find<QLineEdit>(&dialog, "E_Sub_SDO"), "0");
    find<QPushButton>(&dialog, "Btn_Create")->click();
    QCOMPARE(plant.messages.texts(),
             std::vector<std::string>({"Error!! Index of SDO must be between 0x2000 and 0x5FFF"}));
    QCOMPARE(find<QListWidget>(&dialog, "LB_SDOs")->count(), 0);
  }

  void readCancelWritesNothingAndTheNextShowReloads() {
    Plant plant;
    write_file(plant.files().receive_frames, R"(<RCobDef><row New_PGN="0x1F801"/></RCobDef>)");
    // The index is decimal here; 8192 is 0x2000, the lowest value permitted. The list shows it
    // later as 8192, so the text of the file is kept and not rewritten as hexadecimal.
    const std::string objects =
        R"(<RInfoCob><row NrPdo="1" Index="8192" SubIndex="0" Dimension="2" B1="1" B2="0" B3="0" B4="0"/></RInfoCob>)";
    write_file(plant.files().server_sdo_read, objects);
    TFDefine_Server_SDO_Read dialog(plant.state.texts, plant.state.workspace.files(), plant.state.sdo_copy,
                                    plant.state.file_system, plant.state.pgn_database, plant.messages);
    dialog.show();
    find<QListWidget>(&dialog, "LB_NMEA2000_Frames")->setCurrentRow(0);
    find<QListWidget>(&dialog, "LB_SDOs")->setCurrentRow(0);
    find<QPushButton>(&dialog, "Btn_Delete")->click();
    QCOMPARE(find<QListWidget>(&dialog, "LB_SDOs")->count(), 0);
    find<QPushButton>(&dialog, "Btn_Cancel")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The deletion lived in the dialog alone. Since the file had no version comment to begin with,
    // the exact comparison would also catch a save of unchanged objects.
    QCOMPARE(read(plant.files().server_sdo_read), objects);

    // The same dialog object is shown again, and the deleted object is back: loading belongs to
    // each show, not to the construction.
    dialog.show();
    find<QListWidget>(&dialog, "LB_NMEA2000_Frames")->setCurrentRow(0);
    QCOMPARE(items(find<QListWidget>(&dialog, "LB_SDOs")), QStringList({"Index : 8192; Sub : 0;"}));
  }

  void readTellsOfDamagedRowsAndLeftOutObjects() {
    Plant plant;
    write_file(plant.files().receive_frames,
               R"(<RCobDef><row New_PGN="0x1F801"/><row Enable="N" New_PGN="0x1F802"/></RCobDef>)");
    // Row 1 lacks B4; rows 2 and 3 belong to the disabled frame row 2.
    write_file(plant.files().server_sdo_read,
               R"(<RInfoCob><row NrPdo="1" Index="0x2000" SubIndex="0" Dimension="0" B1="1" B2="0" B3="0"/>)"
               R"(<row NrPdo="2" Index="0x2001" SubIndex="0" Dimension="0" B1="1" B2="0" B3="0" B4="0"/>)"
               R"(<row NrPdo="2" Index="0x2002" SubIndex="0" Dimension="0" B1="1" B2="0" B3="0" B4="0"/>)"
               R"(</RInfoCob>)");
    TFDefine_Server_SDO_Read dialog(plant.state.texts, plant.state.workspace.files(), plant.state.sdo_copy,
                                    plant.state.file_system, plant.state.pgn_database, plant.messages);
    dialog.show();
    QVERIFY(plant.messages.shown.empty());  // told once the dialog is drawn
    // The messages wait for the event loop, which does not run by itself in this test. Without
    // this call both lists below would be empty.
    QCoreApplication::processEvents();
    const std::vector<std::string> errors = texts_of(plant.messages, Kind::Error);
    const std::vector<std::string> notes = texts_of(plant.messages, Kind::Information);
    QCOMPARE(errors.size(), std::size_t{1});
    // The blank after the number belongs to the search text; without it, row 10 or row 12 would
    // match as well.
    QVERIFY2(errors[0].find("RInfoCob.xml is damaged: row 1 ") != std::string::npos, errors[0].c_str());
    QCOMPARE(notes.size(), std::size_t{1});
    // Two objects of the same left out frame are told in one note with a count, not in one note
    // each.
    QVERIFY2(notes[0].find("2 server SDO objects") != std::string::npos, notes[0].c_str());
    QVERIFY2(notes[0].find("row 2 of RCobDef.xml") != std::string::npos, notes[0].c_str());
    QCOMPARE(find<QListWidget>(&dialog, "LB_NMEA2000_Frames")->count(), 1);
  }

  // --- Server SDO in write ---------------------------------------------------

  void writeCopyPasteSendOnWriteAcrossOpenings() {
    Plant plant;
    write_file(plant.files().par_gen, kEthernetSettings);
    write_file(plant.files().transmit_frames,
               R"(<TCobDef><row New_PGN="0x1F801" ID_DEV="10" Num_Bytes="20"/><row New_PGN="0x1F802"/></TCobDef>)");
    write_file(plant.files().server_sdo_write,
               R"(<DefineSDOServerTraJ1939><row NrPdo="1" Index="0x3000" SubIndex="0" Dimension="0")"
               R"( B1="1" B2="2" B3="3" B4="4" Send_SDO="1"/></DefineSDOServerTraJ1939>)");
    {
      // The inner block destroys this dialog before the second one is built, so the copied object
      // can only survive in the sdo_copy that both get from the state.
      TFDefine_Server_SDO_Write dialog(plant.state.texts, plant.state.workspace.files(), plant.state.sdo_copy,
                                       plant.state.file_system, plant.state.pgn_database, plant.messages);
      dialog.show();
      QCOMPARE(dialog.windowTitle(), QString("Define SDO Server in Write"));
      QCOMPARE(find<QLabel>(&dialog, "L_CAN_Frame_Desc2")->text(), QString(" PGN              SA                NB"));
      QCOMPARE(find<QLabel>(&dialog, "L_SDO_Send_on_Write")->text(), QString("Send NMEA Frame When Write SDO"));
      QCOMPARE(find<QPushButton>(&dialog, "Btn_OK")->toolTip(), QString("Confirm and Save the current configuration"));
      auto* frames = find<QListWidget>(&dialog, "LB_NMEA2000_Frames");
      // The write dialog shows the PGN whole, unlike the read dialog, which splits it. The second
      // row has neither ID_DEV nor Num_Bytes and falls back to 0 and 8.
      QCOMPARE(items(frames), QStringList({"0x1F801\t10\t20", "0x1F802\t0\t8"}));
      frames->setCurrentRow(0);
      QCOMPARE(find<QComboBox>(&dialog, "CB_Byte1_SDO")->count(), 21);
      find<QListWidget>(&dialog, "LB_SDOs")->setCurrentRow(0);
      QCOMPARE(find<QComboBox>(&dialog, "CB_SDO_Send_on_Write")->currentText(), QString("True"));
      find<QPushButton>(&dialog, "Btn_Copy")->click();
      // Cancel drops the changes of the dialog but not the copy, which the paste below depends on.
      find<QPushButton>(&dialog, "Btn_Cancel")->click();
    }
    // The copy stays for the next opening, also of a new window.
    TFDefine_Server_SDO_Write dialog(plant.state.texts, plant.state.workspace.files(), plant.state.sdo_copy,
                                     plant.state.file_system, plant.state.pgn_database, plant.messages);
    dialog.show();
    find<QListWidget>(&dialog, "LB_NMEA2000_Frames")->setCurrentRow(1);
    // Shows the start value before the paste, so the True that follows must come from the copied
    // object.
    QCOMPARE(find<QComboBox>(&dialog, "CB_SDO_Send_on_Write")->currentText(), QString("False"));
    find<QPushButton>(&dialog, "Btn_Paste")->click();
    QCOMPARE(find<QLineEdit>(&dialog, "E_Index_SDO")->text(), QString("0x3000"));
    QCOMPARE(find<QComboBox>(&dialog, "CB_SDO_Send_on_Write")->currentText(), QString("True"));
    // The pasted object carries index 0x3000 with sub index 0, a pair that the first frame already
    // holds. A new sub index makes the pair unique before Create.
    type(find<QLineEdit>(&dialog, "E_Sub_SDO"), "1");
    find<QPushButton>(&dialog, "Btn_Create")->click();
    QVERIFY(plant.messages.shown.empty());
    find<QPushButton>(&dialog, "Btn_OK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The old object keeps its place and the pasted one follows with NrPdo 2, the frame selected
    // at the paste and not the one it was copied from. The send flag travels with the copy.
    QCOMPARE(
        read(plant.files().server_sdo_write),
        std::string(
            R"(<DefineSDOServerTraJ1939>)"
            R"(<row NrPdo="1" Index="0x3000" SubIndex="0" Dimension="0" B1="1" B2="2" B3="3" B4="4" Send_SDO="1"/>)"
            R"(<row NrPdo="2" Index="0x3000" SubIndex="1" Dimension="0" B1="1" B2="2" B3="3" B4="4" Send_SDO="1"/>)"
            R"(</DefineSDOServerTraJ1939><!--SW_VERSION = 2.001-->)"));
    // The read dialog has its own file and copy buffer.
    QVERIFY(!std::filesystem::exists(plant.files().server_sdo_read));
    QCOMPARE(plant.state.sdo_copy.read.index, std::string());
  }

  void aFailedSaveKeepsTheDialogOpen() {
    Plant plant;
    write_file(plant.files().transmit_frames, R"(<TCobDef><row New_PGN="0x1F801"/></TCobDef>)");
    std::filesystem::create_directory(plant.files().server_sdo_write);  // cannot be replaced by a file
    TFDefine_Server_SDO_Write dialog(plant.state.texts, plant.state.workspace.files(), plant.state.sdo_copy,
                                     plant.state.file_system, plant.state.pgn_database, plant.messages);
    dialog.show();
    QCoreApplication::processEvents();
    QCOMPARE(texts_of(plant.messages, Kind::Error).size(), std::size_t{1});  // TInfoCob.xml could not be read
    // Drops the load error, so that the count after OK covers the failed save alone.
    plant.messages.shown.clear();
    find<QPushButton>(&dialog, "Btn_OK")->click();
    QCOMPARE(texts_of(plant.messages, Kind::Error).size(), std::size_t{1});
    QVERIFY(dialog.isVisible());
  }

  // --- Node guarding -----------------------------------------------------------

  void nodeGuardingOkWithoutChangesWritesBothFiles() {
    // Neither file exists yet, so the checks up to OK describe the start values.
    Plant plant;
    TFDefine_NodeGuard dialog(plant.state.texts, plant.state.workspace.files(), plant.state.settings.table_options,
                              plant.state.file_system, plant.messages);
    dialog.show();
    QCOMPARE(dialog.size(), QSize(635, 495));
    QCOMPARE(find<QLineEdit>(&dialog, "E_NG_PGN1")->text(), QString("0x00001"));
    QCOMPARE(find<QLineEdit>(&dialog, "E_NG_PGN5")->text(), QString("0x00005"));
    QCOMPARE(find<QComboBox>(&dialog, "CB_NG_Priority3")->currentText(), QString("6"));
    QCOMPARE(find<QLineEdit>(&dialog, "E_NG_SA2")->text(), QString("0"));
    QCOMPARE(find<TableGrid>(&dialog, "sga")->model()->rowCount(), 32);
    find<QPushButton>(&dialog, "Btn_OK")->click();
    QVERIFY(plant.messages.shown.empty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The 32 untouched grid rows are not saved, which leaves an empty root element. The file is
    // written all the same.
    QCOMPARE(read(plant.files().node_guard), std::string("<Node_Guarding/><!--SW_VERSION = 2.001-->"));
    std::string frames = "<NG_NMEA_2000_Frames>";
    for (int k = 1; k <= 5; ++k) {
      // The five frames are saved even when nobody changed them. Joining a single digit to 0x0000
      // gives the five digit PGN, so frame 3 becomes 0x00003; this works for k up to 9.
      frames += "<row Priority=\"6\" PGN=\"0x0000" + std::to_string(k) + "\" SourceAddress=\"0\" Mnemonic=\"\"/>";
    }
    QCOMPARE(read(plant.files().node_guard_frames), frames + "</NG_NMEA_2000_Frames><!--SW_VERSION = 2.001-->");
  }

  void nodeGuardingEditsGridAndFrames() {
    Plant plant;
    plant.state.settings.table_options.enable_jump_field_tables = true;
    TFDefine_NodeGuard dialog(plant.state.texts, plant.state.workspace.files(), plant.state.settings.table_options,
                              plant.state.file_system, plant.messages);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Define Node Guarding"));
    auto* grid = find<TableGrid>(&dialog, "sga");
    QAbstractItemModel* cells = grid->model();
    QCOMPARE(cells->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Node ID"));
    QVERIFY(!cells->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    // The values go straight into the model, past the cell editor. Model row 0 is the first data
    // row, and Node ID starts at column 1.
    cells->setData(cells->index(0, 1), "5", Qt::EditRole);
    cells->setData(cells->index(0, 2), "1000", Qt::EditRole);
    cells->setData(cells->index(0, 3), "3", Qt::EditRole);
    cells->setData(cells->index(0, 4), "Pump", Qt::EditRole);

    // A broken frame rule keeps the dialog open and writes nothing.
    type(find<QLineEdit>(&dialog, "E_NG_SA3"), "256");
    find<QPushButton>(&dialog, "Btn_OK")->click();
    QCOMPARE(plant.messages.texts(),
             std::vector<std::string>({"Error in NMEA 2000 Frame 3!! Source Address must be between 0 and 255"}));
    QVERIFY(dialog.isVisible());
    // The grid row above is valid, yet its file is not written either: one broken frame holds back
    // both files.
    QVERIFY(!std::filesystem::exists(plant.files().node_guard));
    QVERIFY(!std::filesystem::exists(plant.files().node_guard_frames));

    type(find<QLineEdit>(&dialog, "E_NG_SA3"), "7");
    pick(find<QComboBox>(&dialog, "CB_NG_Priority1"), 0);
    type(find<QLineEdit>(&dialog, "E_NG_Mnemonic2"), "State");
    find<QPushButton>(&dialog, "Btn_OK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // One filled row out of 32 is saved; the empty ones leave no trace.
    QCOMPARE(read(plant.files().node_guard),
             std::string(R"(<Node_Guarding><row NodeID="5" GuardTime="1000" LifeTimeFactor="3" Mnemonic="Pump"/>)"
                         R"(</Node_Guarding><!--SW_VERSION = 2.001-->)"));
    // The priority was picked by position 0 and is saved as 0. The refused 256 is gone, and the
    // PGNs and priorities that were not touched keep their start values.
    QCOMPARE(read(plant.files().node_guard_frames),
             std::string(R"(<NG_NMEA_2000_Frames><row Priority="0" PGN="0x00001" SourceAddress="0" Mnemonic=""/>)"
                         R"(<row Priority="6" PGN="0x00002" SourceAddress="0" Mnemonic="State"/>)"
                         R"(<row Priority="6" PGN="0x00003" SourceAddress="7" Mnemonic=""/>)"
                         R"(<row Priority="6" PGN="0x00004" SourceAddress="0" Mnemonic=""/>)"
                         R"(<row Priority="6" PGN="0x00005" SourceAddress="0" Mnemonic=""/>)"
                         R"(</NG_NMEA_2000_Frames><!--SW_VERSION = 2.001-->)"));

    // The next show loads both files again.
    dialog.show();
    // The model pointer taken before the first save is still used here, so the grid must keep its
    // model when it loads again.
    QCOMPARE(cells->data(cells->index(0, 4), Qt::DisplayRole).toString(), QString("Pump"));
    QCOMPARE(find<QComboBox>(&dialog, "CB_NG_Priority1")->currentIndex(), 0);
    QCOMPARE(find<QLineEdit>(&dialog, "E_NG_SA3")->text(), QString("7"));
  }

  void nodeGuardingBlankNodeIdIsARowToCheck() {
    Plant plant;
    TFDefine_NodeGuard dialog(plant.state.texts, plant.state.workspace.files(), plant.state.settings.table_options,
                              plant.state.file_system, plant.messages);
    dialog.show();
    QAbstractItemModel* cells = find<TableGrid>(&dialog, "sga")->model();
    // A blank is not the same as an empty cell. Untouched rows are skipped on OK, but a row with a
    // blank in it counts as filled in and must pass the range check.
    cells->setData(cells->index(0, 1), " ", Qt::EditRole);
    find<QPushButton>(&dialog, "Btn_OK")->click();
    QCOMPARE(plant.messages.shown.size(), std::size_t{1});
    QVERIFY2(plant.messages.shown[0].text.find("!! Node ID must be between 1 and 127") != std::string::npos,
             plant.messages.shown[0].text.c_str());
    QVERIFY(dialog.isVisible());
  }

  void nodeGuardingShortFrameFileGivesDefaults() {
    Plant plant;
    // Two rows instead of five, the second without most of its attributes, to reach both kinds of
    // gap.
    write_file(plant.files().node_guard_frames,
               R"(<NG_NMEA_2000_Frames><row Priority="2" PGN="0x1F000" SourceAddress="9" Mnemonic="A"/>)"
               R"(<row Priority="0"/></NG_NMEA_2000_Frames>)");
    TFDefine_NodeGuard dialog(plant.state.texts, plant.state.workspace.files(), plant.state.settings.table_options,
                              plant.state.file_system, plant.messages);
    dialog.show();
    QCOMPARE(find<QComboBox>(&dialog, "CB_NG_Priority1")->currentText(), QString("2"));
    QCOMPARE(find<QLineEdit>(&dialog, "E_NG_PGN1")->text(), QString("0x1F000"));
    QCOMPARE(find<QLineEdit>(&dialog, "E_NG_Mnemonic1")->text(), QString("A"));
    // A stored 0 is a real priority and must not be taken for an absent value, which would show 6.
    QCOMPARE(find<QComboBox>(&dialog, "CB_NG_Priority2")->currentText(), QString("0"));
    QCOMPARE(find<QLineEdit>(&dialog, "E_NG_PGN2")->text(), QString("0x00002"));
    QCOMPARE(find<QLineEdit>(&dialog, "E_NG_PGN3")->text(), QString("0x00003"));
  }

  // --- SDO client --------------------------------------------------------------

  void sdoClientStartValuesAndOk() {
    Plant plant;
    TFDefine_Client_SDO dialog(plant.state.texts, plant.state.workspace.files(), plant.state.file_system,
                               plant.messages);
    dialog.show();
    QCOMPARE(dialog.size(), QSize(844, 278));
    QCOMPARE(dialog.windowTitle(), QString("Define SDO Client"));
    QCOMPARE(find<QLabel>(&dialog, "L_Title_Row_Req_Write2")->text(),
             QString("Request NMEA 2000 Frames for a write SDO (2/2)"));
    QCOMPARE(find<QLineEdit>(&dialog, "E_PGN_Req_Read")->text(), QString("0x00001"));
    QCOMPARE(find<QLineEdit>(&dialog, "E_PGN_Res_Write")->text(), QString("0x00005"));
    QCOMPARE(find<QComboBox>(&dialog, "CB_Priority_Res_Read")->currentText(), QString("6"));
    QCOMPARE(find<QComboBox>(&dialog, "CB_Priority_Res_Write")->currentText(), QString("6"));
    // Priority boxes exist for the two responses only. The saved file mirrors this: rows 2 and 5
    // have a Priority attribute, the three request rows do not.
    QVERIFY(dialog.findChild<QComboBox*>("CB_Priority_Req_Read") == nullptr);

    // Line 3 out of range: its message, nothing written.
    type(find<QLineEdit>(&dialog, "E_PGN_Req_Write1"), "0x20000");
    find<QPushButton>(&dialog, "Btn_OK")->click();
    QCOMPARE(plant.messages.texts(),
             std::vector<std::string>({"Error in Request SDO Write1!! PGN must be between 0x00000 and 0x1FFFF"}));
    QVERIFY(dialog.isVisible());
    QVERIFY(!std::filesystem::exists(plant.files().sdo_client));

    type(find<QLineEdit>(&dialog, "E_PGN_Req_Write1"), "131071");
    pick(find<QComboBox>(&dialog, "CB_Priority_Res_Write"), 3);
    type(find<QLineEdit>(&dialog, "E_Mnemonic_Req_Read"), "Ask");
    find<QPushButton>(&dialog, "Btn_OK")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The rows follow a fixed order: read request, read response, first and second write request,
    // write response. The PGN is saved as typed, so the decimal entry stays decimal beside the
    // hexadecimal start values.
    QCOMPARE(read(plant.files().sdo_client),
             std::string(R"(<NMEA_2000_Frames_SDOClient><row PGN="0x00001" Source_Address="0" Mnemonic="Ask"/>)"
                         R"(<row Priority="6" PGN="0x00002" Source_Address="0" Mnemonic=""/>)"
                         R"(<row PGN="131071" Source_Address="0" Mnemonic=""/>)"
                         R"(<row PGN="0x00004" Source_Address="0" Mnemonic=""/>)"
                         R"(<row Priority="3" PGN="0x00005" Source_Address="0" Mnemonic=""/>)"
                         R"(</NMEA_2000_Frames_SDOClient><!--SW_VERSION = 2.001-->)"));
  }

  void sdoClientLoadsTheFileAndCancelWritesNothing() {
    Plant plant;
    // Three rows of five, with the second lacking its priority. The checks below expect 6 for that
    // priority and 0x00004 for the absent fourth line.
    const std::string file = R"(<NMEA_2000_Frames_SDOClient><row PGN="0x1F010" Source_Address="4" Mnemonic="R"/>)"
                             R"(<row PGN="0x1F011"/><row PGN="0x1F012"/></NMEA_2000_Frames_SDOClient>)";
    write_file(plant.files().sdo_client, file);
    TFDefine_Client_SDO dialog(plant.state.texts, plant.state.workspace.files(), plant.state.file_system,
                               plant.messages);
    dialog.show();
    QCOMPARE(find<QLineEdit>(&dialog, "E_PGN_Req_Read")->text(), QString("0x1F010"));
    QCOMPARE(find<QLineEdit>(&dialog, "E_SA_Req_Read")->text(), QString("4"));
    QCOMPARE(find<QComboBox>(&dialog, "CB_Priority_Res_Read")->currentText(), QString("6"));
    QCOMPARE(find<QLineEdit>(&dialog, "E_PGN_Req_Write2")->text(), QString("0x00004"));
    // The edit gives Cancel something to discard; otherwise the unchanged file would prove little.
    type(find<QLineEdit>(&dialog, "E_SA_Req_Read"), "5");
    find<QPushButton>(&dialog, "Btn_Cancel")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(read(plant.files().sdo_client), file);
    // A file that is too short is filled up with start values without a message.
    QVERIFY(plant.messages.shown.empty());
  }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The moc include
// must follow, because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(SdoWidgetTests)
#include "sdo_widget_tests.moc"
