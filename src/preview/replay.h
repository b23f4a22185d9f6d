#pragma once

// Replays recorded traffic through a configuration: the NMEA 2000 log (and a
// CANopen log, when given) in time order through the bus layer into the
// converter model, and what the converter sends back out through the bus
// layer, in time order.

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "image/build_failure.h"
#include "image/image_builder.h"
#include "preview/candump.h"
#include "preview/converter.h"
#include "preview/input_drops.h"

namespace tessary::preview {

struct ReplayLogs {
  std::istream* nmea2000 = nullptr;
  std::istream* canopen = nullptr;  // nothing: no CANopen traffic
};

// What a replay read of one log.
struct LogCounts {
  CandumpCounts lines;
  std::uint64_t other_interface_frames = 0;  // frames of another interface than the log's first
  bool read_failed = false;                  // the log was not read to its end
};

// The converter of a configuration, or why there is none: a configuration that
// cannot be built into an image fails with the image build's failure.
struct PreviewSetup {
  std::optional<ConverterSetup> setup;
  std::optional<BuildFailure> failure;
};
PreviewSetup preview_setup(const ConfigurationBytes& files);

struct ReplayResult {
  ConverterSummary converter;
  LogCounts nmea2000;
  LogCounts canopen;
  InputDropCounts dropped;                    // NMEA 2000 messages that never became whole, and 11-bit frames
  std::uint64_t canopen_extended_frames = 0;  // 29-bit frames in the CANopen log, not for the converter
  std::uint64_t time_went_back = 0;           // frames stamped before the frame replayed before them
  std::uint64_t messages_not_sent = 0;        // messages too long for their transport
  Microseconds first_time = 0;
  Microseconds last_time = 0;
};

// Where the replay tells of a malformed log line as it meets it.
using MalformedLineHandler = std::function<void(Bus bus, const MalformedLine& line)>;

// Replays the logs through the converter, sending every frame the
// converter puts on either bus to `out` in time order. `observer` (when given)
// sees the converter's output and the data it holds as it changes. Never
// throws on bad input: malformed lines go to the handler and are skipped.
ReplayResult replay(const ConverterSetup& setup, const ReplayLogs& logs, FrameSink& out,
                    const MalformedLineHandler& on_malformed = {}, ConverterOutput* observer = nullptr);

// The summary of a replay for a console: the logs, the converter's counts and
// what was dropped or unmatched, with why.
std::string replay_summary_text(const ReplayResult& result);

}  // namespace tessary::preview
