#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "editors/frame_pgn.h"
#include "editors/pdo_editor.h"
#include "editors/table_grid.h"
#include "editors/table_model.h"
#include "model/file_io.h"
#include "model/pgn_database.h"
#include "workspace/settings.h"

class QLabel;
class QPushButton;

namespace tessary {

struct ConfigurationFiles;
class Messages;
class TextTable;

// What a table window uses of the program, each piece by itself: the texts,
// the open configuration's files, the table options, the one-row buffer all
// table editors share, and the file system OK saves through (tests swap it).
struct TableWindowContext {
  const TextTable& texts;
  const ConfigurationFiles& files;
  const TableOptions& table_options;
  std::vector<std::string>& row_buffer;
  const FileSystem* const& file_system;
  pgn::LazyDatabase& pgn_database;  // PGN names and field hints; read on first use
};

// Escape and the window's close drop what the user changed since the opening,
// so both ask text 484 first when changed() says so; No keeps the window open.
// The Cancel button, whose caption says it exits without saving, does not ask.
void ask_before_discarding(QDialog* dialog, std::function<bool()> changed, const TextTable& texts, Messages& messages);

// The window of a table editor: the title, the grid over the editor's table,
// OK and Cancel, the four row buttons, the table options, and the opening,
// checking and saving of the editor's file, all through the editor's contract.
// A window is described by its object name, width and grid name; its texts
// come from the editor.
class TableEditorDialog : public QDialog {
  Q_OBJECT

 public:
  struct Description {
    const char* object_name;
    int width;
    const char* grid_name;
  };
  static constexpr int kFrameEditorWidth = 1000;
  static constexpr int kPdoEditorWidth = 880;

  TableEditorDialog(const Description& description, const TableWindowContext& context, Messages& messages,
                    QWidget* parent);

  // The window texts and column headers in the current language.
  void Set_Lang();
  TableGrid* grid() const { return grid_; }

  // The PGN picker of the frame editors (the button beside the row buttons,
  // F4 on a PGN cell): the chosen PGN fills the current row. Does nothing
  // without a database or in the PDO windows.
  void pick_pgn();

 protected:
  // The user changed a cell.
  virtual void cell_edited(int /*row*/, int /*column*/) {}
  // Runs once the opened table is showing, from the event loop after the show.
  virtual void opened() {}

  // Builds the grid over the editor's table and the buttons and sets the texts;
  // called once the editor exists. A frame editor gets the PGN names and the
  // picker, a PDO editor the fields its bytes carry.
  void attach(TableEditor& editor, FrameEditor* frame_editor, PdoEditor* pdo_editor);

  bool eventFilter(QObject* watched, QEvent* event) override;

  void showEvent(QShowEvent* event) override;

  TableWindowContext context_;
  Messages& messages_;

 private:
  void FormShow();
  // Shows or hides the columns for the device type just read; every column
  // shows, fitted, when it is called.
  void apply_layout();
  void Btn_OKClick();
  // Runs a row command on the current row; the grid shows what it changed.
  void row_command(const std::function<bool(int row)>& command);
  std::filesystem::path table_file() const;
  // The database, or nothing when it is missing or damaged; the first window
  // that asks for a missing one tells the user once.
  const pgn::Database* pgn_database();
  // The line under the grid for the current row: its PGN's name in a frame
  // editor, the fields its bytes carry in a PDO editor.
  std::string pgn_hint(int row);
  void update_pgn_info();
  void place_pgn_info();

  const char* grid_name_;
  TableEditor* editor_ = nullptr;
  FrameEditor* frame_editor_ = nullptr;
  PdoEditor* pdo_editor_ = nullptr;
  TableGrid* grid_ = nullptr;
  QLabel* pgn_info_ = nullptr;
  QPushButton* pgn_picker_ = nullptr;
  // The hints wait until the opened table shows, so that a notice about the
  // database shows over the window.
  bool hints_ready_ = false;
};

// A table editor's window with the editor it owns.
template <typename Editor>
class TableEditorDialogOf : public TableEditorDialog {
 public:
  TableEditorDialogOf(const Description& description, const TableWindowContext& context, Messages& messages,
                      QWidget* parent)
      : TableEditorDialog(description, context, messages, parent), editor_(context.row_buffer, context.texts) {
    FrameEditor* frame_editor = nullptr;
    PdoEditor* pdo_editor = nullptr;
    if constexpr (std::is_base_of_v<FrameEditor, Editor>) frame_editor = &editor_;
    if constexpr (std::is_base_of_v<PdoEditor, Editor>) pdo_editor = &editor_;
    attach(editor_, frame_editor, pdo_editor);
  }

  Editor& editor() { return editor_; }

 private:
  Editor editor_;
};

}  // namespace tessary
