// Loading a complete language file happens at start and at every language
// change, before any window shows its texts.
#include <benchmark/benchmark.h>

#include <string>

#include "i18n/text_table.h"

namespace {

std::string full_language_file() {
  std::string file = "\xEF\xBB\xBF//VERSION 1.0\r\n";
  for (int index = 0; index < tessary::TextTable::kSize; ++index) {
    file += "STR" + std::to_string(index) + " = \xC2\xB6Testo numero " + std::to_string(index) +
            " \xC2\xB6 /#/ comment\r\n";
  }
  return file;
}

void BM_LoadFullLanguageFile(benchmark::State& state) {
  const std::string file = full_language_file();
  tessary::TextTable table;
  for (auto _ : state) {
    table.fill_english();
    table.apply_language_bytes(file);
    benchmark::DoNotOptimize(table.at(1499));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_LoadFullLanguageFile);

// The worst file the reader still takes: just under its size limit, almost all
// of it one line far longer than any text may be. Start-up must stay well
// under a second on it.
void BM_LoadLanguageFileWithAHugeLine(benchmark::State& state) {
  const std::string tail = "\r\nSTR0 = Inizio\r\n";
  const std::string file = "STR12 = " + std::string(8 * 1024 * 1024 - 8 - tail.size(), 'x') + tail;
  tessary::TextTable table;
  for (auto _ : state) {
    table.fill_english();
    table.apply_language_bytes(file);
    benchmark::DoNotOptimize(table.at(0));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_LoadLanguageFileWithAHugeLine)->Unit(benchmark::kMillisecond);

}  // namespace
