#include "workspace/workspace.h"

#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "model/configuration_files.h"
#include "model/file_io.h"

namespace tessary {

Workspace::Workspace(std::filesystem::path program_dir) : program_dir_(std::move(program_dir)) {
  set_files();
}

std::filesystem::path Workspace::resolve_program_dir(const std::filesystem::path& executable_dir,
                                                     const char* tessary_home, const WritableProbe& writable,
                                                     const std::filesystem::path& user_dir) {
  if (tessary_home != nullptr && *tessary_home != '\0') {
    return std::filesystem::path(tessary_home).lexically_normal();
  }
  if (user_dir.empty() || !writable || writable(executable_dir)) return executable_dir;
  return user_dir;
}

std::filesystem::path Workspace::resolve_program_dir(const std::filesystem::path& executable_dir,
                                                     const char* tessary_home) {
  // The probe runs only without TESSARY_HOME.
  if (tessary_home != nullptr && *tessary_home != '\0') {
    return resolve_program_dir(executable_dir, tessary_home, {}, {});
  }
  return resolve_program_dir(executable_dir, tessary_home, folder_is_writable,
                             user_data_dir([](const char* name) { return std::getenv(name); }));
}

bool folder_is_writable(const std::filesystem::path& folder) {
  std::random_device seed;
  const std::filesystem::path probe = folder / (".tessary-write-test-" + std::to_string(seed()));
  std::error_code error;
  if (std::filesystem::exists(probe, error)) return false;
  const WriteResult written = write_file_atomic(probe, {});
  std::filesystem::remove(probe, error);
  return written.ok;
}

std::filesystem::path user_data_dir(const EnvironmentLookup& getenv) {
  auto variable = [&getenv](const char* name) -> std::string {
    const char* value = getenv ? getenv(name) : nullptr;
    return value != nullptr ? std::string(value) : std::string();
  };
#ifdef _WIN32
  const std::string appdata = variable("APPDATA");
  if (appdata.empty()) return {};
  return utf8_path(appdata) / "Tessary";
#else
  const std::filesystem::path xdg = utf8_path(variable("XDG_DATA_HOME"));
  if (!xdg.empty() && xdg.is_absolute()) return xdg.lexically_normal() / "Tessary";
  const std::string home = variable("HOME");
  if (home.empty()) return {};
  return (utf8_path(home) / ".local" / "share" / "Tessary").lexically_normal();
#endif
}

void Workspace::create_folders() const {
  if (!program_dir_.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(program_dir_, ignored);
  }
  for (const auto& folder : {master_dir(), projects_dir(), language_dir()}) {
    std::error_code ignored;  // a folder that cannot be made shows up later as missing
    std::filesystem::create_directory(folder, ignored);
  }
}

std::filesystem::path Workspace::configuration_dir(std::string_view name) const {
  return projects_dir() / utf8_path(name);
}

void Workspace::open_configuration(std::string_view name) {
  conf_name_ = std::string(name);
  conf_dir_ = name.empty() ? std::filesystem::path() : configuration_dir(name);
  set_files();
}

void Workspace::set_files() {
  // Without an open configuration there are no file paths: a relative
  // "ParGen.xml" would otherwise name a file in the current folder.
  if (conf_dir_.empty()) {
    files_ = ConfigurationFiles{};
    return;
  }
  auto in_conf = [this](std::string_view file) { return conf_dir_ / std::string(file); };
  files_ = ConfigurationFiles{
      in_conf(files::kParGen),        in_conf(files::kReceiveFrames),
      in_conf(files::kTransmitFrames), in_conf(files::kServerSdoRead),
      in_conf(files::kServerSdoWrite), in_conf(files::kTransmitPdos),
      in_conf(files::kReceivePdos),    in_conf(files::kSdoClient),
      in_conf(files::kNodeGuard),      in_conf(files::kNodeGuardFrames),
  };
}

}  // namespace tessary
