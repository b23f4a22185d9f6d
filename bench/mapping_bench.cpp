// The mapping report of a configuration filled to every capacity of the
// Ethernet image, and the PGN database behind it: its first read (goal under
// 20 ms) and one keystroke of a PGN picker's filter over the whole database
// (goal under 5 ms).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "cli/report_command.h"
#include "model/file_io.h"
#include "model/mapping.h"
#include "model/pgn_database.h"
#include "support/full_configuration.h"

namespace {

const std::string& database_bytes() {
  static const std::string bytes = tessary::read_whole_file(TESSARY_PGN_DATABASE).bytes;
  return bytes;
}

// Parsed on first use and then kept, so the search and mapping benchmarks share one database and
// its address stays valid until the process ends.
const tessary::pgn::Database& database() {
  static const tessary::pgn::Database loaded = *tessary::pgn::Database::read(database_bytes()).database;
  return loaded;
}

// Device type 1 with 256 receive rows is the Ethernet case. It is built during static
// initialisation, outside every timed loop.
const tessary::ConfigurationBytes kFull = tessary::bench::full_configuration("1", 256);

void BM_PgnDatabaseFirstRead(benchmark::State& state) {
  for (auto _ : state) {
    tessary::pgn::DatabaseRead read = tessary::pgn::Database::read(database_bytes());
    // After an error is reported the loop stops before its next pass, so a failed read is not
    // listed as a timing.
    if (!read.database) state.SkipWithError(read.error.c_str());
    benchmark::DoNotOptimize(read.database);
  }
}

void BM_PgnSearch(benchmark::State& state, const char* query) {
  // Fetched before the loop, so that a first parse of the database is not counted as search time.
  const tessary::pgn::Database& pgns = database();
  for (auto _ : state) benchmark::DoNotOptimize(pgns.search(query));
}

void BM_BuildMapping(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tessary::mapping::build_mapping(kFull, &database()));
}

void BM_HtmlReport(benchmark::State& state) {
  for (auto _ : state) {
    // The mapping is built again in every pass, so this time includes that of BM_BuildMapping; the
    // difference between the two is the cost of the HTML.
    const tessary::mapping::Mapping mapping = tessary::mapping::build_mapping(kFull, &database());
    benchmark::DoNotOptimize(tessary::cli::mapping_html(mapping, "Full"));
  }
}

void BM_TextReport(benchmark::State& state) {
  for (auto _ : state) {
    const tessary::mapping::Mapping mapping = tessary::mapping::build_mapping(kFull, &database());
    benchmark::DoNotOptimize(tessary::cli::mapping_text(mapping));
  }
}

BENCHMARK(BM_PgnDatabaseFirstRead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PgnSearch, word, "wind")->Unit(benchmark::kMicrosecond);
// These are the leading decimal digits of PGNs such as 129029, which is 0x1F805.
BENCHMARK_CAPTURE(BM_PgnSearch, number_prefix, "129")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildMapping)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextReport)->Unit(benchmark::kMillisecond);

}  // namespace
