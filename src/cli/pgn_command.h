#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tessary::cli {

// tessary-cli pgn [--database FILE] NUMBER|WORDS: the PGNs of the shipped
// database with that number, or whose name holds those words, each with its
// fields. Without --database the database beside the program is used
// (default_database; empty: none found).
int run_pgn_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::filesystem::path& default_database);

}  // namespace tessary::cli
