#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editors/table_model.h"
#include "model/file_io.h"
#include "model/frame_row.h"
#include "model/integer_text.h"
#include "model/par_gen.h"
#include "model/pgn_database.h"
#include "model/pgn_notation.h"
#include "model/table_file.h"
#include "model/text_util.h"
#include "workspace/workspace.h"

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

// What the receive and transmit frame editors share: the opening with the
// device type of the settings file, the layout it chooses and the PGN cells.
class FrameEditor : public TableEditor {
 public:
  int hard_type() const { return hard_type_; }
  bool ethernet_layout() const { return hard_type_ == 1; }

  // The editor's opening: takes the device type (and whatever else
  // take_settings wants) from the settings file (nothing: no ParGen.xml, the
  // Ethernet device), then opens the table on the table file (nothing: none
  // yet).
  TableLoad open(const std::optional<std::string>& par_gen, const std::optional<std::string>& table_file) {
    const std::optional<GeneralParameters> settings =
        par_gen ? std::optional<GeneralParameters>(parse_par_gen(*par_gen)) : std::nullopt;
    hard_type_ = settings ? settings->device_type : 1;
    take_settings(settings);
    return open_table(table_file);
  }
  // The same from the files on disk.
  TableLoad open_files(const std::filesystem::path& par_gen, const std::filesystem::path& table_file) {
    return open(read_editor_file(par_gen), read_editor_file(table_file));
  }
  TableLoad open_configuration(const ConfigurationFiles& files) override {
    return open_files(files.par_gen, table_file(files));
  }

  int pgn_column() const { return pgn_column_; }
  // The cells that hold the PGN in the current layout.
  bool is_pgn_cell(int column) const {
    return column == pgn_column_ || (hard_type_ == 0 && column == data_page_column_);
  }
  // The row's 17-bit PGN in either layout; nothing when the cells hold no PGN.
  std::optional<std::uint32_t> pgn_number(int row) const {
    const std::string& pgn = table().cell(row, pgn_column_);
    if (trim(pgn).empty()) return std::nullopt;
    const std::optional<std::int32_t> value = parse_integer(
        hard_type_ == 0 ? frame_new_pgn(table().cell(row, data_page_column_), pgn) : std::string(trim(pgn)));
    if (!value || *value < 0 || *value > 0x1FFFF) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
  }
  // A PGN chosen from the database: the PGN cells in the layout's form (in
  // hexadecimal unless the cell was written otherwise), the transport and byte
  // count where the row has none yet, and the Mnemonic (the last column) when
  // it is empty.
  void choose_pgn(int row, const pgn::Pgn& chosen) {
    const std::string& old_pgn = table().cell(row, pgn_column_);
    const Notation notation = trim(old_pgn).empty() ? Notation::Hex0x : notation_of(trim(old_pgn));
    const auto number = static_cast<std::int32_t>(chosen.number);
    if (hard_type_ == 0) {
      table().set_cell(row, data_page_column_, (number & kDataPageBit) != 0 ? "1" : "0");
      table().set_cell(row, pgn_column_, format_in_notation(number & 0xFFFF, notation, kPgn16Digits));
    } else {
      table().set_cell(row, pgn_column_, format_in_notation(number, notation, kPgn17Digits));
    }
    fill_transport(row, chosen);
    const int mnemonic = table().columns() - 1;
    if (trim(table().cell(row, mnemonic)).empty()) table().set_cell(row, mnemonic, chosen.name);
  }

 protected:
  FrameEditor(TableModel table, Texts texts, std::vector<std::string>& row_clipboard, const TextTable& text_table,
              int data_page_column, int pgn_column)
      : TableEditor(std::move(table), texts, row_clipboard, text_table),
        data_page_column_(data_page_column),
        pgn_column_(pgn_column) {
    this->table().reset();  // a new table: Enable ticked on every row
  }

  // The transport and byte count of a chosen PGN, written only where the row
  // has none and only as the editor's rules accept them.
  virtual void fill_transport(int /*row*/, const pgn::Pgn& /*chosen*/) {}

  // What the editor takes of the settings at an opening besides the device type.
  virtual void take_settings(const std::optional<GeneralParameters>& /*settings*/) {}

  // The Data Page and PGN cells of a table row from its file row.
  void load_pgn(int row, const TableRow& file_row) {
    load_frame_pgn(table(), row, data_page_column_, pgn_column_, hard_type_, file_row);
  }
  // The PGN attributes of a table row as OK writes them: on the serial device
  // DataPage and PGN as shown beside the joined New_PGN, else New_PGN alone.
  void add_pgn(TableRow& out, int row) const {
    const std::string& pgn = table().cell(row, pgn_column_);
    if (hard_type_ == 0) {
      const std::string& data_page = table().cell(row, data_page_column_);
      out.add("DataPage", data_page);
      out.add("PGN", pgn);
      out.add("New_PGN", frame_new_pgn(data_page, pgn));
    } else {
      out.add("New_PGN", pgn);
    }
  }

  // The device type of the opening; the checks read it.
  int hard_type_ = 1;

 private:
  int data_page_column_;
  int pgn_column_;
};

}  // namespace tessary
