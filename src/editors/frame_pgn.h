#pragma once

#include <string>
#include <string_view>

#include "editors/table_model.h"
#include "model/integer_text.h"
#include "model/pgn_notation.h"
#include "model/table_file.h"
#include "model/text_util.h"

namespace tessary {

// The PGN of a receive or transmit frame row as the two frame editors hold it:
// with a device type other than 0 one 17-bit PGN cell, with 0 a Data Page cell
// ("0"/"1") beside a 16-bit PGN cell. Conversions keep the user's notation.

// Fills the Data Page and PGN cells of a table row from its file row. New_PGN
// wins when present; otherwise DataPage and PGN (rows saved on the serial
// device) are joined or taken as they stand. With a 17-bit PGN the Data Page
// cell is left alone.
inline void load_frame_pgn(TableModel& table, int row, int data_page_column, int pgn_column, int hard_type,
                           const TableRow& file_row) {
  DataPageAndPgn pgn = frame_row_pgn(file_row, hard_type != 0);
  if (hard_type == 0) table.set_cell(row, data_page_column, std::move(pgn.data_page));
  table.set_cell(row, pgn_column, std::move(pgn.pgn));
}

// The New_PGN attribute of a row edited with a Data Page cell: the 17-bit PGN
// in the notation of the PGN cell.
inline std::string frame_new_pgn(std::string_view data_page_cell, std::string_view pgn_cell) {
  return join_pgn17(strip_blanks(data_page_cell) == "1", trim(pgn_cell));
}

}  // namespace tessary
