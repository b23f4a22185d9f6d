#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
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

int run_pgn_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::filesystem::path& default_database);

}  // namespace tessary::cli
