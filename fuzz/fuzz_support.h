#pragma once

// Shared pieces of the fuzz targets: a message sink, the texts, the folder
// container and a scratch configuration folder per process.

#include <unistd.h>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/text_table.h"
#include "model/configuration_files.h"
#include "model/file_io.h"
#include "model/messages.h"

namespace tessary::fuzz {

// Message boxes go nowhere; every question is answered No.
class SilentMessages : public Messages {
 public:
  void error(const std::string&) override {}
  void warning(const std::string&) override {}
  void information(const std::string&) override {}
  bool ask(const std::string&) override { return false; }
};

inline const TextTable& texts() {
  static const TextTable table;
  return table;
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with a message when a property that must hold does not.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

// Settings files that a ParGen.xml-dependent editor is opened with.
inline const std::string& serial_par_gen() {
  static const std::string text = "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>";
  return text;
}
inline const std::string& ethernet_par_gen() {
  static const std::string text = "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>";
  return text;
}

// The folder container of the whole-configuration targets. An input is a
// sequence of sections; a section starts with "@@" followed by one digit that
// names the file (the position in files::kAll: 0 ParGen.xml, 1 RCobDef.xml,
// 2 TCobDef.xml, 3 RInfoCob.xml, 4 TInfoCob.xml, 5 TpdoJ1939.xml,
// 6 pdoJ1939.xml, 7 SDOClient.xml, 8 NodeGuard.xml, 9 NodeGuard_CAN.xml) and an
// optional newline; the file's bytes run up to the next "@@<digit>" or the end.
// Bytes before the first section are ignored; a later section for the same file
// replaces the earlier one. Files without a section do not exist.
struct ConfigurationInput {
  std::array<std::optional<std::string>, files::kAll.size()> files;
};

inline ConfigurationInput split_configuration(std::string_view input) {
  ConfigurationInput result;
  auto next_marker = [&](std::size_t from) {
    for (std::size_t at = input.find("@@", from); at != std::string_view::npos; at = input.find("@@", at + 1)) {
      if (at + 2 < input.size() && input[at + 2] >= '0' && input[at + 2] <= '9') return at;
    }
    return std::string_view::npos;
  };
  std::size_t marker = next_marker(0);
  while (marker != std::string_view::npos) {
    const auto file = static_cast<std::size_t>(input[marker + 2] - '0');
    std::size_t begin = marker + 3;
    if (begin < input.size() && input[begin] == '\n') ++begin;
    const std::size_t end = next_marker(begin);
    const std::size_t stop = end == std::string_view::npos ? input.size() : end;
    result.files[file] = std::string(input.substr(begin, stop - begin));
    marker = end;
  }
  return result;
}

// The single-file targets take either the bare file, opened beside fixed
// companion files (settings file, frame file) under both device types, or,
// when the input starts with "@@", a container as above whose sections give
// the file and its companions (a missing section: that file does not exist).
inline bool is_container(std::string_view input) { return input.starts_with("@@"); }

// A configuration folder of this process, reused by every input: under
// /dev/shm when it exists (no disk wear), else the temporary folder.
inline const std::filesystem::path& scratch_root() {
  // Never destroyed, so that the exit handler below can still use it.
  static const std::filesystem::path* const root = [] {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
    auto* dir = new std::filesystem::path(base / ("tessary-fuzz-" + std::to_string(::getpid())));
    std::filesystem::remove_all(*dir, error);
    std::filesystem::create_directories(*dir / "conf", error);
    // The folder goes when the process ends normally (the end of -runs or of
    // -max_total_time).
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch_root(), ignored);
    });
    return dir;
  }();
  return *root;
}

// Lays the input's files into the scratch configuration folder, with nothing
// else in it, and returns the folder.
inline std::filesystem::path lay_out_configuration(const ConfigurationInput& input) {
  const std::filesystem::path conf = scratch_root() / "conf";
  std::error_code error;
  std::filesystem::remove_all(conf, error);
  std::filesystem::create_directories(conf, error);
  if (error) fail("cannot create the scratch folder");
  for (std::size_t i = 0; i < files::kAll.size(); ++i) {
    if (!input.files[i]) continue;
    if (!write_file_atomic(conf / std::string(files::kAll[i]), *input.files[i])) fail("cannot write a scratch file");
  }
  return conf;
}

}  // namespace tessary::fuzz
