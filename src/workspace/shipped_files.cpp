/*
 * Finds the files that ship with the program and brings them into a workspace.
 * find_shipped_folders leaves a path empty when nothing was found, and both copying functions take
 * an empty path as nothing to do, so its result can be handed on unchecked. Language files are
 * added one by one, while the demo is built in a temporary folder and moved in whole. The
 * destination folders must exist beforehand. No state is kept between calls: each one looks at the
 * disk again.
 */
#include "workspace/shipped_files.h"

#include <algorithm>
#include <random>
#include <system_error>
#include <vector>

#include "model/configuration_files.h"
#include "model/file_io.h"

namespace tessary {
namespace {

// An error while asking counts as "no folder", so an unreachable candidate is passed over like a
// missing one.
bool is_folder(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

// The extension in lower case, so that "Deutsch.LNG" ships like "Deutsch.lng".
std::string lower_extension(const std::filesystem::path& path) {
  std::string extension = path_utf8(path.extension());
  // Only A to Z change, whatever the locale: 'L' (76) becomes 76 - 65 + 97 = 108, 'l'. Bytes of
  // other UTF-8 characters stay as they are.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return extension;
}

// Copies the content of from into the existing folder to, folders included.
// Links are followed, so a link to nothing fails the copy like an unreadable file.
bool copy_tree(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  // A listing that fails to open or breaks off ends the loop with error set, which the last line
  // turns into false.
  for (std::filesystem::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path target = to / it->path().filename();
    if (it->is_directory(error)) {
      // create_directory also returns false for a folder that already exists, and copy_file
      // refuses an existing file, so the target must start out empty.
      if (!std::filesystem::create_directory(target, error) || !copy_tree(it->path(), target)) return false;
    } else if (!std::filesystem::copy_file(it->path(), target, error)) {
      return false;
    }
    if (error) return false;
  }
  return !error;
}

// The folder lies beside PROJECTS, not in it: inside, the second emptiness check would take it for
// a configuration. Staying close also matters for the final rename, which cannot cross file
// systems.
std::filesystem::path temporary_folder_beside(const std::filesystem::path& folder) {
  std::random_device seed;
  const std::filesystem::path parent = folder.parent_path();
  return parent / (".demo-" + std::to_string(seed()) + "-" + std::to_string(seed()));
}

}  // namespace

ShippedFolders find_shipped_folders(const std::filesystem::path& executable_dir) {
  // For /opt/t/bin this gives /opt/t/share/tessary.
  const std::filesystem::path share = executable_dir.parent_path() / "share" / "tessary";
  ShippedFolders folders;
  for (const auto& candidate : {share / "LANGUAGE", executable_dir / "LANGUAGE"}) {
    if (is_folder(candidate)) {
      folders.language_dir = candidate;
      break;
    }
  }
  for (const auto& candidate : {share / "demo", executable_dir / "DEMO"}) {
    if (is_folder(candidate)) {
      folders.demo_dir = candidate;
      break;
    }
  }
  for (const auto& candidate : {share / "PGN" / "pgns.xml", executable_dir / "PGN" / "pgns.xml"}) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      folders.pgn_database = candidate;
      break;
    }
  }
  return folders;
}

int copy_missing_language_files(const std::filesystem::path& shipped_dir, const std::filesystem::path& language_dir) {
  if (!is_folder(shipped_dir) || !is_folder(language_dir)) return 0;
  std::error_code error;
  // This compares the folders themselves, not their spelling, so a link to the same folder is
  // noticed too.
  if (std::filesystem::equivalent(shipped_dir, language_dir, error)) return 0;
  int copied = 0;
  for (std::filesystem::directory_iterator it(shipped_dir, error), end; !error && it != end; it.increment(error)) {
    // Kept apart from error, which the loop condition tests: one unreadable entry is skipped
    // without ending the listing.
    std::error_code entry_error;
    if (!it->is_regular_file(entry_error)) continue;
    const std::string extension = lower_extension(it->path());
    if (extension != ".lng" && extension != ".bmp") continue;
    const std::filesystem::path target = language_dir / it->path().filename();
    // When it cannot be told whether the target exists, the file is left alone rather than risk
    // replacing it.
    if (std::filesystem::exists(target, entry_error) || entry_error) continue;
    const std::optional<std::string> bytes = read_file(it->path());
    if (bytes && write_file_atomic(target, *bytes)) ++copied;
  }
  return copied;
}

// Loose files do not count. A listing that fails gives false, so the demo is not installed into a
// folder whose content is unknown.
bool projects_folder_is_empty(const std::filesystem::path& projects_dir) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(projects_dir, error), end; !error && it != end; it.increment(error)) {
    std::error_code entry_error;
    if (it->is_directory(entry_error)) return false;
  }
  return !error;
}

std::optional<std::string> install_demo_configuration(const std::filesystem::path& demo_dir,
                                                      const std::filesystem::path& projects_dir) {
  if (!is_folder(demo_dir) || !is_folder(projects_dir) || !projects_folder_is_empty(projects_dir)) {
    return std::nullopt;
  }
  std::vector<std::filesystem::path> demos;
  std::error_code error;
  for (std::filesystem::directory_iterator it(demo_dir, error), end; !error && it != end; it.increment(error)) {
    std::error_code entry_error;
    if (it->is_directory(entry_error)) demos.push_back(it->path());
  }
  // After a listing that broke off, the first name found need not be the first by name, so nothing
  // is installed.
  if (error || demos.empty()) return std::nullopt;
  // The order is by character code, so on Linux "Zeta" (Z is 90) comes before "alpha" (a is 97).
  std::sort(demos.begin(), demos.end());
  const std::filesystem::path& source = demos.front();
  const std::string name = path_utf8(source.filename());
  if (!is_single_path_element(name)) return std::nullopt;
  const std::filesystem::path target = projects_dir / source.filename();

  const std::filesystem::path temporary = temporary_folder_beside(projects_dir);
  bool copied = std::filesystem::create_directory(temporary, error) && copy_tree(source, temporary);
  if (copied) {
    // The generated images go into bin, as in a configuration made with New.
    std::filesystem::create_directory(temporary / std::string(files::kImageFolder), error);
    // The error is tested, not the result: create_directory returns false without an error when
    // the demo brought its own bin.
    copied = !error;
  }
  // Checked again just before the rename: a configuration made meanwhile wins.
  if (copied && projects_folder_is_empty(projects_dir) && !std::filesystem::exists(target, error)) {
    // The complete folder appears in PROJECTS in one step, so no half-copied configuration can be
    // seen there.
    std::filesystem::rename(temporary, target, error);
    if (!error) return name;
  }
  std::error_code ignored;
  std::filesystem::remove_all(temporary, ignored);
  return std::nullopt;
}

}  // namespace tessary
