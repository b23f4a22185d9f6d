// Opening the receive frame dialog over a full table (100 rows), as the main
// window's step button does: the file is read, the grid filled and shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/startup.h"
#include "editors/receive_frames_dialog.h"
#include "support/bench_messages.h"

namespace {

// Only showing, event handling and hiding are timed; the dialog is built once, before the loop.
void BM_OpenReceiveDialogFullTable(benchmark::State& state) {
  // QApplication refers to argc and argv for as long as it lives, and a process may hold only one
  // instance. These are static because the benchmark library can call this function several times
  // while it settles the iteration count.
  static int argc = 1;
  static char name[] = "tessary_gui_benchmarks";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);

  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("tessary-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(home / "PROJECTS" / "Plant");
  std::string file = "<Receive_Frames>";
  for (int i = 0; i < 100; ++i) {
    file += "<row Enable=\"Y\" New_PGN=\"0x1F805\" ID_DEV=\"" + std::to_string(i) +
            "\" MultiFrame=\"N\" FastPacket=\"Y\" StartByte=\"1\" NByte=\"20\" TimeOut=\"500\" Mnemonic=\"x\"/>";
  }
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // open_configuration runs.
  std::ofstream(home / "PROJECTS" / "Plant" / "RCobDef.xml") << file << "</Receive_Frames>";

  tessary::AppState app_state(home);
  tessary::start_up(app_state);
  app_state.workspace.open_configuration("Plant");
  tessary::bench::SilentMessages messages;
  const tessary::TableWindowContext context{
      app_state.texts,         app_state.workspace.files(), app_state.settings.table_options,
      app_state.row_clipboard, app_state.file_system,       app_state.pgn_database};
  tessary::TFReceiveNMEA2000 dialog(context, messages);
  for (auto _ : state) {
    dialog.show();
    // Showing a window leaves work such as painting to queued events, so they are handled here to
    // count in the timed pass.
    QApplication::processEvents();
    dialog.hide();
  }
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_OpenReceiveDialogFullTable)->Unit(benchmark::kMillisecond);

}  // namespace
