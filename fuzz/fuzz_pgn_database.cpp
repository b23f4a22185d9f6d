// The PGN database reader: any bytes give a database or a reason, and every
// question a window asks of a database it gave has an answer.

#include "fuzz_support.h"
#include "model/pgn_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessary;
  const pgn::DatabaseRead loaded = pgn::Database::read(fuzz::as_text(data, size));
  if (!loaded.database) {
    if (loaded.error.empty()) fuzz::fail("no database and no reason");
    return 0;
  }
  for (const pgn::Pgn& entry : loaded.database->pgns()) {
    (void)pgn::summary_line(entry);
    if (loaded.database->find(entry.number).empty()) fuzz::fail("an entry is not found by its own number");
    for (const pgn::Field& field : entry.fields) {
      (void)field.position_text();
      (void)field.description();
    }
    for (const int first : {-3, 0, 1, 8, 250}) {
      for (const pgn::FieldUse& use : pgn::coverage(entry, first, 4).fields) {
        if (use.field == nullptr) fuzz::fail("a covered field is missing");
      }
    }
  }
  (void)loaded.database->search("1");
  (void)loaded.database->search("a b");
  return 0;
}
