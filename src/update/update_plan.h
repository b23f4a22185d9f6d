#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::update {

// How the running system spells what goes on an updater's command line: the
// path separator, the executable suffix and the device name of a serial port.
struct Platform {
  char separator = '/';
  std::string exe_suffix;
  bool windows = false;

  static Platform current();
  static Platform windows_style();
  static Platform posix_style();
};

// The entries of the update option list.
inline constexpr int kFirmwareAndConfiguration = 0;
inline constexpr int kFirmwareOnly = 1;
inline constexpr int kConfigurationOnly = 2;

// The port argument the TCP updater gets after the address.
inline constexpr const char* kTcpUpdaterPort = "2007";

inline constexpr const char* kSerialUpdaterName = "Ser_73958_Update";
inline constexpr const char* kTcpUpdaterName = "TCP_73958_Update";
inline constexpr const char* kSerialFirmwareImage = "sim73958.sim";
inline constexpr const char* kEthernetFirmwareImage = "sim73958K.sim";
inline constexpr const char* kEthernetConfigurationImage = "bank_K.bin";

// The four option codes for an entry of the option list, each two letters and a
// blank: firmware write, firmware read-back, configuration write, configuration
// read-back, "NO " for a step left out. Empty for no entry (or an unknown one).
std::string option_codes(int entry, bool read_back);

// text with the option codes appended.
std::string Update_Options(std::string text, int entry, bool read_back);

// The device name of a serial port as the platform spells it: "\\.\COM3" on
// Windows, "/dev/ttyUSB0" elsewhere. An empty name gives the bare prefix.
std::string port_device(std::string_view port_name, const Platform& platform);

// Folders of the update, as UTF-8 texts.
struct UpdateFolders {
  std::string program_dir;  // the updaters
  std::string master_dir;   // the firmware images
  std::string conf_dir;     // the open configuration (its images are in "bin")
};

// One start of an external updater: the program, its argument list, the same
// list as one command-line text for the platforms that pass a single text
// (Windows; it splits back into exactly the list), and the files that must be
// there before it starts.
struct UpdaterCall {
  std::string program;
  std::vector<std::string> arguments;
  std::string parameter;
  std::vector<std::string> required_files;
};

// Serial device: the port's device name, the four option codes, the firmware
// image and the configuration's bin folder (ending in a separator). In the
// command-line text the two paths are in double quotes.
UpdaterCall serial_update_call(std::string_view port_device_name, int entry, bool read_back,
                               const UpdateFolders& folders, const Platform& platform);

// Ethernet device: the address, "2007", the four option codes, the firmware
// image and bank_K.bin. In the command-line text the two paths are in double
// quotes.
UpdaterCall ethernet_update_call(std::string_view address, int entry, bool read_back, const UpdateFolders& folders,
                                 const Platform& platform);

// The required files of a call that are not there, in the call's order.
std::vector<std::string> missing_files(const UpdaterCall& call);

// The first of the call's program and arguments that cannot reach the updater
// unchanged: one holding a NUL or a malformed UTF-8 sequence (the process
// interfaces take UTF-8 or UTF-16 text and would cut or replace it). Nothing
// when all of them can.
std::optional<std::string> unpassable_argument(const UpdaterCall& call);

enum class Quoting {
  WhenNeeded,  // only an empty argument or one holding a blank, tab, newline or double quote
  Always,
};

// One argument for a command-line text, quoted by the Windows C runtime's
// rules so that split_command_line gives it back unchanged: inside the double
// quotes a double quote becomes \", backslashes before a double quote and
// before the closing quote are doubled, any other backslash stays as it is.
// A double quote is never written as "" (older runtimes read that otherwise).
std::string quote_argument(std::string_view argument, Quoting quoting = Quoting::WhenNeeded);

// The arguments quoted as needed and joined with blanks.
std::string join_command_line(const std::vector<std::string>& arguments);

// Splits a command-line text into arguments the way the Windows C runtime does:
// blanks and tabs separate, double quotes group (and are removed), a run of
// backslashes counts only before a double quote (2n backslashes give n and a
// grouping quote, 2n+1 give n and a literal quote), and "" inside a group is a
// literal quote.
std::vector<std::string> split_command_line(std::string_view text);

// The stored address split into the four texts for the address boxes: trimmed,
// cut at its first three dots, each part trimmed and a whole number from 0 to
// 255. Nothing when the text does not split so.
std::optional<std::array<std::string, 4>> split_address(std::string_view stored);

// The four box texts joined with dots, as typed.
std::string join_address(const std::array<std::string, 4>& parts);

// A dotted IPv4 address read as four decimal numbers from 0 to 255, each of one
// to three digits (leading zeros are decimal: "010" is ten). Nothing for any
// other text; no name is ever looked up.
std::optional<std::array<std::uint8_t, 4>> parse_ipv4(std::string_view host);

// The address in plain dotted decimal ("127.0.0.1"), as any program reads it.
std::string format_ipv4(const std::array<std::uint8_t, 4>& address);

// True for a dotted IPv4 literal as parse_ipv4 reads it.
bool is_ipv4_literal(std::string_view host);

// The order of serial port names in the list: by their letters, then by the
// number they end with (COM2 before COM10).
bool port_name_less(std::string_view a, std::string_view b);

}  // namespace tessary::update
