/*
 * Turns the bytes of a device image into a readable listing plus a list of problems.
 * describe_image picks the format by size, and for a serial image also by its first header word,
 * then hands over to describe_serial or describe_ethernet. Both write to one shared stream through
 * small lambdas that receive the byte position of a record. The raw readers do not check bounds,
 * so the size and header checks must come before any record is read.
 */
#include "image/image_dump.h"

#include <sstream>

#include "image/ethernet_settings.h"
#include "image/ethernet_tables.h"
#include "image/serial_image.h"
#include "model/integer_text.h"

namespace tessary {
namespace {

using Bytes = std::vector<std::uint8_t>;

// These three readers expect the caller to have made sure that the bytes exist. Values are stored
// low byte first: the bytes 0x34 0x12 read as 0x1234.
std::uint32_t u8(const Bytes& b, std::size_t at) { return b[at]; }
std::uint32_t u16(const Bytes& b, std::size_t at) { return b[at] | (static_cast<std::uint32_t>(b[at + 1]) << 8); }
std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }

std::string hex(std::uint32_t value, int digits) { return "0x" + hex_at_least(value, digits); }

// An extended identifier: priority, data page, PGN and source address.
std::string identifier(std::uint32_t id) {
  // 0x09F80123 splits into priority 2 (bits 26 to 28), PGN 0x1F801 (bits 8 to 24, the data page
  // being the top one) and source address 35 (the low byte).
  std::ostringstream out;
  out << hex(id, 8) << " (priority " << ((id >> 26) & 7) << ", PGN " << hex((id >> 8) & 0x1FFFF, 5)
      << ", source address " << (id & 0xFF) << ")";
  return out.str();
}

std::string size_text(std::uint32_t bytes) { return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes"); }

// Returns false only for a header that cannot be followed, and does so before anything is written
// to out. Later faults go into problems, and the listing continues.
bool describe_serial(const Bytes& b, std::ostringstream& out, std::vector<std::string>& problems) {
  std::uint32_t header[9];
  for (int i = 0; i < 9; ++i) header[i] = u32(b, 4 * static_cast<std::size_t>(i));
  for (int i = 1; i < 9; ++i) {
    // Offsets that never fall and never pass the end keep the size subtractions below from
    // wrapping and keep every whole record inside the image. Equal neighbours are allowed and mean
    // an empty section.
    if (header[i] < header[i - 1] || header[i] > b.size()) return false;
  }
  const char* names[9] = {"receive frames",
                          "transmit frame identifiers",
                          "server SDO read objects",
                          "server SDO write objects",
                          "receive PDOs",
                          "transmit PDOs",
                          "settings block",
                          "delete bitmap",
                          "receive key list"};
  out << "Serial device image (bank.bin), " << b.size() << " bytes\n\nHeader:\n";
  for (int i = 0; i < 9; ++i) out << "  " << names[i] << " at " << header[i] << "\n";

  auto section_size = [&](int index) -> std::size_t {
    // A section ends where the next one starts; the last one has no successor and runs to the end
    // of the image.
    return (index < 8 ? header[index + 1] : b.size()) - header[index];
  };
  auto section = [&](int index, std::size_t record_size, const char* title, auto&& describe) {
    const std::size_t begin = header[index];
    // Only whole records are listed. A receive frame section of 35 bytes gives 35 / 11 = 3
    // records, and the 2 bytes left over are reported as a problem.
    const std::size_t count = section_size(index) / record_size;
    if (section_size(index) % record_size != 0) {
      problems.push_back(std::string(names[index]) + ": " + size_text(static_cast<std::uint32_t>(section_size(index))) +
                         ", not a whole number of " + std::to_string(record_size) + "-byte records");
    }
    out << "\n" << title << ": " << count << "\n";
    for (std::size_t r = 0; r < count; ++r) {
      // Rows are numbered from 1 here, while the Ethernet listing numbers its records from 0.
      out << "  " << r + 1 << ": ";
      describe(begin + r * record_size);
      out << "\n";
    }
  };
  // The record size passed to section must equal the bytes its lambda reads: here the last field
  // starts at 9 and takes two bytes, which makes 11.
  section(0, 11, "Receive frames", [&](std::size_t at) {
    out << "data page " << u8(b, at) << ", PGN " << hex(u16(b, at + 1), 4) << ", source address " << u8(b, at + 3)
        << ", kind " << u8(b, at + 4) << ", start byte " << u16(b, at + 5) << ", bytes " << u16(b, at + 7)
        << ", data offset " << u16(b, at + 9);
  });
  section(1, 4, "Transmit frame identifiers", [&](std::size_t at) { out << identifier(u32(b, at)); });
  section(2, 14, "Server SDO read objects", [&](std::size_t at) {
    out << "index " << hex(u16(b, at), 4) << " sub " << u8(b, at + 2) << ", " << size_text(u8(b, at + 3))
        << ", data offset " << u16(b, at + 4) << ", bytes " << u16(b, at + 6) << " " << u16(b, at + 8) << " "
        << u16(b, at + 10) << " " << u16(b, at + 12);
  });
  section(3, 10, "Server SDO write objects", [&](std::size_t at) {
    out << "index " << hex(u16(b, at), 4) << " sub " << u8(b, at + 2) << ", " << size_text(u8(b, at + 3))
        << ", transmit frame " << u8(b, at + 4) << ", bytes " << u8(b, at + 5) << " " << u8(b, at + 6) << " "
        << u8(b, at + 7) << " " << u8(b, at + 8) << ", send on write " << u8(b, at + 9);
  });
  section(4, 4, "Receive PDOs", [&](std::size_t at) {
    out << "COB-ID " << hex(u16(b, at), 3) << ", dimension " << u8(b, at + 2) << ", transmit frame " << u8(b, at + 3);
  });
  section(5, 6, "Transmit PDOs", [&](std::size_t at) {
    // The start is stored counting from 0 and shown counting from 1, so a stored 0 appears as
    // start 1.
    out << "COB-ID " << hex(u16(b, at), 3) << ", dimension " << u8(b, at + 2) << ", receive frame " << u8(b, at + 3)
        << ", start " << u16(b, at + 4) + 1;
  });
  const std::size_t settings = header[6];
  // The field offsets below apply only to a block of exactly this size. Any other size prints
  // "none"; a size of 0 is valid, the rest are reported further down.
  if (section_size(6) == image::kSerialSettingsSize) {
    const std::size_t s = settings;
    // The NMEA 2000 index is stored one higher than it is shown, so a stored 5 prints as 4. The
    // CANopen index is printed as stored.
    out << "\nSettings:\n"
        << "  NMEA 2000 bit rate index " << u8(b, s) - 1 << ", CANopen node ID " << u8(b, s + 2)
        << ", CANopen bit rate index " << u8(b, s + 3) << "\n"
        << "  set operational " << u8(b, s + 4) << ", network start " << u8(b, s + 5) << " after " << u8(b, s + 6)
        << " s, data timeout " << u8(b, s + 7) << " s, peer to peer " << u8(b, s + 8) << "\n"
        << "  TPDO mode " << u8(b, s + 9) << ", TPDO time " << u16(b, s + 10) << " ms\n"
        << "  rows: receive " << u16(b, s + 12) << ", transmit " << u16(b, s + 14) << ", SDO read " << u16(b, s + 16)
        << ", SDO write " << u16(b, s + 18) << ", receive PDO " << u8(b, s + 20) << ", transmit PDO " << u8(b, s + 21)
        << "\n";
  } else {
    out << "\nSettings: none\n";
  }
  out << "\nCancel data on timeout (receive rows):";
  bool any = false;
  // One bit per receive row, lowest bit first: 0x04 in the second byte is bit 8 + 2 = 10 and
  // prints as row 11. The second condition stops the loop at the section's end when the bitmap is
  // shorter than 32 bytes.
  for (std::size_t bit = 0; bit < 256 && header[7] + bit / 8 < header[8]; ++bit) {
    if (b[header[7] + bit / 8] & (1u << (bit % 8))) {
      out << " " << bit + 1;
      any = true;
    }
  }
  out << (any ? "\n" : " none\n");
  section(8, 4, "Receive keys", [&](std::size_t at) { out << hex(u32(b, at), 8); });

  // The header ties the sections together; a file that breaks these rules was
  // not written by the image builder.
  if (section_size(6) != 0 && section_size(6) != image::kSerialSettingsSize) {
    problems.push_back("settings block: " + size_text(static_cast<std::uint32_t>(section_size(6))) +
                       ", neither 0 nor " + std::to_string(image::kSerialSettingsSize));
  }
  if (section_size(7) != image::kSerialDeleteBitmapSize) {
    problems.push_back("delete bitmap: " + size_text(static_cast<std::uint32_t>(section_size(7))) + ", not " +
                       std::to_string(image::kSerialDeleteBitmapSize));
  }
  // Each receive frame has one key, so the counts must agree: 33 bytes of frames and 12 bytes of
  // keys are both 3. The divisors are the record sizes used above, and leftover bytes do not
  // count.
  if (section_size(8) / 4 != section_size(0) / 11) {
    problems.push_back("receive key list: " + std::to_string(section_size(8) / 4) + " keys for " +
                       std::to_string(section_size(0) / 11) + " receive frames");
  }
  return true;
}

// Relies on the caller having checked the exact image size, which puts every fixed offset used
// here inside the image.
void describe_ethernet(const Bytes& b, std::ostringstream& out, std::vector<std::string>& problems) {
  using namespace image;
  const std::size_t s = kSettingsBlockOffset;
  std::uint32_t sum = 0;
  // The last four bytes hold the checksum itself and are left out. The sum covers the padding too,
  // so a stray byte there shows up, but the nine tables lie outside it. At most 2044 * 255 =
  // 521220, it cannot overflow.
  for (std::size_t i = s; i < s + kSettingsBlockSize - 4; ++i) sum += b[i];
  const std::uint32_t stored = u32(b, s + kSettingsBlockSize - 4);
  if (stored != sum) {
    problems.push_back("wrong checksum: " + std::to_string(stored) + " is stored, the bytes sum to " +
                       std::to_string(sum));
  }
  // A wrong checksum is shown in the text as well as in problems, and the listing goes on. Bit
  // rates are stored here in bit/s, not as list indexes as in the serial image.
  out << "Ethernet device image (bank_K.bin), " << b.size() << " bytes\n"
      << "Checksum " << stored
      << (stored == sum ? " (correct)" : " (WRONG: the bytes sum to " + std::to_string(sum) + ")") << "\n\nSettings:\n"
      << "  CANopen " << u32(b, s) << " bit/s, node ID " << u32(b, s + 156) << ", options " << hex(u32(b, s + 160), 2)
      << ", network start delay " << u32(b, s + 164) << " ms, SDO client timeout " << u32(b, s + 168) << "\n"
      << "  NMEA 2000 " << u32(b, s + 4) << " bit/s, device ID " << u32(b, s + 352) << ", peer to peer "
      << (u32(b, s + 356) & 1) << ", node state period " << u32(b, s + 264) << " ms\n";
  auto address = [&](std::size_t at) {
    // to_string promotes each byte to an integer, so 192 prints as "192" and not as a character.
    return std::to_string(b[at]) + "." + std::to_string(b[at + 1]) + "." + std::to_string(b[at + 2]) + "." +
           std::to_string(b[at + 3]);
  };
  out << "  IP " << address(s + 40) << ", mask " << address(s + 44) << ", gateway " << address(s + 48) << "\n";

  auto table = [&](TableSpan span, std::size_t count_offset, const char* title, auto&& describe) {
    // The count comes from the settings record, not from the table, so in a damaged image it can
    // be any 32-bit number.
    const std::size_t count = u32(b, s + count_offset);
    out << "\n" << title << ": " << count << " of " << span.capacity << "\n";
    if (count > span.capacity) {
      problems.push_back(std::string(title) + ": " + std::to_string(count) + " counted, the table holds " +
                         std::to_string(span.capacity));
    }
    // The capacity limit keeps the reads inside the table. A count of 40 for the 32 transmit PDOs
    // is reported and 32 records are listed.
    for (std::size_t r = 0; r < count && r < span.capacity; ++r) {
      out << "  " << r << ": ";
      describe(span.offset + r * kRecordSize);
      out << "\n";
    }
  };
  // Shared by both frame tables, whose layouts match. For a receive frame the time is its timeout
  // and the value shown as flags is its kind; for a transmit frame they are the timer and the
  // flags.
  auto frame = [&](std::size_t at) {
    out << identifier(u32(b, at)) << ", " << u32(b, at + 4) << " ms, bytes " << u16(b, at + 8) << ", start "
        << u16(b, at + 10) << ", data offset " << u16(b, at + 12) << ", flags " << hex(u8(b, at + 14), 2);
  };
  table(kReceiveFrameTable, kReceiveFrameCount, "Receive frames", frame);
  table(kTransmitFrameTable, kTransmitFrameCount, "Transmit frames", frame);
  auto sdo = [&](std::size_t at) {
    out << "frame record " << u16(b, at) << ", index " << hex(u16(b, at + 2), 4) << " sub " << u8(b, at + 12) << ", "
        << size_text(u8(b, at + 13)) << ", bytes " << u16(b, at + 4) << " " << u16(b, at + 6) << " " << u16(b, at + 8)
        << " " << u16(b, at + 10) << ", flags " << u8(b, at + 14);
  };
  table(kSdoReadTable, kSdoReadCount, "Server SDO read objects", sdo);
  table(kSdoWriteTable, kSdoWriteCount, "Server SDO write objects", sdo);
  // Receive PDOs use the same layout, but the encoder leaves their flags byte at zero.
  auto pdo = [&](std::size_t at) {
    out << "frame record " << u16(b, at) << ", COB-ID " << hex(u16(b, at + 2), 3) << ", time " << u32(b, at + 4)
        << " ms, flags " << u8(b, at + 8) << ", dimension " << u8(b, at + 9) << ", start " << u16(b, at + 10);
  };
  table(kTransmitPdoTable, kTransmitPdoCount, "Transmit PDOs", pdo);
  table(kReceivePdoTable, kReceivePdoCount, "Receive PDOs", pdo);
  table(kSdoClientTable, kSdoClientCount, "SDO client frames", [&](std::size_t at) { out << identifier(u32(b, at)); });
  table(kGuardedNodeTable, kGuardedNodeCount, "Guarded nodes", [&](std::size_t at) {
    out << "node " << u8(b, at + 2) << ", guard time " << u16(b, at) << " ms, life time factor " << u8(b, at + 3);
  });
  table(kNodeStateFrameTable, kNodeStateFrameCount, "Node state frames",
        [&](std::size_t at) { out << identifier(u32(b, at)); });
}

}  // namespace

// Looks at the size alone, so it can rule out a file before its contents are read. Passing is not
// enough: a file too short for the serial header and delete bitmap passes here and is refused by
// describe_image.
bool is_possible_image_size(std::uintmax_t size) {
  return size == image::kEthernetImageSize || size <= image::kSerialMaxImageSize;
}

// Also the text for an image whose size fits but whose header does not, so the size it quotes may
// be within the limits.
std::string not_an_image(std::uintmax_t size) {
  return "not a device image: " + std::to_string(size) + " bytes, neither a " +
         std::to_string(image::kEthernetImageSize) + "-byte Ethernet image nor a serial image of at most " +
         std::to_string(image::kSerialMaxImageSize) + " bytes";
}

ImageListing describe_image(const std::vector<std::uint8_t>& image) {
  std::ostringstream out;
  ImageListing listing;
  // The Ethernet size is tested first, so an image of exactly 79872 bytes is never tried as a
  // serial one. In the serial branch the length tests must stay ahead of the first read, and
  // describe_serial must stay last because it writes to the stream.
  if (image.size() == image::kEthernetImageSize) {
    describe_ethernet(image, out, listing.problems);
    listing.ok = true;
  } else if (image.size() <= image::kSerialMaxImageSize &&
             image.size() >= image::kSerialHeaderSize + image::kSerialDeleteBitmapSize &&
             u32(image, 0) == image::kSerialHeaderSize && describe_serial(image, out, listing.problems)) {
    listing.ok = true;
  }
  // ok means that the format was recognised, not that the image is faultless: a wrong checksum
  // leaves ok true with an entry in problems. An unrecognised image gets only the message, with no
  // problems beside it.
  if (!listing.ok) {
    listing.problems.clear();
    listing.text = not_an_image(image.size());
    return listing;
  }
  listing.text = out.str();
  return listing;
}

}  // namespace tessary
