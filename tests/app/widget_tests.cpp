// The main window and the configuration dialogs.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/startup.h"
#include "editors/communication_settings.h"
#include "editors/par_gen_dialog.h"
#include "editors/pdo_dialogs.h"
#include "editors/receive_frames_dialog.h"
#include "editors/transmit_frames_dialog.h"
#include "model/file_io.h"
#include "model/par_gen.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"
#include "workspace/new_project_dialog.h"
#include "workspace/open_conf_dialog.h"

using tessary::AppState;
using tessary::TableGrid;
using tessary::TFDefine_RPDO;
using tessary::TFDefine_TPDO;
using tessary::TFNew_Project;
using tessary::TFOpenConf;
using tessary::TFParGen;
using tessary::TFReceiveNMEA2000;
using tessary::TFTessaryFirmWare;
using tessary::TFTransmitNMEA2000;
using tessary::testing::RecordingMessages;
using tessary::testing::TempDir;

namespace {

using tessary::testing::ConfigurationRun;
using tessary::testing::Run;
using tessary::testing::when_modal;
using tessary::testing::write_file;

}  // namespace

// Drives the real windows through QtTest, which runs each private slot as a test of its own. A
// slot fills a TempDir, builds a Run or ConfigurationRun on it, and then works the widgets by
// their object names. The TempDir is declared before the run so that it is destroyed after it.
// Messages go to run.messages instead of to the screen: shown collects them, and answers supplies
// the replies to questions. A click that opens a modal dialog does not return until the dialog
// closes, so when_modal has to be called before the click.
class WidgetTests : public QObject {
  Q_OBJECT

 private slots:
  void firstStartCreatesFoldersAndShowsEightSteps() {
    TempDir dir;
    Run run(dir.path());
    QVERIFY(std::filesystem::is_directory(dir.path() / "MASTER"));
    QVERIFY(std::filesystem::is_directory(dir.path() / "PROJECTS"));
    QVERIFY(std::filesystem::is_directory(dir.path() / "LANGUAGE"));
    QCOMPARE(run.text("L_Name_Conf"), QString("None Configuration Opened "));
    QCOMPARE(run.text("L_Name_Conf_L2"), QString("Use Step1 to open or create new configuration"));
    // Steps 7 and 8 belong to the Ethernet layout, which the window also uses while no
    // configuration is open.
    QVERIFY(run.visible("L_Step_7"));
    QVERIFY(run.visible("L_Step_8"));
    QVERIFY(run.visible("Btn_SDO_Client"));
    QVERIFY(run.visible("Btn_NodeGuard"));
    QCOMPARE(run.find<QWidget>("Btn_CreateBin")->y(), 416);
    QCOMPARE(run.window.height(), 568);
    QCOMPARE(run.window.width(), 694);
    QCOMPARE(run.find<QPushButton>("Btn_Prm_Gen")->text(), QString("Set Communication"));
    QCOMPARE(run.find<QPushButton>("Btn_CreateBin")->toolTip(),
             QString("Update the actual Firmware and/or Configuration in the device"));
    QCOMPARE(run.text("L_SW_Code"), QString("XS73958"));
    QCOMPARE(run.window.windowTitle(), QString("Tessary - Configurator XS73958 - NMEA 2000 / CANopen "));
  }

  // QtTest calls the slot with the _data suffix first and then runs the test of the same name once
  // for each row. The column names must match the QFETCH variables in name and type.
  void anUnusableWorkspaceIsToldAtStart_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("reason");
    QTest::newRow("workspace is a file") << "home"
                                         << "home"
                                         << "Not a directory";
    QTest::newRow("workspace under a file") << "file"
                                            << "file/home"
                                            << "Not a directory";
  }

  void anUnusableWorkspaceIsToldAtStart() {
    QFETCH(QString, file);
    QFETCH(QString, home);
    QFETCH(QString, reason);
    TempDir dir;
    write_file(dir.path() / file.toStdString(), "a file");
    const std::filesystem::path workspace = dir.path() / home.toStdString();
    Run run(workspace);
    // Exactly one message: the unusable folder must not also bring up a second complaint, for
    // example about the settings file that cannot be there.
    QCOMPARE(run.messages.shown.size(), std::size_t{1});
    QVERIFY(run.messages.shown[0].kind == tessary::testing::RecordingMessages::Kind::Error);
    const std::string& text = run.messages.shown[0].text;
    // The message is checked in three parts, the translated heading, the folder and the reason.
    // QVERIFY2 prints the whole text if one of them is missing.
    QVERIFY2(text.starts_with(run.state.texts[tessary::kTextWorkspaceUnusable]), text.c_str());
    QVERIFY2(text.find(tessary::path_utf8(workspace)) != std::string::npos, text.c_str());
    QVERIFY2(text.find(reason.toStdString()) != std::string::npos, text.c_str());
    // The window is there and usable as far as it can be.
    QVERIFY(run.window.isVisible());
    QCOMPARE(run.text("L_Name_Conf"), QString("None Configuration Opened "));
  }

  void anUnreadableSettingsFileIsToldAtStart() {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "Tessary.xml");  // a folder where the file belongs
    Run run(dir.path());
    // The workspace itself is usable here, so the settings file is the only thing to report.
    QCOMPARE(run.messages.shown.size(), std::size_t{1});
    QVERIFY(run.messages.shown[0].kind == tessary::testing::RecordingMessages::Kind::Error);
    const std::string& text = run.messages.shown[0].text;
    QVERIFY2(text.starts_with(run.state.texts[tessary::kTextProgramSettingsUnreadable]), text.c_str());
    QVERIFY2(text.find(tessary::path_utf8(dir.path() / "Tessary.xml")) != std::string::npos, text.c_str());
    QVERIFY(run.window.isVisible());
  }

  void serialDeviceShowsSixSteps() {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "PROJECTS" / "Plant");
    write_file(dir.path() / "PROJECTS" / "Plant" / "ParGen.xml",
               "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter><!--SW_VERSION = 2.001-->");
    write_file(dir.path() / "Tessary.xml",
               "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>");
    Run run(dir.path());
    QCOMPARE(run.text("L_Name_Conf"), QString("Opened Configuration of the Converter : "));
    QCOMPARE(run.text("L_Name_Conf_L2"), QString("Plant"));
    QCOMPARE(run.window.Hardware_Type(), 0);
    QVERIFY(!run.visible("L_Step_7"));
    QVERIFY(!run.visible("L_Step_8"));
    QVERIFY(!run.visible("Btn_SDO_Client"));
    QVERIFY(!run.visible("Btn_NodeGuard"));
    // Hiding two steps moves the later ones up. Btn_CreateBin goes from 416 in the Ethernet layout
    // to 332, which is 84 pixels, and the window shrinks by the same 84, from 568 to 484.
    QCOMPARE(run.find<QWidget>("Btn_EDS_File")->y(), 288);
    QCOMPARE(run.find<QWidget>("Btn_CreateBin")->y(), 332);
    QCOMPARE(run.window.height(), 484);
  }

  void stepWithoutConfigurationShowsText18() {
    TempDir dir;
    Run run(dir.path());
    for (const char* button : {"Btn_Rec_TPDO", "Btn_Prm_Gen", "Btn_CreateBin"}) {
      // Cleared for each button, since the comparison below expects the list to hold just the
      // message of this click.
      run.messages.shown.clear();
      QTest::mouseClick(run.find<QPushButton>(button), Qt::LeftButton);
      QCOMPARE(run.messages.texts(), std::vector<std::string>{"Error! Project not Valid"});
      QCOMPARE(static_cast<int>(run.messages.shown[0].kind), static_cast<int>(RecordingMessages::Kind::Error));
    }
  }

  void iconButtonsOpenTheirBoxesWithoutAConfiguration() {
    TempDir dir;
    Run run(dir.path());
    const std::pair<const char*, const char*> cases[] = {{"Btn_Info", "FAbout"}, {"Btn_Opz", "FSoftOptions"}};
    for (const auto& [button, box] : cases) {
      QString opened;
      // The name is noted while the box is open; after the click returns there is no modal widget
      // left to ask.
      when_modal([&opened](QWidget* modal) { opened = modal->objectName(); });
      QTest::mouseClick(run.find<QPushButton>(button), Qt::LeftButton);
      QCOMPARE(opened, QString(box));
    }
    // Unlike the steps, these two buttons need no open configuration, so the "Project not Valid"
    // error must not appear.
    QVERIFY(run.messages.shown.empty());
  }

  void newConfigurationRefusesBadNames() {
    TempDir dir;
    Run run(dir.path());
    // Made after the window, so the check for an existing folder has to look at the disk when OK
    // is pressed.
    std::filesystem::create_directories(dir.path() / "PROJECTS" / "Plant 1");
    auto* dialog = run.find<TFNew_Project>("FNew_Project");
    // show instead of exec: the call returns at once and the test can press OK again and again in
    // the same open dialog.
    dialog->show();
    auto* edit = dialog->findChild<QLineEdit*>("E_New_Proj");
    auto* ok = dialog->findChild<QPushButton*>("Btn_OK");
    QVERIFY(edit && ok);
    // "a/b" and ".." would lead out of a single folder below PROJECTS. A name that ends in a dot
    // or holds a question mark is one that Windows does not accept, and it is refused on every
    // platform.
    const std::pair<QString, std::string> cases[] = {
        {"", "Error! Name Project is not valid"},
        {"Plant 1", "Error! Name project is not valid because directory already exists"},
        {"a/b", "Error! Name project is not valid"},
        {"..", "Error! Name project is not valid"},
        {"name.", "Error! Name project is not valid"},
        {"what?", "Error! Name project is not valid"},
    };
    for (const auto& [name, message] : cases) {
      run.messages.shown.clear();
      edit->setText(name);
      QTest::mouseClick(ok, Qt::LeftButton);
      QCOMPARE(run.messages.texts(), std::vector<std::string>{message});
      QVERIFY(dialog->isVisible());
      QCOMPARE(edit->text(), name);  // the typed name stays
    }
    QVERIFY(!run.state.workspace.has_open_configuration());
    dialog->reject();
  }

  void newConfigurationThroughTheMainWindow() {
    TempDir dir;
    Run run(dir.path());
    // A failing QCOMPARE inside this lambda returns from the lambda alone. The failure is
    // recorded, but the rest of the test still runs.
    when_modal([](QWidget* modal) {
      QCOMPARE(modal->objectName(), QString("FNew_Project"));
      auto* edit = modal->findChild<QLineEdit*>("E_New_Proj");
      QVERIFY(edit->text().isEmpty());
      QTest::keyClicks(edit, "Plant 2");
      QTest::keyClick(edit, Qt::Key_Return);  // Enter acts as OK
    });
    QTest::mouseClick(run.find<QPushButton>("Btn_New"), Qt::LeftButton);
    QVERIFY(run.messages.shown.empty());
    // Creating a configuration also makes its bin folder, not just the folder with its name.
    QVERIFY(std::filesystem::is_directory(dir.path() / "PROJECTS" / "Plant 2" / "bin"));
    QCOMPARE(run.text("L_Name_Conf"), QString("Opened Configuration of the Converter : "));
    QCOMPARE(run.text("L_Name_Conf_L2"), QString("Plant 2"));
    QCOMPARE(run.window.height(), 568);  // no settings yet: the Ethernet layout
  }

  void openConfigurationPreselectsIgnoringCase() {
    TempDir dir;
    for (const char* name : {"Alpha", "Plant", "Zulu"}) {
      std::filesystem::create_directories(dir.path() / "PROJECTS" / name);
    }
    Run run(dir.path());
    // The name differs from the folder in case only. The dialog still finds the row, and Name_Conf
    // gives the folder's spelling, "Plant", not the one that was opened.
    run.state.workspace.open_configuration("plant");
    auto* dialog = run.find<TFOpenConf>("FOpenConf");
    dialog->show();
    auto* list = dialog->findChild<QListWidget*>("ListBox1");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentItem()->text(), QString("Plant"));
    QCOMPARE(dialog->Name_Conf(), std::string("Plant"));
    dialog->reject();

    // No folder matches this name, so the choice falls back to the first row. The choice is made
    // anew at each show.
    run.state.workspace.open_configuration("Nothing");
    dialog->show();
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(dialog->Name_Conf(), std::string("Alpha"));
    list->setCurrentRow(2);  // a click on a row chooses it
    QCOMPARE(dialog->Name_Conf(), std::string("Zulu"));
    dialog->reject();
  }

  // Two folders whose names differ only in case: the open one is preselected,
  // not the first one that matches ignoring case.
  void openConfigurationPreselectsTheExactName() {
    TempDir dir;
    // Needs a file system that tells upper case from lower case; elsewhere both names are one
    // folder and the count of 2 below fails.
    for (const char* name : {"demo", "Demo"}) std::filesystem::create_directories(dir.path() / "PROJECTS" / name);
    Run run(dir.path());
    auto* dialog = run.find<TFOpenConf>("FOpenConf");
    auto* list = dialog->findChild<QListWidget*>("ListBox1");
    // Both spellings are tried because a search that ignores case would stop at the same row each
    // time, and so would be right for one of them by luck.
    for (const char* open : {"demo", "Demo"}) {
      run.state.workspace.open_configuration(open);
      dialog->show();
      QCOMPARE(list->count(), 2);
      QCOMPARE(list->currentItem()->text(), QString(open));
      QCOMPARE(dialog->Name_Conf(), std::string(open));
      dialog->reject();
    }
  }

  void openConfigurationThroughTheMainWindow() {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "PROJECTS" / "Serial");
    write_file(dir.path() / "PROJECTS" / "Serial" / "ParGen.xml",
               "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>");
    Run run(dir.path());
    QCOMPARE(run.window.height(), 568);
    when_modal([](QWidget* modal) {
      QCOMPARE(modal->objectName(), QString("FOpenConf"));
      // OK without touching the list: the only folder is already selected.
      QTest::mouseClick(modal->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(run.find<QPushButton>("Btn_Open"), Qt::LeftButton);
    QCOMPARE(run.state.workspace.conf_name(), std::string("Serial"));
    QCOMPARE(run.text("L_Name_Conf_L2"), QString("Serial"));
    QCOMPARE(run.window.height(), 484);  // the new configuration's device type

    // Cancel changes nothing.
    when_modal([](QWidget* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton); });
    QTest::mouseClick(run.find<QPushButton>("Btn_Open"), Qt::LeftButton);
    QCOMPARE(run.state.workspace.conf_name(), std::string("Serial"));
  }

  void openWithEmptyProjectsLeavesNoConfiguration() {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "PROJECTS" / "Plant");
    write_file(dir.path() / "Tessary.xml",
               "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>");
    Run run(dir.path());
    QVERIFY(run.state.workspace.has_open_configuration());
    // Removed while it is open, so the list in the dialog has to come from the disk and not from
    // what was known at the start.
    std::filesystem::remove_all(dir.path() / "PROJECTS" / "Plant");
    when_modal([](QWidget* modal) {
      QCOMPARE(modal->findChild<QListWidget*>("ListBox1")->count(), 0);
      QTest::mouseClick(modal->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(run.find<QPushButton>("Btn_Open"), Qt::LeftButton);
    // OK on an empty list closes the configuration that was open, and the window returns to its
    // texts for no configuration.
    QVERIFY(!run.state.workspace.has_open_configuration());
    QCOMPARE(run.text("L_Name_Conf"), QString("None Configuration Opened "));
    QCOMPARE(run.text("L_Name_Conf_L2"), QString("Use Step1 to open or create new configuration"));
  }

  void restartReopensTheLastConfiguration() {
    TempDir dir;
    {
      // The inner block ends the first run before the second is built, so the two windows never
      // work on the same folder at once. The name can reach the second one only through
      // Tessary.xml.
      Run run(dir.path());
      when_modal([](QWidget* modal) {
        modal->findChild<QLineEdit*>("E_New_Proj")->setText("Plant 3");
        QTest::mouseClick(modal->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
      });
      QTest::mouseClick(run.find<QPushButton>("Btn_New"), Qt::LeftButton);
      QTest::mouseClick(run.find<QPushButton>("Btn_Close"), Qt::LeftButton);  // writes Tessary.xml
      QVERIFY(!run.window.isVisible());
    }
    Run again(dir.path());
    QCOMPARE(again.state.workspace.conf_name(), std::string("Plant 3"));
    QCOMPARE(again.text("L_Name_Conf_L2"), QString("Plant 3"));
  }

  void closeSucceedsWhenSettingsCannotBeWritten() {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "Tessary.xml");  // a folder in the way
    Run run(dir.path());
    // Closing tries to save the settings and fails on the folder. The failure must not keep the
    // window open, or the user could not leave the program.
    QVERIFY(run.window.close());
    QVERIFY(!run.window.isVisible());
  }

  void languageFileChangesCaptions() {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "LANGUAGE");
    // UTF-8 with its byte-order mark; the pilcrow keeps the trailing blank.
    write_file(dir.path() / "LANGUAGE" / "Italiano.lng", "\xEF\xBB\xBFSTR20 = Comunicazione\nSTR9 = ¶Nessuna ¶\n");
    write_file(dir.path() / "Tessary.xml",
               "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
    Run run(dir.path());
    // STR20 stands on the same line as the byte-order mark, so this fails if the mark is taken for
    // part of the key.
    QCOMPARE(run.find<QPushButton>("Btn_Prm_Gen")->text(), QString("Comunicazione"));
    // The pilcrows themselves are not shown; the blank between the word and the second one stays.
    QCOMPARE(run.text("L_Name_Conf"), QString("Nessuna "));
  }
  void communicationDefaultsOnFirstShow() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    QCOMPARE(run.window.height(), 568);  // no ParGen.xml yet: the Ethernet layout
    auto* dialog = run.find<TFParGen>("FParGen");
    dialog->show();
    // Looks a widget up as a plain QWidget, which is enough for position and visibility. The casts
    // below rely on the name belonging to a widget of that class.
    auto child = [dialog](const char* name) { return dialog->findChild<QWidget*>(name); };
    // With no ParGen.xml the dialog starts from the serial device, while the main window behind it
    // keeps the Ethernet layout. The two differ until a file is written.
    QCOMPARE(static_cast<QComboBox*>(child("CB_Select_Device"))->currentText(), QString("Device with Serial (RS232)"));
    QCOMPARE(static_cast<QComboBox*>(child("CB_NMEA2000_Baud"))->currentText(), QString("250K"));
    QCOMPARE(static_cast<QComboBox*>(child("CB_Baud_CANopen"))->currentText(), QString("1000K"));
    QCOMPARE(static_cast<QLineEdit*>(child("E_ID_CANopen"))->text(), QString("1"));
    QCOMPARE(static_cast<QLineEdit*>(child("E_NO_Delay_CANopen"))->text(), QString("10"));
    QCOMPARE(static_cast<QComboBox*>(child("CB_TPDO_CANopen"))->currentText(), QString("On Change"));
    QCOMPARE(static_cast<QLineEdit*>(child("E_Time_TPDO_CANopen"))->text(), QString("1000"));
    QVERIFY(!child("GB_Ethernet")->isVisible());
    QVERIFY(child("E_NMEA2000_TO")->isVisible());
    QVERIFY(!child("E_NMEA2000_DevID")->isVisible());
    QCOMPARE(dialog->height(), 544);
    QCOMPARE(child("Btn_OK")->y(), 503);

    QTest::mouseClick(static_cast<QPushButton*>(child("Btn_OK")), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // OK on an untouched dialog writes the same values as a default-built GeneralParameters. A
    // default changed in only one of the two places fails here.
    QCOMPARE(tessary::read_par_gen(run.par_gen()).value(), tessary::GeneralParameters{});
  }

  void communicationDeviceSwitchChangesFieldsAndSize() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    auto* dialog = run.find<TFParGen>("FParGen");
    dialog->show();
    auto child = [dialog](const char* name) { return dialog->findChild<QWidget*>(name); };
    auto* device = static_cast<QComboBox*>(child("CB_Select_Device"));
    // Index 1 is the Ethernet device. The change alone swaps the fields, moves them and resizes
    // the dialog; nothing has to be saved first.
    device->setCurrentIndex(1);
    QVERIFY(dialog->Is_Change());
    QVERIFY(!child("E_NMEA2000_TO")->isVisible());
    QVERIFY(child("E_NMEA2000_DevID")->isVisible());
    // The peer box moves up from 92 to 58, into the space of the timeout field that is now hidden.
    QCOMPARE(child("CB_NMEA2000_En_Peer")->y(), 58);
    QVERIFY(child("E_SDO_Client_TO_CANopen")->isVisible());
    QVERIFY(child("E_NG_SF_Time_CANopen")->isVisible());
    QVERIFY(!child("CB_TPDO_CANopen")->isVisible());
    QVERIFY(child("GB_Ethernet")->isVisible());
    // The Ethernet group is placed 6 pixels below the end of the CANopen group. The position is
    // worked out from that group's current height, so the test does the same instead of naming a
    // number.
    QCOMPARE(child("GB_Ethernet")->y(), child("GB_CANopen")->y() + child("GB_CANopen")->height() + 6);
    QCOMPARE(dialog->height(), 843);

    // Going back has to restore the exact serial positions; shifts applied on top of each other
    // would show up here.
    device->setCurrentIndex(0);
    QVERIFY(!child("GB_Ethernet")->isVisible());
    QCOMPARE(child("CB_NMEA2000_En_Peer")->y(), 92);
    QCOMPARE(dialog->height(), 544);
    dialog->reject();
  }

  void communicationAddressTypedKeyByKey() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    // Written after the window is built but before show, which is when the dialog reads it. Device
    // type 1 is needed because the address fields are hidden for the serial device, and a hidden
    // field cannot take the focus.
    write_file(run.par_gen(), "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
    auto* dialog = run.find<TFParGen>("FParGen");
    dialog->show();
    // QApplication::focusWidget gives nothing unless one of the program's windows is active.
    QApplication::setActiveWindow(dialog);
    auto* ip1 = dialog->findChild<QLineEdit*>("E_ETH_IP1");
    ip1->setFocus();
    QApplication::processEvents();  // the focus selects the whole octet
    // Keys go to whichever field has the focus, not to a named one, so the test fails if a dot
    // does not move on to the next octet.
    QTest::keyClicks(QApplication::focusWidget(), "192");
    for (const char* octet : {"168", "1", "20"}) {
      QTest::keyClick(QApplication::focusWidget(), '.');
      // Lets the events of the focus change run, so that the digits that follow replace the old
      // octet instead of being added to it.
      QApplication::processEvents();
      QTest::keyClicks(QApplication::focusWidget(), octet);
    }
    const char* names[] = {"E_ETH_IP1", "E_ETH_IP2", "E_ETH_IP3", "E_ETH_IP4"};
    const char* expected[] = {"192", "168", "1", "20"};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(dialog->findChild<QLineEdit*>(names[i])->text(), QString(expected[i]));
    }
    QVERIFY(dialog->Is_Change());
    // From the last gateway octet a dot goes nowhere and is not typed.
    auto* gat4 = dialog->findChild<QLineEdit*>("E_ETH_GAT4");
    gat4->setFocus();
    QApplication::processEvents();
    // There is no field after this one. The dot is dropped, so the octet keeps its "1" and the
    // focus stays.
    QTest::keyClick(gat4, '.');
    QCOMPARE(gat4->text(), QString("1"));
    QCOMPARE(QApplication::focusWidget(), gat4);
    dialog->reject();
  }

  void communicationCancelAsksOnlyAfterTrackedChanges() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    auto* dialog = run.find<TFParGen>("FParGen");
    auto* cancel = dialog->findChild<QPushButton*>("Btn_Cancel");

    dialog->show();
    // The CANopen baud rate is not one of the tracked fields, so Cancel discards the change
    // without a question.
    dialog->findChild<QComboBox*>("CB_Baud_CANopen")->setCurrentIndex(2);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(run.messages.shown.empty());
    QVERIFY(!dialog->isVisible());
    QVERIFY(!std::filesystem::exists(run.par_gen()));

    dialog->show();
    // Each show loads the values again. Index 7 is the default, 1000K, not the index 2 chosen
    // before.
    QCOMPARE(dialog->findChild<QComboBox*>("CB_Baud_CANopen")->currentIndex(), 7);  // the change is gone
    // The device is tracked: after this change Cancel has to ask.
    dialog->findChild<QComboBox*>("CB_Select_Device")->setCurrentIndex(1);
    // The answer must be waiting before the click, because the question is put and answered within
    // it. With false the dialog stays open, with true it closes.
    run.messages.answers = {false};
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(run.messages.texts(), std::vector<std::string>{"Do you want to exit without saving changes?"});
    QVERIFY(dialog->isVisible());
    run.messages.answers = {true};
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());

    // The close box closes without asking.
    dialog->show();
    dialog->findChild<QComboBox*>("CB_Select_Device")->setCurrentIndex(1);
    // The list still holds the two questions from above; without clearing it, the check for
    // silence would fail.
    run.messages.shown.clear();
    dialog->close();
    QVERIFY(run.messages.shown.empty());
    QVERIFY(!dialog->isVisible());
  }

  void communicationCheckFailureWritesNothing() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    auto* dialog = run.find<TFParGen>("FParGen");
    dialog->show();
    // One above the highest allowed ID. The check runs before the file is written, and the dialog
    // keeps the wrong value so that the user can correct it.
    dialog->findChild<QLineEdit*>("E_ID_CANopen")->setText("128");
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    QCOMPARE(run.messages.texts(), std::vector<std::string>{"Error CANopen!! Device ID must be between 1 and 127"});
    QVERIFY(dialog->isVisible());
    QVERIFY(!std::filesystem::exists(run.par_gen()));
    QCOMPARE(dialog->findChild<QLineEdit*>("E_ID_CANopen")->text(), QString("128"));
    dialog->reject();
  }

  // A settings file that is there but cannot be read is not taken for a missing
  // one: the main window and every editor that reads it say so.
  void unreadableSettingsAreReportedByEveryWindowThatReadsThem() {
    TempDir dir;
    const std::filesystem::path conf = ConfigurationRun::prepare(dir.path()) / "PROJECTS" / "Plant";
    // Has to be in place before the window is built, as the window reads ParGen.xml while it
    // reopens Plant.
    std::filesystem::create_symlink("ParGen.xml", conf / "ParGen.xml");  // a link to itself
    ConfigurationRun run(dir.path());
    // True only for a single error that has the translated heading on its first line and names the
    // file and the system's reason after it.
    const auto reported = [&run] {
      return run.messages.shown.size() == 1 && run.messages.shown[0].kind == RecordingMessages::Kind::Error &&
             run.messages.shown[0].text.starts_with(run.state.texts[tessary::kTextSettingsUnreadable] + "\n") &&
             run.messages.shown[0].text.find("ParGen.xml cannot be read: Too many levels of symbolic links") !=
                 std::string::npos;
    };
    // The main window reopened the configuration and read its device type.
    QVERIFY(reported());
    for (const char* name : {"FParGen", "FReceiveNMEA2000", "FTransmitNMEA2000", "FDefine_TPDO", "FDefine_RPDO",
                             "FDefine_Server_SDO_Read", "FDefine_Server_SDO_Write"}) {
      // Each window has to report on its own, so the message of the one before is dropped first.
      run.messages.shown.clear();
      auto* dialog = run.find<QDialog>(name);
      dialog->show();
      // QFAIL with the name tells which window kept silent; a plain QVERIFY in the loop would not.
      if (!reported()) QFAIL(name);
      dialog->reject();
    }
  }

  void communicationWriteFailureKeepsDialogOpen() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    // The inner folder keeps ParGen.xml from being empty, so a plain remove cannot clear it out of
    // the way either.
    std::filesystem::create_directories(run.par_gen() / "blocker");  // a folder where the file goes
    auto* dialog = run.find<TFParGen>("FParGen");
    dialog->show();
    // The folder cannot be read either: the dialog says so as it opens.
    QCOMPARE(run.messages.shown.size(), size_t(1));
    QVERIFY(run.messages.shown[0].text.find("Is a directory") != std::string::npos);
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    // The second message comes from the failed write, and the dialog stays open so that the
    // entries are not lost.
    QCOMPARE(run.messages.shown.size(), size_t(2));
    QVERIFY(run.messages.shown[1].text.find("ParGen.xml") != std::string::npos);
    QVERIFY(dialog->isVisible());
    dialog->reject();
  }

  void communicationIndexOutsideItsListIsWrittenValid() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    write_file(run.par_gen(),
               "<GeneralParameter><Device_Type>5</Device_Type><BaudRateCAN>9</BaudRateCAN>"
               "<Baud_CANopen>-3</Baud_CANopen><Sent_TPDO>4</Sent_TPDO></GeneralParameter>");
    auto* dialog = run.find<TFParGen>("FParGen");
    dialog->show();
    QCOMPARE(dialog->findChild<QComboBox*>("CB_Select_Device")->currentIndex(), 0);
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    // Each value outside its list gets a fixed replacement, not the nearest valid one: the baud
    // rate -3 is saved as 7, where moving it to the closest end would give 0. Likewise 5 becomes
    // 0, 9 becomes 4 and 4 becomes 1.
    const tessary::GeneralParameters saved = tessary::read_par_gen(run.par_gen()).value();
    QCOMPARE(saved.device_type, 0);
    QCOMPARE(saved.baud_rate_can, 4);
    QCOMPARE(saved.baud_canopen, 7);
    QCOMPARE(saved.sent_tpdo, 1);
  }

  void communicationCollapsedGroupsStayCollapsed() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    auto* dialog = run.find<TFParGen>("FParGen");
    dialog->show();
    auto* group = dialog->findChild<QGroupBox*>("GB_NMEA2000");
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_NMEA2000_Collapse"), Qt::LeftButton);
    QCOMPARE(group->height(), 26);
    QVERIFY(!dialog->findChild<QWidget*>("CB_NMEA2000_Baud")->isVisible());
    QVERIFY(dialog->findChild<QWidget*>("Btn_NMEA2000_Expande")->isVisible());
    // The group shrinks from 124 to 26 pixels, and the dialog gives up the same 98, which leaves
    // 446.
    QCOMPARE(dialog->height(), 544 - 124 + 26);
    dialog->reject();
    // Shows the same dialog object again. Loading the values anew must not open the group that was
    // folded before.
    dialog->show();
    QCOMPARE(group->height(), 26);
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_NMEA2000_Expande"), Qt::LeftButton);
    QCOMPARE(group->height(), 124);
    QVERIFY(dialog->findChild<QWidget*>("CB_NMEA2000_Baud")->isVisible());
    dialog->reject();
  }

  void updateDeviceBuildsTheImageOrShowsTheError() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    // The lone Device_Type is enough to build an image for type 1. For type 0 below, the same
    // short file is refused because BaudRateCAN is missing.
    write_file(run.par_gen(), "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
    QString opened;
    when_modal([&opened](QWidget* modal) {
      opened = modal->objectName();
      static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(run.find<QPushButton>("Btn_CreateBin"), Qt::LeftButton);
    QCOMPARE(opened, QString("FBoot"));  // the update dialog opens after a good build
    QVERIFY(run.messages.shown.empty());
    const auto bin = run.state.workspace.image_dir();
    QCOMPARE(std::filesystem::file_size(bin / "bank_K.bin"), std::uintmax_t(79872));

    write_file(run.par_gen(), "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>");
    // No when_modal is set up for this click: after a failed build the update dialog must not
    // open, and if it did, the click would not return.
    QTest::mouseClick(run.find<QPushButton>("Btn_CreateBin"), Qt::LeftButton);
    QCOMPARE(run.messages.texts(), std::vector<std::string>{"The device image was not written:\nParGen.xml: element "
                                                            "\"BaudRateCAN\" is missing"});
    QCOMPARE(std::filesystem::file_size(bin / "bank_K.bin"), std::uintmax_t(79872));  // nothing written
  }

  void edsFileWritesTheChosenFileOrNothing() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    const auto eds = run.state.workspace.conf_dir() / "plant.eds";
    // First round: the dialog is dismissed, and no file may appear.
    when_modal([](QWidget* modal) {
      QCOMPARE(modal->objectName(), QString("SaveEDS"));
      static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(run.find<QPushButton>("Btn_EDS_File"), Qt::LeftButton);
    QVERIFY(!std::filesystem::exists(eds));

    when_modal([eds](QWidget* modal) {
      auto* dialog = static_cast<QFileDialog*>(modal);
      // The dialog opens in the folder of the configuration, so a bare file name ends up there.
      QCOMPARE(dialog->directory().absolutePath(), QString::fromStdString(eds.parent_path().string()));
      // Typed as a user would: the name only, in the offered folder.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("plant");
      // accept is protected in QFileDialog, so it is called by name through the meta-object. The
      // name typed above has no ending; the file is still expected as plant.eds.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(run.find<QPushButton>("Btn_EDS_File"), Qt::LeftButton);
    QVERIFY(run.messages.shown.empty());
    const std::string text = tessary::read_file(eds).value_or("");
    // EDS lines end in a carriage return and a line feed, and the check covers both characters.
    QVERIFY(text.find("[FileInfo]\r\n") != std::string::npos);
  }

  void receiveGridEnterJumpsAndWraps() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    run.state.settings.table_options.enable_jump_field_tables = true;
    auto* dialog = run.find<TFReceiveNMEA2000>("FReceiveNMEA2000");
    dialog->show();
    auto* grid = dialog->findChild<TableGrid*>("ACG_Receive");
    QVERIFY(grid->isColumnHidden(2));    // Data Page on the Ethernet device
    QVERIFY(!grid->isColumnHidden(10));  // TimeOut
    // Model rows count from 0, so this is the first row. Column 1 is also where the jump starts
    // again after the last cell.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().column(), 3);           // the hidden column 2 is skipped
    grid->setCurrentIndex(grid->model()->index(99, 11));  // last cell of the last row
    // From the last cell, row 99 and column 11, the jump goes back to row 0 and column 1.
    // Otherwise Enter would have nowhere to go.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(grid->currentIndex().column(), 1);
    dialog->reject();

    // With the option off, Enter leaves the current cell where it is. The switch is made while the
    // dialog is closed, and the next show follows it.
    run.state.settings.table_options.enable_jump_field_tables = false;
    dialog->show();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().column(), 1);
    dialog->reject();
  }

  void receiveOkChecksAndWritesTheExactFile() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    auto* dialog = run.find<TFReceiveNMEA2000>("FReceiveNMEA2000");
    dialog->show();
    auto* grid = dialog->findChild<TableGrid*>("ACG_Receive");
    // Takes rows counted from 1, as the messages to the user do, and subtracts 1 for the model.
    auto set = [grid](int row, int column, const char* text) {
      grid->model()->setData(grid->model()->index(row - 1, column), QString(text), Qt::EditRole);
    };
    set(1, 3, "0x1F801");
    set(1, 4, "300");
    set(1, 10, "0");
    // The source address 300 is above 255, so OK stops at row 1 and neither closes the dialog nor
    // creates the file.
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    QCOMPARE(run.messages.texts(), std::vector<std::string>{"Error row 1!! Source Address must be between 0 and 255"});
    QVERIFY(dialog->isVisible());
    QVERIFY(!std::filesystem::exists(run.state.workspace.files().receive_frames));

    set(1, 4, "10");
    // Column 6 is a check box, so it is set through the check role and not as text. It is saved as
    // FastPacket="Y", while the untouched MultiFrame box is saved as an empty value.
    grid->model()->setData(grid->model()->index(0, 6), Qt::Checked, Qt::CheckStateRole);
    set(1, 7, "1");
    set(1, 8, "20");
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // Compares the whole file. Of the table's many rows only the filled one is written. Enable is
    // "Y" although the test never sets it, and the hidden Delete column still gets its empty
    // attribute.
    QCOMPARE(QString::fromStdString(tessary::read_file(run.state.workspace.files().receive_frames).value_or("")),
             QString("<Receive_Frames><row Enable=\"Y\" New_PGN=\"0x1F801\" ID_DEV=\"10\" MultiFrame=\"\" "
                     "FastPacket=\"Y\" StartByte=\"1\" NByte=\"20\" Delete=\"\" TimeOut=\"0\" Mnemonic=\"\"/>"
                     "</Receive_Frames><!--SW_VERSION = 2.001-->"));
  }

  void receiveUnreadableFileIsReportedOnOpen() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    // Cut off in the middle of a tag, so it is not well-formed XML.
    write_file(run.state.workspace.files().receive_frames, "<Receive_Frames><row");
    auto* dialog = run.find<TFReceiveNMEA2000>("FReceiveNMEA2000");
    dialog->show();
    QCOMPARE(run.messages.shown.size(), size_t(1));
    QVERIFY(run.messages.shown[0].text.find("could not be read") != std::string::npos);
    dialog->reject();
    // Cancel leaves the damaged file exactly as it was, so whatever it holds can still be rescued
    // by hand.
    QCOMPARE(QString::fromStdString(tessary::read_file(run.state.workspace.files().receive_frames).value_or("")),
             QString("<Receive_Frames><row"));
  }

  void transmitNoneSetsEightAndRecomputesStartBytes() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    write_file(run.state.workspace.files().transmit_frames,
               "<Receive_Frames>"
               "<row Enable=\"Y\" Priority=\"6\" New_PGN=\"1\" ID_DEV=\"1\" Protocol=\"Fast Packet\" Num_Bytes=\"20\"/>"
               "<row Enable=\"Y\" Priority=\"6\" New_PGN=\"2\" ID_DEV=\"1\" Protocol=\"None\" Num_Bytes=\"8\"/>"
               "</Receive_Frames>");
    auto* dialog = run.find<TFTransmitNMEA2000>("FTransmitNMEA2000");
    dialog->show();
    auto* grid = dialog->findChild<TableGrid*>("ACG_Transmit");
    // Reads a cell as shown, with rows counted from 1.
    auto cell = [grid](int row, int column) { return grid->model()->index(row - 1, column).data().toString(); };
    // Start bytes are running sums of the byte counts above: row 1 starts at 0 and row 2 at 0 + 20
    // = 20. The file gives no Start_Byte, so both are worked out on loading.
    QCOMPARE(cell(1, 8), QString("0"));
    QCOMPARE(cell(2, 8), QString("20"));
    // "None" means a frame of 8 bytes. The edit sets the count of row 1 to 8, and row 2, though
    // not touched itself, moves from 20 to 8.
    grid->model()->setData(grid->model()->index(0, 6), QString("None"), Qt::EditRole);
    QCOMPARE(cell(1, 7), QString("8"));
    QCOMPARE(cell(2, 8), QString("8"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    const std::string saved = tessary::read_file(run.state.workspace.files().transmit_frames).value_or("");
    // Row 1 starts at 0, so this text can only match row 2, with its newly worked out start.
    QVERIFY(saved.find("Protocol=\"None\" Num_Bytes=\"8\" Start_Byte=\"8\"") != std::string::npos);
  }

  void transmitRowCommandsThroughTheButtons() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    auto* dialog = run.find<TFTransmitNMEA2000>("FTransmitNMEA2000");
    dialog->show();
    auto* grid = dialog->findChild<TableGrid*>("ACG_Transmit");
    grid->model()->setData(grid->model()->index(0, 2), QString("3"), Qt::EditRole);
    // The row buttons work on the row of the current cell, so the test moves it before each copy
    // or paste.
    grid->setCurrentIndex(grid->model()->index(0, 2));
    // Nothing has been copied yet, so pasting reports an error instead of clearing the row.
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_PasteRow"), Qt::LeftButton);
    QCOMPARE(run.messages.texts(), std::vector<std::string>{"Error!!! Copy a valid row before Paste it"});
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_CopyRow"), Qt::LeftButton);
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_PasteRow"), Qt::LeftButton);
    QCOMPARE(grid->model()->index(1, 2).data().toString(), QString("3"));
    // Deleting asks first, and the answer has to be ready before the click. The question counts
    // rows from 1, so model row 1 is called number 2.
    run.messages.answers = {true};
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_DelRow"), Qt::LeftButton);
    QCOMPARE(run.messages.shown.back().text, std::string("Are you sure to delete the Row number 2"));
    QCOMPARE(grid->model()->index(1, 2).data().toString(), QString(""));
    dialog->reject();
  }

  void transmitPdoPicksAFrameAndSavesItsNumber() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    write_file(run.par_gen(), "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
    // The first row is disabled and the second enabled, so that the number of a frame in the file,
    // 2, differs from its place in the list offered, which is the first.
    write_file(
        run.state.workspace.files().receive_frames,
        "<Receive_Frames><row Enable=\"N\" New_PGN=\"0x1F801\" ID_DEV=\"1\"/>"
        "<row Enable=\"Y\" New_PGN=\"0x1F805\" ID_DEV=\"10\" MultiFrame=\"N\" FastPacket=\"N\"/></Receive_Frames>");
    auto* dialog = run.find<TFDefine_TPDO>("FDefine_TPDO");
    dialog->show();
    auto* grid = dialog->findChild<TableGrid*>("sga");
    QVERIFY(!grid->isColumnHidden(5));  // Data Change on the Ethernet device
    auto set = [grid](int row, int column, const QString& text) {
      grid->model()->setData(grid->model()->index(row - 1, column), text, Qt::EditRole);
    };
    // The frame column offers the enabled receive rows by their labels.
    const std::vector<std::string>& items = dialog->editor().table().column(3).items;
    // The label starts with the frame's row number in the receive file. NB is 8 although the row
    // gives no byte count, as it is neither a multi-frame nor a fast packet.
    QCOMPARE(items, std::vector<std::string>{"2;PGN:0x1F805;SA:10;NB:8;"});
    set(1, 1, "0x181");
    set(1, 2, "8");
    set(1, 3, QString::fromStdString(items[0]));
    set(1, 4, "1");
    grid->model()->setData(grid->model()->index(0, 6), Qt::Checked, Qt::CheckStateRole);
    QTest::mouseClick(dialog->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    // On failure the first recorded message is printed, which says what the check behind OK
    // objected to.
    QVERIFY2(!dialog->isVisible(), run.messages.texts().empty() ? "" : run.messages.texts().front().c_str());
    const std::string saved = tessary::read_file(run.state.workspace.files().transmit_pdos).value_or("");
    // Of the label only the row number is saved, as Frame_J1939="2". The link thus depends on the
    // order of the rows in the receive file.
    QVERIFY2(saved.find("<row COB-ID=\"0x181\" Dimension=\"8\" Frame_J1939=\"2\" Start=\"1\"") != std::string::npos,
             saved.c_str());
  }

  void pdoSerialLayoutHidesTheTriggerColumns() {
    TempDir dir;
    ConfigurationRun run(dir.path());  // no ParGen.xml: the PDO editors take the serial device
    auto* tpdo = run.find<TFDefine_TPDO>("FDefine_TPDO");
    tpdo->show();
    auto* grid = tpdo->findChild<TableGrid*>("sga");
    // The serial device has no use for the four trigger columns. They are hidden and not removed,
    // so column numbers stay the same for both devices and the Mnemonic is still column 9.
    for (int column : {5, 6, 7, 8}) QVERIFY(grid->isColumnHidden(column));
    QVERIFY(!grid->isColumnHidden(9));
    tpdo->reject();
    auto* rpdo = run.find<TFDefine_RPDO>("FDefine_RPDO");
    rpdo->show();
    auto* rgrid = rpdo->findChild<TableGrid*>("sga");
    // The receive PDO table hides only two columns, 4 and 5.
    QVERIFY(rgrid->isColumnHidden(4));
    QVERIFY(rgrid->isColumnHidden(5));
    QCOMPARE(rpdo->width(), 880);
    rpdo->reject();
  }

  // A header's hint is the one of the column shown there: the columns the
  // device's layout hides take no hint and move none. Without ParGen.xml the
  // frame windows take the Ethernet device, the PDO windows the serial one.
  void tableHeaderHintsFollowTheShownColumns() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    struct Case {
      const char* window;
      const char* grid;
      // The column number in the model, with hidden columns counted.
      int position;
      QString hint;
    };
    const Case cases[] = {
        {"FReceiveNMEA2000", "ACG_Receive", 3, "Insert the PGN of NMEA 2000 Frame in Receive"},
        {"FReceiveNMEA2000", "ACG_Receive", 9, ""},  // Cancel Data, hidden
        {"FReceiveNMEA2000", "ACG_Receive", 10,
         "Insert the TimeOut in milliseconds for cancel the data, Insert Zero to disable this function"},
        {"FReceiveNMEA2000", "ACG_Receive", 11, "Insert a description of the CAN Frame"},
        {"FTransmitNMEA2000", "ACG_Transmit", 12, "Insert the Time in millisecond for the On Timer option"},
        {"FDefine_RPDO", "sga", 3, "List of NMEA 2000 frames in Transmit (Data Page, PGN, Source Address)"},
        {"FDefine_RPDO", "sga", 4, ""},  // Start Byte, hidden
        {"FDefine_RPDO", "sga", 6, "Description of Transmit PDO"},
    };
    for (const Case& c : cases) {
      auto* dialog = run.find<QDialog>(c.window);
      dialog->show();
      auto* grid = dialog->findChild<TableGrid*>(c.grid);
      // For example, receive column 9 is hidden and has no hint, and column 10 must still show the
      // TimeOut text. If the hints were dealt out without regard to the hidden column, they would
      // be off by one from there on.
      QCOMPARE(grid->model()->headerData(c.position, Qt::Horizontal, Qt::ToolTipRole).toString(), c.hint);
      dialog->reject();
    }
  }

  // The serial layout's Mnemonic is its Ethernet width plus the widths the
  // columns it hides have in the Ethernet layout.
  void pdoSerialMnemonicTakesTheHiddenColumnsWidths() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    struct Case {
      const char* name;
      int mnemonic;
      int ethernet_width;
      std::vector<int> hidden;
    };
    for (const Case& c : {Case{"FDefine_TPDO", 9, 160, {5, 6, 7, 8}}, Case{"FDefine_RPDO", 6, 310, {4, 5}}}) {
      auto* dialog = run.find<QDialog>(c.name);
      auto* grid = dialog->findChild<TableGrid*>("sga");
      // The Ethernet layout has to come first: Qt reports a width of 0 for a hidden column, so the
      // widths can be measured only while the columns are shown.
      write_file(run.par_gen(), "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
      dialog->show();
      QCOMPARE(grid->columnWidth(c.mnemonic), c.ethernet_width);
      int hidden_widths = 0;
      for (int column : c.hidden) hidden_widths += grid->columnWidth(column);
      // Guards the sum: if it were 0, the comparison below would pass without the Mnemonic having
      // grown at all.
      QVERIFY(hidden_widths > 0);
      dialog->reject();
      write_file(run.par_gen(), "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>");
      for (int show = 0; show < 2; ++show) {  // the second show opens with the columns already hidden
        dialog->show();
        // The second round catches two mistakes: adding the widths once more to a column that has
        // already grown, and measuring the columns again now that they are hidden and count as 0.
        QCOMPARE(grid->columnWidth(c.mnemonic), c.ethernet_width + hidden_widths);
        dialog->reject();
      }
    }
  }

  void pdoLostFramesAreToldOnce() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    // The PDO refers to frame 4, but the configuration has no receive frames, so the reference
    // leads nowhere and counts as lost.
    write_file(run.state.workspace.files().transmit_pdos,
               "<PDOJ1939><row COB-ID=\"0x181\" Dimension=\"8\" Frame_J1939=\"4\" Start=\"1\"/></PDOJ1939>");
    auto* dialog = run.find<TFDefine_TPDO>("FDefine_TPDO");
    dialog->show();
    QVERIFY(run.messages.shown.empty());  // it waits until the dialog is drawn
    // The notice is waiting for the event loop. It gets two turns, and a count of 1 after both
    // shows that the notice is not repeated.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(run.messages.shown.size(), size_t(1));
    QVERIFY(run.messages.shown[0].text.find("lost") != std::string::npos);
    dialog->reject();
  }

  // The notice comes once the editor is up as the modal window, so that it
  // shows over the editor, not beside the main window; an unreadable frame file
  // is told as such, as an error.
  void pdoFrameNoticeShowsOverTheOpenEditor() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    struct Case {
      const char* button;
      const char* dialog;
      const char* frame_file;
    };
    for (const Case& c :
         {Case{"Btn_Rec_TPDO", "FDefine_TPDO", "RCobDef.xml"}, Case{"Btn_Tran_RPDO", "FDefine_RPDO", "TCobDef.xml"}}) {
      const std::filesystem::path conf = run.state.workspace.conf_dir();
      write_file(conf / c.frame_file, "<Frames><row");  // not well-formed
      // Each editor reads two files, its own PDOs and the frames of the other direction. The PDO
      // file is sound and has one row with a frame number, which makes it the one row counted in
      // the notice.
      write_file(conf / (std::string(c.dialog) == "FDefine_TPDO" ? "TpdoJ1939.xml" : "pdoJ1939.xml"),
                 "<PDOJ1939><row COB-ID=\"0x181\" Dimension=\"8\" Frame_J1939=\"1\"/></PDOJ1939>");
      run.messages.shown.clear();
      // Starts as true so that the test fails if the first timer never runs.
      bool before_drawn = true;
      QString owner;
      std::size_t told = 0;
      // A timer of the running dialog cannot run another one, so the second look
      // is a timer of its own.
      QTimer::singleShot(0, [&] {
        before_drawn = !run.messages.shown.empty();
        QTimer::singleShot(0, [&] {
          told = run.messages.shown.size();
          // The notice must find the editor as the active modal window; if it came too early, the
          // main window would be its parent.
          QWidget* modal = QApplication::activeModalWidget();  // where QtMessages puts its boxes
          if (modal == nullptr) return;
          owner = modal->objectName();
          // Closes the editor, which lets the click below return.
          if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
      });
      QTest::mouseClick(run.find<QPushButton>(c.button), Qt::LeftButton);
      QVERIFY(!before_drawn);
      QCOMPARE(owner, QString(c.dialog));
      QCOMPARE(told, size_t(1));
      QVERIFY(run.messages.shown[0].kind == RecordingMessages::Kind::Error);
      const std::string& text = run.messages.shown[0].text;
      QVERIFY2(text.starts_with(std::string(c.frame_file) + " cannot be read"), text.c_str());
      // The text has to blame the unreadable file for the empty cell. Saying that the frame was
      // deleted or disabled would send the user looking for a change nobody made.
      QVERIFY2(text.find("Rows whose frame cell is empty for that reason: 1.") != std::string::npos, text.c_str());
      QVERIFY2(text.find("deleted or disabled") == std::string::npos, text.c_str());
    }
  }

  // A Device_Type outside the list: the main window shows the serial device's
  // six steps, the device Set Communication shows.
  void outOfRangeDeviceTypeLaysOutAsTheSerialDevice() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    write_file(run.par_gen(), "<GeneralParameter><Device_Type>5</Device_Type></GeneralParameter>");
    // Neither a row of the list nor -1, which Qt uses for no selection, so a lambda that never ran
    // cannot pass for a result.
    int shown_device = -2;
    when_modal([&shown_device](QWidget* modal) {
      shown_device = modal->findChild<QComboBox*>("CB_Select_Device")->currentIndex();
      QTest::mouseClick(modal->findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton);
    });
    QTest::mouseClick(run.find<QPushButton>("Btn_Prm_Gen"), Qt::LeftButton);
    QCOMPARE(shown_device, 0);
    // Cancel writes nothing, so the file still says 5. Window and dialog must both read that as
    // device 0, or the window would offer steps for another device than the dialog shows.
    QCOMPARE(run.window.height(), 484);
    QVERIFY(!run.visible("L_Step_7"));
    QVERIFY(!run.visible("L_Step_8"));
    QVERIFY(!run.visible("Btn_SDO_Client"));
    QCOMPARE(run.window.Hardware_Type(), 0);
  }

  void communicationDialogReLaysOutTheMainWindow() {
    TempDir dir;
    ConfigurationRun run(dir.path());
    QCOMPARE(run.window.height(), 568);
    when_modal([](QWidget* modal) {
      QCOMPARE(modal->objectName(), QString("FParGen"));
      // The untouched dialog stands on the serial device, so OK writes a file with that type and
      // the window drops from 568 to 484.
      QTest::mouseClick(modal->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);  // serial device
    });
    QTest::mouseClick(run.find<QPushButton>("Btn_Prm_Gen"), Qt::LeftButton);
    QCOMPARE(run.window.height(), 484);
    QVERIFY(!run.visible("L_Step_7"));

    // Cancel re-reads the device type too.
    write_file(run.par_gen(), "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");
    when_modal([](QWidget* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("Btn_Cancel"), Qt::LeftButton); });
    QTest::mouseClick(run.find<QPushButton>("Btn_Prm_Gen"), Qt::LeftButton);
    QCOMPARE(run.window.height(), 568);
  }
};

// Supplies main with the QApplication that widgets need and runs the slots. The moc file is
// included below because a Q_OBJECT class defined in a source file needs its generated code in the
// same place.
QTEST_MAIN(WidgetTests)
#include "widget_tests.moc"
