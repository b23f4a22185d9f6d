/*
 * Starts the Qt application, fills one AppState with the program folder and the places of the
 * shipped files, and runs the main window until it closes. The exit code is that of the Qt event
 * loop.
 */
#include <QApplication>
#include <QDir>
#include <cstdlib>

#include "app/main_window.h"
#include "app/qt_messages.h"
#include "app/startup.h"
#include "i18n/qt_text.h"
#include "model/product.h"
#include "workspace/shipped_files.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessary"));
  // No display name: Qt would append it to every window title, and the titles
  // are exactly the windows' captions.
  QApplication::setApplicationVersion(QString::fromLatin1(tessary::product::kVersion));

  const std::filesystem::path executable_dir = QDir(QApplication::applicationDirPath()).filesystemAbsolutePath();
  tessary::AppState state(tessary::Workspace::resolve_program_dir(executable_dir, std::getenv("TESSARY_HOME")));
  // These places must be in the state before the window is built, because its constructor passes
  // the state to start_up and the database to its dialogs.
  const tessary::ShippedFolders shipped = tessary::find_shipped_folders(executable_dir);
  state.shipped_language_dir = shipped.language_dir;
  state.demo_dir = shipped.demo_dir;
  state.pgn_database = tessary::pgn::LazyDatabase(shipped.pgn_database);
  tessary::QtMessages messages(state.texts);

  tessary::TFTessaryFirmWare main_window(state, messages);
  main_window.show();
  return QApplication::exec();
}
