#include "workspace/workspace.h"

#include <system_error>
#include <utility>

#include "model/configuration_files.h"
#include "model/file_io.h"

namespace tessary {

Workspace::Workspace(std::filesystem::path program_dir) : program_dir_(std::move(program_dir)) {
  set_files();
}

std::filesystem::path Workspace::resolve_program_dir(const std::filesystem::path& executable_dir,
                                                     const char* tessary_home) {
  if (tessary_home != nullptr && *tessary_home != '\0') {
    return std::filesystem::path(tessary_home).lexically_normal();
  }
  return executable_dir;
}

void Workspace::create_folders() const {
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
