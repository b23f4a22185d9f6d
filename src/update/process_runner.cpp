#include "update/process_runner.h"

#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include "i18n/qt_text.h"
#include "i18n/text_table.h"
#include "model/file_io.h"

namespace tessary::update {

namespace {

constexpr int kTextWaitTitle = 1461;
constexpr int kTextWaitWhat = 1462;
constexpr int kTextWaitElapsed = 1463;

// The modal window shown while the updater runs. It cannot be closed: the wait
// ends with the updater or at the limit.
class WaitWindow : public QDialog {
 public:
  WaitWindow(const TextTable& texts, QWidget* parent)
      : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), texts_(texts) {
    setObjectName("FWait");
    setWindowTitle(qs(texts_[kTextWaitTitle]));
    setWindowModality(Qt::ApplicationModal);
    apply_window_style(this);
    auto* layout = new QVBoxLayout(this);
    auto* what = new QLabel(qs(texts_[kTextWaitWhat]), this);
    what->setObjectName("L_Wait");
    elapsed_ = new QLabel(this);
    elapsed_->setObjectName("L_Wait_Time");
    layout->addWidget(what);
    layout->addWidget(elapsed_);
    setMinimumWidth(320);
  }

  void show_elapsed(qint64 ms) {
    const qint64 seconds = ms / 1000;
    const QString two_digit_seconds = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    elapsed_->setText(
        qs(with_values(texts_[kTextWaitElapsed], {std::to_string(seconds / 60), utf8(two_digit_seconds)})));
  }

  void finish() {
    finishing_ = true;
    close();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (finishing_) {
      QDialog::closeEvent(event);
    } else {
      event->ignore();
    }
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) return;  // no way out but the end of the wait
    QDialog::keyPressEvent(event);
  }
  void reject() override {
    if (finishing_) QDialog::reject();
  }

 private:
  const TextTable& texts_;
  QLabel* elapsed_;
  bool finishing_ = false;
};

UpdaterRun ended(const QProcess& process) {
  UpdaterRun run;
  if (process.exitStatus() == QProcess::CrashExit) {
    run.state = UpdaterRun::State::Crashed;
  } else {
    run.state = UpdaterRun::State::Finished;
    run.exit_code = process.exitCode();
  }
  return run;
}

}  // namespace

QtProcessRunner::QtProcessRunner(const TextTable& texts, QWidget* window, QObject* parent)
    : QObject(parent), texts_(texts), window_(window) {}

QtProcessRunner::~QtProcessRunner() {
  // Destroying a QProcess kills its program; an updater that still writes to
  // the device must go on, so its process object is let go instead.
  for (QProcess* process : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (process->state() == QProcess::NotRunning) continue;
    process->disconnect();
    process->setParent(nullptr);
  }
}

UpdaterRun QtProcessRunner::run(const UpdaterCall& call, std::function<void(const UpdaterRun&)> late) {
  auto* process = new QProcess(this);
  process->setProgram(qs(call.program));
#ifdef Q_OS_WIN
  // One text, quoted from the argument list so that the updater's runtime
  // splits it back into exactly that list.
  process->setNativeArguments(qs(call.parameter));
#else
  QStringList arguments;
  for (const std::string& argument : call.arguments) arguments << qs(argument);
  process->setArguments(arguments);
#endif
  process->setProcessChannelMode(QProcess::ForwardedChannels);

  bool done = false;
  QEventLoop loop;
  QObject::connect(process, &QProcess::finished, &loop, [&] {
    done = true;
    loop.quit();
  });

  process->start();
  if (!process->waitForStarted(10000)) {
    UpdaterRun run;
    run.error = utf8(process->errorString());
    process->disconnect();
    process->kill();
    process->waitForFinished(1000);
    delete process;
    return run;
  }

  WaitWindow wait(texts_, window_);
  QElapsedTimer elapsed;
  elapsed.start();
  wait.show_elapsed(0);
  QTimer tick;
  tick.setInterval(100);
  QObject::connect(&tick, &QTimer::timeout, &wait, [&] { wait.show_elapsed(elapsed.elapsed()); });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  if (!done) {
    wait.show();
    tick.start();
    limit.start(limit_);
    loop.exec();
  }
  tick.stop();
  limit.stop();
  wait.finish();

  if (done || process->state() == QProcess::NotRunning) {
    if (!done) process->waitForFinished(0);
    const UpdaterRun run = ended(*process);
    process->deleteLater();
    return run;
  }

  // Given up waiting: the updater goes on, and is reported when it ends.
  QObject::disconnect(process, &QProcess::finished, &loop, nullptr);
  QObject::connect(process, &QProcess::finished, this, [process, late] {
    if (late) late(ended(*process));
    process->deleteLater();
  });
  UpdaterRun run;
  run.state = UpdaterRun::State::StillRunning;
  return run;
}

}  // namespace tessary::update
