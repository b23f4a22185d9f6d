#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editors/table_model.h"
#include "editors/table_grid.h"
#include "model/file_io.h"

class QPushButton;

namespace tessary {

struct AppState;
class Messages;
class TextTable;

// Escape and the window's close drop what the user changed since the opening,
// so both ask text 484 first when changed() says so; No keeps the window open.
// The Cancel button, whose caption says it exits without saving, does not ask.
void ask_before_discarding(QDialog* dialog, std::function<bool()> changed, const TextTable& texts,
                           Messages& messages);

// What the receive frame, transmit frame and PDO dialogs share: the title, the
// grid over the editor's table, OK and Cancel, the four row buttons, the table
// options, and the opening, checking and saving of the editor's file.
class TableEditorDialog : public QDialog {
  Q_OBJECT

 public:
  // Indices of the dialog's texts: the window caption, then L_SW_Desc; six
  // button captions (OK, Cancel, Delete, Insert, Copy, Paste Row) from
  // first_button_caption; their hints from first_button_hint.
  struct Texts {
    int caption;
    int description;
    int first_button_caption;
    int first_button_hint;
  };
  static constexpr int kFrameEditorWidth = 1000;
  static constexpr int kPdoEditorWidth = 880;

  TableEditorDialog(const char* object_name, int width, Texts texts, AppState& state, Messages& messages,
                    QWidget* parent);

  TableGrid* grid() const { return grid_; }

 protected:
  // Opens the editor on the configuration's files.
  virtual TableLoad open_editor() = 0;
  // Shows or hides the columns for the device type just read; every column
  // shows, fitted, when it is called.
  virtual void apply_layout() = 0;
  virtual std::optional<RuleBreak> check_editor() = 0;
  virtual WriteResult save_editor() = 0;
  // The file the editor saves, for messages.
  virtual std::filesystem::path table_file() const = 0;
  // The user changed a cell.
  virtual void cell_edited(int /*row*/, int /*column*/) {}
  // Runs once the opened table is showing, from the event loop after the show.
  virtual void opened() {}

  // Header hints given for the displayed columns in display order: the hint of
  // a column position is the entry of its display column.
  void use_display_hints(std::function<bool(int position)> visible,
                         std::function<std::vector<std::string>()> hints);

  // Builds the grid over the editor's table and the buttons; called by the
  // subclass once its editor exists.
  void attach(TableEditor& editor, const char* grid_name);

  // The window texts common to all table editors; subclasses add their headers.
  void apply_common_texts();

  void showEvent(QShowEvent* event) override;

  AppState& state_;
  Messages& messages_;

 private:
  void FormShow();
  void Btn_OKClick();
  void row_command(bool (TableEditor::*command)(int));

  TableEditor* editor_ = nullptr;
  Texts texts_;
  TableGrid* grid_ = nullptr;
};

}  // namespace tessary
