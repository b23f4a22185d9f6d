/*
 * Turns an update choice into a finished UpdaterCall and holds the text rules that call rests on.
 * The serial and Ethernet builders collect the leading arguments, get the option codes through
 * option_arguments, and hand over to make_call, which adds the two image paths and derives both
 * the argument list and its quoted text. missing_files and unpassable_argument then examine a
 * finished call without starting it. The address functions and the port name order stand apart
 * from the calls. Nothing is remembered between calls, and only missing_files looks at the disk.
 */
#include "update/update_plan.h"

#include <cstddef>
#include <filesystem>
#include <system_error>

#include "i18n/text_table.h"
#include "model/file_io.h"

namespace tessary::update {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A whole decimal number from 0 to 255 (leading zeros allowed).
std::optional<std::uint8_t> octet(std::string_view text) {
  // Without this an empty text would skip the loop and count as 0, and "1..2.3" would pass as an
  // address.
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value never gets past 2559 (255 * 10 + 9) and a long run of
    // digits cannot overflow the int.
    if (value > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

// The four option codes as separate arguments.
std::vector<std::string> option_arguments(int entry, bool read_back) {
  std::vector<std::string> codes;
  const std::string text = option_codes(entry, read_back);
  // A code takes three characters with its blank: "FW NO PW NO " is cut at 0, 3, 6 and 9 into FW,
  // NO, PW and NO. An unknown entry has an empty text and adds no arguments.
  for (std::size_t at = 0; at + 2 <= text.size(); at += 3) codes.push_back(text.substr(at, 2));
  return codes;
}

// A call from its leading arguments (device, port, codes) and its two image
// paths. The paths are quoted in the command-line text whether they need it or
// not, as the updaters have always received them.
UpdaterCall make_call(std::string program, std::vector<std::string> leading, const std::string& firmware,
                      const std::string& image) {
  UpdaterCall call;
  call.program = std::move(program);
  // Must come before leading is moved into call.arguments below. Text and list have to keep the
  // same order, or splitting the text would not give the list back.
  call.parameter = join_command_line(leading);
  for (const std::string& path : {firmware, image}) {
    if (!call.parameter.empty()) call.parameter += ' ';
    call.parameter += quote_argument(path, Quoting::Always);
  }
  call.arguments = std::move(leading);
  call.arguments.push_back(firmware);
  call.arguments.push_back(image);
  // The second image path is left out: serial_update_call passes a folder there, which
  // missing_files would report because it accepts regular files only. The firmware is listed for
  // each entry, even for configuration only.
  call.required_files = {call.program, firmware};
  return call;
}

}  // namespace

Platform Platform::windows_style() { return Platform{'\\', ".exe", true}; }
Platform Platform::posix_style() { return Platform{'/', "", false}; }

Platform Platform::current() {
#ifdef _WIN32
  return windows_style();
#else
  return posix_style();
#endif
}

std::string option_codes(int entry, bool read_back) {
  // A read-back code appears only beside its own write code: with read_back set, kFirmwareOnly
  // gives "FW FR NO NO " and kConfigurationOnly gives "NO NO PW PR ".
  const char* read_firmware = read_back ? "FR " : "NO ";
  const char* read_configuration = read_back ? "PR " : "NO ";
  switch (entry) {
    case kFirmwareAndConfiguration:
      return std::string("FW ") + read_firmware + "PW " + read_configuration;
    case kFirmwareOnly:
      return std::string("FW ") + read_firmware + "NO " + "NO ";
    case kConfigurationOnly:
      return std::string("NO ") + "NO " + "PW " + read_configuration;
    default:
      return {};
  }
}

std::string Update_Options(std::string text, int entry, bool read_back) {
  return text + option_codes(entry, read_back);
}

std::string port_device(std::string_view port_name, const Platform& platform) {
  return (platform.windows ? std::string("\\\\.\\") : std::string("/dev/")) + std::string(port_name);
}

UpdaterCall serial_update_call(std::string_view port_device_name, int entry, bool read_back,
                               const UpdateFolders& folders, const Platform& platform) {
  const std::string sep(1, platform.separator);
  std::vector<std::string> leading{std::string(port_device_name)};
  for (std::string& code : option_arguments(entry, read_back)) leading.push_back(std::move(code));
  // The image argument is the bin folder with its trailing separator. In the Windows style that is
  // a backslash right before the closing quote, so quote_argument doubles it in the command-line
  // text, while the argument list keeps the single one.
  return make_call(folders.program_dir + sep + kSerialUpdaterName + platform.exe_suffix, std::move(leading),
                   folders.master_dir + sep + kSerialFirmwareImage, folders.conf_dir + sep + "bin" + sep);
}

UpdaterCall ethernet_update_call(std::string_view address, int entry, bool read_back, const UpdateFolders& folders,
                                 const Platform& platform) {
  const std::string sep(1, platform.separator);
  std::vector<std::string> leading{std::string(address), kTcpUpdaterPort};
  for (std::string& code : option_arguments(entry, read_back)) leading.push_back(std::move(code));
  return make_call(folders.program_dir + sep + kTcpUpdaterName + platform.exe_suffix, std::move(leading),
                   folders.master_dir + sep + kEthernetFirmwareImage,
                   folders.conf_dir + sep + "bin" + sep + kEthernetConfigurationImage);
}

std::vector<std::string> missing_files(const UpdaterCall& call) {
  std::vector<std::string> missing;
  for (const std::string& file : call.required_files) {
    std::error_code error;
    // With the error_code overload a path that cannot be examined does not throw; it gives false
    // and is reported like an absent file.
    if (!std::filesystem::is_regular_file(utf8_path(file), error)) missing.push_back(file);
  }
  return missing;
}

std::optional<std::string> unpassable_argument(const UpdaterCall& call) {
  auto unpassable = [](const std::string& text) {
    return text.find('\0') != std::string::npos || !is_well_formed_utf8(text);
  };
  if (unpassable(call.program)) return call.program;
  for (const std::string& argument : call.arguments) {
    if (unpassable(argument)) return argument;
  }
  return std::nullopt;
}

std::string quote_argument(std::string_view argument, Quoting quoting) {
  // An empty argument needs the quotes as well: without them split_command_line would see only
  // blanks there and lose it.
  if (quoting == Quoting::WhenNeeded && !argument.empty() &&
      argument.find_first_of(" \t\n\"") == std::string_view::npos) {
    return std::string(argument);  // backslashes not before a double quote are taken as they are
  }
  std::string text = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      // The run is only counted here, because what follows decides how it is written. For a\"b the
      // one backslash becomes three before the quote, giving "a\\\"b"; for a\b it stays single.
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // The backslashes before it doubled, then one more to make it literal.
      text.append(2 * backslashes + 1, '\\');
    } else {
      text.append(backslashes, '\\');
    }
    text.push_back(c);
    backslashes = 0;
  }
  // Doubled so that the closing quote still closes.
  text.append(2 * backslashes, '\\');
  text.push_back('"');
  return text;
}

std::string join_command_line(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    // An empty first argument does not upset this test, since it is written as two double quotes
    // and text is no longer empty after it.
    if (!text.empty()) text += ' ';
    text += quote_argument(argument);
  }
  return text;
}

std::vector<std::string> split_command_line(std::string_view text) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (true) {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    // Tested after the blanks are skipped, so trailing blanks add no argument. A bare pair of
    // double quotes does get past here and yields an empty one.
    if (i >= n) break;
    std::string argument;
    bool in_group = false;
    while (i < n) {
      const char c = text[i];
      if (!in_group && (c == ' ' || c == '\t')) break;
      if (c == '\\') {
        std::size_t backslashes = 0;
        while (i < n && text[i] == '\\') {
          ++backslashes;
          ++i;
        }
        if (i < n && text[i] == '"') {
          // The halving rounds down, so runs of two and of three backslashes both give one; the
          // odd one left over makes the quote literal, and the quote is then consumed here.
          argument.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            argument.push_back('"');
            ++i;
          }
          // An even run leaves the quote to the grouping rule below.
        } else {
          argument.append(backslashes, '\\');
        }
        // i already stands on the character that ended the run, so it must not be advanced again.
        continue;
      }
      if (c == '"') {
        if (in_group && i + 1 < n && text[i + 1] == '"') {
          argument.push_back('"');
          i += 2;
          continue;
        }
        // A group may open or close in the middle of an argument: a" "b is one argument. A group
        // that is never closed runs to the end of the text, and what it gathered is still kept.
        in_group = !in_group;
        ++i;
        continue;
      }
      argument.push_back(c);
      ++i;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::optional<std::array<std::string, 4>> split_address(std::string_view stored) {
  std::string_view rest = trim(stored);
  std::array<std::string, 4> parts;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    parts[k] = std::string(trim(rest.substr(0, dot)));
    rest.remove_prefix(dot + 1);
  }
  // Further dots stay in the last part: "1.2.3.4.5" leaves "4.5" here, which octet refuses at the
  // dot.
  parts[3] = std::string(trim(rest));
  for (const std::string& part : parts) {
    if (!octet(part)) return std::nullopt;
  }
  // The parts go back as texts, not numbers, so leading zeros stay as stored.
  return parts;
}

std::string join_address(const std::array<std::string, 4>& parts) {
  return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

std::optional<std::array<std::uint8_t, 4>> parse_ipv4(std::string_view host) {
  std::array<std::uint8_t, 4> address{};
  std::size_t parts = 0;
  while (true) {
    const std::size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    // The length limit refuses "0001", which octet alone would read as 1. When no dot is left,
    // part is the whole remainder, so a closing dot as in "1.2.3." yields an empty part and fails.
    const std::optional<std::uint8_t> value = part.size() <= 3 ? octet(part) : std::nullopt;
    // A fifth part is refused before it could be written past the end of address.
    if (!value || parts == address.size()) return std::nullopt;
    address[parts++] = *value;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  if (parts != address.size()) return std::nullopt;
  return address;
}

std::string format_ipv4(const std::array<std::uint8_t, 4>& address) {
  return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
         std::to_string(address[3]);
}

bool is_ipv4_literal(std::string_view host) { return parse_ipv4(host).has_value(); }

bool port_name_less(std::string_view a, std::string_view b) {
  auto split = [](std::string_view name) {
    std::size_t digits = name.size();
    while (digits > 0 && is_digit(name[digits - 1])) --digits;
    // Zeros in front are dropped but the last digit stays: "COM007" splits into "COM" and "7",
    // "COM0" into "COM" and "0".
    std::string_view number = name.substr(digits);
    while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
    return std::pair{name.substr(0, digits), number};
  };
  const auto [prefix_a, number_a] = split(a);
  const auto [prefix_b, number_b] = split(b);
  if (prefix_a != prefix_b) return prefix_a < prefix_b;
  // Without leading zeros the shorter number is the smaller one, and equal lengths compare as
  // text. Nothing is converted, so a number of any length cannot overflow.
  if (number_a.size() != number_b.size()) return number_a.size() < number_b.size();
  if (number_a != number_b) return number_a < number_b;
  // Reached when only the zeros differ, as in COM01 and COM1. The full names then decide, so that
  // two different names never count as equal in the sort.
  return a < b;
}

}  // namespace tessary::update
