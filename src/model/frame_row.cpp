/*
 * Takes a frame row's PGN from New_PGN when present, otherwise from DataPage and PGN, and converts
 * only when the saved form differs from the wanted one.
 */
#include "model/frame_row.h"

#include <utility>

#include "model/integer_text.h"
#include "model/text_util.h"

namespace tessary {

DataPageAndPgn frame_row_pgn(const TableRow& row, bool pgn17) {
  if (const std::string* new_pgn = row.find("New_PGN")) {
    if (pgn17) return DataPageAndPgn{{}, *new_pgn};
    return split_pgn17(*new_pgn);
  }
  std::string data_page = row.value_or("DataPage", "0");
  std::string pgn = row.value_or("PGN", "0");
  if (!pgn17) return DataPageAndPgn{std::move(data_page), std::move(pgn)};
  // A DataPage of 2 or unreadable text counts as page 0.
  return DataPageAndPgn{{}, join_pgn17(integer_or(data_page, 0) == 1, trim(pgn))};
}

}  // namespace tessary
