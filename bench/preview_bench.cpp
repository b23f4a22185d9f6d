// The replay of recorded traffic through the demo configuration: an hour of a
// busy NMEA 2000 bus (2000 frames a second, 7.2 million frames) read as a
// candump log, put together, run through the converter and its frames written
// back out as a log. The goal is at least a million frames a second, with
// memory that does not grow with the log's length.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

#include "image/image_builder.h"
#include "preview/candump.h"
#include "preview/j1939.h"
#include "preview/replay.h"

namespace {

using namespace tessary::preview;

// A candump log made up line by line as it is read, so that an hour of traffic
// takes no memory: the demo configuration's PGNs from their sources, and a
// share of traffic no row takes.
class GeneratedLog final : public std::streambuf {
 public:
  explicit GeneratedLog(std::uint64_t frames) : frames_(frames) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    chunk_.clear();
    for (int i = 0; i < 256 && made_ < frames_; ++i, ++made_) {
      static constexpr std::uint32_t kPgns[] = {0x1F801, 0x1F802, 0x1F112, 0x1FD02, 0x1F50B, 0x1F805, 0x1F801};
      static constexpr std::uint8_t kSources[] = {2, 2, 3, 4, 5, 7, 9};
      const std::size_t kind = made_ % 7;
      CanFrame frame;
      frame.id = make_identifier(2, kPgns[kind], kSources[kind]);
      frame.extended = true;
      frame.length = 8;
      for (std::size_t b = 0; b < 8; ++b) frame.data[b] = static_cast<std::uint8_t>(made_ * 13 + b * (made_ >> 6));
      append_candump_line(chunk_, kStart + static_cast<Microseconds>(made_) * 500, "can0", frame);
    }
    if (chunk_.empty()) return traits_type::eof();
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  static constexpr Microseconds kStart = 1'765'800'000'000'000;
  std::uint64_t frames_;
  std::uint64_t made_ = 0;
  std::string chunk_;
};

// Output that goes nowhere, as a log written to a fast disk.
class Discard final : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
  int_type overflow(int_type byte) override { return traits_type::not_eof(byte); }
};

// The process's peak resident memory in kB (Linux).
long peak_memory_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

const ConverterSetup& demo_setup() {
  static const ConverterSetup setup = [] {
    const tessary::LoadedConfiguration loaded = tessary::load_configuration_bytes(TESSARY_DEMO_CONFIGURATION);
    return *preview_setup(loaded.files).setup;
  }();
  return setup;
}

std::uint64_t replay_frames(std::uint64_t frames) {
  GeneratedLog log_buffer(frames);
  std::istream log(&log_buffer);
  Discard discard;
  std::ostream out(&discard);
  CandumpSink sink(out);
  ReplayLogs logs;
  logs.nmea2000 = &log;
  const ReplayResult result = replay(demo_setup(), logs, sink);
  return result.nmea2000.lines.data_frames;
}

void BM_ReplayOfTheDemo(benchmark::State& state) {
  const auto frames = static_cast<std::uint64_t>(state.range(0));
  std::uint64_t replayed = 0;
  for (auto _ : state) replayed += replay_frames(frames);
  state.SetItemsProcessed(static_cast<std::int64_t>(replayed));
}
// Six minutes and one hour of the bus.
BENCHMARK(BM_ReplayOfTheDemo)->Arg(720'000)->Arg(7'200'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The memory of a replay does not grow with the log: the peak after an hour
// of traffic is the peak after six minutes.
void BM_ReplayMemoryGrowth(benchmark::State& state) {
  for (auto _ : state) {
    replay_frames(720'000);
    const long after_six_minutes = peak_memory_kb();
    replay_frames(7'200'000);
    state.counters["peak_growth_kB"] = static_cast<double>(peak_memory_kb() - after_six_minutes);
  }
}
BENCHMARK(BM_ReplayMemoryGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
