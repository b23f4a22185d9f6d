// A full receive frame table (100 rows): opening it from its file, checking it
// and writing it out, as OK does.
#include <benchmark/benchmark.h>

#include <string>

#include "editors/receive_frames.h"
#include "i18n/text_table.h"

namespace {

std::string full_receive_file() {
  std::string file = "<Receive_Frames>";
  for (int i = 0; i < 100; ++i) {
    // A hundred rows give the PGNs 0x1F100 to 0x1F199, each with its own ID_DEV and mnemonic, so
    // no two rows are alike.
    file += "<row Enable=\"Y\" New_PGN=\"0x1F" + std::to_string(100 + i) + "\" ID_DEV=\"" + std::to_string(i) +
            "\" MultiFrame=\"N\" FastPacket=\"Y\" StartByte=\"1\" NByte=\"20\" Delete=\"\" TimeOut=\"500\" "
            "Mnemonic=\"frame " +
            std::to_string(i) + "\"/>";
  }
  return file + "</Receive_Frames><!--SW_VERSION = 2.001-->";
}

void BM_ReceiveTableOpenCheckSave(benchmark::State& state) {
  const std::string settings = "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>";
  const std::string file = full_receive_file();
  std::vector<std::string> clipboard;
  tessary::TextTable texts;
  tessary::ReceiveFramesEditor editor(clipboard, texts);
  for (auto _ : state) {
    // Each pass opens the same bytes again, so the time covers loading as well as checking and
    // writing.
    editor.open(settings, file);
    // A true result from check() means that a problem was found. The run is then marked as failed,
    // since timing a table that OK would refuse says nothing about saving.
    if (editor.check()) state.SkipWithError("the table does not pass its checks");
    benchmark::DoNotOptimize(editor.file_text());
  }
}
BENCHMARK(BM_ReceiveTableOpenCheckSave)->Unit(benchmark::kMicrosecond);

}  // namespace
