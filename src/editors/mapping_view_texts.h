#pragma once

#include <string>

#include "i18n/text_table.h"
#include "model/mapping.h"

namespace tessary {

// The texts of the mapping view.
inline constexpr int kTextMappingCaption = 1356;
inline constexpr int kTextMappingButtonHint = 1357;  // the main window's Btn_Mapping
inline constexpr int kTextMappingReceiveSection = 1358;
inline constexpr int kTextMappingTransmitSection = 1359;
inline constexpr int kTextMappingUnused = 1360;
inline constexpr int kTextMappingSplit = 1361;
inline constexpr int kTextMappingPast = 1362;
inline constexpr int kTextMappingShared = 1363;
inline constexpr int kTextMappingFrameRow = 1364;    // %1 file, %2 row
inline constexpr int kTextMappingDataBytes = 1365;   // %1 bytes
inline constexpr int kTextMappingFromByte = 1366;    // %1 the PGN's byte
inline constexpr int kTextMappingUnknownPgn = 1367;  // %1 the PGN number
inline constexpr int kTextMappingNoFrames = 1368;
inline constexpr int kTextMappingClose = 1369;
inline constexpr int kTextMappingCloseHint = 1370;
inline constexpr int kTextMappingByte = 1371;     // %1 the byte
inline constexpr int kTextMappingPgnByte = 1372;  // %1 the PGN's byte
inline constexpr int kTextMappingPastFrame = 1373;
inline constexpr int kTextMappingUnreadable = 1374;  // then the reason

// A frame's title line: "RCobDef.xml row 1 · 129025 Position, Rapid Update ·
// single frame · 8 bytes · 8 data bytes", the PGN's byte the frame starts at
// when not the first. database_known: whether PGNs could be looked up at all.
std::string mapping_frame_title(const TextTable& texts, const mapping::FrameMap& frame, bool database_known);

// Everything about one byte of a frame, a line each: the byte, the objects
// using it, the database's fields there and the marks.
std::string mapping_cell_hint(const TextTable& texts, const mapping::FrameMap& frame, const mapping::ByteCell& cell);

}  // namespace tessary
