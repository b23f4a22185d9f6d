/*
 * Sorts arguments into valued options, flags and operands in one pass. Mistakes are recorded in
 * the result rather than printed, so the caller must look at help and error before using the rest.
 */
#include "cli/options.h"

#include <algorithm>

namespace tessary::cli {

// Returns a copy; an option given with an empty value yields an empty string, not nullopt.
std::optional<std::string> CommandLine::value(std::string_view option) const {
  const auto found = values.find(option);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

CommandLine parse_command_line(const std::vector<std::string>& args, std::initializer_list<std::string_view> valued,
                               std::initializer_list<std::string_view> flags) {
  CommandLine line;
  auto is_one_of = [](std::string_view arg, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), arg) != names.end();
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (is_one_of(arg, valued)) {
      if (i + 1 == args.size()) {
        // The first mistake is kept, and parsing goes on, so a later --help is still seen.
        if (line.error.empty()) line.error = "option '" + arg + "' needs a value";
      } else {
        // The value is taken whatever it looks like: "-o --json" stores "--json". A repeated
        // option keeps its last value.
        line.values[arg] = args[++i];
      }
    } else if (is_one_of(arg, flags)) {
      line.flags.insert(arg);
    } else if (arg.starts_with("-") && arg != "-") {
      if (line.error.empty()) line.error = "unknown option '" + arg + "'";
    } else {
      line.operands.push_back(arg);
    }
  }
  return line;
}

}  // namespace tessary::cli
