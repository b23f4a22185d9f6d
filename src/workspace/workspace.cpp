/*
 * Chooses the program folder, prepares the folders in it and derives the paths of the open
 * configuration. The static resolve_program_dir comes first, since its result is what a Workspace
 * is built with; create_folders then makes the folders and tells what stands in the way. Opening a
 * configuration only computes paths and does not look at the disk. The name, folder and file paths
 * of the open configuration change together, through open_configuration.
 */
#include "workspace/workspace.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "model/configuration_files.h"
#include "model/file_io.h"

namespace tessary {

Workspace::Workspace(std::filesystem::path program_dir) : program_dir_(std::move(program_dir)) { set_files(); }

std::filesystem::path Workspace::resolve_program_dir(const std::filesystem::path& executable_dir,
                                                     const char* tessary_home, const WritableProbe& writable,
                                                     const std::filesystem::path& user_dir) {
  // The named folder is taken without probing it; create_folders reports it later if it cannot be
  // used. Normalizing works on the text alone: /a/b/../c becomes /a/c.
  if (tessary_home != nullptr && *tessary_home != '\0') {
    return std::filesystem::path(tessary_home).lexically_normal();
  }
  // The probe is asked last, so it creates no file when there is no other folder to choose anyway.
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

// Really creating a file also takes account of access lists and read-only file systems, which
// permission bits alone do not show.
std::string folder_write_problem(const std::filesystem::path& folder) {
  std::random_device seed;
  const std::filesystem::path probe = folder / (".tessary-write-test-" + std::to_string(seed()));
  std::error_code error;
  // Opening the stream would empty an existing file, and the removal below would delete it.
  if (std::filesystem::exists(probe, error)) return "a file of the same name is in the way";
  // A stream only tells that it failed, so the reason is taken from errno. It is cleared first so
  // that an older error is not reported, and read before another call can change it.
  errno = 0;
  std::ofstream created(probe, std::ios::binary);
  const int reason = errno;
  if (!created) return reason != 0 ? std::generic_category().message(reason) : "files cannot be created there";
  // Closed before the removal because Windows does not delete a file that is held open.
  created.close();
  std::filesystem::remove(probe, error);
  return {};
}

bool folder_is_writable(const std::filesystem::path& folder) { return folder_write_problem(folder).empty(); }

std::filesystem::path user_data_dir(const EnvironmentLookup& getenv) {
  // An unset variable and an empty one both come back as an empty string, so the callers need one
  // test.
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

std::optional<FolderProblem> Workspace::create_folders() const {
  // Why a folder is not there as a folder after an attempt to make it.
  auto missing_folder = [](const std::filesystem::path& folder, std::error_code made) -> std::optional<FolderProblem> {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return std::nullopt;
    // A reason is needed even if creating reported no error, for instance with a plain file of
    // that name: then the error of the query is used, or else "not a directory".
    if (!made) made = error ? error : std::make_error_code(std::errc::not_a_directory);
    return FolderProblem{folder, made.message()};
  };
  // Every folder is tried, so that as much as possible works; the first problem is told.
  std::optional<FolderProblem> problem;
  // With an empty program folder the others are relative names such as "MASTER" in the current
  // folder, and there is nothing to create here.
  if (!program_dir_.empty()) {
    std::error_code made;
    // Missing parents are made too, as ~/.local/share may not exist yet for a new user.
    std::filesystem::create_directories(program_dir_, made);
    problem = missing_folder(program_dir_, made);
    if (!problem) {
      if (std::string reason = folder_write_problem(program_dir_); !reason.empty()) {
        problem = FolderProblem{program_dir_, std::move(reason)};
      }
    }
  }
  for (const auto& folder : {master_dir(), projects_dir(), language_dir()}) {
    std::error_code made;
    std::filesystem::create_directory(folder, made);
    // Skipped only after the attempt to create the folder, so an earlier problem is kept while the
    // remaining folders are still made.
    if (problem) continue;
    problem = missing_folder(folder, made);
    if (!problem && folder == projects_dir()) {
      if (std::string reason = folder_write_problem(folder); !reason.empty())
        problem = FolderProblem{folder, std::move(reason)};
    }
  }
  return problem;
}

std::filesystem::path Workspace::configuration_dir(std::string_view name) const {
  return projects_dir() / utf8_path(name);
}

void Workspace::open_configuration(std::string_view name) {
  conf_name_ = std::string(name);
  // Without the test an empty name would give the PROJECTS folder itself, and
  // has_open_configuration would return true.
  conf_dir_ = name.empty() ? std::filesystem::path() : configuration_dir(name);
  // Must come last, as it builds the paths from conf_dir_.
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
  // The values are matched by position to the members of ConfigurationFiles. All are paths, so a
  // swapped pair would compile and make one file be taken for another.
  files_ = ConfigurationFiles{
      in_conf(files::kParGen),          in_conf(files::kReceiveFrames),  in_conf(files::kTransmitFrames),
      in_conf(files::kServerSdoRead),   in_conf(files::kServerSdoWrite), in_conf(files::kTransmitPdos),
      in_conf(files::kReceivePdos),     in_conf(files::kSdoClient),      in_conf(files::kNodeGuard),
      in_conf(files::kNodeGuardFrames),
  };
}

}  // namespace tessary
