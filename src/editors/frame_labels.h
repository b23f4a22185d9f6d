#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editors/table_model.h"
#include "model/frame_row.h"
#include "model/integer_text.h"
#include "model/pgn_notation.h"
#include "model/table_file.h"
#include "model/text_util.h"

namespace tessary {

// The frames a PDO editor offers in its frame column: the enabled rows of the
// receive frame file (transmit PDOs) or of the transmit frame file (receive
// PDOs). A PDO row stores only the frame's row number, so every label begins
// with that number: "3;DP:1;PGN:0xF801;SA:10;NB:8;".
struct OfferedFrame {
  std::int32_t number = 0;  // 1-based row of the frame file, disabled rows counted
  std::string label;
  std::int32_t byte_count = 8;
  // The frame's 17-bit PGN (nothing when the row's PGN is not a number) and the
  // byte of its data the frame's first byte is, counted from 1: a multi-frame
  // receive row keeps its bytes from its start byte on.
  std::optional<std::uint32_t> pgn;
  std::int32_t first_pgn_byte = 1;
};

// The PGN piece of a frame label. With a device type other than 0 the 17-bit
// PGN ("PGN:0x1F801;"); with 0 the data page and the 16-bit PGN
// ("DP:1;PGN:0xF801;"). Conversions keep the notation the PGN was saved in.
inline std::string frame_pgn_label(const TableRow& frame_row, int hard_type) {
  const DataPageAndPgn pgn = frame_row_pgn(frame_row, hard_type != 0);
  if (hard_type != 0) return "PGN:" + pgn.pgn + ";";
  return "DP:" + pgn.data_page + ";PGN:" + pgn.pgn + ";";
}

// The enabled rows of a frame file as offered frames labelled
// "<number>;<PGN piece>SA:<source address>;"; complete adds what the kind of
// frame adds to the label and sets the byte count.
template <typename Complete>
std::vector<OfferedFrame> offer_enabled_frames(const TableRows& frame_rows, int hard_type, Complete complete) {
  std::vector<OfferedFrame> frames;
  for (std::size_t i = 0; i < frame_rows.size(); ++i) {
    const TableRow& row = frame_rows[i];
    if (!frame_row_enabled(row)) continue;
    OfferedFrame frame;
    frame.number = static_cast<std::int32_t>(i + 1);
    frame.label = std::to_string(frame.number) + ";" + frame_pgn_label(row, hard_type) +
                  "SA:" + row.value_or("ID_DEV", "0") + ";";
    if (const std::optional<std::int32_t> pgn = parse_integer(frame_row_pgn(row, true).pgn); pgn && *pgn >= 0) {
      frame.pgn = static_cast<std::uint32_t>(*pgn);
    }
    complete(row, frame);
    frames.push_back(std::move(frame));
  }
  return frames;
}

// The receive frames (RCobDef.xml) a transmit PDO may take its bytes from. A
// multi-frame row offers the bytes it keeps, a single frame its 8 bytes.
inline std::vector<OfferedFrame> offered_receive_frames(const TableRows& frame_rows, int hard_type) {
  return offer_enabled_frames(frame_rows, hard_type, [](const TableRow& row, OfferedFrame& frame) {
    std::string bytes_text = "8";
    if (row.value_or("MultiFrame", "") == "Y" || row.value_or("FastPacket", "") == "Y") {
      const std::string* kept = row.find("NByte");
      if (const std::optional<std::int32_t> count = kept ? parse_integer(*kept) : std::nullopt) {
        bytes_text = *kept;
        frame.byte_count = *count;
      }
      frame.first_pgn_byte = integer_or(row.value_or("StartByte", "1"), 1);
    }
    frame.label += "NB:" + bytes_text + ";";
  });
}

// The transmit frames (TCobDef.xml) a receive PDO may write its bytes into;
// their labels have no byte count.
inline std::vector<OfferedFrame> offered_transmit_frames(const TableRows& frame_rows, int hard_type) {
  return offer_enabled_frames(frame_rows, hard_type, [](const TableRow& row, OfferedFrame& frame) {
    frame.byte_count = integer_or(row.value_or("Num_Bytes", "8"), 8);
  });
}

// The rows of a frame file as an opening PDO editor reads it: no rows for a
// missing or unreadable file, which then offers no frames.
inline TableLoad read_frame_rows(const std::optional<std::string>& bytes, TableRows& rows) {
  rows.clear();
  if (!bytes) return TableLoad::NoFile;
  std::optional<TableRows> parsed = parse_table(*bytes);
  if (!parsed) return TableLoad::Unreadable;
  rows = std::move(*parsed);
  return TableLoad::Loaded;
}

// The number a frame cell starts with: the text before its first ";" without
// blanks, read as an integer; the fallback when that is not a number.
inline std::int32_t label_frame_number(std::string_view cell, std::int32_t fallback) {
  return integer_or(strip_blanks(cell.substr(0, cell.find(';'))), fallback);
}

// The position of the offered frame with that number, or -1.
inline int find_offered_frame(const std::vector<OfferedFrame>& frames, std::int32_t number) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (label_frame_number(frames[i].label, -1) == number) return static_cast<int>(i);
  }
  return -1;
}

// What the user is told once when an editor opens and some of its rows named a
// frame that is no longer offered: those rows now show no frame, and OK needs a
// new choice for them. frame_kind is "receive" or "transmit".
inline std::string lost_frames_message(const std::vector<int>& rows, std::string_view frame_kind) {
  if (rows.empty()) return {};
  std::string list;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) list += i + 1 == rows.size() ? " and " : ", ";
    list += std::to_string(rows[i]);
  }
  const std::string kind(frame_kind);
  if (rows.size() == 1) {
    return "1 row lost its NMEA 2000 frame (row " + list + "): the " + kind +
           " frame it referred to was deleted or disabled in the " + kind +
           " NMEA 2000 frames, so its frame cell is now empty. Select a frame for it before pressing OK.";
  }
  return std::to_string(rows.size()) + " rows lost their NMEA 2000 frame (rows " + list + "): the " + kind +
         " frames they referred to were deleted or disabled in the " + kind +
         " NMEA 2000 frames, so their frame cells are now empty. Select a frame for them before pressing OK.";
}

}  // namespace tessary
