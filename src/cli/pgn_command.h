#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/pgn_database.h"

namespace tessary::cli {

// tessary-cli pgn [--database FILE] NUMBER|WORDS: the PGNs of the shipped
// database with that number, or whose name holds those words, each with its
// fields. Without --database the database beside the program is used
// (default_database; empty: none found).
// Reads a PGN database file; nothing, with the reason in error ("FILE: why"),
// when there is none or it cannot be read.
std::optional<pgn::Database> read_pgn_database(const std::filesystem::path& file, std::string& error);

// The database of a command that also works without one: nothing, told on err
// ("tessary-cli COMMAND: why; consequence"), when there is none (an empty
// file name: none was found beside the program) or it cannot be read.
std::optional<pgn::Database> read_optional_pgn_database(const std::filesystem::path& file, std::string_view command,
                                                        std::string_view consequence, std::ostream& err);

int run_pgn_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::filesystem::path& default_database);

}  // namespace tessary::cli
