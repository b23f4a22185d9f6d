#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::cli {

// A command's arguments: options that take a value ("-o FILE"), flags
// ("--json"), and the operands between them. "-" is an operand.
struct CommandLine {
  std::map<std::string, std::string, std::less<>> values;
  std::set<std::string, std::less<>> flags;
  std::vector<std::string> operands;
  bool help = false;  // --help or -h
  std::string error;  // what is wrong with the arguments, for the user; empty when nothing

  std::optional<std::string> value(std::string_view option) const;
  bool flag(std::string_view option) const { return flags.contains(option); }
};

CommandLine parse_command_line(const std::vector<std::string>& args, std::initializer_list<std::string_view> valued,
                               std::initializer_list<std::string_view> flags = {});

}  // namespace tessary::cli
