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

}  // namespace
