/*
 * Puts the drop reasons into words and does the arithmetic on their counts. InputDropCounts holds
 * one slot per reason, indexed by the enumerator's value; an assembler fills its own through
 * add(), and operator+= merges two sets slot by slot.
 */
#include "preview/input_drops.h"

namespace tessary::preview {

std::string_view describe(InputDrop drop) {
  // There is no default case, so a compiler can warn when a new reason has no text here.
  switch (drop) {
    case InputDrop::FastPacketFrameLost:
      return "Fast Packet frame lost";
    case InputDrop::FastPacketOutOfOrder:
      return "Fast Packet frame out of order";
    case InputDrop::FastPacketInterrupted:
      return "Fast Packet message interrupted by a new one";
    case InputDrop::FastPacketBadLength:
      return "Fast Packet length over 223 bytes or zero";
    case InputDrop::FastPacketWithoutStart:
      return "Fast Packet first frame missing";
    case InputDrop::FastPacketShortFrame:
      return "Fast Packet frame too short";
    case InputDrop::TransportPacketLost:
      return "transport packet lost";
    case InputDrop::TransportOutOfOrder:
      return "transport packet out of order";
    case InputDrop::TransportShortFrame:
      return "transport data frame too short";
    case InputDrop::TransportAborted:
      return "transport aborted";
    case InputDrop::TransportTimedOut:
      return "transport timed out";
    case InputDrop::TransportInterrupted:
      return "transport interrupted by a new announcement";
    case InputDrop::TransportBadAnnouncement:
      return "transport announcement invalid";
    case InputDrop::TransportWithoutStart:
      return "transport data frame without announcement";
    case InputDrop::TransportTooManySessions:
      return "too many transport messages at once";
    case InputDrop::IncompleteAtEnd:
      return "incomplete at the end of the log";
    case InputDrop::StandardFrame:
      return "standard 11-bit frame on the NMEA 2000 bus";
  }
  // Reached only by a value that is no enumerator, such as one cast from a number.
  return "unknown";
}

InputDropCounts& InputDropCounts::operator+=(const InputDropCounts& other) {
  for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
  return *this;
}

// Some reasons are counted by frame and the others by message, so the sum is not a number of
// messages alone.
std::uint64_t InputDropCounts::total() const {
  std::uint64_t sum = 0;
  for (const std::uint64_t count : counts_) sum += count;
  return sum;
}

}  // namespace tessary::preview
