// Reading candump -L logs, alone and with the NMEA 2000 input behind it, and
// writing log lines. The replay of a configuration has to take at least a
// million frames a second, so reading must be a small part of that.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "preview/candump.h"
#include "preview/fast_packet.h"
#include "preview/j1939.h"
#include "preview/nmea_input.h"

namespace {

using namespace tessary::preview;

constexpr std::uint32_t kGnssPosition = 0x1F805;  // 43 bytes by Fast Packet

// About a second of a busy NMEA 2000 bus per 2000 lines: mostly single frames
// of a few PGNs and sources, and a Fast Packet position every 50 lines.
std::vector<CanFrame> bus_frames(std::size_t count) {
  std::vector<CanFrame> frames;
  std::vector<CanFrame> position;
  std::vector<std::uint8_t> payload(43);
  std::uint8_t sequence = 0;
  for (std::size_t i = 0; frames.size() < count; ++i) {
    if (i % 50 == 0) {
      for (std::size_t b = 0; b < payload.size(); ++b) payload[b] = static_cast<std::uint8_t>(i + b);
      position.clear();
      segment_fast_packet(make_identifier(3, kGnssPosition, 10), payload, sequence++, position);
      frames.insert(frames.end(), position.begin(), position.end());
      continue;
    }
    static constexpr std::uint32_t kPgns[] = {0x1F801, 0x1F802, 0x1F112, 0x1F10D, 0x1FD06, 0x1F200};
    CanFrame frame;
    frame.id = make_identifier(2, kPgns[i % 6], static_cast<std::uint8_t>(1 + i % 4));
    frame.extended = true;
    frame.length = 8;
    for (std::size_t b = 0; b < 8; ++b) frame.data[b] = static_cast<std::uint8_t>(i * 31 + b);
    frames.push_back(frame);
  }
  frames.resize(count);
  return frames;
}

const std::string& log_text() {
  static const std::string text = [] {
    std::string out;
    std::int64_t time = 1'700'000'000'000'000;
    for (const CanFrame& frame : bus_frames(200'000)) {
      append_candump_line(out, time, "can0", frame);
      time += 500;  // 2000 frames a second
    }
    return out;
  }();
  return text;
}

void BM_ReadCandumpLines(benchmark::State& state) {
  std::uint64_t frames = 0;
  for (auto _ : state) {
    std::istringstream in(log_text());
    CandumpReader reader(in);
    while (const std::optional<CandumpRecord> record = reader.next()) benchmark::DoNotOptimize(record->frame.id);
    frames += reader.counts().data_frames;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
}

void BM_ReadCandumpIntoNmeaMessages(benchmark::State& state) {
  std::uint64_t frames = 0;
  for (auto _ : state) {
    std::istringstream in(log_text());
    CandumpSource source(in, Bus::Nmea2000);
    NmeaInput input([](std::uint32_t pgn) { return pgn == kGnssPosition; });
    while (const std::optional<TimedFrame> frame = source.next()) {
      benchmark::DoNotOptimize(input.add(*frame));
      ++frames;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
}

void BM_WriteCandumpLines(benchmark::State& state) {
  const std::vector<CanFrame> frames = bus_frames(200'000);
  std::string out;
  for (auto _ : state) {
    out.clear();
    std::int64_t time = 1'700'000'000'000'000;
    for (const CanFrame& frame : frames) append_candump_line(out, time += 500, "n2k", frame);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames.size()));
}

BENCHMARK(BM_ReadCandumpLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCandumpIntoNmeaMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCandumpLines)->Unit(benchmark::kMillisecond);

}  // namespace
