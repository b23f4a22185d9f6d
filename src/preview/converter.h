#pragma once

// A software model of the converter, driven by a configuration read through the
// image builder's own readers (image/device_tables.h): whole NMEA 2000 messages
// and CANopen frames go in, with their recorded times; what the converter would
// send on either bus comes out. Timers and timeouts run on the recorded times,
// so a replay is deterministic. docs/preview.md describes the model.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "image/device_tables.h"
#include "preview/frames.h"

namespace tessary::preview {

// Where the converter's output goes.
class ConverterOutput {
 public:
  virtual ~ConverterOutput() = default;
  // A CANopen frame (11-bit identifier).
  virtual void canopen(Microseconds time, const CanFrame& frame) = 0;
  // A whole NMEA 2000 message with its priority, PGN and source address; the
  // bus layer cuts it into frames by its transport.
  virtual void nmea2000(const N2kMessage& message, Transport transport) = 0;

  // The data a receive row keeps, or a transmit frame's data, has been written
  // (by a message, a PDO, an SDO download or a timeout): what the converter
  // holds at that time, for plots of its values. Nothing by default.
  virtual void receive_data(Microseconds /*time*/, std::size_t /*receive_row*/, const std::uint8_t* /*data*/,
                            std::size_t /*length*/) {}
  virtual void transmit_data(Microseconds /*time*/, std::size_t /*transmit_frame*/, const std::uint8_t* /*data*/,
                             std::size_t /*length*/) {}
};

// ---- The configuration the model runs, the same for both device kinds ----

struct ReceiveRow {
  int file_row = 0;           // 1-based row of RCobDef.xml
  std::uint32_t pgn_key = 0;  // data page, PDU format and PDU specific, as the identifier carries them
  std::uint8_t source = 0;
  bool multi_frame = false;      // keeps byte_count bytes from first_byte; a single frame keeps all 8
  bool fast_packet = false;      // the PGN arrives as Fast Packet
  std::uint32_t first_byte = 0;  // counted from 0 in the message
  std::uint32_t byte_count = 8;
  Microseconds timeout = 0;  // 0: the data is kept for ever
  bool enabled = true;       // false: a serial device row disabled in the table, which the device takes all the same
};

struct DisabledReceiveRow {
  int file_row = 0;
  std::uint32_t pgn_key = 0;
  std::uint8_t source = 0;
};

struct TransmitFrame {
  int file_row = 0;  // 1-based row of TCobDef.xml
  std::uint8_t priority = 6;
  std::uint32_t pgn_key = 0;
  std::uint8_t source = 0;
  std::uint32_t byte_count = 8;
  Transport transport = Transport::SingleFrame;
  bool on_rpdo = false;
  bool on_change = false;
  Microseconds period = 0;  // On Timer; 0: no timer
};

struct TransmitPdo {
  int file_row = 0;  // 1-based row of TpdoJ1939.xml
  std::uint16_t cob_id = 0;
  std::uint8_t dimension = 8;
  std::size_t receive_row = 0;   // index into ConverterSetup::receive_rows
  std::uint32_t first_byte = 0;  // counted from 0 in the row's kept data
  bool on_nmea = false;
  bool on_change = false;
  Microseconds period = 0;  // On Timer; 0: no timer
};

struct ReceivePdo {
  int file_row = 0;  // 1-based row of pdoJ1939.xml
  std::uint16_t cob_id = 0;
  std::uint8_t dimension = 8;
  std::size_t transmit_frame = 0;  // index into ConverterSetup::transmit_frames
  std::uint32_t first_byte = 0;    // counted from 0 in the frame's data
  Microseconds timeout = 0;        // 0: never reset
};

struct SdoObject {
  int file_row = 0;  // 1-based row of RInfoCob.xml or TInfoCob.xml
  std::uint16_t index = 0;
  std::uint8_t sub_index = 0;
  std::uint8_t size = 4;                    // 4, 2 or 1 bytes
  std::size_t frame = 0;                    // receive row (read objects) or transmit frame (write objects)
  std::array<std::uint16_t, 4> bytes = {};  // frame byte (from 1; 0 none) of value bytes 1 (MSB) to 4
  bool send_on_write = false;
};

struct ConverterSetup {
  bool ethernet = false;
  std::uint32_t node_id = 1;
  bool peer_to_peer = false;
  bool start_operational = false;  // Set_Ope_CANopen
  bool network_start = false;      // Net_Start_CANopen
  Microseconds network_start_delay = 10'000'000;
  std::vector<ReceiveRow> receive_rows;
  std::vector<DisabledReceiveRow> disabled_receive_rows;
  std::vector<TransmitFrame> transmit_frames;
  std::vector<TransmitPdo> transmit_pdos;
  std::vector<ReceivePdo> receive_pdos;
  std::vector<SdoObject> sdo_read;
  std::vector<SdoObject> sdo_write;
};

ConverterSetup converter_setup(const image::EthernetTables& tables);
ConverterSetup converter_setup(const image::SerialTables& tables);
ConverterSetup converter_setup(const image::DeviceTables& tables);

// ---- What happened ----

enum class NmtState { PreOperational, Operational, Stopped };
const char* nmt_state_name(NmtState state);

// Why a NMEA 2000 message matched no receive row.
enum class Unmatched {
  NoRow,           // no receive row has its PGN
  OtherSource,     // rows have its PGN, for other source addresses
  PduDestination,  // a row has its addressed (PDU1) PGN for another destination byte
  DisabledRow,     // only a disabled row has it
};
inline constexpr std::size_t kUnmatchedReasons = 4;
const char* unmatched_name(Unmatched reason);

inline constexpr std::uint32_t kSdoAbortObjectDoesNotExist = 0x06020000;
inline constexpr std::uint32_t kSdoAbortWriteOnly = 0x06010001;
inline constexpr std::uint32_t kSdoAbortReadOnly = 0x06010002;
inline constexpr std::uint32_t kSdoAbortCommandUnknown = 0x05040001;
inline constexpr std::uint32_t kSdoAbortLengthMismatch = 0x06070010;

struct ConverterSummary {
  struct ReceiveRowCounts {
    int file_row = 0;
    std::uint32_t pgn_key = 0;
    std::uint8_t source = 0;
    bool enabled = true;
    std::uint64_t matched = 0;
    std::uint64_t cleared = 0;            // its data went back to zero after the timeout
    std::uint64_t other_destination = 0;  // its addressed PGN arrived for another destination
  };
  struct PdoCounts {
    int file_row = 0;
    std::uint16_t cob_id = 0;
    std::uint64_t count = 0;     // sent (TPDO) or taken (RPDO)
    std::uint64_t timeouts = 0;  // RPDO: its bytes went back to zero
  };
  struct TransmitFrameCounts {
    int file_row = 0;
    std::uint32_t pgn_key = 0;
    std::uint64_t messages = 0;
    std::uint64_t frames = 0;
  };
  std::vector<ReceiveRowCounts> receive_rows;
  std::vector<PdoCounts> transmit_pdos;
  std::vector<PdoCounts> receive_pdos;
  std::vector<TransmitFrameCounts> transmit_frames;

  std::uint64_t nmea2000_messages_in = 0;
  std::array<std::uint64_t, kUnmatchedReasons> unmatched = {};
  std::uint64_t nmea2000_messages_out = 0;
  std::uint64_t nmea2000_frames_out = 0;

  std::uint64_t canopen_frames_in = 0;
  std::uint64_t canopen_frames_out = 0;
  std::uint64_t pdos_sent = 0;
  std::uint64_t rpdos_not_operational = 0;  // arrived outside Operational: not taken
  std::uint64_t rpdos_too_short = 0;        // fewer bytes than their Dimension: not taken
  std::uint64_t nmt_commands = 0;           // for this node or all nodes
  std::uint64_t nmt_other_nodes = 0;
  std::uint64_t sdo_uploads = 0;
  std::uint64_t sdo_downloads = 0;
  std::uint64_t sdo_aborts = 0;
  std::uint64_t sdo_ignored = 0;    // not 8 bytes, an abort from the client, or the node stopped
  std::uint64_t canopen_other = 0;  // frames not for the converter
  NmtState state = NmtState::PreOperational;
};

// The summary as text lines for a console: counts per row and object, then the
// unmatched traffic with why.
std::string summary_text(const ConverterSummary& summary);

// Frames a message of that length takes on the bus with that transport.
std::uint64_t frames_for(Transport transport, std::size_t length);

// ---- The model ----

class Converter {
 public:
  Converter(ConverterSetup setup, ConverterOutput& output);

  // The converter is switched on at the time of its first input or advance_to,
  // or here: it sends its boot-up message and starts its timers.
  void start(Microseconds time);
  // Runs the timers and timeouts due up to and including that time. The caller
  // calls it with each input's time before the input, and at the end.
  void advance_to(Microseconds time);
  void nmea2000(const N2kMessage& message);
  void canopen(Microseconds time, const CanFrame& frame);

  // Whether a PGN (as N2kMessage::pgn() gives it) is received as Fast Packet,
  // so that the bus layer puts its frames together.
  bool fast_packet_pgn(std::uint32_t pgn) const;

  const ConverterSetup& setup() const { return setup_; }
  const ConverterSummary& summary() const { return summary_; }
  NmtState state() const { return summary_.state; }
  // The data a receive row keeps now.
  std::vector<std::uint8_t> kept_data(std::size_t receive_row) const;
  // The data a transmit frame would send now.
  std::vector<std::uint8_t> transmit_data(std::size_t transmit_frame) const;

 private:
  static constexpr Microseconds kNever = std::numeric_limits<Microseconds>::max();
  struct Timer {
    Microseconds due = kNever;        // when it fires; kNever when it is off
    Microseconds queued_at = kNever;  // its entry in the queue; kNever when it has none
  };
  struct QueuedTimer {
    Microseconds time;
    std::uint32_t id;
    // The earliest first; at the same time the lower id.
    bool operator>(const QueuedTimer& other) const { return time != other.time ? time > other.time : id > other.id; }
  };
  using Keyed = std::pair<std::uint64_t, std::uint32_t>;  // key, index

  void arm(std::uint32_t timer, Microseconds due);
  void fire(std::uint32_t timer, Microseconds time);

  void take_message(std::size_t row, const N2kMessage& message);
  Unmatched why_unmatched(const N2kMessage& message, std::uint64_t key);
  void send_pdo(std::size_t pdo, Microseconds time);
  bool pdo_changed(std::size_t pdo) const;
  void send_frame(std::size_t frame, Microseconds time);
  bool frame_changed(std::size_t frame) const;
  // After the data of a transmit frame changed by a PDO or an SDO write.
  void frame_updated(std::size_t frame, Microseconds time, bool by_rpdo);

  // Writes a receive PDO's bytes (zeros when bytes is nullptr) into its frame's
  // data; bytes past the frame's data are dropped.
  void write_rpdo(const ReceivePdo& pdo, const std::uint8_t* bytes);
  void take_rpdos(Microseconds time, const CanFrame& frame, std::pair<const Keyed*, const Keyed*> pdos);
  void nmt_command(Microseconds time, const CanFrame& frame);
  void sdo_request(Microseconds time, const CanFrame& frame);
  void sdo_answer(Microseconds time, const std::array<std::uint8_t, 8>& data);
  void sdo_abort(Microseconds time, std::uint16_t index, std::uint8_t sub_index, std::uint32_t code);
  void send_canopen(Microseconds time, std::uint32_t id, const std::uint8_t* data, std::uint8_t length);
  void enter(NmtState state);

  ConverterSetup setup_;
  ConverterOutput& output_;
  ConverterSummary summary_;
  bool started_ = false;

  // Lookups built once, sorted by key.
  std::vector<Keyed> rows_by_key_;       // (PGN key << 8) + source (0 with peer to peer)
  std::vector<Keyed> rows_by_pgn_key_;   // PGN key
  std::vector<Keyed> rows_by_pdu1_pgn_;  // PDU1 PGN without its low byte
  std::vector<std::uint64_t> disabled_keys_;
  std::vector<std::uint32_t> fast_packet_pgns_;
  std::vector<Keyed> rpdos_by_cob_id_;
  std::vector<std::vector<std::size_t>> pdos_of_row_;
  std::vector<Keyed> sdo_read_by_address_;  // (index << 8) + sub-index
  std::vector<Keyed> sdo_write_by_address_;

  // Data: each receive row's kept bytes and each transmit frame's bytes, one
  // after the other; what each PDO and frame sent last.
  std::vector<std::size_t> receive_offset_;
  std::vector<std::uint8_t> receive_data_;
  std::vector<std::size_t> transmit_offset_;
  std::vector<std::uint8_t> transmit_data_;
  std::vector<std::uint8_t> transmit_sent_;
  std::vector<bool> frame_sent_once_;
  std::vector<std::array<std::uint8_t, 8>> pdo_sent_;
  std::vector<bool> pdo_sent_once_;
  std::vector<std::uint64_t> frame_touched_;  // the CANopen frame that last wrote each transmit frame
  std::uint64_t canopen_sequence_ = 0;

  // Timers, by id: receive row timeouts, RPDO timeouts, the network start, TPDO
  // timers, transmit frame timers. A timer is queued at most once at a time.
  std::vector<Timer> timers_;
  std::vector<QueuedTimer> queue_;  // a min-heap
  std::uint32_t rpdo_timers_ = 0;
  std::uint32_t network_start_timer_ = 0;
  std::uint32_t tpdo_timers_ = 0;
  std::uint32_t frame_timers_ = 0;

  N2kMessage message_;  // reused for every message sent
};

}  // namespace tessary::preview
