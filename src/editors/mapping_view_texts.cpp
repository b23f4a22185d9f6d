/*
 * Builds the title line of a frame and the tool tip of a byte by filling text table patterns from
 * the frame map. Optional parts are appended only where the map carries them.
 */
#include "editors/mapping_view_texts.h"

#include "editors/pgn_hints.h"

namespace tessary {

using mapping::ByteCell;
using mapping::FrameMap;

std::string mapping_frame_title(const TextTable& texts, const FrameMap& frame, bool database_known) {
  std::string title = with_values(texts[kTextMappingFrameRow], {frame.file, std::to_string(frame.row)});
  title += kHintSeparator;
  // Without an entry, the PGN is called unknown only if a lookup was possible; otherwise just its
  // number is shown.
  if (frame.entry) {
    title += pgn::summary_line(*frame.entry, summary_words(texts, false));
  } else if (database_known) {
    title += with_values(texts[kTextMappingUnknownPgn], {std::to_string(frame.pgn)});
  } else {
    title += "PGN " + std::to_string(frame.pgn);
  }
  title += kHintSeparator + with_values(texts[kTextMappingDataBytes], {std::to_string(frame.length)});
  if (frame.first_pgn_byte != 1) {
    title += " " + with_values(texts[kTextMappingFromByte], {std::to_string(frame.first_pgn_byte)});
  }
  return title;
}

std::string mapping_cell_hint(const TextTable& texts, const FrameMap& frame, const ByteCell& cell) {
  std::string tip = with_values(texts[kTextMappingByte], {std::to_string(cell.byte)});
  if (frame.first_pgn_byte != 1) {
    // Both numbers count from 1, hence the - 1: byte 3 of a frame starting at PGN byte 8 is PGN
    // byte 10.
    tip += " (" + with_values(texts[kTextMappingPgnByte], {std::to_string(frame.first_pgn_byte + cell.byte - 1)}) + ")";
  }
  for (std::size_t i = 0; i < cell.objects.size(); ++i) tip += "\n" + mapping::byte_user(frame, cell, i);
  for (const pgn::Field* field : cell.fields) {
    tip += "\n" + field->name + " (" + field->position_text() + ", " + field->description() + ")";
  }
  if (cell.unused()) tip += "\n" + texts[kTextMappingUnused];
  if (cell.split) tip += "\n" + texts[kTextMappingSplit];
  if (cell.past_pgn) {
    // past_pgn presupposes a frame with an entry; an entry without a length shows 0.
    tip += "\n" + with_values(texts[kTextPgnPastEnd], {std::to_string(frame.entry->length.value_or(0))});
  }
  if (cell.past_frame) tip += "\n" + texts[kTextMappingPastFrame];
  return tip;
}

}  // namespace tessary
