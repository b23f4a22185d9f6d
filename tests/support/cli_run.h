#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace tessary::testing {

// What one run of the command-line tool printed and returned.
struct CliRun {
  int code;
  std::string out;
  std::string err;
};

inline CliRun run_cli(std::vector<std::string> args, const FileSystem& file_system = real_file_system()) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = cli::run(args, out, err, file_system);
  return {code, out.str(), err.str()};
}

}  // namespace tessary::testing
