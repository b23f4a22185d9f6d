#pragma once

// The steps every table-file target takes: open the editor as its dialog does,
// run the checks of OK and produce the file OK would write. When the checks
// pass (the only case in which OK writes), the written file must pass them
// again, and saving must settle: a file written from a file the editor wrote
// is that file. (The first re-save may still change a text: on the serial
// device a data page cell that is not "1" is written as typed but read back
// from New_PGN as 0.)

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"

namespace tessary::fuzz {

// open(table_file) opens the editor on the given table file text; the editor
// must offer check() (the first broken rule, nothing when all hold) and file_text().
template <typename Editor, typename Open>
void exercise_table_editor(Editor& editor, Open open, const std::optional<std::string>& table_file) {
  open(table_file);
  const bool accepted = !editor.check();
  const std::string saved = editor.file_text();
  if (!accepted) return;
  open(saved);
  if (editor.check()) fail("a saved table file fails the checks that passed before");
  const std::string resaved = editor.file_text();
  open(resaved);
  if (editor.check()) fail("a twice saved table file fails the checks that passed before");
  if (editor.file_text() != resaved) fail("saving a table file does not settle");
}

// The input of a table-file target: a container that brings its own files,
// handed to with_files, or the table file alone, handed to with_par_gen under
// each device layout's settings.
template <typename WithFiles, typename WithParGen>
int run_table_input(const std::uint8_t* data, std::size_t size, WithFiles with_files, WithParGen with_par_gen) {
  const std::string_view input = as_text(data, size);
  if (is_container(input)) {
    with_files(split_configuration(input));
    return 0;
  }
  for (const std::string* par_gen : {&serial_par_gen(), &ethernet_par_gen()}) {
    with_par_gen(*par_gen, std::string(input));
  }
  return 0;
}

}  // namespace tessary::fuzz
