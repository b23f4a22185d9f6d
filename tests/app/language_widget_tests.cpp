// Window titles, message box buttons and the program's own texts in English and
// in the shipped Italian.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <string>

#include "app/qt_messages.h"
#include "i18n/text_table.h"
#include "model/file_io.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"
#include "support/window_captions.h"
#include "update/boot_dialog.h"
#include "workspace/workspace.h"

using tessary::testing::find_child;
using tessary::testing::Run;
using tessary::testing::TempDir;
using tessary::testing::when_modal;
using tessary::testing::write_file;

namespace {

namespace fs = std::filesystem;

// The shipped translation itself and not a test copy, so rewording an Italian text that is quoted
// below means changing the test as well.
const fs::path kShippedLanguages = TESSARY_TEST_DATA_DIR "/../resources/LANGUAGE";

// A workspace with configuration "Plant" open, in the shipped language given
// (English: none chosen).
fs::path workspace(const fs::path& dir, const std::string& language) {
  // Builds the folders of an empty project: Plant holds no configuration files until a test writes
  // them.
  fs::create_directories(dir / "PROJECTS" / "Plant" / "bin");
  fs::create_directories(dir / "LANGUAGE");
  fs::copy_file(kShippedLanguages / "Italiano.lng", dir / "LANGUAGE" / "Italiano.lng");
  // The settings name both the project to open and the language, and have to be on disk before the
  // window is built. No language file is copied for English, so its texts must come from the
  // program itself.
  write_file(dir / "Tessary.xml",
             "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj>"
             "<lastlang><language>" +
                 language + "</language></lastlang></Conf_Settings>");
  return dir;
}

// workspace() runs while the argument for the base class is evaluated, hence before Run's
// constructor, so the window already finds the settings and the language file when it starts.
struct LanguageRun : Run {
  LanguageRun(const fs::path& dir, const std::string& language) : Run(workspace(dir, language)) {}
};

// fromStdString reads the bytes as UTF-8, which the accented Italian letters need.
QString text(const tessary::TextTable& texts, int index) { return QString::fromStdString(texts[index]); }

// The captions of the buttons of the next message box, in order, and its title.
struct BoxSeen {
  QStringList buttons;
  QString title;
};

// The callback is set up before show(), since showing a message box blocks until it is closed. If
// no message box turns up, the result stays empty and the caller's comparisons fail.
BoxSeen box_after(const std::function<void()>& show) {
  BoxSeen seen;
  when_modal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    seen.title = box->windowTitle();
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    // The order of the buttons depends on the platform's style, so they are sorted; "No" then
    // comes before both "Yes" and "Sì".
    seen.buttons.sort();
  });
  show();
  return seen;
}

}  // namespace

class LanguageWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  // Every window's title is its caption and nothing more (no program name
  // appended); the main window's and the About box's are not translated.
  void windowTitlesAreTheirCaptions_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("Italiano") << "Italiano";
  }
  void windowTitlesAreTheirCaptions() {
    QFETCH(QString, language);
    TempDir dir;
    LanguageRun run(dir.path(), language.toStdString());
    // Makes sure the run really took the language asked for before any caption is compared.
    QCOMPARE(QString::fromStdString(run.state.settings.language), language);
    const auto& texts = run.state.texts;
    // The trailing blank belongs to the title, and the comparison is exact.
    QCOMPARE(run.window.windowTitle(), QStringLiteral("Tessary - Configurator XS73958 - NMEA 2000 / CANopen "));
    QCOMPARE(run.find<QDialog>("FAbout")->windowTitle(), QStringLiteral("About..."));
    // The expected captions come from the same table the windows use, so this loop would also pass
    // with an Italian table that had not been loaded. The literal Italian title at the end of the
    // test closes that gap.
    for (const auto& [window, caption] : tessary::testing::kWindowCaptions) {
      QCOMPARE(run.find<QDialog>(window)->windowTitle(), text(texts, caption));
    }
    auto* boot = run.find<tessary::TFBoot>("FBoot");
    // This window has two titles: form type 0 takes text 1300 and form type 1 takes text 1302.
    // Set_Lang has to be called after each change of Form_Type, because it is what sets the title.
    for (const auto& [form_type, caption] : {std::pair{0, 1300}, std::pair{1, 1302}}) {
      boot->Form_Type = form_type;
      boot->Set_Lang();
      QCOMPARE(boot->windowTitle(), text(texts, caption));
    }
    if (language == "Italiano") {
      QCOMPARE(run.find<QDialog>("FParGen")->windowTitle(), QStringLiteral("Imposta comunicazione"));
    }
  }

  // Qt's own button captions would stay English.
  void messageBoxButtonsFollowTheLanguage() {
    // Freshly built, the table gives the English captions, so the first question needs no language
    // file.
    tessary::TextTable texts;
    tessary::QtMessages messages(texts);
    BoxSeen asked = box_after([&] { messages.ask("?"); });
    QCOMPARE(asked.buttons, (QStringList{"No", "Yes"}));
    QCOMPARE(asked.title, QStringLiteral("Tessary"));

    // Loaded after QtMessages was built on the table: the boxes must take their captions from the
    // table when they are shown, not from a copy made at the start.
    QVERIFY(texts.load_language_file(kShippedLanguages / "Italiano.lng"));
    asked = box_after([&] { messages.ask("?"); });
    QCOMPARE(asked.buttons, (QStringList{"No", "Sì"}));
    // The list's type is written out because each lambda has a type of its own and the three could
    // not share a deduced one.
    for (const std::function<void()>& show : std::initializer_list<std::function<void()>>{
             [&] { messages.error("!"); }, [&] { messages.warning("!"); }, [&] { messages.information("!"); }}) {
      const BoxSeen told = box_after(show);
      QCOMPARE(told.buttons, QStringList{"OK"});
      QCOMPARE(told.title, QStringLiteral("Tessary"));
    }
  }

  // Notices that were English whatever the language now come from the table.
  void unreadableFileNoticesAreTranslated_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("file");  // index into kFiles below
    QTest::addColumn<int>("notice");
    QTest::newRow("receive frames") << "FReceiveNMEA2000" << 0 << 1471;
    QTest::newRow("guarded nodes") << "FDefine_NodeGuard" << 1 << 1472;
    QTest::newRow("node state frames") << "FDefine_NodeGuard" << 2 << 1473;
    QTest::newRow("server SDO frames") << "FDefine_Server_SDO_Read" << 3 << 1474;
    QTest::newRow("server SDO objects") << "FDefine_Server_SDO_Read" << 4 << 1475;
  }
  void unreadableFileNoticesAreTranslated() {
    QFETCH(QString, dialog);
    QFETCH(int, file);
    QFETCH(int, notice);
    TempDir dir;
    LanguageRun run(dir.path(), "Italiano");
    const tessary::ConfigurationFiles& files = run.state.workspace.files();
    // Indexed by the "file" column. Entries 0 and 3 are the same receive frames file, since the
    // frame editor and the server SDO editor each have their own notice for it: 1471 and 1474.
    const fs::path damaged[] = {files.receive_frames, files.node_guard, files.node_guard_frames, files.receive_frames,
                                files.server_sdo_read};
    const fs::path path = damaged[file];
    // An unclosed tag, so the file exists and can be read but is not valid XML.
    write_file(path, "<damaged");
    // The frame editor names the file by its path, the server SDO editors by its name.
    const std::string named = notice >= 1474 ? tessary::path_utf8(path.filename()) : tessary::path_utf8(path);
    const std::string expected = tessary::with_values(run.state.texts[notice], {named});
    // Guards against an entry missing from the translation: if the Italian text equalled the
    // English one, finding it would prove nothing about the language.
    QVERIFY(expected != tessary::with_values(tessary::english_texts()[static_cast<std::size_t>(notice)], {named}));
    run.messages.shown.clear();
    auto* shown = run.find<QDialog>(dialog.toLatin1().constData());
    shown->show();
    QCoreApplication::processEvents();  // some notices wait until the dialog is drawn
    bool found = false;
    // Other messages may appear as well; the expected one has to be among them, word for word.
    for (const std::string& message : run.messages.texts()) found = found || message == expected;
    QVERIFY2(found, expected.c_str());
    shown->reject();
  }

  // The EDS step names objects defined twice in the user's language, and leads
  // other failures with a text of its own.
  void edsRefusalsAreTranslated() {
    TempDir dir;
    LanguageRun run(dir.path(), "Italiano");
    const tessary::ConfigurationFiles& files = run.state.workspace.files();
    // The same row goes into both the read and the write file, so index 0x2000 sub-index 1 is
    // defined twice and the EDS must be refused.
    const std::string object = R"(<row NrPdo="1" Index="0x2000" SubIndex="1" Dimension="0"/>)";
    write_file(files.server_sdo_read, "<DefineSDOServerRecJ1939>" + object + "</DefineSDOServerRecJ1939>");
    write_file(files.server_sdo_write, "<DefineSDOServerTraJ1939>" + object + "</DefineSDOServerTraJ1939>");
    // One complete attempt: clears the old messages, types a name into the file dialog, accepts it
    // and returns what was said. The callback is set up anew each time, ahead of the click that
    // opens the dialog.
    const auto save_eds = [&] {
      run.messages.shown.clear();
      when_modal([](QWidget* modal) {
        modal->findChild<QLineEdit*>("fileNameEdit")->setText("Plant.eds");
        QMetaObject::invokeMethod(modal, "accept");
      });
      run.find<QPushButton>("Btn_EDS_File")->click();
      return run.messages.texts();
    };
    QCOMPARE(save_eds(), std::vector<std::string>{
                             "Il file EDS non è stato scritto: uno strumento CANopen rifiuta due oggetti con lo "
                             "stesso indice e sottoindice. Definiti più di una volta: indice 0x2000 sottoindice 1 "
                             "(oggetto in lettura e in scrittura)."});
    // Replaces the duplicate with a file that cannot be parsed, which leads to the other kind of
    // refusal. Just the Italian opening is compared, up to the line break before the reason.
    write_file(files.server_sdo_write, "<damaged");
    const std::vector<std::string> said = save_eds();
    QCOMPARE(said.size(), std::size_t{1});
    QVERIFY2(said[0].starts_with("Il file EDS non è stato scritto:\n"), said[0].c_str());
  }

  void imageStepFailuresAreTranslated() {
    TempDir dir;
    LanguageRun run(dir.path(), "Italiano");
    // The device type is there but the other parameters are missing, so the image step stops at
    // BaudRateCAN. The opening sentence is translated, while the reason after the line break is
    // expected in English.
    write_file(run.state.workspace.files().par_gen,
               "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>");
    run.messages.shown.clear();
    run.find<QPushButton>("Btn_CreateBin")->click();
    QCOMPARE(run.messages.texts(), std::vector<std::string>{"L'immagine del dispositivo non è stata scritta:\n"
                                                            "ParGen.xml: element \"BaudRateCAN\" is missing"});
  }

  void failedSavesAreTranslated() {
    TempDir dir;
    LanguageRun run(dir.path(), "Italiano");
    // A folder under the file's name makes the load fail as well as the save, which is why the
    // messages are cleared between showing the dialog and OK.
    fs::create_directories(run.state.workspace.files().receive_frames);  // cannot be replaced by a file
    auto* dialog = run.find<QDialog>("FReceiveNMEA2000");
    dialog->show();
    run.messages.shown.clear();  // the file could not be read
    find_child<QPushButton>(dialog, "Btn_OK")->click();
    QCOMPARE(run.messages.shown.size(), std::size_t{1});
    const std::string& said = run.messages.shown[0].text;
    QVERIFY2(said.starts_with("Le modifiche non sono state salvate:\n"), said.c_str());
    // After a failed save the editor must remain open, so that the user's changes are not lost.
    QVERIFY(dialog->isVisible());
    dialog->reject();
  }
};

QTEST_MAIN(LanguageWidgetTests)
#include "language_widget_tests.moc"
