/*
 * Runs recorded traffic through the converter. Both logs are merged into one stream; each frame
 * first moves the clock, then reaches the converter, directly from CANopen or through NmeaInput,
 * which makes whole messages of NMEA 2000 frames. What the converter sends comes back through
 * BusOutput, which turns messages into frames for the time-ordered sink and shows everything to
 * the observer. After the last frame the input is finished, the converter advanced once more and
 * the sink flushed, and only then are the results collected.
 */
#include "preview/replay.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "image/device_tables.h"
#include "preview/nmea_input.h"

namespace tessary::preview {
namespace {

// Sends what the converter puts on the buses through the bus layer, in time
// order, and lets an observer see it too.
class BusOutput final : public ConverterOutput {
 public:
  BusOutput(TimeOrderedSink& sink, ConverterOutput* observer, std::uint64_t& messages_not_sent)
      : sink_(sink), observer_(observer), messages_not_sent_(messages_not_sent) {}

  void canopen(Microseconds time, const CanFrame& frame) override {
    sink_.send({time, Bus::CanOpen, frame});
    if (observer_ != nullptr) observer_->canopen(time, frame);
  }
  void nmea2000(const N2kMessage& message, Transport transport) override {
    // append_frames adds to what is there, so without this the frames of the message before would
    // be sent again.
    frames_.clear();
    // A failed call appends nothing, so the loop below sends nothing. The observer still gets the
    // message: it sees what the converter gave out, not what reached the bus.
    if (!nmea_.append_frames(message, transport, frames_)) {
      ++messages_not_sent_;
    }
    for (const TimedFrame& frame : frames_) sink_.send(frame);
    if (observer_ != nullptr) observer_->nmea2000(message, transport);
  }
  // This and transmit_data carry data the converter holds, not bus traffic, so they go to the
  // observer alone.
  void receive_data(Microseconds time, std::size_t row, const std::uint8_t* data, std::size_t length) override {
    if (observer_ != nullptr) observer_->receive_data(time, row, data, length);
  }
  void transmit_data(Microseconds time, std::size_t frame, const std::uint8_t* data, std::size_t length) override {
    if (observer_ != nullptr) observer_->transmit_data(time, frame, data, length);
  }

 private:
  TimeOrderedSink& sink_;
  ConverterOutput* observer_;
  // Refers to the counter in the caller's ReplayResult, which has to outlive this object.
  std::uint64_t& messages_not_sent_;
  NmeaOutput nmea_;
  std::vector<TimedFrame> frames_;  // reused for every message
};

// A source with nothing in it, for a replay without a CANopen log.
class NoFrames final : public FrameSource {
 public:
  std::optional<TimedFrame> next() override { return std::nullopt; }
};

CandumpReader::MalformedHandler handler_for(Bus bus, const MalformedLineHandler& on_malformed) {
  // An empty handler is passed on as empty, since a wrapper around it would throw
  // std::bad_function_call when called. The wrapper below keeps a reference to on_malformed, which
  // must outlive the reader using it.
  if (!on_malformed) return {};
  return [bus, &on_malformed](const MalformedLine& line) { on_malformed(bus, line); };
}

LogCounts counts_of(const CandumpSource& source) {
  return {source.reader().counts(), source.other_interface_frames(), source.reader().read_failed()};
}

// Integer arithmetic keeps every microsecond: 12,034,500 gives "12.034500". The time must not be
// negative, which holds for last_time - first_time because the replay clock does not run back.
std::string seconds_text(Microseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(time / 1'000'000),
                static_cast<long long>(time % 1'000'000));
  return text;
}

void log_lines(std::ostringstream& out, const char* name, const LogCounts& log) {
  out << name << " log: " << log.lines.lines << " lines, " << log.lines.data_frames << " data frames";
  if (log.other_interface_frames > 0) out << ", " << log.other_interface_frames << " of other interfaces (ignored)";
  if (log.lines.malformed_lines > 0) out << ", " << log.lines.malformed_lines << " malformed (skipped)";
  const std::uint64_t unused = log.lines.remote_frames + log.lines.fd_frames + log.lines.error_frames;
  if (unused > 0) out << ", " << unused << " remote, CAN FD or error frames (ignored)";
  if (log.read_failed) out << "; reading stopped before the end of the log";
  out << "\n";
}

}  // namespace

PreviewSetup preview_setup(const ConfigurationBytes& files) {
  image::DeviceTablesRead read = image::read_device_tables(files);
  if (!read.tables) return {std::nullopt, read.failure};
  return {converter_setup(*read.tables), std::nullopt};
}

ReplayResult replay(const ConverterSetup& setup, const ReplayLogs& logs, FrameSink& out,
                    const MalformedLineHandler& on_malformed, ConverterOutput* observer) {
  // The objects below refer to ones declared before them: the output to the sink and the result's
  // counter, the input's predicate to the converter. Keep this order, as they are destroyed in
  // reverse.
  ReplayResult result;
  TimeOrderedSink ordered(out);
  BusOutput output(ordered, observer, result.messages_not_sent);
  Converter converter(setup, output);
  NmeaInput input([&converter](std::uint32_t pgn) { return converter.fast_packet_pgn(pgn); });

  // Each log is taken to be one bus: its first interface; frames of any other
  // interface in it are counted and passed over.
  std::optional<CandumpSource> nmea_log;
  if (logs.nmea2000 != nullptr) {
    nmea_log.emplace(*logs.nmea2000, Bus::Nmea2000, first_interface_only(), handler_for(Bus::Nmea2000, on_malformed));
  }
  std::optional<CandumpSource> canopen_log;
  if (logs.canopen != nullptr) {
    canopen_log.emplace(*logs.canopen, Bus::CanOpen, first_interface_only(), handler_for(Bus::CanOpen, on_malformed));
  }
  NoFrames none_for_nmea;
  NoFrames none_for_canopen;
  // The cast gives both branches of each conditional the common type FrameSource; the two classes
  // have no other.
  MergedSource frames(nmea_log ? static_cast<FrameSource&>(*nmea_log) : none_for_nmea,
                      canopen_log ? static_cast<FrameSource&>(*canopen_log) : none_for_canopen);

  bool started = false;
  Microseconds now = 0;
  while (std::optional<TimedFrame> frame = frames.next()) {
    // The recording's clock never runs back: a frame stamped before the one
    // replayed before it is taken at that one's time.
    if (!started) {
      started = true;
      now = frame->time;
      result.first_time = now;
      converter.start(now);
    } else if (frame->time < now) {
      ++result.time_went_back;
    } else {
      now = frame->time;
    }
    // The corrected time is written back because the NMEA input takes its time from the frame.
    frame->time = now;
    // The converter goes first, so that what it sends on reaching this time is in the sink before
    // the sink itself advances.
    converter.advance_to(now);
    ordered.advance_to(now);
    if (frame->bus == Bus::Nmea2000) {
      if (const N2kMessage* message = input.add(*frame)) converter.nmea2000(*message);
    } else if (frame->frame.extended) {
      ++result.canopen_extended_frames;
    } else {
      converter.canopen(now, frame->frame);
    }
  }
  // Has to come before drops() is read below, or messages left incomplete at the end would be
  // missing from the counts.
  input.finish();
  // The clock has not moved, but the last frame came in after the last advance; this gives the
  // converter another turn at that time.
  if (started) converter.advance_to(now);
  ordered.flush();

  result.converter = converter.summary();
  result.dropped = input.drops();
  if (nmea_log) result.nmea2000 = counts_of(*nmea_log);
  if (canopen_log) result.canopen = counts_of(*canopen_log);
  result.last_time = now;
  return result;
}

std::string replay_summary_text(const ReplayResult& result) {
  std::ostringstream out;
  out << "Replayed " << seconds_text(result.last_time - result.first_time) << " s of recorded time\n";
  log_lines(out, "NMEA 2000", result.nmea2000);
  log_lines(out, "CANopen", result.canopen);
  if (result.time_went_back > 0) {
    out << "Frames stamped before the frame before them (taken at that one's time): " << result.time_went_back << "\n";
  }
  if (result.dropped.total() > 0) {
    out << "NMEA 2000 traffic dropped:\n";
    // Relies on the InputDrop values running from 0 without holes; kinds with no drops are left
    // out.
    for (std::size_t kind = 0; kind < kInputDropKinds; ++kind) {
      const auto drop = static_cast<InputDrop>(kind);
      if (result.dropped[drop] > 0) out << "  " << describe(drop) << ": " << result.dropped[drop] << "\n";
    }
  }
  if (result.canopen_extended_frames > 0) {
    out << "29-bit frames in the CANopen log (ignored): " << result.canopen_extended_frames << "\n";
  }
  out << summary_text(result.converter);
  if (result.messages_not_sent > 0) {
    out << "NMEA 2000 messages too long for their transport (not sent): " << result.messages_not_sent << "\n";
  }
  return out.str();
}

}  // namespace tessary::preview
