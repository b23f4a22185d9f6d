// The candump log reader and the NMEA 2000 input behind it: any bytes give
// frames and reasons without a throw, every line is counted once, what is read
// is written back to the same line, and whatever frames the log holds, the
// messages put together from them stay within the protocols' sizes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "preview/candump.h"
#include "preview/iso_transport.h"
#include "preview/nmea_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessary;
  using namespace tessary::preview;
  std::istringstream in{std::string(fuzz::as_text(data, size))};
  std::uint64_t last_malformed = 0;
  CandumpReader reader(in, [&last_malformed](const MalformedLine& line) {
    if (line.line <= last_malformed) fuzz::fail("malformed lines not in increasing order");
    last_malformed = line.line;
  });
  // Odd PGNs travel as Fast Packet, so both assemblers see the fuzzer's frames.
  NmeaInput input([](std::uint32_t pgn) { return (pgn & 1) != 0; });
  while (const std::optional<CandumpRecord> record = reader.next()) {
    const CanFrame& frame = record->frame;
    if (frame.length > 8) fuzz::fail("more than 8 data bytes");
    if (frame.id > (frame.extended ? 0x1FFFFFFFu : 0x7FFu)) fuzz::fail("identifier out of range");
    if (record->time < 0) fuzz::fail("negative time");
    const std::string line = format_candump_line(record->time, record->interface, frame);
    const ParsedLine again = parse_candump_line(line);
    if (again.kind != LineKind::DataFrame || again.time != record->time || again.interface != record->interface ||
        !(again.frame == frame)) {
      fuzz::fail("a frame read does not read back from its written line");
    }
    if (const N2kMessage* message = input.add({record->time, Bus::Nmea2000, frame})) {
      if (message->data.size() > kTransportMaxLength) fuzz::fail("message longer than the transport carries");
    }
  }
  input.finish();
  const CandumpCounts& counts = reader.counts();
  if (counts.data_frames + counts.remote_frames + counts.fd_frames + counts.error_frames + counts.blank_lines +
          counts.malformed_lines !=
      counts.lines) {
    fuzz::fail("a line was not counted exactly once");
  }
  if (last_malformed > counts.lines) fuzz::fail("a malformed line beyond the last line");
  if (reader.read_failed()) fuzz::fail("a string stream failed");
  return 0;
}
