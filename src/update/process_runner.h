#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <string>

#include "update/update_plan.h"

class QWidget;

namespace tessary {
class TextTable;
}

namespace tessary::update {

// How a start of the updater ended for the dialog.
struct UpdaterRun {
  enum class State {
    NotStarted,    // the program could not be started
    Finished,      // it ended by itself; exit_code holds its code
    Crashed,       // it was ended by a signal or crashed
    StillRunning,  // the wait was given up while it goes on
  };
  State state = State::NotStarted;
  int exit_code = 0;
  std::string error;  // why it did not start
};

// Starts an updater and waits for it.
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Starts call.program with the call's command line and waits until it ends or
  // the wait limit passes. When it outlives the wait, late is called once it
  // ends after all.
  virtual UpdaterRun run(const UpdaterCall& call, std::function<void(const UpdaterRun&)> late) = 0;
};

// The wait of an update: the updater may take this long before the program
// gives up waiting for it (the updater itself goes on).
inline constexpr std::chrono::milliseconds kUpdaterWaitLimit{150000};

// Starts the updater with QProcess (no shell in between) and waits for it with
// a modal progress window that shows the elapsed time: the windows keep
// painting but take no input until the updater ends or the limit passes.
class QtProcessRunner : public QObject, public ProcessRunner {
 public:
  // The wait window takes its texts from texts, which must outlive the runner.
  explicit QtProcessRunner(const TextTable& texts, QWidget* window = nullptr, QObject* parent = nullptr);
  // An updater that still runs is left running, not killed.
  ~QtProcessRunner() override;

  UpdaterRun run(const UpdaterCall& call, std::function<void(const UpdaterRun&)> late) override;

  void set_limit(std::chrono::milliseconds limit) { limit_ = limit; }
  std::chrono::milliseconds limit() const { return limit_; }

 private:
  const TextTable& texts_;
  QWidget* window_;
  std::chrono::milliseconds limit_ = kUpdaterWaitLimit;
};

}  // namespace tessary::update
