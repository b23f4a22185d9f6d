#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tessary::cli {

// Runs tessary-cli with its arguments (without the program name); returns the
// exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tessary::cli
