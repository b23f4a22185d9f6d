#pragma once

// Widget tests drive the real windows through their object names, with message
// boxes recorded instead of shown.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "app/main_window.h"
#include "app/startup.h"
#include "support/files.h"
#include "support/recording_messages.h"

namespace tessary::testing {

// The widget with that object name under parent; a test cannot go on without it.
template <typename T>
T* find_child(const QObject* parent, const char* name) {
  T* widget = parent->findChild<T*>(QString::fromLatin1(name));
  if (widget == nullptr) qFatal("no widget %s", name);
  return widget;
}

// One program run over a workspace folder.
struct Run {
  explicit Run(const std::filesystem::path& dir) : state(dir), window(state, messages) {
    // The database that ships with the program, as the program finds it.
    state.pgn_database =
        pgn::LazyDatabase(std::filesystem::path(TESSARY_TEST_DATA_DIR) / ".." / "resources" / "PGN" / "pgns.xml");
    window.show();
  }
  ~Run() { window.close(); }

  template <typename T>
  T* find(const char* name) {
    return find_child<T>(&window, name);
  }
  QString text(const char* label) { return find<QLabel>(label)->text(); }
  bool visible(const char* name) { return find<QWidget>(name)->isVisible(); }

  RecordingMessages messages;
  AppState state;
  TFTessaryFirmWare window;
};

// A run with one configuration open, for the editors.
struct ConfigurationRun : Run {
  static std::filesystem::path prepare(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "PROJECTS" / "Plant" / "bin");
    write_file(dir / "Tessary.xml",
               "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>");
    return dir;
  }
  explicit ConfigurationRun(const std::filesystem::path& dir) : Run(prepare(dir)) {}
  std::filesystem::path par_gen() const { return state.workspace.files().par_gen; }
};

// Runs action once the modal dialog that the click opens is showing.
inline void when_modal(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) qFatal("no modal dialog is showing");
    action(modal);
    // A failed check inside the action returns early: close the dialog anyway so
    // that the test goes on and reports it.
    if (modal->isVisible()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
  });
}

// What a reader sees of a text in the format a widget gives it: markup is read
// as the text it shows.
inline QString seen_text(const QString& text, Qt::TextFormat format) {
  const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
  if (!rich) return text;
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText();
}

}  // namespace tessary::testing
