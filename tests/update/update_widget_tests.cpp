// Drives the update dialog through its object names, with the stand-in updater
// installed in a temporary workspace. Nothing goes on the network: echo
// requests are answered by fakes.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "app/startup.h"
#include "model/file_io.h"
#include "support/files.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"
#include "support/widget_run.h"
#include "update/boot_dialog.h"
#include "update/update_plan.h"

using tessary::AppState;
using tessary::TFBoot;
using tessary::testing::RecordingMessages;
using tessary::testing::TempDir;
namespace update = tessary::update;
using Args = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

constexpr const char* kLogVariable = "TESSARY_TEST_UPDATER_LOG";
constexpr const char* kSleepVariable = "TESSARY_TEST_UPDATER_SLEEP_MS";
constexpr const char* kExitVariable = "TESSARY_TEST_UPDATER_EXIT";

// A port list that a test can change while the dialog is open. Each entry pairs the name shown in
// the port box with the device path handed to the updater: picking COM7 on screen gives
// /dev/ttyFAKE7 in the arguments.
class FakePorts : public update::SerialPortLister {
 public:
  std::vector<update::SerialPortEntry> ports() override {
    // Counted so that the Ethernet test can show that its form does not ask for serial ports at
    // all.
    ++calls;
    return entries;
  }
  std::vector<update::SerialPortEntry> entries{{"COM3", "/dev/ttyFAKE3"}, {"COM7", "/dev/ttyFAKE7"}};
  int calls = 0;
};

// Answers (or not) every echo without sending anything, on its own clock; it
// stops waiting when the dialog asks it to.
class FakeEcho : public update::EchoClient {
 public:
  // The host is recorded and on_echo runs before idle is asked, so a cancelled request still
  // counts in hosts. After that a cancel wins over refused, and refused wins over answer.
  update::EchoResult echo(const std::string& host, std::chrono::milliseconds timeout,
                          const update::EchoIdle& idle) override {
    hosts.push_back(host);
    if (on_echo) on_echo();
    // Returns before the clock moves, so a cancelled request costs no time on it.
    if (idle && !idle()) return {update::EchoResult::Status::Cancelled, 0, {}};
    // Time is moved by hand: 1 ms for an answer, the full timeout for anything else that clears
    // answer. The dialog reads this clock through set_clock, so seconds of unanswered ping pass
    // without real waiting.
    clock += answer ? 1ms : timeout;
    if (refused) return *refused;
    if (answer) return {update::EchoResult::Status::Answered, 1052, {}};
    return {update::EchoResult::Status::TimedOut, 0, {}};
  }
  bool answer = true;
  // While this is set, it is the result of each request that is not cancelled, whatever answer
  // says.
  std::optional<update::EchoResult> refused;
  std::function<void()> on_echo;
  std::vector<std::string> hosts;
  std::chrono::steady_clock::time_point clock{};
};

// A workspace whose folders hold blanks, with configuration "My Plant" open,
// the stand-in installed under both updater names and the firmware images.
struct Workspace {
  // Members are initialised in the order of their declaration, so temp, home and state must stay
  // declared in that order: home is built from temp, and state from home.
  Workspace() : home(temp.path() / "Tessary Home"), state(home) {
    std::filesystem::create_directories(home / "PROJECTS" / "My Plant" / "bin");
    // Must come before the firmware images are written, because ofstream creates no folders and
    // would fail without a word if MASTER were absent.
    state.workspace.create_folders();
    state.workspace.open_configuration("My Plant");
    // One program poses as both updaters. The name it was started under goes into its log, which
    // tells a test which of the two the dialog chose.
    for (const char* name : {update::kSerialUpdaterName, update::kTcpUpdaterName}) {
      const auto target = updater(name);
      std::filesystem::copy_file(tessary::utf8_path(TESSARY_TEST_UPDATER), target);
      std::filesystem::permissions(target, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    }
    // The images just have to exist under these names; the tests compare their paths, not what is
    // in them.
    std::ofstream(master("sim73958.sim")) << "firmware";
    std::ofstream(master("sim73958K.sim")) << "firmware K";
    log = temp.path() / "updater.log";
    qputenv(kLogVariable, QByteArray::fromStdString(tessary::path_utf8(log)));
    // Sleep and exit code start unset, so a test has to set them after it has built its Workspace;
    // a value set earlier would be lost here.
    qunsetenv(kSleepVariable);
    qunsetenv(kExitVariable);
  }
  // A failing QVERIFY or QCOMPARE returns from the test slot at once. Clearing the variables in
  // the destructor covers that path too, so a sleep or exit code cannot leak into the next test.
  ~Workspace() {
    qunsetenv(kLogVariable);
    qunsetenv(kSleepVariable);
    qunsetenv(kExitVariable);
  }

  std::filesystem::path updater(const char* name) const {
    return home / (std::string(name) + update::Platform::current().exe_suffix);
  }
  std::filesystem::path master(const char* name) const { return home / "MASTER" / name; }
  std::string text(const std::filesystem::path& path) const { return tessary::path_utf8(path); }

  // The runs the stand-in recorded: program file name, then its arguments.
  std::vector<Args> runs() const {
    std::vector<Args> result;
    const std::string log_text = tessary::testing::file_contents(log);
    // This text stands for a log that does not exist, which means that no updater has recorded a
    // run yet.
    if (log_text == "<missing>") return result;
    std::size_t at = 0;
    while (at < log_text.size()) {
      std::size_t end = log_text.find('\n', at);
      if (end == std::string::npos) end = log_text.size();
      if (log_text.compare(at, 4, "run ") == 0) {
        result.push_back({log_text.substr(at + 4, end - at - 4)});
      } else if (log_text.compare(at, 4, "arg ") == 0 && !result.empty()) {
        // "arg <size>:<bytes>": the bytes may hold a newline.
        const std::size_t colon = log_text.find(':', at);
        // The size decides where the argument ends, not the next newline. For "arg 2:FW" the colon
        // is at at + 5 and size is 2, so end becomes colon + 3, the newline after FW, and the next
        // pass starts right behind it.
        const std::size_t size = std::stoul(log_text.substr(at + 4, colon - at - 4));
        result.back().push_back(log_text.substr(colon + 1, size));
        end = colon + 1 + size;
      }
      at = end + 1;
    }
    return result;
  }

  // Every file and folder under the temporary folder but the updater's log.
  std::set<std::filesystem::path> files() const {
    std::set<std::filesystem::path> result;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path())) {
      if (entry.path() != log) result.insert(entry.path());
    }
    return result;
  }

  // Declared first and therefore destroyed last, so the folder outlives the state that works in
  // it.
  TempDir temp;
  std::filesystem::path home;
  std::filesystem::path log;
  AppState state;
};

// The dialog over a workspace, with fake ports and a fake echo client.
struct Dialog {
  // The fakes must be in place and Form_Type set before show(), since showing the dialog is what
  // reads the settings, lays out the form and, for the serial one, lists the ports.
  explicit Dialog(Workspace& workspace, int form_type)
      : dialog(workspace.state.texts, workspace.state.workspace, workspace.state.settings, messages) {
    dialog.set_port_lister(&ports);
    dialog.set_echo_client(&echo);
    dialog.set_clock([this] { return echo.clock; });
    dialog.default_process_runner().set_limit(10s);
    dialog.Form_Type = form_type;
    dialog.show();
  }
  ~Dialog() { dialog.close(); }

  template <typename T>
  T* find(const char* name) {
    return tessary::testing::find_child<T>(&dialog, name);
  }
  // isVisible() is also false when a parent is hidden, so this holds for a panel just while the
  // dialog itself is shown.
  bool visible(const char* name) { return find<QWidget>(name)->isVisible(); }
  QString result() { return find<QLabel>("L_Update_Result")->text(); }
  void set_address(const char* a, const char* b, const char* c, const char* d) {
    find<QLineEdit>("E_IP1")->setText(a);
    find<QLineEdit>("E_IP2")->setText(b);
    find<QLineEdit>("E_IP3")->setText(c);
    find<QLineEdit>("E_IP4")->setText(d);
  }
  void execute() { find<QPushButton>("Btn_Update")->click(); }

  // messages, ports and echo are declared before dialog because it keeps using them: they are
  // built before it and destroyed after it.
  RecordingMessages messages;
  FakePorts ports;
  FakeEcho echo;
  TFBoot dialog;
};

// Splits at blanks, so "FW FR PW PR" becomes four arguments that can be compared with those the
// updater received.
Args codes(const std::string& codes) {
  Args result;
  std::istringstream in(codes);
  for (std::string code; in >> code;) result.push_back(code);
  return result;
}

}  // namespace

// Qt Test runs each private slot as one test. Each builds its own Workspace, and a failed check
// leaves the slot at once, so no test depends on what another one left behind.
class UpdateWidgetTests : public QObject {
  Q_OBJECT

 private slots:
  void serialLayoutTextsAndStoredOptions() {
    Workspace w;
    // Values unlike the defaults (option 0, read back on), so the checks below can tell that the
    // form loaded them from the settings.
    w.state.settings.updateoption = 2;
    w.state.settings.readback = false;
    Dialog d(w, 0);
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Update Device by Serial"));
    QCOMPARE(d.find<QLabel>("L_SW_Desc")->text(), QStringLiteral("Update Device Using the Serial Port"));
    QCOMPARE(d.find<QLabel>("L_SW_Code")->text(), QStringLiteral("XS73958"));
    QVERIFY(d.visible("P_Title") && d.visible("P_Serial") && d.visible("P_Options") && d.visible("P_Button"));
    QVERIFY(!d.visible("P_IP_Address") && !d.visible("P_Eth_Search"));
    QCOMPARE(d.dialog.width(), 449);
    // The height must equal the sum of the four visible panels, which shows that the hidden
    // address and search panels take up no room.
    QCOMPARE(d.dialog.height(), d.find<QWidget>("P_Title")->height() + d.find<QWidget>("P_Serial")->height() +
                                    d.find<QWidget>("P_Options")->height() + d.find<QWidget>("P_Button")->height());
    auto* ports = d.find<QComboBox>("CB_COM_Port");
    QCOMPARE(ports->count(), 2);
    QCOMPARE(ports->currentText(), QStringLiteral("COM3"));
    auto* options = d.find<QComboBox>("CB_Update_Options");
    QCOMPARE(options->count(), 3);
    QCOMPARE(options->itemText(0), QStringLiteral("Firmware + Configuration"));
    QCOMPARE(options->itemText(2), QStringLiteral("Configuration"));
    QCOMPARE(options->currentIndex(), 2);
    QVERIFY(!d.find<QCheckBox>("CB_Update_Option_Read_Back")->isChecked());
    QCOMPARE(d.find<QPushButton>("Btn_Update")->text(), QStringLiteral("Execute Update Firmware"));
    QCOMPARE(d.find<QPushButton>("Btn_COM_List")->toolTip(), QStringLiteral("Update COM Ports List"));

    // The new list replaces the old one instead of being added to it: two entries become one, and
    // that one is selected.
    d.ports.entries = {{"COM1", "/dev/ttyFAKE1"}};
    d.find<QPushButton>("Btn_COM_List")->click();
    QCOMPARE(ports->count(), 1);
    QCOMPARE(ports->currentText(), QStringLiteral("COM1"));
  }

  void ethernetLayoutAndAddressSplit() {
    Workspace w;
    // 256 is above the largest byte value, so the whole address is rejected. Even the valid
    // leading 10 is not taken over, and all four fields stay at 0.
    w.state.settings.ipaddress = "10.0.0.256";
    Dialog d(w, 1);
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
    QCOMPARE(d.find<QLabel>("L_SW_Desc")->text(), QStringLiteral("Update Device Using the Ethernet Port"));
    QVERIFY(d.visible("P_IP_Address") && d.visible("P_Options"));
    QVERIFY(!d.visible("P_Serial") && !d.visible("P_Eth_Search"));
    QCOMPARE(d.dialog.width(), 449);
    for (const char* edit : {"E_IP1", "E_IP2", "E_IP3", "E_IP4"})
      QCOMPARE(d.find<QLineEdit>(edit)->text(), QStringLiteral("0"));
    QCOMPARE(d.ports.calls, 0);

    // The address is read again at each show, so hiding and showing the dialog is enough to bring
    // in a changed setting.
    d.dialog.hide();
    w.state.settings.ipaddress = "10.0.0.5";
    d.dialog.show();
    QCOMPARE(d.find<QLineEdit>("E_IP1")->text(), QStringLiteral("10"));
    QCOMPARE(d.find<QLineEdit>("E_IP2")->text(), QStringLiteral("0"));
    QCOMPARE(d.find<QLineEdit>("E_IP3")->text(), QStringLiteral("0"));
    QCOMPARE(d.find<QLineEdit>("E_IP4")->text(), QStringLiteral("5"));

    // An address that does not split leaves what was typed last.
    d.dialog.hide();
    d.find<QLineEdit>("E_IP4")->setText("77");
    w.state.settings.ipaddress = "garbage";
    d.dialog.show();
    QCOMPARE(d.find<QLineEdit>("E_IP4")->text(), QStringLiteral("77"));
  }

  void dotKeyMovesToTheNextByte() {
    Workspace w;
    Dialog d(w, 1);
    // Keyboard focus needs an active window; without the wait the hasFocus() checks could fail on
    // a slow desktop.
    d.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
    auto* first = d.find<QLineEdit>("E_IP1");
    first->setFocus();
    first->setText("192");
    // The dot is used up as a move to the next field and does not get into the text.
    QTest::keyClick(first, '.');
    QCOMPARE(first->text(), QStringLiteral("192"));
    QTRY_VERIFY(d.find<QLineEdit>("E_IP2")->hasFocus());
    auto* last = d.find<QLineEdit>("E_IP4");
    last->setFocus();
    last->setText("7");
    // The last field has no next one, so the dot is dropped and the focus stays, which the 8 typed
    // afterwards confirms.
    QTest::keyClick(last, '.');
    QCOMPARE(last->text(), QStringLiteral("7"));
    QVERIFY(last->hasFocus());
    QTest::keyClick(last, '8');
    QCOMPARE(last->text(), QStringLiteral("78"));
  }

  void otherFormTypeDoesNothing() {
    Workspace w;
    Dialog d(w, 0);
    d.dialog.hide();
    d.dialog.setWindowTitle("unchanged");
    // Neither 0 nor 1, so showing the dialog leaves the serial layout and the title from before,
    // and Execute returns without a message, a ping or a run.
    d.dialog.Form_Type = 2;
    // Changed while the dialog is hidden, so the option box still holds what the first show
    // loaded. If Execute stored the box as it does for the other forms, this 1 could be
    // overwritten.
    w.state.settings.updateoption = 1;
    d.dialog.show();
    QCOMPARE(d.dialog.windowTitle(), QStringLiteral("unchanged"));
    QVERIFY(d.visible("P_Serial") && !d.visible("P_IP_Address"));
    d.execute();
    QVERIFY(d.messages.shown.empty());
    QVERIFY(d.echo.hosts.empty());
    QVERIFY(w.runs().empty());
    QCOMPARE(w.state.settings.updateoption, 1);
    QVERIFY(d.result().isEmpty());
  }

  void serialExecuteStartsTheUpdaterWithItsArguments() {
    Workspace w;
    // An exit code other than 0 is no error for the dialog: it shows no message and puts the code
    // in the result line.
    qputenv(kExitVariable, "3");
    Dialog d(w, 0);
    d.find<QComboBox>("CB_COM_Port")->setCurrentIndex(1);
    d.find<QComboBox>("CB_Update_Options")->setCurrentIndex(0);
    d.find<QCheckBox>("CB_Update_Option_Read_Back")->setChecked(true);
    d.execute();
    QVERIFY2(d.messages.shown.empty(), d.messages.shown.empty() ? "" : d.messages.shown[0].text.c_str());
    const auto runs = w.runs();
    QCOMPARE(runs.size(), std::size_t{1});
    // The order is program, device, four option codes, firmware image, configuration folder. The
    // folder goes out with a slash at its end, unlike the Ethernet form, which names a file in it.
    Args expected{"Ser_73958_Update" + update::Platform::current().exe_suffix,
                  "/dev/ttyFAKE7",
                  "FW",
                  "FR",
                  "PW",
                  "PR",
                  w.text(w.master("sim73958.sim")),
                  w.text(w.home / "PROJECTS" / "My Plant" / "bin") + "/"};
    QCOMPARE(runs[0], expected);
    QCOMPARE(d.result(), QStringLiteral("The updater ended with exit code 3."));
    QCOMPARE(w.state.settings.updateoption, 0);
    QVERIFY(w.state.settings.readback);
    QVERIFY(d.dialog.isVisible());  // the dialog stays open
  }

  void serialOptionsAndReadBackReachTheUpdater() {
    Workspace w;
    Dialog d(w, 0);
    // Three entries with read back on and off make six runs in one dialog, each adding to the same
    // log, so back() is the run just made.
    for (int entry : {0, 1, 2}) {
      for (bool read_back : {true, false}) {
        d.find<QComboBox>("CB_Update_Options")->setCurrentIndex(entry);
        d.find<QCheckBox>("CB_Update_Option_Read_Back")->setChecked(read_back);
        d.execute();
        const Args got = w.runs().back();
        // Positions 2 to 5 hold the four codes, after the program name and the device. Entry 0
        // with read back gives FW FR PW PR there.
        QCOMPARE(Args(got.begin() + 2, got.begin() + 6), codes(update::option_codes(entry, read_back)));
        QCOMPARE(w.state.settings.updateoption, entry);
        QCOMPARE(w.state.settings.readback, read_back);
      }
    }
    QCOMPARE(w.runs().size(), std::size_t{6});
  }

  void ethernetExecutePingsThenStartsTheUpdater() {
    Workspace w;
    Dialog d(w, 1);
    d.set_address("192", "168", "0", "10");
    d.find<QComboBox>("CB_Update_Options")->setCurrentIndex(2);
    d.find<QCheckBox>("CB_Update_Option_Read_Back")->setChecked(false);
    d.execute();
    QVERIFY(d.messages.shown.empty());
    // One Execute sends two requests to the same address before the updater starts. An answered
    // ping leaves ping_res at 1.
    QCOMPARE(d.echo.hosts, (Args{"192.168.0.10", "192.168.0.10"}));
    QCOMPARE(d.dialog.ping_res(), 1);
    const auto runs = w.runs();
    QCOMPARE(runs.size(), std::size_t{1});
    // The Ethernet form passes the address and 2007 in place of the device, so the codes start at
    // position 3. Entry 2 without read back leaves just PW; the other three are NO. The address is
    // stored in the settings as well.
    Args expected{"TCP_73958_Update" + update::Platform::current().exe_suffix,
                  "192.168.0.10",
                  "2007",
                  "NO",
                  "NO",
                  "PW",
                  "NO",
                  w.text(w.master("sim73958K.sim")),
                  w.text(w.home / "PROJECTS" / "My Plant" / "bin" / "bank_K.bin")};
    QCOMPARE(runs[0], expected);
    QCOMPARE(w.state.settings.ipaddress, std::string("192.168.0.10"));
    QCOMPARE(w.state.settings.updateoption, 2);
    QVERIFY(!w.state.settings.readback);
    QCOMPARE(d.result(), QStringLiteral("The updater ended with exit code 0."));
  }

  // An address that never answers: "Device Not Found!" after about 5 s, or
  // nothing at all once the dialog is closed during the ping, which ends it.
  void unansweredEchoShowsDeviceNotFoundUnlessClosed() {
    for (const bool close_during_ping : {false, true}) {
      Workspace w;
      w.state.settings.ipaddress = "10.1.1.1";
      Dialog d(w, 1);
      d.echo.answer = false;
      d.set_address("10", "2", "2", "2");
      // The click waits in the event queue until the dialog handles events during the first
      // request. From then on idle returns false, the fake reports Cancelled, and hosts stays at
      // one entry.
      if (close_during_ping) QTimer::singleShot(0, d.find<QPushButton>("Btn_Cancel"), &QPushButton::click);
      d.execute();
      if (close_during_ping) {
        QVERIFY(!d.dialog.isVisible());
        QVERIFY(d.messages.shown.empty());
        QCOMPARE(d.echo.hosts.size(), std::size_t{1});
      } else {
        QCOMPARE(d.messages.texts(), Args{"Device Not Found!"});
        QCOMPARE(d.messages.shown[0].kind, RecordingMessages::Kind::Warning);
        QCOMPARE(d.dialog.ping_res(), 2);
        // The clock stands at 4800 ms after twelve timeouts, still short of 5 s, so a thirteenth
        // request goes out and takes it to 5200 ms.
        QCOMPARE(d.echo.hosts.size(), std::size_t{13});  // about 5 s of 400 ms requests
      }
      QVERIFY(w.runs().empty());
      // An address is stored after a successful ping, so the old one survives both the timeout and
      // the closing.
      QCOMPARE(w.state.settings.ipaddress, std::string("10.1.1.1"));
      QVERIFY(d.find<QPushButton>("Btn_Update")->isEnabled());
    }
  }

  void unusableHostShowsCheckTheAddress() {
    Workspace w;
    Dialog d(w, 1);
    update::IcmpEchoClient real;  // refuses anything but a dotted IPv4 literal before sending
    // The dialog still reads the fake clock, which nothing moves here, so the ping has to end on
    // the refusal itself and not on time running out.
    d.dialog.set_echo_client(&real);
    d.set_address("10", "0", "0", "x");
    d.execute();
    QCOMPARE(d.messages.texts(), Args{"Error!!! Check the Ip Address"});
    QCOMPARE(d.messages.shown[0].kind, RecordingMessages::Kind::Error);
    QCOMPARE(d.dialog.ping_res(), 0);
    QVERIFY(w.runs().empty());
  }

  void shortLimitEndsTheWaitWhileTheUpdaterRuns() {
    Workspace w;
    qputenv(kSleepVariable, "1500");
    qputenv(kExitVariable, "4");
    Dialog d(w, 0);
    // The limit of 300 ms strikes long before the 1500 ms sleep is over, so Execute returns while
    // the updater is still running.
    d.dialog.default_process_runner().set_limit(300ms);
    QString wait_window;
    QString wait_time;
    // execute() blocks this function but keeps handling events, so the timer fires in the middle
    // of the wait, at 150 of 300 ms, and can look at the wait window from there.
    QTimer::singleShot(150, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        wait_window = modal->objectName();
        if (auto* label = modal->findChild<QLabel*>("L_Wait_Time")) wait_time = label->text();
      }
    });
    QElapsedTimer timer;
    timer.start();
    d.execute();
    // Below the 1500 ms sleep, which proves that Execute did not wait for the updater to end.
    QVERIFY(timer.elapsed() < 1300);
    QCOMPARE(wait_window, QStringLiteral("FWait"));
    // Checks just the start of the time, so any second from 0:00 to 0:09 passes on a slow machine.
    QVERIFY(wait_time.startsWith("Elapsed time: 0:0"));
    QCOMPARE(d.result(), QStringLiteral("The updater is still running."));
    QVERIFY(w.runs().empty());
    // It goes on and is reported when it ends.
    QTRY_COMPARE_WITH_TIMEOUT(d.result(), QStringLiteral("The updater ended with exit code 4."), 5000);
    QCOMPARE(w.runs().size(), std::size_t{1});
  }

  void waitEndsWhenTheUpdaterEnds() {
    Workspace w;
    qputenv(kSleepVariable, "400");
    Dialog d(w, 0);
    QElapsedTimer timer;
    timer.start();
    d.execute();
    // A little under the 400 ms sleep, to leave room for timer inaccuracy. The upper bound lies
    // under the 10 s limit, so it was the end of the updater that ended the wait.
    QVERIFY(timer.elapsed() >= 350);
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(w.runs().size(), std::size_t{1});
    QCOMPARE(d.result(), QStringLiteral("The updater ended with exit code 0."));
  }

  // The wait window, the result line and the messages are in the chosen language.
  void waitAndResultTextsFollowTheLanguage() {
    Workspace w;
    QVERIFY(w.state.texts.load_language_file(TESSARY_TEST_DATA_DIR "/../resources/LANGUAGE/Italiano.lng"));
    qputenv(kSleepVariable, "400");
    qputenv(kExitVariable, "3");
    Dialog d(w, 0);
    QStringList wait_texts;
    // At 150 ms the wait window is up, since the updater sleeps for 400 ms, and less than a second
    // has passed, so the time must read 0:00 exactly.
    QTimer::singleShot(150, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        wait_texts << modal->windowTitle() << tessary::testing::find_child<QLabel>(modal, "L_Wait")->text()
                   << tessary::testing::find_child<QLabel>(modal, "L_Wait_Time")->text();
      }
    });
    d.execute();
    QCOMPARE(wait_texts,
             (QStringList{"Aggiorna dispositivo", "Aggiornamento in corso. Attendere...", "Tempo trascorso: 0:00"}));
    QCOMPARE(d.result(), QStringLiteral("Il programma di aggiornamento è terminato con il codice di uscita 3."));

    // The second Execute fails to start, and its outcome must replace the result line left by the
    // first.
    std::filesystem::remove(w.updater(update::kSerialUpdaterName));
    d.execute();
    QCOMPARE(d.messages.shown.size(), std::size_t{1});
    QVERIFY(d.messages.shown[0].text.starts_with("Impossibile avviare l'aggiornamento. File non trovato:\n"));
    QCOMPARE(d.result(), QStringLiteral("Il programma di aggiornamento non è stato avviato."));
  }

  void missingUpdaterIsReported() {
    Workspace w;
    std::filesystem::remove(w.updater(update::kSerialUpdaterName));
    Dialog d(w, 0);
    d.execute();
    QCOMPARE(d.messages.shown.size(), std::size_t{1});
    QCOMPARE(d.messages.shown[0].kind, RecordingMessages::Kind::Error);
    QVERIFY(d.messages.shown[0].text.find(w.text(w.updater(update::kSerialUpdaterName))) != std::string::npos);
    QVERIFY(w.runs().empty());
    QCOMPARE(d.result(), QStringLiteral("The updater was not started."));
  }

  void missingFirmwareImageIsReported() {
    Workspace w;
    std::filesystem::remove(w.master("sim73958K.sim"));
    Dialog d(w, 1);
    d.set_address("127", "0", "0", "1");
    d.execute();
    QCOMPARE(d.messages.shown.size(), std::size_t{1});
    QVERIFY(d.messages.shown[0].text.find(w.text(w.master("sim73958K.sim"))) != std::string::npos);
    // The message names the missing file and not the updater, which is present.
    QVERIFY(d.messages.shown[0].text.find("TCP_73958_Update") == std::string::npos);
    QVERIFY(w.runs().empty());
  }

  // Folder names that a shell or a command-line split would take apart reach
  // both updaters as one argument each, and nothing runs that they name.
  void folderNamesReachTheUpdaterUnchanged() {
    // Each name holds something that a shell or a naive split would act on: quotes, repeated or
    // trailing blanks, command substitution, separators, a newline, a backslash at the end. The
    // commands in them would create files named X, Y, Z or W.
    const std::string names[] = {"evil\" --inject \"x", "two  blanks ", "$(touch X)", "a; touch Y",
                                 "line\nbreak",         "a && touch Z", "`touch W`",  "back\\"};
    const std::string exe = update::Platform::current().exe_suffix;
    for (const std::string& name : names) {
      Workspace w;
      std::filesystem::create_directories(w.home / "PROJECTS" / name / "bin");
      w.state.workspace.open_configuration(name);
      // Taken once the folders exist and before either updater runs, so anything a name caused to
      // be created would show as a difference.
      const auto before = w.files();
      // Both forms run in the same workspace, so its log ends up with the serial run first and the
      // Ethernet run second.
      for (const int form_type : {0, 1}) {
        Dialog d(w, form_type);
        d.set_address("127", "0", "0", "1");
        d.find<QComboBox>("CB_Update_Options")->setCurrentIndex(0);
        d.find<QCheckBox>("CB_Update_Option_Read_Back")->setChecked(true);
        d.execute();
        QVERIFY2(d.messages.shown.empty(), name.c_str());
      }
      const std::string bin = w.text(w.home / "PROJECTS" / name / "bin");
      const std::vector<Args> expected{{"Ser_73958_Update" + exe, "/dev/ttyFAKE3", "FW", "FR", "PW", "PR",
                                        w.text(w.master("sim73958.sim")), bin + "/"},
                                       {"TCP_73958_Update" + exe, "127.0.0.1", "2007", "FW", "FR", "PW", "PR",
                                        w.text(w.master("sim73958K.sim")), bin + "/bank_K.bin"}};
      QVERIFY2(w.runs() == expected, name.c_str());
      QVERIFY2(w.files() == before, name.c_str());
      // These relative names are looked up in the current folder, where a touch started by a shell
      // would put them and which files() does not cover.
      for (const char* planted : {"X", "Y", "Z", "W"}) QVERIFY(!std::filesystem::exists(planted));
    }
  }

  void pathThatCannotBePassedIsRefusedBeforeAnythingStarts() {
    // The first name is not valid UTF-8. The second holds a zero byte, where an argument passed to
    // a program would end; its length of 5 is given so that the string keeps what follows the
    // zero.
    for (const std::string& name : {std::string("Bad\xFF"), std::string("Nul\0l", 5)}) {
      for (const int form_type : {0, 1}) {
        Workspace w;
        w.state.workspace.open_configuration(name);
        Dialog d(w, form_type);
        d.set_address("127", "0", "0", "1");
        d.execute();
        QCOMPARE(d.messages.shown.size(), std::size_t{1});
        QCOMPARE(d.messages.shown[0].kind, RecordingMessages::Kind::Error);
        QVERIFY(d.messages.shown[0].text.starts_with(
            "The update cannot start: the updater program cannot receive this path unchanged. Rename the folder "
            "that holds it:\n"));
        // The path is checked before the ping, so even the Ethernet form sends no request.
        QVERIFY(d.echo.hosts.empty());
        QVERIFY(w.runs().empty());
        QCOMPARE(d.result(), QStringLiteral("The updater was not started."));
      }
    }
  }

  void newPingClearsTheStatusLine() {
    Workspace w;
    Dialog d(w, 1);
    d.set_address("127", "0", "0", "1");
    d.execute();
    QCOMPARE(d.result(), QStringLiteral("The updater ended with exit code 0."));
    QStringList during_ping;
    // Set after the first run, so it collects the result line just as it stands during the second
    // ping.
    d.echo.on_echo = [&] { during_ping << d.result(); };
    d.echo.answer = false;
    d.execute();
    // Without this the loop below would pass on an empty list, even if no request had been made.
    QVERIFY(!during_ping.isEmpty());
    for (const QString& text : during_ping) QVERIFY(text.isEmpty());
  }

  void pingNotAllowedSaysSoAndHow() {
    Workspace w;
    Dialog d(w, 1);
    // refused wins over answer, so the ping ends with this status. Its detail text must appear as
    // the last line of the message, after the advice.
    d.echo.refused =
        update::EchoResult{update::EchoResult::Status::Unsupported, 0, "ICMP datagram socket: Operation not permitted"};
    d.set_address("127", "0", "0", "1");
    d.execute();
    QCOMPARE(d.messages.texts(),
             Args{"Ping is not possible: this program may not send ping (ICMP echo) on this system. To allow it, "
                  "include your user's group in the setting net.ipv4.ping_group_range (sysctl), or install the ping "
                  "program with the right to send ping (capability cap_net_raw).\nICMP datagram socket: Operation not "
                  "permitted"});
    QCOMPARE(d.messages.shown[0].kind, RecordingMessages::Kind::Error);
    QCOMPARE(d.dialog.ping_res(), 0);
    QVERIFY(w.runs().empty());
  }

  void leadingZerosAreReadAsDecimal() {
    Workspace w;
    Dialog d(w, 1);
    // A leading zero means octal to some address parsers, which would turn 010 into 8. The ping
    // and the updater must get 10, while the settings keep the text as typed.
    d.set_address("192", "168", "000", "010");
    d.execute();
    QVERIFY(d.messages.shown.empty());
    QCOMPARE(d.echo.hosts, (Args{"192.168.0.10", "192.168.0.10"}));
    QCOMPARE(w.runs().at(0).at(1), std::string("192.168.0.10"));
    QCOMPARE(w.state.settings.ipaddress, std::string("192.168.000.010"));
  }
};

// The moc output has to be included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(UpdateWidgetTests)
#include "update_widget_tests.moc"
