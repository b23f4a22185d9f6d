#include "workspace/configurations.h"

#include <algorithm>
#include <system_error>

#include "model/configuration_files.h"
#include "model/file_io.h"
#include "model/text_util.h"
#include "workspace/workspace.h"

namespace tessary {

bool is_portable_configuration_name(std::string_view name) {
  if (!is_single_path_element(name)) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) return false;
  }
  const char last = name.back();
  return last != ' ' && last != '.';
}

int create_configuration(Workspace& workspace, const std::string& name) {
  if (name.empty()) return kTextNameEmpty;
  // The name is checked before the file system is asked anything, so that a name
  // such as ".." or "a/b" never reaches a path.
  if (!is_portable_configuration_name(name)) return kTextNameNotValid;

  const std::filesystem::path folder = workspace.configuration_dir(name);
  std::error_code error;
  if (std::filesystem::exists(folder, error)) return kTextNameExists;
  if (!std::filesystem::create_directory(folder, error) || error) return kTextNameNotValid;

  std::filesystem::create_directories(folder / std::string(files::kImageFolder), error);
  if (error) {
    // Leave nothing half made behind.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return kTextNameNotValid;
  }
  workspace.open_configuration(name);
  return 0;
}

std::vector<std::string> list_configurations(const std::filesystem::path& projects_dir) {
  std::vector<std::string> names;
  std::error_code error;
  // The non-throwing increment: a folder that vanishes while listed ends the list.
  for (std::filesystem::directory_iterator it(projects_dir, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (it->is_directory(ignored)) names.push_back(path_utf8(it->path().filename()));
  }
  sort_ignoring_case(names);
  return names;
}

int find_configuration(const std::vector<std::string>& names, std::string_view current) {
  // On a case-sensitive file system "demo" and "Demo" are two configurations.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == current) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (iequals(names[i], current)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tessary
