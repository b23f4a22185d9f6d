// Software options, language switching, the version check and the About box,
// with the version query answered by a local HTTP server on 127.0.0.1.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/par_gen_dialog.h"
#include "options/about_dialog.h"
#include "options/qt_http_client.h"
#include "options/software_options_dialog.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"
#include "support/window_captions.h"
#include "workspace/settings.h"

using tessary::testing::find_child;
using tessary::testing::Run;
using tessary::testing::TempDir;
using tessary::testing::when_modal;
using tessary::testing::write_file;
namespace fs = std::filesystem;

namespace {

// Answers every request with one canned reply, or not at all.
class VersionServer : public QObject {
 public:
  // Answer replies with status_ and body_, Silent accepts the request but sends nothing, and Huge
  // sends one mebibyte of 'V' in place of body_.
  enum class Mode { Answer, Silent, Huge };

  // Port 0 lets the system pick a free port, so parallel runs do not collide. One newConnection
  // signal can stand for several waiting clients, hence the inner loop. The socket is also the
  // context object of its readyRead connection, which therefore ends with the socket.
  VersionServer() {
    if (!server_.listen(QHostAddress::LocalHost, 0)) qFatal("cannot listen on 127.0.0.1");
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
      }
    });
  }

  QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

  // Also switches back to Mode::Answer, because a mode set by an earlier test would otherwise
  // still be in force.
  void answer(int status, const QByteArray& body) {
    mode_ = Mode::Answer;
    status_ = status;
    body_ = body;
  }
  void set_mode(Mode mode) { mode_ = mode; }

  // Raw text of the latest complete request, headers included. It is stored before the mode is
  // looked at, so a silent server records it too.
  QByteArray last_request;

 private:
  // A request may arrive in several pieces, so the bytes are gathered per socket until the blank
  // line that ends the headers. The copy to last_request has to come before the remove, since
  // request refers into the hash entry being removed.
  void serve(QTcpSocket* socket) {
    QByteArray& request = pending_[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    last_request = request;
    pending_.remove(socket);
    if (mode_ == Mode::Silent) return;  // keeps the connection open, answers nothing
    const QByteArray body = mode_ == Mode::Huge ? QByteArray(1 << 20, 'V') : body_;
    // Content-Length tells the client where the body ends. disconnectFromHost closes only after
    // the buffered bytes are written, so even the Huge body is sent whole.
    socket->write("HTTP/1.0 " + QByteArray::number(status_) + " X\r\nContent-Type: text/html\r\n" +
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  // Headers received so far, for sockets whose request is not complete yet.
  QHash<QTcpSocket*, QByteArray> pending_;
  Mode mode_ = Mode::Answer;
  int status_ = 200;
  QByteArray body_;
};

// A workspace with the given language files in LANGUAGE.
fs::path language_workspace(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& files) {
  fs::create_directories(dir / "LANGUAGE");
  for (const auto& [name, text] : files) write_file(dir / "LANGUAGE" / name, text);
  // Returning the folder lets the call stand inside the constructor argument of Run, so the
  // language files are on disk before the window is built.
  return dir;
}

// A QLabel has no click() method, so a real press and release of the left button is sent to it.
void click_label(QWidget* label) { QTest::mouseClick(label, Qt::LeftButton); }

}  // namespace

// Each private slot is a test of its own with a fresh workspace and window, while the one server
// is shared. The dialog tests follow one order: hand when_modal the steps for the dialog, then
// click the button that opens it. Those steps end by pressing a closing button, so the checks
// after the click see the state left behind by the closed dialog.
class OptionsWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the first test. server_ is a member and already listening by
  // then, so its port is known.
  void initTestCase() {
    // Nothing here may ever ask the maker's real site.
    qputenv("TESSARY_UPDATE_URL", server_.url().toUtf8());
  }

  void pickingALanguageRelabelsEveryWindowAtOnce() {
    TempDir dir;
    Run run(language_workspace(dir.path(), {{"Nuovo.lng",
                                             "//VERSION 3.1\nSTR20 = Imposta comunicazione\n"
                                             "STR400 = Comunicazione\nSTR444 = Espandi\n"
                                             "STR9 = Nessuna configurazione\n"}}));
    // Read before the switch, to compare with the text after it.
    const QString box_before = run.text("L_Name_Conf");
    // The answer has to be queued before the click on the language raises the question. True
    // accepts the change, false refuses it.
    run.messages.answers = {true};
    when_modal([&](QWidget* options) {
      QCOMPARE(find_child<QLabel>(options, "L_L1")->text(), QString("Nuovo"));
      click_label(find_child<QLabel>(options, "L_L1"));
      // The file holds only four texts, so this label is still in English although the new
      // language is already loaded.
      QCOMPARE(find_child<QLabel>(options, "L_Sel_Lang")->text(), QString("Selected Language : Nuovo"));
      find_child<QPushButton>(options, "Btn_Cancel")->click();
    });
    run.find<QPushButton>("Btn_Opz")->click();

    // Comparing the whole list also proves that no second message appeared.
    QCOMPARE(run.messages.texts(),
             std::vector<std::string>{"Do you want to change the Language from English to Nuovo?"});
    QCOMPARE(run.find<QPushButton>("Btn_Prm_Gen")->text(), QString("Imposta comunicazione"));
    // The test does not open this window, so it must already exist as a child of the main window
    // and take its texts from there.
    auto* par_gen = run.window.findChild<tessary::TFParGen*>();
    QCOMPARE(par_gen->windowTitle(), QString("Comunicazione"));
    for (const char* expand :
         {"Btn_Select_Device_Expande", "Btn_NMEA2000_Expande", "Btn_CANopen_Expande", "Btn_Ethernet_Expande"}) {
      QCOMPARE(find_child<QPushButton>(par_gen, expand)->toolTip(), QString("Espandi"));
    }
    // The configuration box keeps its texts until a configuration is opened.
    QCOMPARE(run.text("L_Name_Conf"), box_before);
    // Cancel: the texts stay, the setting does not change.
    QCOMPARE(run.state.settings.language, std::string("English"));
    // The number comes from the //VERSION line at the top of the language file, so that line is
    // read and not skipped as a comment.
    QCOMPARE(run.state.texts.version(), std::string("3.1"));
  }

  // Gives each window a text made from its own index, so a caption tied to the wrong index shows
  // up as a mismatch. For example, FBoot with 1300 yields the line "STR1300 = T1300" and must end
  // up with the title T1300.
  void everyWindowTakesTheNewCaptions() {
    // Every window and the update dialog.
    std::vector<std::pair<const char*, int>> windows(tessary::testing::kWindowCaptions.begin(),
                                                     tessary::testing::kWindowCaptions.end());
    windows.emplace_back("FBoot", 1300);
    // The H sets this column header apart from the window titles, which start with T.
    std::string language = "STR508 = H508\n";
    for (const auto& [name, index] : windows)
      language += "STR" + std::to_string(index) + " = T" + std::to_string(index) + "\n";
    TempDir dir;
    Run run(language_workspace(dir.path(), {{"Nuovo.lng", language}}));
    run.messages.answers = {true};
    when_modal([&](QWidget* options) {
      click_label(find_child<QLabel>(options, "L_L1"));
      // Checked while the dialog is still open: it must relabel itself too, not only the windows
      // behind it.
      QCOMPARE(options->windowTitle(), QString("T300"));
      find_child<QPushButton>(options, "Btn_Cancel")->click();
    });
    run.find<QPushButton>("Btn_Opz")->click();
    for (const auto& [name, index] : windows) {
      QCOMPARE(find_child<QWidget>(&run.window, name)->windowTitle(), QString("T%1").arg(index));
    }
    // Model headers are not widget captions, so the grid needs its own check that its first column
    // was refreshed.
    auto* receive_grid =
        find_child<QAbstractItemView>(find_child<QWidget>(&run.window, "FReceiveNMEA2000"), "ACG_Receive");
    QCOMPARE(receive_grid->model()->headerData(0, Qt::Horizontal).toString(), QString("H508"));
  }

  void answeringNoKeepsTheLanguage() {
    TempDir dir;
    Run run(language_workspace(dir.path(), {{"Nuovo.lng", "STR20 = Imposta comunicazione\n"}}));
    run.messages.answers = {false};
    when_modal([&](QWidget* options) {
      // Clicks the flag of the first slot if it is showing, otherwise the name. The cast gives
      // both branches of the conditional the common type QWidget*.
      click_label(find_child<QLabel>(options, "I_L1")->isVisible()
                      ? static_cast<QWidget*>(find_child<QLabel>(options, "I_L1"))
                      : find_child<QLabel>(options, "L_L1"));
      // Pressing OK rather than Cancel shows that a refused language is not stored even when the
      // dialog is accepted.
      find_child<QPushButton>(options, "Btn_OK")->click();
    });
    run.find<QPushButton>("Btn_Opz")->click();
    QCOMPARE(run.find<QPushButton>("Btn_Prm_Gen")->text(), QString("Set Communication"));
    QCOMPARE(run.state.settings.language, std::string("English"));
  }

  // The counterpart of the Cancel case above: the same pick ends with OK, which changes the
  // setting in memory and also writes the file.
  void okStoresThePickedLanguageAndWritesTheSettings() {
    TempDir dir;
    Run run(language_workspace(dir.path(), {{"Nuovo.lng", "STR20 = Imposta comunicazione\n"}}));
    run.messages.answers = {true};
    when_modal([&](QWidget* options) {
      click_label(find_child<QLabel>(options, "L_L1"));
      find_child<QPushButton>(options, "Btn_OK")->click();
    });
    run.find<QPushButton>("Btn_Opz")->click();
    QCOMPARE(run.state.settings.language, std::string("Nuovo"));
    // Reads the file again from disk, since the check on run.state alone would pass without any
    // write.
    QCOMPARE(tessary::read_settings_file(dir.path() / "Tessary.xml").language, std::string("Nuovo"));
  }

  // Six names fit on a page, so thirteen languages fill 6 + 6 + 1 slots. The fourteenth file is
  // read-only and must be left out. The page count cannot show that, because fourteen names also
  // need three pages; the hidden L_L2 on the last page does.
  void thirteenLanguagesMakeThreePages() {
    TempDir dir;
    std::vector<std::pair<std::string, std::string>> files;
    // The numbers run from 10 to 22, so all have two digits and sorting by name gives the same
    // order as sorting by number.
    for (int i = 0; i < 13; ++i) files.push_back({"Lang" + std::to_string(10 + i) + ".lng", "STR0 = x\n"});
    files.push_back({"ReadOnly.lng", "STR0 = x\n"});
    files.push_back({"DefaultFlag.bmp", ""});
    language_workspace(dir.path(), files);
    // Write permission is removed only after language_workspace has written the file.
    fs::permissions(dir.path() / "LANGUAGE" / "ReadOnly.lng",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Run run(dir.path());
    when_modal([&](QWidget* options) {
      auto* prev = find_child<QPushButton>(options, "Btn_Prev");
      auto* next = find_child<QPushButton>(options, "Btn_Next");
      auto* page = find_child<QLabel>(options, "L_Page_Lang");
      QCOMPARE(page->text(), QString("Page 1 / 3"));
      // isHidden reports the state of the button itself. isVisible would also be false when a
      // parent, such as a tab page, is not on show.
      QVERIFY(prev->isHidden());
      QVERIFY(!next->isHidden());
      // The first page holds Lang10 to Lang15, so its sixth and last slot shows Lang15.
      QCOMPARE(find_child<QLabel>(options, "L_L6")->text(), QString("Lang15"));
      next->click();
      next->click();
      QCOMPARE(page->text(), QString("Page 3 / 3"));
      QVERIFY(!prev->isHidden());
      QVERIFY(next->isHidden());
      // Two full pages take twelve names, which leaves Lang22 alone in the first slot.
      QCOMPARE(find_child<QLabel>(options, "L_L1")->text(), QString("Lang22"));
      QVERIFY(!find_child<QLabel>(options, "L_L1")->isHidden());
      // The default flag is an empty, unreadable picture: the slot shows no flag
      // but keeps its name.
      for (const char* hidden : {"L_L2", "L_L3", "L_L4", "L_L5", "L_L6", "I_L2", "I_L6"}) {
        QVERIFY2(find_child<QWidget>(options, hidden)->isHidden(), hidden);
      }
      prev->click();
      QCOMPARE(page->text(), QString("Page 2 / 3"));
      find_child<QPushButton>(options, "Btn_Cancel")->click();
    });
    run.find<QPushButton>("Btn_Opz")->click();
  }

  // With no files there are zero pages, yet the caption still starts at page 1. Next stays on show
  // here, and clicking it must neither move the page nor fill a slot.
  void noLanguageFilesShowNoSlots() {
    TempDir dir;
    Run run(dir.path());
    when_modal([&](QWidget* options) {
      QCOMPARE(find_child<QLabel>(options, "L_Page_Lang")->text(), QString("Page 1 / 0"));
      QVERIFY(!find_child<QPushButton>(options, "Btn_Next")->isHidden());
      find_child<QPushButton>(options, "Btn_Next")->click();
      QCOMPARE(find_child<QLabel>(options, "L_Page_Lang")->text(), QString("Page 1 / 0"));
      QVERIFY(find_child<QLabel>(options, "L_L1")->isHidden());
      QVERIFY(find_child<QLabel>(options, "I_L1")->isHidden());
      find_child<QPushButton>(options, "Btn_Cancel")->click();
    });
    run.find<QPushButton>("Btn_Opz")->click();
  }

  void connectionOptionsEnableEachOther() {
    TempDir dir;
    Run run(dir.path());
    // Set before the dialog opens, so that it starts with the update box ticked and the internet
    // box clear.
    run.state.settings.enable_update = true;
    when_modal([&](QWidget* options) {
      auto* internet = find_child<QCheckBox>(options, "CB_En_Con");
      auto* update = find_child<QCheckBox>(options, "CB_Update");
      auto* check = find_child<QPushButton>(options, "Btn_Check_Update");
      QCOMPARE(find_child<QTabWidget>(options, "PC_Options")->currentWidget()->objectName(), QString("TS_Language"));
      QVERIFY(!internet->isChecked());
      QVERIFY(update->isChecked());
      // The box keeps its tick while disabled; only the internet box decides whether it can be
      // changed.
      QVERIFY(!update->isEnabled());
      QVERIFY(!check->isEnabled());
      internet->click();
      QVERIFY(update->isEnabled());
      QVERIFY(check->isEnabled());
      // A second click turns the internet off again, so OK is pressed with the update box ticked
      // but disabled.
      internet->click();
      find_child<QCheckBox>(options, "CB_DoubleClick_Auto_Size")->click();
      find_child<QPushButton>(options, "Btn_OK")->click();
    });
    run.find<QPushButton>("Btn_Opz")->click();
    // OK takes the tick of the disabled box as it is. The timer still stays off, because it needs
    // both settings.
    QVERIFY(run.state.settings.enable_update);
    QVERIFY(!run.state.settings.enable_internet);
    QVERIFY(run.state.settings.table_options.double_click_auto_size);
    QVERIFY(!run.window.findChild<QTimer*>("Timer_Update")->isActive());
  }

  void okWithBothChecksStartsTheTimer() {
    TempDir dir;
    Run run(dir.path());
    QVERIFY(!run.window.findChild<QTimer*>("Timer_Update")->isActive());
    when_modal([&](QWidget* options) {
      // The order matters: CB_Update is disabled until the internet box is ticked, and click() on
      // a disabled button does nothing.
      find_child<QCheckBox>(options, "CB_En_Con")->click();
      find_child<QCheckBox>(options, "CB_Update")->click();
      find_child<QPushButton>(options, "Btn_OK")->click();
    });
    run.find<QPushButton>("Btn_Opz")->click();
    auto* timer = run.window.findChild<QTimer*>("Timer_Update");
    QVERIFY(timer->isActive());
    // In milliseconds, so the first check is due one minute after OK.
    QCOMPARE(timer->interval(), 60000);
    QVERIFY(tessary::read_settings_file(dir.path() / "Tessary.xml").enable_update);
  }

  void checkButtonShowsTheResult() {
    TempDir dir;
    Run run(dir.path());
    // Both settings have to be on before the dialog opens, or the check button would be disabled
    // and its click would have no effect.
    run.state.settings.enable_internet = true;
    run.state.settings.enable_update = true;
    for (const auto& [answer, expected] : std::vector<std::pair<QByteArray, QString>>{
             {"VER. 2.002", "New Version Available. Click Here for more Details"},
             {"VER. 2.001", "No Update Available"}}) {
      server_.answer(200, answer);
      when_modal([&](QWidget* options) {
        auto* result = find_child<QLabel>(options, "LL_Check_Update");
        // Checked on both passes: the result of the first dialog must not show when the dialog is
        // opened again.
        QVERIFY(result->isHidden());
        // The query finishes within click(), so the label can be read on the next line without
        // waiting.
        find_child<QPushButton>(options, "Btn_Check_Update")->click();
        QVERIFY(!result->isHidden());
        QVERIFY2(result->text().contains(expected), qPrintable(result->text()));
        // The link to the download page belongs only to the answer that reports a newer version;
        // the other answer must come without it.
        QCOMPARE(result->text().contains(server_.url() + "/Home/download/download.asp#XH73958"),
                 answer == "VER. 2.002");
        find_child<QPushButton>(options, "Btn_Cancel")->click();
      });
      run.find<QPushButton>("Btn_Opz")->click();
    }
  }

  // The program's own version is 2.001, the number the About box shows. The two error rows carry a
  // much higher version in the body, so they pass only if the status code is respected.
  void versionQueryAnswers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("newer");
    QTest::newRow("same") << 200 << QByteArray("VER. 2.001") << false;
    QTest::newRow("next") << 200 << QByteArray("VER. 2.002") << true;
    QTest::newRow("lower case") << 200 << QByteArray("ver. 2.100") << true;
    QTest::newRow("none known") << 200 << QByteArray("VER. 0.000") << false;
    QTest::newRow("empty") << 200 << QByteArray() << false;
    QTest::newRow("no prefix") << 200 << QByteArray("2.500") << true;
    QTest::newRow("error status") << 500 << QByteArray("VER. 9.999") << false;
    QTest::newRow("not found") << 404 << QByteArray("VER. 9.999") << false;
  }

  void versionQueryAnswers() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    server_.answer(status, body);
    tessary::options::QtHttpClient http;
    QCOMPARE(tessary::options::Check_Version(http, server_.url().toStdString()), newer);
    // The protocol version is cut off after "HTTP/1." so that either 1.0 or 1.1 is accepted.
    QVERIFY(server_.last_request.startsWith("GET /home/download/GetversionSW.asp?nomesw=XS73958 HTTP/1."));
    // Header names ignore case, so the request is lowered before the search.
    QVERIFY(!server_.last_request.toLower().contains("cookie:"));
  }

  // The silent server holds the connection open, so only the client's own limit of 300 ms can end
  // the wait. The bound of 3000 ms leaves room for a slow machine.
  void versionQueryGivesUpAfterItsTimeOut() {
    server_.set_mode(VersionServer::Mode::Silent);
    tessary::options::QtHttpClient http;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!tessary::options::Check_Version(http, server_.url().toStdString(), std::chrono::milliseconds(300)));
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY(!http.busy());
  }

  void versionQueryRefusesAnOversizedAnswer() {
    server_.set_mode(VersionServer::Mode::Huge);
    tessary::options::QtHttpClient http;
    // The body of 1048576 bytes is far above the limit of 4096. The result must be empty, not the
    // first 4096 bytes.
    QCOMPARE(http.get(server_.url().toStdString() + "/x", std::chrono::milliseconds(3000), 4096), std::string());
  }

  void versionQueryWithNobodyListeningIsNoNewerVersion() {
    // Listening briefly and closing again yields a port number that was free a moment ago, so the
    // connection is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    tessary::options::QtHttpClient http;
    QVERIFY(!tessary::options::Check_Version(http, "http://127.0.0.1:" + std::to_string(port)));
  }

  void timerShowsTheNoticeThenWaitsTwoHours() {
    TempDir dir;
    Run run(dir.path());
    auto* notice = run.find<QLabel>("LL_Update");
    auto* timer = run.window.findChild<QTimer*>("Timer_Update");
    QVERIFY(notice->isHidden());

    server_.answer(200, "VER. 2.002");
    // Replaces the normal wait by one millisecond. The query then runs from the event loop, which
    // is why the checks use the QTRY macros.
    timer->start(1);
    QTRY_VERIFY(!notice->isHidden());
    QVERIFY(notice->text().contains("New Version Available. Click Here for more Details"));
    QVERIFY(notice->text().contains(server_.url() + "/Home/download/download.asp#XH73958"));
    // After a check the timer sets itself to two hours, 7200000 ms, and keeps running.
    QTRY_COMPARE(timer->interval(), 2 * 60 * 60 * 1000);
    QVERIFY(timer->isActive());

    server_.answer(200, "VER. 2.001");
    // An answer without a newer version must also take down a notice that is already showing.
    timer->start(1);
    QTRY_VERIFY(notice->isHidden());
    timer->stop();
  }

  void aboutBoxShowsTheIdentity() {
    TempDir dir;
    Run run(language_workspace(dir.path(), {{"English.lng", "//VERSION 1.7\n"}}));
    when_modal([&](QWidget* about) {
      QCOMPARE(about->windowTitle(), QString("About..."));
      QCOMPARE(about->size(), QSize(435, 162));
      QCOMPARE(find_child<QLabel>(about, "Label2")->text(), QString("NMEA 2000 / CANopen - Converter"));
      QCOMPARE(find_child<QLabel>(about, "Label9")->text(), QString("XS73958"));
      QCOMPARE(find_child<QLabel>(about, "Label10")->text(), QString("2.001"));
      QCOMPARE(find_child<QLabel>(about, "Label12")->text(), QString("XM73958"));
      QCOMPARE(find_child<QLabel>(about, "Label7")->text(), QString("1.7"));
      QCOMPARE(find_child<QLabel>(about, "L_Workspace")->toolTip(), QString::fromStdString(dir.path().string()));
      // The PGN database's source, in the last row, clear of the OK button.
      const auto* pgn_data = find_child<QLabel>(about, "L_PGN_Data");
      QCOMPARE(pgn_data->text(), QString("CANboat"));
      QVERIFY(pgn_data->toolTip().contains("Apache License 2.0"));
      QVERIFY(!pgn_data->geometry().intersects(find_child<QPushButton>(about, "LbButton1")->geometry()));
      // 162 is the height of the dialog checked above, so the label must lie inside it.
      QVERIFY(pgn_data->geometry().bottom() < 162);
      find_child<QPushButton>(about, "LbButton1")->click();
    });
    run.find<QPushButton>("Btn_Info")->click();
    // Closing only hides the box; the object remains a child of the main window and can still be
    // found.
    QVERIFY(run.window.findChild<tessary::TFAbout*>()->isHidden());
  }

 private:
  // Listens for the whole run. Its mode and reply carry over from one test to the next, so a test
  // that depends on them sets them first.
  VersionServer server_;
};

QTEST_MAIN(OptionsWidgetTests)
#include "options_widget_tests.moc"
