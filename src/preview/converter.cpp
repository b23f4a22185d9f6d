/*
 * Plays an NMEA 2000 to CANopen converter over timed input. The converter_setup() functions turn
 * either device's tables into one ConverterSetup, from which Converter builds sorted lookup lists
 * and flat byte stores. NMEA 2000 messages fill receive rows, which feed transmit PDOs and SDO
 * uploads; receive PDOs and SDO downloads fill transmit frames, which go out as NMEA 2000
 * messages. Timeouts and periodic sends wait in a queue that advance_to() works off, so a caller
 * has to advance to an input's time before passing it in to keep events in order.
 */
#include "preview/converter.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>

#include "model/integer_text.h"

namespace tessary::preview {
namespace {

constexpr Microseconds kMicrosecondsPerMs = 1000;
constexpr Microseconds kMicrosecondsPerSecond = 1'000'000;

// CANopen identifiers and commands.
constexpr std::uint32_t kNmtId = 0x000;
// A node's own identifier is the base plus its node number: node 5 is asked at 0x605, answers at
// 0x585 and announces itself at 0x705.
constexpr std::uint32_t kSdoResponseBase = 0x580;
constexpr std::uint32_t kSdoRequestBase = 0x600;
constexpr std::uint32_t kBootUpBase = 0x700;
constexpr std::uint8_t kNmtStart = 0x01;
constexpr std::uint8_t kNmtStop = 0x02;
constexpr std::uint8_t kNmtPreOperational = 0x80;
constexpr std::uint8_t kNmtResetNode = 0x81;
constexpr std::uint8_t kNmtResetCommunication = 0x82;
constexpr std::uint8_t kSdoDownloadRequest = 1;  // command specifiers, the top 3 bits of byte 0
constexpr std::uint8_t kSdoUploadRequest = 2;
constexpr std::uint8_t kSdoAbortRequest = 4;
constexpr std::uint8_t kSdoDownloadAnswer = 0x60;
constexpr std::uint8_t kSdoAbort = 0x80;

// The largest NMEA 2000 messages: Fast Packet and Transport Protocol.
constexpr std::size_t kFastPacketMax = 223;

bool node_id_valid(std::uint32_t node) { return node >= 1 && node <= 127; }
// When the second byte of a PGN is below 240 (PDU1), its low byte holds a destination address
// instead of a part of the PGN. 0xEA00 has 0xEA, 234, and is PDU1; 0x1F801 has 0xF8, 248, and is
// not.
bool pdu1(std::uint32_t pgn_key) { return ((pgn_key >> 8) & 0xFF) < 240; }

// How a transmit frame goes out: by its protocol, and by its byte count where
// the protocol cannot carry it (a single frame holds 8 bytes, a Fast Packet
// message 223; the transport protocol is for more than 8).
Transport transport_for(std::uint8_t flags, std::uint32_t bytes) {
  // Looked at first, so this flag wins when both are set. With neither flag, 20 bytes go out as
  // Fast Packet and 300 by the transport protocol; 8 bytes flagged as Fast Packet stay Fast
  // Packet.
  if ((flags & image::kSendAsTransportProtocol) != 0) {
    return bytes > 8 ? Transport::TransportProtocol : Transport::SingleFrame;
  }
  const bool fast_packet = (flags & image::kSendAsFastPacket) != 0 || bytes > 8;
  if (!fast_packet) return Transport::SingleFrame;
  return bytes <= kFastPacketMax ? Transport::FastPacket : Transport::TransportProtocol;
}

// The index of a 1-based row among count records, or nothing.
std::optional<std::size_t> row_index(int row, std::size_t count) {
  // Row 0 has to be caught here, as the subtraction below would turn it into the largest size_t.
  if (row < 1 || static_cast<std::size_t>(row) > count) return std::nullopt;
  return static_cast<std::size_t>(row - 1);
}

// An SDO answer: its command byte, the index and sub-index it is about, and 4 data bytes.
std::array<std::uint8_t, 8> sdo_reply(std::uint8_t command, std::uint16_t index, std::uint8_t sub_index) {
  return {command, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8), sub_index, 0, 0, 0, 0};
}

// Gives the half-open range of entries with the key, two equal pointers when there is none. The
// list must have been through sort_by_key(), and the pointers hold as long as the vector is not
// changed.
template <typename Key>
std::pair<const std::pair<Key, std::uint32_t>*, const std::pair<Key, std::uint32_t>*> find_all(
    const std::vector<std::pair<Key, std::uint32_t>>& sorted, Key key) {
  const auto lower =
      std::lower_bound(sorted.begin(), sorted.end(), key, [](const auto& entry, Key k) { return entry.first < k; });
  auto upper = lower;
  while (upper != sorted.end() && upper->first == key) ++upper;
  return {sorted.data() + (lower - sorted.begin()), sorted.data() + (upper - sorted.begin())};
}

// find_all() needs the order by key. Keeping ties in place lets rows that share a key be served in
// table order, and lets an SDO address given twice resolve to its first row.
template <typename Entry>
void sort_by_key(std::vector<Entry>& entries) {
  // Equal keys keep the order of their rows.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
}

// A server SDO object of either device, with its frame's index.
template <typename Record>
SdoObject sdo_object(const Record& record, std::size_t frame, bool send_on_write) {
  SdoObject object;
  object.file_row = record.row;
  object.index = record.index;
  object.sub_index = record.sub_index;
  object.size = record.size;
  object.frame = frame;
  // These are byte numbers and not values: sdo_request() reads them as 1-based positions in the
  // frame's data, the value's most significant byte first.
  for (std::size_t i = 0; i < object.bytes.size(); ++i) object.bytes[i] = record.bytes[i];
  object.send_on_write = send_on_write;
  return object;
}

}  // namespace

// Frame numbers in PDOs and SDO objects are passed on as positions in the frame lists, so the
// loops have to keep each record and its order; dropping one would make later numbers point to the
// wrong frame. Times in milliseconds become microseconds.
ConverterSetup converter_setup(const image::EthernetTables& tables) {
  const image::EthernetSettings& settings = tables.settings;
  ConverterSetup setup;
  setup.ethernet = true;
  setup.node_id = settings.node_id;
  setup.peer_to_peer = settings.peer_to_peer;
  setup.start_operational = (settings.options & image::kSetOperational) != 0;
  setup.network_start = (settings.options & image::kNetworkStart) != 0;
  setup.network_start_delay = Microseconds{settings.network_start_delay_ms} * kMicrosecondsPerMs;

  for (const image::EthernetReceiveFrame& frame : tables.receive_frames) {
    ReceiveRow row;
    row.file_row = frame.row;
    row.pgn_key = image::identifier_pgn_key(frame.identifier);
    row.source = static_cast<std::uint8_t>(image::identifier_source(frame.identifier));
    row.multi_frame = frame.kind != 0;
    row.fast_packet = (frame.kind & image::kReceivedAsFastPacket) != 0;
    // The record's start byte of a multi-frame row is counted from 0 already.
    row.first_byte = row.multi_frame ? frame.start_byte : 0;
    row.byte_count = frame.byte_count;
    // A timeout of 0 stays 0, which take_message() reads as no timeout: the data is then kept
    // until the next message.
    row.timeout = Microseconds{frame.timeout_ms} * kMicrosecondsPerMs;
    setup.receive_rows.push_back(row);
  }
  // Disabled rows take no part in the matching; their keys serve why_unmatched() to explain a
  // message that found no row.
  for (const image::DisabledFrame& frame : tables.disabled_receive_frames) {
    setup.disabled_receive_rows.push_back({frame.row, image::identifier_pgn_key(frame.identifier),
                                           static_cast<std::uint8_t>(image::identifier_source(frame.identifier))});
  }
  for (const image::EthernetTransmitFrame& record : tables.transmit_frames) {
    TransmitFrame frame;
    frame.file_row = record.row;
    frame.priority = static_cast<std::uint8_t>(image::identifier_priority(record.identifier));
    frame.pgn_key = image::identifier_pgn_key(record.identifier);
    frame.source = static_cast<std::uint8_t>(image::identifier_source(record.identifier));
    frame.byte_count = record.byte_count;
    frame.transport = transport_for(record.flags, record.byte_count);
    frame.on_rpdo = (record.flags & image::kSendOnRpdo) != 0;
    frame.on_change = (record.flags & image::kSendOnDataChange) != 0;
    frame.period = Microseconds{record.timer_ms} * kMicrosecondsPerMs;
    setup.transmit_frames.push_back(frame);
  }
  for (const image::EthernetTransmitPdo& record : tables.transmit_pdos) {
    TransmitPdo pdo;
    pdo.file_row = record.row;
    pdo.cob_id = record.cob_id;
    pdo.dimension = record.dimension;
    // Has to be below the number of receive rows, since the constructor indexes pdos_of_row_ with
    // it.
    pdo.receive_row = record.frame;
    // Start is counted from 1; a Start of 0 names no byte of the data.
    pdo.first_byte = static_cast<std::uint32_t>(record.start) - 1u;
    pdo.on_nmea = (record.flags & image::kPdoOnNmea) != 0;
    pdo.on_change = (record.flags & image::kPdoOnDataChange) != 0;
    pdo.period = Microseconds{record.timer_ms} * kMicrosecondsPerMs;
    setup.transmit_pdos.push_back(pdo);
  }
  for (const image::EthernetReceivePdo& record : tables.receive_pdos) {
    setup.receive_pdos.push_back({record.row, record.cob_id, record.dimension, record.frame, record.start_byte,
                                  Microseconds{record.timeout_ms} * kMicrosecondsPerMs});
  }
  for (const image::EthernetSdoObject& object : tables.sdo_read) {
    setup.sdo_read.push_back(sdo_object(object, object.frame, false));
  }
  for (const image::EthernetSdoObject& object : tables.sdo_write) {
    setup.sdo_write.push_back(sdo_object(object, object.frame, object.send_on_write));
  }
  return setup;
}

// The serial device has its delay and data timeout in seconds, one TPDO mode and one data timeout
// for all rows, and frames named by 1-based rows; all of that is brought to the common form here.
ConverterSetup converter_setup(const image::SerialTables& tables) {
  // Without a settings file the device has no settings block: the settings
  // editor's defaults stand in.
  const image::SerialSettings settings = tables.settings.value_or(image::SerialSettings{});
  ConverterSetup setup;
  setup.ethernet = false;
  setup.node_id = settings.node_id;
  setup.peer_to_peer = settings.peer_to_peer;
  setup.start_operational = settings.set_operational != 0;
  setup.network_start = settings.network_start != 0;
  setup.network_start_delay = Microseconds{settings.network_start_delay_s} * kMicrosecondsPerSecond;
  const bool tpdos_on_timer = settings.tpdo_mode == image::kSerialTpdoOnTimer;
  const Microseconds data_timeout = Microseconds{settings.data_timeout_s} * kMicrosecondsPerSecond;

  for (const image::SerialReceiveFrame& frame : tables.receive_frames) {
    ReceiveRow row;
    row.file_row = frame.row;
    // The data page goes above a 16-bit PGN: page 1 with 0xF801 gives the key 0x1F801.
    row.pgn_key = (static_cast<std::uint32_t>(frame.data_page) << 16) | frame.pgn;
    row.source = frame.source;
    row.multi_frame = frame.kind != 0;
    row.fast_packet = (frame.kind & image::kReceivedAsFastPacket) != 0;
    // StartByte is counted from 1; a StartByte of 0 names no byte of the message.
    row.first_byte = row.multi_frame ? static_cast<std::uint32_t>(frame.start_byte) - 1u : 0;
    row.byte_count = frame.data_length();
    row.timeout = frame.cancel_data ? data_timeout : 0;
    // A disabled row still goes into the list and is matched like the others; the flag is carried
    // on to the summary. Leaving the row out would also shift the positions that row_index() works
    // out.
    row.enabled = frame.enabled;
    setup.receive_rows.push_back(row);
  }
  // The serial device sends a transmit frame, 8 bytes in a single frame, when a
  // receive PDO or an SDO write fills it: it has no other transmit options.
  for (const image::SerialTransmitFrame& record : tables.transmit_frames) {
    TransmitFrame frame;
    frame.file_row = record.row;
    frame.priority = static_cast<std::uint8_t>(image::identifier_priority(record.identifier));
    frame.pgn_key = image::identifier_pgn_key(record.identifier);
    frame.source = static_cast<std::uint8_t>(image::identifier_source(record.identifier));
    frame.on_rpdo = true;
    setup.transmit_frames.push_back(frame);
  }
  // PDOs and objects name their frames by file row; one naming no row is left out.
  for (const image::SerialTransmitPdo& record : tables.transmit_pdos) {
    const std::optional<std::size_t> row = row_index(record.frame_row, setup.receive_rows.size());
    if (!row) continue;
    TransmitPdo pdo;
    pdo.file_row = record.row;
    pdo.cob_id = record.cob_id;
    pdo.dimension = record.dimension;
    pdo.receive_row = *row;
    pdo.first_byte = record.start;
    // The mode makes the two triggers exclusive: on the timer, a PDO gets the common period and
    // ignores changes; otherwise its period of 0 keeps start() from arming a timer.
    pdo.on_change = !tpdos_on_timer;
    pdo.period = tpdos_on_timer ? Microseconds{settings.tpdo_time_ms} * kMicrosecondsPerMs : 0;
    setup.transmit_pdos.push_back(pdo);
  }
  for (const image::SerialReceivePdo& record : tables.receive_pdos) {
    const std::optional<std::size_t> frame = row_index(record.frame_row, setup.transmit_frames.size());
    if (!frame) continue;
    // The serial device's receive PDOs have no start byte and no timeout.
    setup.receive_pdos.push_back({record.row, record.cob_id, record.dimension, *frame, 0, 0});
  }
  for (const image::SerialSdoRead& record : tables.sdo_read) {
    // The reader made sure that NrPdo names a receive row.
    setup.sdo_read.push_back(sdo_object(record, static_cast<std::size_t>(record.frame_row - 1), false));
  }
  for (const image::SerialSdoWrite& record : tables.sdo_write) {
    const std::optional<std::size_t> frame = row_index(record.frame_row, setup.transmit_frames.size());
    if (frame) setup.sdo_write.push_back(sdo_object(record, *frame, record.send_on_write == 1));
  }
  return setup;
}

ConverterSetup converter_setup(const image::DeviceTables& tables) {
  // Picks the overload for the tables held. A new type in the variant needs an overload of its
  // own: without one its value would convert back to DeviceTables and this call would go round
  // without end.
  return std::visit([](const auto& device) { return converter_setup(device); }, tables);
}

const char* nmt_state_name(NmtState state) {
  switch (state) {
    case NmtState::PreOperational:
      return "Pre-operational";
    case NmtState::Operational:
      return "Operational";
    case NmtState::Stopped:
      return "Stopped";
  }
  return "";
}

const char* unmatched_name(Unmatched reason) {
  switch (reason) {
    case Unmatched::NoRow:
      return "no receive row has the PGN";
    case Unmatched::OtherSource:
      return "the PGN's rows are for other source addresses";
    case Unmatched::PduDestination:
      return "addressed to another destination than the row's PGN names";
    case Unmatched::DisabledRow:
      return "only a disabled row has the PGN";
  }
  return "";
}

std::uint64_t frames_for(Transport transport, std::size_t length) {
  switch (transport) {
    case Transport::SingleFrame:
      return 1;
    // The first frame carries 6 data bytes, every further frame 7.
    case Transport::FastPacket:
      // The 6 added after taking off the first frame's 6 bytes rounds the division up: 7 to 13
      // bytes take 2 frames, 14 take 3, and 223 take 1 + 223 / 7 = 32.
      return length <= 6 ? 1 : 1 + (length - 6 + 6) / 7;
    // The announcement, then 7 bytes a data frame.
    case Transport::TransportProtocol:
      // Adding 6 rounds up: 9 bytes take 1 + 15 / 7 = 3 frames, and so do 14, while 15 take 4.
      return 1 + (length + 6) / 7;
  }
  return 1;
}

// Derives everything that depends on the tables' sizes: lists sorted for find_all(), an offset for
// each row into a shared byte store, and a range of numbers for each kind of timer. The setup must
// not change afterwards, as the offsets and indexes would no longer fit it.
Converter::Converter(ConverterSetup setup, ConverterOutput& output) : setup_(std::move(setup)), output_(output) {
  const std::size_t rows = setup_.receive_rows.size();
  const std::size_t frames = setup_.transmit_frames.size();
  const std::size_t tpdos = setup_.transmit_pdos.size();
  const std::size_t rpdos = setup_.receive_pdos.size();

  auto source_key = [&](std::uint32_t pgn_key, std::uint8_t source) {
    // With peer_to_peer a fixed 0 takes the place of the source, here and in nmea2000() alike; if
    // the two differed, rows would no longer match. PGN key 0x1F801 from source 0x23 gives
    // 0x1F80123, or 0x1F80100 with peer_to_peer.
    return (std::uint64_t{pgn_key} << 8) | (setup_.peer_to_peer ? 0 : source);
  };
  pdos_of_row_.resize(rows);
  std::size_t receive_bytes = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    const ReceiveRow& row = setup_.receive_rows[r];
    const auto index = static_cast<std::uint32_t>(r);
    rows_by_key_.emplace_back(source_key(row.pgn_key, row.source), index);
    rows_by_pgn_key_.emplace_back(row.pgn_key, index);
    // Clearing the low byte drops the destination, so 0xEA23 and 0xEAFF are both filed under
    // 0xEA00. why_unmatched() uses this list to find rows for the same PGN at another destination.
    if (pdu1(row.pgn_key)) rows_by_pdu1_pgn_.emplace_back(row.pgn_key & 0x3FF00, index);
    if (row.fast_packet) fast_packet_pgns_.push_back(pdu1(row.pgn_key) ? row.pgn_key & 0x3FF00 : row.pgn_key);
    // Taken before the row's own bytes are added: rows of 8, 4 and 6 bytes start at 0, 8 and 12.
    receive_offset_.push_back(receive_bytes);
    receive_bytes += row.byte_count;
    summary_.receive_rows.push_back({row.file_row, row.pgn_key, row.source, row.enabled});
  }
  receive_data_.assign(receive_bytes, 0);
  sort_by_key(rows_by_key_);
  sort_by_key(rows_by_pgn_key_);
  sort_by_key(rows_by_pdu1_pgn_);
  std::sort(fast_packet_pgns_.begin(), fast_packet_pgns_.end());
  for (const DisabledReceiveRow& row : setup_.disabled_receive_rows) {
    disabled_keys_.push_back(source_key(row.pgn_key, row.source));
  }
  std::sort(disabled_keys_.begin(), disabled_keys_.end());

  std::size_t transmit_bytes = 0;
  std::size_t largest_message = 0;
  for (const TransmitFrame& frame : setup_.transmit_frames) {
    transmit_offset_.push_back(transmit_bytes);
    transmit_bytes += frame.byte_count;
    // The largest frame sets the capacity of message_, so that send_frame() can refill it without
    // allocating.
    largest_message = std::max<std::size_t>(largest_message, frame.byte_count);
    summary_.transmit_frames.push_back({frame.file_row, frame.pgn_key});
  }
  transmit_data_.assign(transmit_bytes, 0);
  transmit_sent_.assign(transmit_bytes, 0);
  frame_sent_once_.assign(frames, false);
  frame_touched_.assign(frames, 0);
  message_.data.reserve(largest_message);

  for (std::size_t p = 0; p < tpdos; ++p) {
    const TransmitPdo& pdo = setup_.transmit_pdos[p];
    // Lets a change of a row go straight to the PDOs that carry it, without a search through all
    // of them.
    pdos_of_row_[pdo.receive_row].push_back(p);
    summary_.transmit_pdos.push_back({pdo.file_row, pdo.cob_id});
  }
  pdo_sent_.assign(tpdos, {});
  pdo_sent_once_.assign(tpdos, false);
  for (std::size_t p = 0; p < rpdos; ++p) {
    const ReceivePdo& pdo = setup_.receive_pdos[p];
    // PDOs may share a COB-ID; each gets its own entry, and take_rpdos() serves them together.
    rpdos_by_cob_id_.emplace_back(pdo.cob_id, static_cast<std::uint32_t>(p));
    summary_.receive_pdos.push_back({pdo.file_row, pdo.cob_id});
  }
  sort_by_key(rpdos_by_cob_id_);
  for (std::size_t i = 0; i < setup_.sdo_read.size(); ++i) {
    const SdoObject& object = setup_.sdo_read[i];
    sdo_read_by_address_.emplace_back((std::uint64_t{object.index} << 8) | object.sub_index,
                                      static_cast<std::uint32_t>(i));
  }
  for (std::size_t i = 0; i < setup_.sdo_write.size(); ++i) {
    const SdoObject& object = setup_.sdo_write[i];
    sdo_write_by_address_.emplace_back((std::uint64_t{object.index} << 8) | object.sub_index,
                                       static_cast<std::uint32_t>(i));
  }
  sort_by_key(sdo_read_by_address_);
  sort_by_key(sdo_write_by_address_);

  // Timer numbers run through five ranges: receive rows, receive PDOs, the network start, transmit
  // PDOs and transmit frames. With 3 rows, 2 receive PDOs and 4 transmit PDOs they begin at 0, 3,
  // 5, 6 and 10. fire() tells the kinds apart by these bounds, so the two must change together.
  rpdo_timers_ = static_cast<std::uint32_t>(rows);
  network_start_timer_ = rpdo_timers_ + static_cast<std::uint32_t>(rpdos);
  tpdo_timers_ = network_start_timer_ + 1;
  frame_timers_ = tpdo_timers_ + static_cast<std::uint32_t>(tpdos);
  timers_.assign(frame_timers_ + frames, Timer{});
  // A timer is queued at most twice: its live entry and one left behind when it was brought forward.
  queue_.reserve(2 * timers_.size());
}

// Takes effect once. advance_to(), nmea2000() and canopen() call it when it has not run yet, and
// the device then powers up at the time of that first event.
void Converter::start(Microseconds time) {
  if (started_) return;
  started_ = true;
  // Like every CANopen node it announces itself when it starts.
  if (node_id_valid(setup_.node_id)) {
    const std::uint8_t boot_up = 0;
    send_canopen(time, kBootUpBase + setup_.node_id, &boot_up, 1);
  }
  enter(setup_.start_operational ? NmtState::Operational : NmtState::PreOperational);
  if (setup_.network_start) arm(network_start_timer_, time + setup_.network_start_delay);
  for (std::size_t p = 0; p < setup_.transmit_pdos.size(); ++p) {
    const Microseconds period = setup_.transmit_pdos[p].period;
    // The first periodic send comes one period after the start and not at once; a period of 0
    // means no timer.
    if (period > 0) arm(tpdo_timers_ + static_cast<std::uint32_t>(p), time + period);
  }
  for (std::size_t f = 0; f < setup_.transmit_frames.size(); ++f) {
    const Microseconds period = setup_.transmit_frames[f].period;
    if (period > 0) arm(frame_timers_ + static_cast<std::uint32_t>(f), time + period);
  }
}

// due is the time that counts, queued_at the time of the queue entry that stands for the timer. A
// timeout restarted by each message thus moves due alone and adds nothing to the heap. Queued at
// 100 and armed again for 150, the entry comes up at 100, finds 150 and is queued anew.
void Converter::arm(std::uint32_t timer, Microseconds due) {
  Timer& t = timers_[timer];
  t.due = due;
  // A later time needs no new entry: the queued one finds the new time when it comes up.
  if (due < t.queued_at) {
    t.queued_at = due;
    queue_.push_back({due, timer});
    // With greater<> the heap keeps its smallest entry in front; the pop in advance_to() has to
    // use the same comparison.
    std::push_heap(queue_.begin(), queue_.end(), std::greater<>());
  }
}

// Fires the timers due up to and including time, each with its own due time and not the time
// passed in. Periodic timers are armed again from that due time, so a jump of 350 ms over a period
// of 100 ms fires at 100, 200 and 300 without drift.
void Converter::advance_to(Microseconds time) {
  if (!started_) start(time);
  while (!queue_.empty() && queue_.front().time <= time) {
    std::pop_heap(queue_.begin(), queue_.end(), std::greater<>());
    // Copied and removed before it is handled, because arm() may push to the queue in the
    // meantime.
    const QueuedTimer entry = queue_.back();
    queue_.pop_back();
    Timer& timer = timers_[entry.id];
    if (entry.time != timer.queued_at) continue;  // left behind when it was brought forward
    // The entry is gone from the queue. If queued_at still named it, arm() would take a later time
    // for one already covered and queue nothing, and the timer would be lost.
    timer.queued_at = kNever;
    if (timer.due == kNever) continue;
    if (timer.due > entry.time) {
      arm(entry.id, timer.due);
      continue;
    }
    // Disarmed before fire(), so that a periodic timer which arms itself in there keeps its new
    // time.
    timer.due = kNever;
    fire(entry.id, entry.time);
  }
}

// Finds the timer's kind from its number. The tests have to climb through the ranges in the order
// the constructor laid them out, since each relies on the ones before it having failed.
void Converter::fire(std::uint32_t timer, Microseconds time) {
  if (timer < rpdo_timers_) {
    // No new message within the row's timeout: its data goes back to zero.
    const std::size_t row = timer;
    const ReceiveRow& r = setup_.receive_rows[row];
    std::fill_n(receive_data_.begin() + static_cast<std::ptrdiff_t>(receive_offset_[row]), r.byte_count, 0);
    ++summary_.receive_rows[row].cleared;
    output_.receive_data(time, row, receive_data_.data() + receive_offset_[row], r.byte_count);
    for (const std::size_t pdo : pdos_of_row_[row]) {
      // on_nmea plays no part here, since no message came: a PDO goes out when it is set on change
      // and the zeros differ from what it last carried.
      if (setup_.transmit_pdos[pdo].on_change && pdo_changed(pdo)) send_pdo(pdo, time);
    }
  } else if (timer < network_start_timer_) {
    const std::size_t p = timer - rpdo_timers_;
    const ReceivePdo& pdo = setup_.receive_pdos[p];
    // A null source writes zeros. The false below then leaves the sending to on_change: the frame
    // goes out if it is set so and its data differs from the last message.
    write_rpdo(pdo, nullptr);
    ++summary_.receive_pdos[p].timeouts;
    frame_updated(pdo.transmit_frame, time, false);
  } else if (timer == network_start_timer_) {
    // NMT start of all nodes, this one included.
    const std::uint8_t start_all[2] = {kNmtStart, 0};
    send_canopen(time, kNmtId, start_all, 2);
    // send_canopen() just hands the frame to the output, so the converter has to follow its own
    // command here.
    enter(NmtState::Operational);
  } else if (timer < frame_timers_) {
    const std::size_t pdo = timer - tpdo_timers_;
    send_pdo(pdo, time);
    // Armed again even if send_pdo() held the PDO back outside Operational, so the rhythm runs on
    // and the PDO resumes with the first period after the start.
    arm(timer, time + setup_.transmit_pdos[pdo].period);
  } else {
    const std::size_t frame = timer - frame_timers_;
    send_frame(frame, time);
    arm(timer, time + setup_.transmit_frames[frame].period);
  }
}

// PDU1 PGNs are listed with their destination byte cleared, so pgn has to be given in that form:
// 0xEA00 and not 0xEA23.
bool Converter::fast_packet_pgn(std::uint32_t pgn) const {
  return std::binary_search(fast_packet_pgns_.begin(), fast_packet_pgns_.end(), pgn);
}

void Converter::nmea2000(const N2kMessage& message) {
  if (!started_) start(message.time);
  ++summary_.nmea2000_messages_in;
  // Keeps the 18 bits that rows are keyed by. For PDU1 these include the destination, so a row
  // takes messages for the destination its own key names and no other.
  const std::uint32_t pgn_key = message.identifier_pgn & 0x3FFFF;
  const std::uint64_t key = (std::uint64_t{pgn_key} << 8) | (setup_.peer_to_peer ? 0 : message.source);
  const auto [first, last] = find_all(rows_by_key_, key);
  if (first == last) {
    ++summary_.unmatched[static_cast<std::size_t>(why_unmatched(message, key))];
    return;
  }
  // Rows sharing the key all take the message, in table order, each into its own bytes.
  for (const Keyed* entry = first; entry != last; ++entry) take_message(entry->second, message);
}

// Relies on rows_by_key_ having had no match: a row found by its PGN key alone must then differ in
// the source. With peer_to_peer that check could find nothing, as the source is not part of the
// key. A PDU1 miss is also counted on each row that has the PGN, for the summary.
Unmatched Converter::why_unmatched(const N2kMessage& message, std::uint64_t key) {
  const std::uint32_t pgn_key = message.identifier_pgn & 0x3FFFF;
  if (!setup_.peer_to_peer) {
    const auto [first, last] = find_all(rows_by_pgn_key_, std::uint64_t{pgn_key});
    if (first != last) return Unmatched::OtherSource;
  }
  if (pdu1(pgn_key)) {
    const auto [first, last] = find_all(rows_by_pdu1_pgn_, std::uint64_t{pgn_key & 0x3FF00});
    for (const Keyed* entry = first; entry != last; ++entry) ++summary_.receive_rows[entry->second].other_destination;
    if (first != last) return Unmatched::PduDestination;
  }
  if (std::binary_search(disabled_keys_.begin(), disabled_keys_.end(), key)) return Unmatched::DisabledRow;
  return Unmatched::NoRow;
}

void Converter::take_message(std::size_t row, const N2kMessage& message) {
  const ReceiveRow& r = setup_.receive_rows[row];
  std::uint8_t* kept = receive_data_.data() + receive_offset_[row];
  // Bytes the message does not have read as 0xFF, NMEA 2000's "no data".
  for (std::size_t i = 0; i < r.byte_count; ++i) {
    // With first_byte 6 and byte_count 4, a message of 8 bytes gives its bytes 6 and 7, then 0xFF
    // twice.
    const std::size_t at = std::size_t{r.first_byte} + i;
    kept[i] = at < message.data.size() ? message.data[at] : 0xFF;
  }
  ++summary_.receive_rows[row].matched;
  output_.receive_data(message.time, row, kept, r.byte_count);
  // Restarts the timeout, so the row is cleared when no further message comes within that time of
  // this one.
  if (r.timeout > 0) arm(static_cast<std::uint32_t>(row), message.time + r.timeout);
  for (const std::size_t pdo : pdos_of_row_[row]) {
    const TransmitPdo& p = setup_.transmit_pdos[pdo];
    // The row's new bytes are all in place by now, as they must be: pdo_changed() and send_pdo()
    // read the kept data and not the message.
    if (p.on_nmea || (p.on_change && pdo_changed(pdo))) send_pdo(pdo, message.time);
  }
}

namespace {

// The PDO's bytes of its row's kept data; bytes past the data are 0.
std::uint8_t pdo_bytes(const TransmitPdo& pdo, const std::uint8_t* kept, std::uint32_t kept_length,
                       std::array<std::uint8_t, 8>& out) {
  // A classic CAN frame carries 8 bytes, so a larger dimension is cut. Entries of out past the
  // length returned are left as they were.
  const std::uint8_t length = std::min<std::uint8_t>(pdo.dimension, 8);
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t at = std::size_t{pdo.first_byte} + i;
    out[i] = at < kept_length ? kept[at] : 0;
  }
  return length;
}

}  // namespace

// Compares what the PDO would carry now with what it last carried, over its own bytes, so a change
// elsewhere in the row does not count. Before the first send it is true, which lets even unchanged
// zeros go out once.
bool Converter::pdo_changed(std::size_t pdo) const {
  if (!pdo_sent_once_[pdo]) return true;
  const TransmitPdo& p = setup_.transmit_pdos[pdo];
  std::array<std::uint8_t, 8> bytes{};
  const std::uint8_t length = pdo_bytes(p, receive_data_.data() + receive_offset_[p.receive_row],
                                        setup_.receive_rows[p.receive_row].byte_count, bytes);
  return !std::equal(bytes.begin(), bytes.begin() + length, pdo_sent_[pdo].begin());
}

void Converter::send_pdo(std::size_t pdo, Microseconds time) {
  // Leaving before pdo_sent_ is touched keeps the comparison true to what went out: a change held
  // back here still shows as a change when the row's next message arrives.
  if (summary_.state != NmtState::Operational) return;
  const TransmitPdo& p = setup_.transmit_pdos[pdo];
  // The bytes are built right in the record of the last sent ones, so the frame and what
  // pdo_changed() compares with cannot differ.
  std::array<std::uint8_t, 8>& bytes = pdo_sent_[pdo];
  const std::uint8_t length = pdo_bytes(p, receive_data_.data() + receive_offset_[p.receive_row],
                                        setup_.receive_rows[p.receive_row].byte_count, bytes);
  pdo_sent_once_[pdo] = true;
  send_canopen(time, p.cob_id, bytes.data(), length);
  ++summary_.transmit_pdos[pdo].count;
  ++summary_.pdos_sent;
}

// The same rule as pdo_changed(), over the whole frame. transmit_data_ and transmit_sent_ share
// their offsets, so one begin serves both.
bool Converter::frame_changed(std::size_t frame) const {
  if (!frame_sent_once_[frame]) return true;
  const auto begin = static_cast<std::ptrdiff_t>(transmit_offset_[frame]);
  const auto end = begin + static_cast<std::ptrdiff_t>(setup_.transmit_frames[frame].byte_count);
  return !std::equal(transmit_data_.begin() + begin, transmit_data_.begin() + end, transmit_sent_.begin() + begin);
}

// The NMT state is not asked: unlike PDOs, frames on a timer go out in any state. The data is
// copied to transmit_sent_ on each send, whatever caused it, so on_change compares with the latest
// message.
void Converter::send_frame(std::size_t frame, Microseconds time) {
  const TransmitFrame& f = setup_.transmit_frames[frame];
  const auto begin = transmit_data_.begin() + static_cast<std::ptrdiff_t>(transmit_offset_[frame]);
  const auto end = begin + static_cast<std::ptrdiff_t>(f.byte_count);
  message_.time = time;
  message_.priority = f.priority;
  message_.identifier_pgn = f.pgn_key;
  message_.source = f.source;
  message_.data.assign(begin, end);
  std::copy(begin, end, transmit_sent_.begin() + static_cast<std::ptrdiff_t>(transmit_offset_[frame]));
  frame_sent_once_[frame] = true;
  output_.nmea2000(message_, f.transport);
  const std::uint64_t frames = frames_for(f.transport, f.byte_count);
  ++summary_.transmit_frames[frame].messages;
  summary_.transmit_frames[frame].frames += frames;
  ++summary_.nmea2000_messages_out;
  summary_.nmea2000_frames_out += frames;
}

// To be called once the frame's bytes are written. The output is told of the data in any case; a
// message follows when the caller asks for it (on_rpdo for a PDO, send_on_write for an SDO write)
// or when an on_change frame differs from its last message.
void Converter::frame_updated(std::size_t frame, Microseconds time, bool send) {
  output_.transmit_data(time, frame, transmit_data_.data() + transmit_offset_[frame],
                        setup_.transmit_frames[frame].byte_count);
  if (send || (setup_.transmit_frames[frame].on_change && frame_changed(frame))) send_frame(frame, time);
}

// The first fit decides: NMT, then SDO requests to this node, then receive PDOs. A receive PDO
// whose COB-ID is one of the first two identifiers is therefore not served. Without a valid node
// number no SDO request is recognised.
void Converter::canopen(Microseconds time, const CanFrame& frame) {
  if (!started_) start(time);
  ++summary_.canopen_frames_in;
  // Gives each incoming frame a number of its own, with which take_rpdos() marks the transmit
  // frames it wrote to.
  ++canopen_sequence_;
  if (frame.extended) {
    ++summary_.canopen_other;
    return;
  }
  const std::uint32_t id = frame.id & 0x7FF;
  if (id == kNmtId) {
    nmt_command(time, frame);
  } else if (node_id_valid(setup_.node_id) && id == kSdoRequestBase + setup_.node_id) {
    sdo_request(time, frame);
  } else if (const auto pdos = find_all(rpdos_by_cob_id_, std::uint64_t{id}); pdos.first != pdos.second) {
    take_rpdos(time, frame, pdos);
  } else {
    ++summary_.canopen_other;
  }
}

void Converter::take_rpdos(Microseconds time, const CanFrame& frame, std::pair<const Keyed*, const Keyed*> pdos) {
  // A PDO dropped here does not restart its timeout either, so the timer may zero its bytes while
  // the converter is not Operational.
  if (summary_.state != NmtState::Operational) {
    ++summary_.rpdos_not_operational;
    return;
  }
  // Every PDO with this COB-ID writes its bytes first; then each frame written
  // to is sent at most once.
  for (const Keyed* entry = pdos.first; entry != pdos.second; ++entry) {
    const std::size_t p = entry->second;
    const ReceivePdo& pdo = setup_.receive_pdos[p];
    // A frame too short for this PDO writes nothing, restarts no timeout and marks no transmit
    // frame; another PDO with the same COB-ID and a smaller dimension can still take it.
    if (frame.length < pdo.dimension) {
      ++summary_.rpdos_too_short;
      continue;
    }
    write_rpdo(pdo, frame.data.data());
    ++summary_.receive_pdos[p].count;
    if (pdo.timeout > 0) arm(rpdo_timers_ + static_cast<std::uint32_t>(p), time + pdo.timeout);
    frame_touched_[pdo.transmit_frame] = canopen_sequence_;
  }
  for (const Keyed* entry = pdos.first; entry != pdos.second; ++entry) {
    const std::size_t f = setup_.receive_pdos[entry->second].transmit_frame;
    if (frame_touched_[f] != canopen_sequence_) continue;
    // Clearing the mark at the first PDO of a frame keeps the others from sending it again: two
    // PDOs that fill the same frame from one COB-ID lead to one message holding both.
    frame_touched_[f] = 0;
    frame_updated(f, time, setup_.transmit_frames[f].on_rpdo);
  }
}

// Null bytes stand for zeros, as after a timeout. Positions past the frame's end are dropped,
// because they would fall into the next frame's part of the shared store: dimension 4 at
// first_byte 6 of an 8-byte frame writes bytes 6 and 7.
void Converter::write_rpdo(const ReceivePdo& pdo, const std::uint8_t* bytes) {
  const TransmitFrame& target = setup_.transmit_frames[pdo.transmit_frame];
  std::uint8_t* data = transmit_data_.data() + transmit_offset_[pdo.transmit_frame];
  for (std::size_t i = 0; i < std::min<std::size_t>(pdo.dimension, 8); ++i) {
    const std::size_t at = std::size_t{pdo.first_byte} + i;
    if (at < target.byte_count) data[at] = bytes ? bytes[i] : 0;
  }
}

void Converter::enter(NmtState state) { summary_.state = state; }

void Converter::nmt_command(Microseconds time, const CanFrame& frame) {
  if (frame.length < 2) {
    ++summary_.canopen_other;
    return;
  }
  const std::uint8_t node = frame.data[1];
  // Node 0 addresses all nodes, so it is obeyed whatever this node's number is.
  if (node != 0 && node != setup_.node_id) {
    ++summary_.nmt_other_nodes;
    return;
  }
  // Counted before the command is looked at, so a command the switch does not know is counted too
  // and changes nothing.
  ++summary_.nmt_commands;
  switch (frame.data[0]) {
    case kNmtStart:
      enter(NmtState::Operational);
      break;
    case kNmtStop:
      enter(NmtState::Stopped);
      break;
    case kNmtPreOperational:
      enter(NmtState::PreOperational);
      break;
    case kNmtResetNode:
    case kNmtResetCommunication: {
      // It starts again as at power-on; the data it keeps stays.
      if (node_id_valid(setup_.node_id)) {
        const std::uint8_t boot_up = 0;
        send_canopen(time, kBootUpBase + setup_.node_id, &boot_up, 1);
      }
      // Timers run on through a reset: periods are not begun anew and the network start is not
      // armed again.
      enter(setup_.start_operational ? NmtState::Operational : NmtState::PreOperational);
      break;
    }
    default:
      break;
  }
}

// Serves a request in one step, with a value, a confirmation or an abort, in Pre-operational as in
// Operational. No transfer state is kept between calls, so a value has to fit the 4 data bytes of
// a single frame.
void Converter::sdo_request(Microseconds time, const CanFrame& frame) {
  if (summary_.state == NmtState::Stopped || frame.length != 8) {
    ++summary_.sdo_ignored;
    return;
  }
  const std::array<std::uint8_t, 8>& d = frame.data;
  const std::uint8_t command = d[0] >> 5;
  // The index comes low byte first. A request 40 01 20 03 has the command 0x40 >> 5 = 2, an
  // upload, index 0x2001 and sub-index 3, which make the address 0x200103.
  const auto index = static_cast<std::uint16_t>(d[1] | (d[2] << 8));
  const std::uint8_t sub_index = d[3];
  const std::uint64_t address = (std::uint64_t{index} << 8) | sub_index;
  // The object at the request's index and sub-index in the table it asks for;
  // without one, the abort that says whether the other table has it.
  auto object_or_abort = [&](const std::vector<Keyed>& by_address, const std::vector<SdoObject>& objects,
                             const std::vector<Keyed>& other, std::uint32_t in_other) -> const SdoObject* {
    const auto [first, last] = find_all(by_address, address);
    if (first != last) return &objects[first->second];
    const auto [other_first, other_last] = find_all(other, address);
    sdo_abort(time, index, sub_index, other_first != other_last ? in_other : kSdoAbortObjectDoesNotExist);
    return nullptr;
  };

  // An abort from the client ends a transfer and gets no answer.
  if (command == kSdoAbortRequest) {
    ++summary_.sdo_ignored;
    return;
  }
  if (command == kSdoUploadRequest) {
    const SdoObject* found =
        object_or_abort(sdo_read_by_address_, setup_.sdo_read, sdo_write_by_address_, kSdoAbortWriteOnly);
    if (!found) return;
    const SdoObject& object = *found;
    const ReceiveRow& row = setup_.receive_rows[object.frame];
    const std::uint8_t* kept = receive_data_.data() + receive_offset_[object.frame];
    // Expedited upload, size given: value bytes least significant first.
    std::array<std::uint8_t, 8> answer =
        sdo_reply(static_cast<std::uint8_t>(0x43 | ((4 - object.size) << 2)), index, sub_index);
    // An object of 2 bytes is answered with 0x43 | (2 << 2) = 0x4B, 2 of the 4 data bytes being
    // unused. The size has to be 1 to 4, or the loop would leave those 4 bytes.
    for (std::size_t k = 0; k < object.size; ++k) {
      const std::uint16_t byte = object.bytes[k];
      // The most significant byte is listed first but sent last: size 2 with byte numbers 3 and 4
      // puts kept[3] in answer[4] and kept[2] in answer[5]. A number of 0 or past the row's bytes
      // reads as 0.
      answer[4 + object.size - 1 - k] = byte >= 1 && byte <= row.byte_count ? kept[byte - 1] : 0;
    }
    sdo_answer(time, answer);
    ++summary_.sdo_uploads;
    return;
  }
  if (command == kSdoDownloadRequest) {
    const SdoObject* found =
        object_or_abort(sdo_write_by_address_, setup_.sdo_write, sdo_read_by_address_, kSdoAbortReadOnly);
    if (!found) return;
    const SdoObject& object = *found;
    const bool expedited = (d[0] & 0x02) != 0;
    const bool size_given = (d[0] & 0x01) != 0;
    // Otherwise the value would follow in segments, which are not handled. All refusals come
    // before the first byte is written, so an aborted download leaves the frame's data as it was.
    if (!expedited) {
      sdo_abort(time, index, sub_index, kSdoAbortCommandUnknown);
      return;
    }
    // Bits 2 and 3 give the number of unused data bytes: 0x2B means 4 - 2 = 2 bytes. Without the
    // size bit, as in 0x22, the object's own size is taken.
    if (size_given && 4 - ((d[0] >> 2) & 0x03) != object.size) {
      sdo_abort(time, index, sub_index, kSdoAbortLengthMismatch);
      return;
    }
    const TransmitFrame& target = setup_.transmit_frames[object.frame];
    std::uint8_t* data = transmit_data_.data() + transmit_offset_[object.frame];
    for (std::size_t k = 0; k < object.size; ++k) {
      const std::uint16_t byte = object.bytes[k];
      // Mirrors the upload's byte order. A byte number outside the frame is passed over, and the
      // download is confirmed all the same.
      if (byte >= 1 && byte <= target.byte_count) data[byte - 1] = d[4 + object.size - 1 - k];
    }
    // Sent before frame_updated(), so the output sees the confirmation ahead of any NMEA 2000
    // message this write causes.
    sdo_answer(time, sdo_reply(kSdoDownloadAnswer, index, sub_index));
    ++summary_.sdo_downloads;
    frame_updated(object.frame, time, object.send_on_write);
    return;
  }
  // Command specifiers not handled above, those of segments among them, are refused here.
  sdo_abort(time, index, sub_index, kSdoAbortCommandUnknown);
}

void Converter::sdo_answer(Microseconds time, const std::array<std::uint8_t, 8>& data) {
  send_canopen(time, kSdoResponseBase + setup_.node_id, data.data(), 8);
}

void Converter::sdo_abort(Microseconds time, std::uint16_t index, std::uint8_t sub_index, std::uint32_t code) {
  std::array<std::uint8_t, 8> abort = sdo_reply(kSdoAbort, index, sub_index);
  // The code goes out low byte first: 0x06020000 would be sent as 00 00 02 06.
  for (std::size_t i = 0; i < 4; ++i) abort[4 + i] = static_cast<std::uint8_t>(code >> (8 * i));
  sdo_answer(time, abort);
  ++summary_.sdo_aborts;
}

// The converter's CANopen frames all leave through here, which keeps canopen_frames_out complete.
// length must not exceed 8, the room in the frame.
void Converter::send_canopen(Microseconds time, std::uint32_t id, const std::uint8_t* data, std::uint8_t length) {
  CanFrame frame;
  frame.id = id & 0x7FF;
  frame.length = length;
  std::copy_n(data, length, frame.data.begin());
  output_.canopen(time, frame);
  ++summary_.canopen_frames_out;
}

// Returns a copy, which stays as it is while the converter runs on. receive_row is a position in
// the setup's list, counted from 0, and not the file row.
std::vector<std::uint8_t> Converter::kept_data(std::size_t receive_row) const {
  const auto begin = receive_data_.begin() + static_cast<std::ptrdiff_t>(receive_offset_[receive_row]);
  return {begin, begin + static_cast<std::ptrdiff_t>(setup_.receive_rows[receive_row].byte_count)};
}

// What the frame would carry if it were sent now, which can differ from its last message when a
// write did not lead to a send.
std::vector<std::uint8_t> Converter::transmit_data(std::size_t transmit_frame) const {
  const auto begin = transmit_data_.begin() + static_cast<std::ptrdiff_t>(transmit_offset_[transmit_frame]);
  return {begin, begin + static_cast<std::ptrdiff_t>(setup_.transmit_frames[transmit_frame].byte_count)};
}

// Rows, PDOs and transmit frames are listed even with counts of 0, so an entry that saw no traffic
// shows up; the lines on misses and refused PDOs appear when there is something to tell.
std::string summary_text(const ConverterSummary& s) {
  std::ostringstream out;
  auto hex = [](std::uint32_t value) { return "0x" + hex_at_least(value, 1); };
  out << "NMEA 2000 messages in: " << s.nmea2000_messages_in << "\n";
  for (const auto& row : s.receive_rows) {
    out << "  receive row " << row.file_row << " (PGN " << row.pgn_key << " from " << unsigned{row.source}
        << (row.enabled ? "" : ", disabled in the table but taken by the serial device") << "): " << row.matched
        << " matched, " << row.cleared << " cleared after its timeout";
    if (row.other_destination > 0) {
      out << ", " << row.other_destination << " for its addressed PGN to another destination (not matched)";
    }
    out << "\n";
  }
  // reason serves both as array index and as enumerator, so the values of Unmatched have to run
  // from 0 without gaps and kUnmatchedReasons has to grow with them.
  for (std::size_t reason = 0; reason < kUnmatchedReasons; ++reason) {
    if (s.unmatched[reason] > 0) {
      out << "  unmatched: " << s.unmatched[reason] << ", " << unmatched_name(static_cast<Unmatched>(reason)) << "\n";
    }
  }
  out << "CANopen frames in: " << s.canopen_frames_in << " (NMT commands " << s.nmt_commands << ", for other nodes "
      << s.nmt_other_nodes << ", not for the converter " << s.canopen_other << ")\n";
  for (const auto& pdo : s.receive_pdos) {
    out << "  receive PDO row " << pdo.file_row << " (" << hex(pdo.cob_id) << "): " << pdo.count << " taken, "
        << pdo.timeouts << " timeouts\n";
  }
  if (s.rpdos_not_operational > 0) out << "  receive PDOs outside Operational: " << s.rpdos_not_operational << "\n";
  if (s.rpdos_too_short > 0) out << "  receive PDOs shorter than their Dimension: " << s.rpdos_too_short << "\n";
  out << "SDO: " << s.sdo_uploads << " uploads, " << s.sdo_downloads << " downloads, " << s.sdo_aborts << " aborts, "
      << s.sdo_ignored << " requests ignored\n";
  out << "PDOs sent: " << s.pdos_sent << "\n";
  for (const auto& pdo : s.transmit_pdos) {
    out << "  transmit PDO row " << pdo.file_row << " (" << hex(pdo.cob_id) << "): " << pdo.count << "\n";
  }
  out << "CANopen frames out: " << s.canopen_frames_out << "\n";
  out << "NMEA 2000 messages out: " << s.nmea2000_messages_out << " in " << s.nmea2000_frames_out << " frames\n";
  for (const auto& frame : s.transmit_frames) {
    out << "  transmit row " << frame.file_row << " (PGN " << frame.pgn_key << "): " << frame.messages << " messages, "
        << frame.frames << " frames\n";
  }
  out << "NMT state at the end: " << nmt_state_name(s.state) << "\n";
  return out.str();
}

}  // namespace tessary::preview
