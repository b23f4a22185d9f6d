// Saves that fail half-way: every editor shows the reason, stays open and
// leaves the file it would have replaced exactly as it was.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "model/file_io.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"
#include "support/write_fault.h"

using tessary::testing::FaultyFileSystem;
using tessary::testing::find_child;
using tessary::testing::Run;
using tessary::testing::TempDir;
using tessary::testing::when_modal;
using tessary::testing::write_file;
using tessary::testing::WriteFault;
namespace fs = std::filesystem;

namespace {

// A workspace whose open configuration is the shipped demo, which every editor
// accepts as it is.
fs::path demo_workspace(const fs::path& dir) {
  const fs::path demo = fs::path(TESSARY_TEST_DATA_DIR) / ".." / "resources" / "demo" / "Demo";
  const fs::path plant = dir / "PROJECTS" / "Plant";
  // The bin folder is made first, as the image tests put their old images there. Copying onto the
  // existing Plant folder then places the demo's files directly in it, not in a Demo folder below.
  fs::create_directories(plant / "bin");
  fs::copy(demo, plant, fs::copy_options::recursive);
  // Names Plant as the last project, so that the window opens it when it starts. The file must be
  // there before a Run is built on the folder.
  write_file(dir / "Tessary.xml",
             "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>");
  return dir;
}

// Makes every save of the run to a file of that name fail at that step while it
// lives; the saves at the window's close go through again.
class ScopedWriteFault {
 public:
  // Points the application at a file system held in this object. The AppState must outlive the
  // guard, so the tests declare the guard after the run: it is then destroyed first, and the
  // window closes with the real file system back.
  ScopedWriteFault(tessary::AppState& state, std::string file_name, WriteFault fault)
      : state_(state), failing_(std::move(file_name), fault) {
    state_.file_system = &failing_;
  }
  // Puts back the real file system rather than whichever was set before, so two of these guards
  // cannot be nested.
  ~ScopedWriteFault() { state_.file_system = &tessary::real_file_system(); }
  // A copy would put the real file system back when it ended, while the first guard was still
  // meant to be failing the saves.
  ScopedWriteFault(const ScopedWriteFault&) = delete;
  ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

 private:
  tessary::AppState& state_;
  FaultyFileSystem failing_;
};

}  // namespace

class FaultWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  void aFailedSaveKeepsTheEditorOpenAndTheFileWhole_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fault");
    // Pairs each editor's button in the main window with the file that its OK saves. Nine editors
    // and two faults give 18 test rows.
    const std::pair<const char*, const char*> editors[] = {
        {"Btn_Prm_Gen", "ParGen.xml"},     {"Btn_Receive_NMEA", "RCobDef.xml"}, {"Btn_Transmit_NMEA", "TCobDef.xml"},
        {"Btn_Rec_TPDO", "TpdoJ1939.xml"}, {"Btn_Tran_RPDO", "pdoJ1939.xml"},   {"Btn_Rec_SDO", "RInfoCob.xml"},
        {"Btn_Tran_SDO", "TInfoCob.xml"},  {"Btn_SDO_Client", "SDOClient.xml"}, {"Btn_NodeGuard", "NodeGuard.xml"},
    };
    for (const auto& [button, file] : editors) {
      // The two faults hit different steps of a save: one while the new text is being written, the
      // other when it is about to take the target's name. The enum travels as an int and is cast
      // back in the test.
      QTest::newRow((std::string(file) + " half written").c_str())
          << button << file << static_cast<int>(WriteFault::PartialWrite);
      QTest::newRow((std::string(file) + " not renamed").c_str())
          << button << file << static_cast<int>(WriteFault::Rename);
    }
  }

  void aFailedSaveKeepsTheEditorOpenAndTheFileWhole() {
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(int, fault);
    TempDir dir;
    Run run(demo_workspace(dir.path()));
    const fs::path target = run.state.workspace.conf_dir() / file.toStdString();
    // An optional, so that a file which cannot be read beforehand gives nullopt and is still
    // compared correctly afterwards.
    const std::optional<std::string> before = tessary::read_file(target);

    ScopedWriteFault failing(run.state, file.toStdString(), static_cast<WriteFault>(fault));
    // Starts as false, so the test also fails if no editor appears and the callback never runs.
    bool stayed_open = false;
    // Set up before the click, because the click opens the modal editor and the code after it has
    // to wait. Whether the editor stayed open is noted inside the callback, right after OK, while
    // the editor is still there to ask.
    when_modal([&](QWidget* editor) {
      find_child<QPushButton>(editor, "Btn_OK")->click();
      stayed_open = editor->isVisible();
    });
    run.find<QPushButton>(button.toLatin1().constData())->click();

    QVERIFY(stayed_open);
    QCOMPARE(run.messages.shown.size(), std::size_t{1});
    QVERIFY(run.messages.shown[0].kind == tessary::testing::RecordingMessages::Kind::Error);
    QVERIFY2(run.messages.shown[0].text.find(file.toStdString()) != std::string::npos,
             run.messages.shown[0].text.c_str());
    QCOMPARE(tessary::read_file(target), before);
    // A failed save must also clear away its half-finished temporary file, wherever below the test
    // folder it was made.
    QVERIFY(tessary::testing::temporaries(dir.path()).empty());
  }

  void aFailedImageWriteOpensNoUpdate() {
    TempDir dir;
    Run run(demo_workspace(dir.path()));
    const fs::path image = run.state.workspace.image_dir() / "bank_K.bin";
    // Known old content, so that an image cut short or replaced would show in the last comparison.
    write_file(image, "the previous image");
    ScopedWriteFault failing(run.state, "bank_K.bin", WriteFault::PartialWrite);
    run.find<QPushButton>("Btn_CreateBin")->click();  // the update dialog would block here
    QCOMPARE(run.messages.shown.size(), std::size_t{1});
    QVERIFY2(run.messages.shown[0].text.find("bank_K.bin") != std::string::npos, run.messages.shown[0].text.c_str());
    QCOMPARE(tessary::read_file(image), std::optional<std::string>("the previous image"));
  }

  // A configuration file that is there but cannot be read stops Update Device
  // and EDS File with a message naming it; the old images stay as they were and
  // no EDS is written.
  void anUnreadableFileStopsTheImageAndTheEds_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("link_loop");  // else a folder in place of the file
    for (const char* file : {"ParGen.xml", "TpdoJ1939.xml", "RInfoCob.xml"}) {
      QTest::newRow((std::string(file) + " link loop").c_str()) << file << true;
      QTest::newRow((std::string(file) + " folder").c_str()) << file << false;
    }
  }

  void anUnreadableFileStopsTheImageAndTheEds() {
    QFETCH(QString, file);
    QFETCH(bool, link_loop);
    TempDir dir;
    demo_workspace(dir.path());
    const fs::path conf = dir.path() / "PROJECTS" / "Plant";
    const fs::path damaged = conf / file.toStdString();
    // The name must be free first: neither a link nor a folder can be created where the shipped
    // file still stands.
    fs::remove(damaged);
    if (link_loop) {
      // The link's target is its own bare name, which is resolved in the link's folder and leads
      // back to itself, so opening it fails with a loop error.
      fs::create_symlink(damaged.filename(), damaged);
    } else {
      fs::create_directories(damaged);
    }
    write_file(conf / "bin" / "bank.bin", "old serial image");
    write_file(conf / "bin" / "bank_K.bin", "old ethernet image");
    // These are the texts the operating system gives for the two errors, in the wording of Linux,
    // so the test depends on the platform.
    const std::string reason = link_loop ? "Too many levels of symbolic links" : "Is a directory";
    // Built after the damage is done, so the window meets the unreadable file from its very start.
    Run run(dir.path());

    // Looks at the messages as they are when it is called, so it serves both steps, provided that
    // the list is cleared before each. A second message counts as a failure too.
    const auto reported = [&] {
      return run.messages.shown.size() == 1 &&
             run.messages.shown[0].kind == tessary::testing::RecordingMessages::Kind::Error &&
             run.messages.shown[0].text.find(file.toStdString() + " cannot be read: " + reason) != std::string::npos;
    };
    run.messages.shown.clear();                       // what the main window said of an unreadable ParGen.xml
    run.find<QPushButton>("Btn_CreateBin")->click();  // the update dialog would block here
    // The guard on empty() is needed because back() on an empty list is undefined.
    QVERIFY2(reported(), run.messages.texts().empty() ? "" : run.messages.texts().back().c_str());

    run.messages.shown.clear();
    // Drives Qt's own file dialog, whose name field is called fileNameEdit. accept() is protected
    // in QFileDialog, so it is called by name through the meta-object.
    when_modal([](QWidget* modal) {
      auto* dialog = static_cast<QDialog*>(modal);
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("Plant.eds");  // a new file
      QMetaObject::invokeMethod(dialog, "accept");
    });
    run.find<QPushButton>("Btn_EDS_File")->click();
    QVERIFY2(reported(), run.messages.texts().empty() ? "" : run.messages.texts().back().c_str());

    QCOMPARE(tessary::read_file(conf / "bin" / "bank.bin"), std::optional<std::string>("old serial image"));
    QCOMPARE(tessary::read_file(conf / "bin" / "bank_K.bin"), std::optional<std::string>("old ethernet image"));
    QVERIFY(!fs::exists(conf / "Plant.eds"));
  }

  void aFailedImageWriteSaysWhyAndWhatWasReplaced_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("image_replaced");
    // The disk fills up while bank_K.bin itself is written, so the old image must survive.
    QTest::newRow("full disk") << "bank_K.bin" << static_cast<int>(WriteFault::DiskFull) << "No space left on device"
                               << false;
    // Here bank_K.bin is already in place when the rename of its companion bank.bin fails. The
    // message has to list it as replaced, and the old image is gone.
    QTest::newRow("companion not renamed")
        << "bank.bin" << static_cast<int>(WriteFault::Rename) << "bank_K.bin; not replaced: " << true;
  }

  void aFailedImageWriteSaysWhyAndWhatWasReplaced() {
    QFETCH(QString, file);
    QFETCH(int, fault);
    QFETCH(QString, said);
    QFETCH(bool, image_replaced);
    TempDir dir;
    Run run(demo_workspace(dir.path()));
    const fs::path image = run.state.workspace.image_dir() / "bank_K.bin";
    write_file(image, "the previous image");
    ScopedWriteFault failing(run.state, file.toStdString(), static_cast<WriteFault>(fault));
    run.find<QPushButton>("Btn_CreateBin")->click();  // the update dialog would block here
    QCOMPARE(run.messages.shown.size(), std::size_t{1});
    const std::string& text = run.messages.shown[0].text;
    QVERIFY2(text.find(file.toStdString()) != std::string::npos, text.c_str());
    QVERIFY2(text.find(said.toStdString()) != std::string::npos, text.c_str());
    // One comparison serves both cases: it asks whether the image still holds the old text and
    // expects the answer given in the test row.
    QCOMPARE(tessary::read_file(image) != std::optional<std::string>("the previous image"), image_replaced);
    QVERIFY(tessary::testing::temporaries(dir.path()).empty());
  }

  void aFailedSettingsWriteAfterTheOptionsIsReported() {
    TempDir dir;
    Run run(dir.path());
    // Written once the window is up, so this short text is what the failed save has to leave
    // behind.
    write_file(dir.path() / "Tessary.xml", "<Conf_Settings/>");
    ScopedWriteFault failing(run.state, "Tessary.xml", WriteFault::Rename);
    // Confirms the options unchanged; OK alone is enough to bring on the save that fails.
    when_modal([](QWidget* options) { find_child<QPushButton>(options, "Btn_OK")->click(); });
    run.find<QPushButton>("Btn_Opz")->click();
    QCOMPARE(run.messages.shown.size(), std::size_t{1});
    QVERIFY2(run.messages.shown[0].text.find("Tessary.xml") != std::string::npos, run.messages.shown[0].text.c_str());
    QCOMPARE(tessary::read_file(dir.path() / "Tessary.xml"), std::optional<std::string>("<Conf_Settings/>"));
  }
};

QTEST_MAIN(FaultWidgetTests)
#include "fault_widget_tests.moc"
