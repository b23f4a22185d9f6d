#pragma once

// The steps every table-file target takes: open the editor as its dialog does,
// run the checks of OK and produce the file OK would write. When the checks
// pass (the only case in which OK writes), the written file must pass them
// again, and saving must settle: a file written from a file the editor wrote
// is that file. (The first re-save may still change a text: on the serial
// device a data page cell that is not "1" is written as typed but read back
// from New_PGN as 0.)

#include <optional>
#include <string>

#include "fuzz_support.h"

namespace tessary::fuzz {

// open(table_file) opens the editor on the given table file text; the editor
// must offer check() and file_text().
template <typename Editor, typename Open>
void exercise_table_editor(Editor& editor, Open open, const std::optional<std::string>& table_file) {
  open(table_file);
  const bool accepted = editor.check();
  const std::string saved = editor.file_text();
  if (!accepted) return;
  open(saved);
  if (!editor.check()) fail("a saved table file fails the checks that passed before");
  const std::string resaved = editor.file_text();
  open(resaved);
  if (!editor.check()) fail("a twice saved table file fails the checks that passed before");
  if (editor.file_text() != resaved) fail("saving a table file does not settle");
}

}  // namespace tessary::fuzz
