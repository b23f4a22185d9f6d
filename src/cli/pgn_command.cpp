/*
 * Looks up PGNs by number or by words and prints them with their fields, and offers the database
 * loading to other commands. Loading reports failure as an empty optional plus an error text; one
 * caller here treats that as fatal, while the optional variant turns it into a warning. The lookup
 * gathers its query from all the loose arguments before it opens the database.
 */
#include "cli/pgn_command.h"

#include <optional>

#include "model/file_io.h"
#include "model/integer_text.h"
#include "model/pgn_database.h"
#include "model/text_util.h"

namespace tessary::cli {
namespace {

void print_usage(std::ostream& stream) {
  stream << "Usage: tessary-cli pgn [--database FILE] NUMBER|WORDS\n"
            "Lists the NMEA 2000 PGNs with that number, or whose name holds all those words,\n"
            "with their fields (exit 0 found, 1 none, 2 no database).\n";
}

void print_pgn(std::ostream& out, const pgn::Pgn& entry) {
  out << pgn::summary_line(entry) << '\n';
  for (const pgn::Field& field : entry.fields) {
    std::string position = field.position_text();
    // Pads short positions to 16 characters so that the field names line up; a longer position is
    // printed whole, since resize would otherwise cut it.
    if (position.size() < 16) position.resize(16, ' ');
    out << "  " << position << "  " << field.name << " (" << field.description() << ")\n";
  }
}

}  // namespace

// error is written only on failure. A missing file gets its own wording, other read failures carry
// the reader's reason, and a parse failure the parser's.
std::optional<pgn::Database> read_pgn_database(const std::filesystem::path& file, std::string& error) {
  const FileRead read = read_whole_file(file);
  if (!read.read()) {
    error = path_utf8(file) + ": " + (read.missing() ? std::string("no such file") : read.reason);
    return std::nullopt;
  }
  pgn::DatabaseRead loaded = pgn::Database::read(read.bytes);
  if (!loaded.database) error = path_utf8(file) + ": " + loaded.error;
  // The move is spelled out because a member of a local object is not moved implicitly by return.
  return std::move(loaded.database);
}

// For commands that can go on without a database: a failure costs one line on err, ending with
// consequence, which tells the user what will be lacking. The preset error text stands when file
// is empty; otherwise a failed read replaces it.
std::optional<pgn::Database> read_optional_pgn_database(const std::filesystem::path& file, std::string_view command,
                                                        std::string_view consequence, std::ostream& err) {
  std::string error = "no PGN database beside the program (PGN/pgns.xml)";
  std::optional<pgn::Database> database;
  if (!file.empty()) database = read_pgn_database(file, error);
  if (!database) err << "tessary-cli " << command << ": " << error << "; " << consequence << '\n';
  return database;
}

int run_pgn_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::filesystem::path& default_database) {
  std::filesystem::path database_file = default_database;
  std::string query;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Help wins as soon as it is met, before any database is opened.
    if (args[i] == "--help" || args[i] == "-h") {
      print_usage(out);
      return 0;
    }
    if (args[i] == "--database" && i + 1 < args.size()) {
      database_file = utf8_path(args[++i]);
    } else if (query.empty()) {
      query = args[i];
    } else {
      // Words given as separate arguments are joined by single spaces, so wind data and "wind
      // data" make the same query.
      query += " " + args[i];
    }
  }
  // Trimming also catches a query made only of blanks, such as a quoted space.
  if (trim(query).empty()) {
    print_usage(err);
    return 2;
  }
  if (database_file.empty()) {
    err << "tessary-cli pgn: no PGN database beside the program (PGN/pgns.xml); name one with --database\n";
    return 2;
  }
  std::string error;
  const std::optional<pgn::Database> database = read_pgn_database(database_file, error);
  if (!database) {
    err << "tessary-cli pgn: " << error << '\n';
    return 2;
  }
  // A number names its PGN exactly; other text searches the names.
  const std::optional<std::int32_t> number = parse_integer(trim(query));
  // A negative number goes to the name search, because the cast would turn -1 into 4294967295. The
  // results are pointers, so database has to stay alive until they are printed.
  const std::vector<const pgn::Pgn*> found =
      number && *number >= 0 ? database->find(static_cast<std::uint32_t>(*number)) : database->search(query);
  if (found.empty()) {
    err << "tessary-cli pgn: the database knows no PGN for '" << query << "'\n";
    return 1;
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (i > 0) out << '\n';
    print_pgn(out, *found[i]);
  }
  return 0;
}

}  // namespace tessary::cli
