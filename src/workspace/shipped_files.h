#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessary {

// The files that ship with the program: the language files with their flags,
// and the demo configuration copied into an empty workspace. In a build tree
// they lie beside the executable (LANGUAGE, DEMO, PGN); an installed program
// finds them in <prefix>/share/tessary (LANGUAGE, demo, PGN).
struct ShippedFolders {
  std::filesystem::path language_dir;  // empty when none ships
  std::filesystem::path demo_dir;      // holds one folder per demo configuration; empty when none ships
  std::filesystem::path pgn_database;  // the NMEA 2000 PGN database (PGN/pgns.xml); empty when none ships
};

// Looks in the install layout's share folder next to the executable's bin folder
// first, then beside the executable. The share folder comes first because an
// installed program run by a user who may write in bin keeps its workspace, and
// so a LANGUAGE folder of its own, there. A folder that is not there stays empty.
ShippedFolders find_shipped_folders(const std::filesystem::path& executable_dir);

// Copies the shipped language files (.lng) and flag pictures (.bmp) that the
// workspace's LANGUAGE folder lacks. A file already there is never replaced: it
// may be the user's own translation. Nothing happens when both folders are the
// same. Returns the number of files copied; failures are skipped.
int copy_missing_language_files(const std::filesystem::path& shipped_dir, const std::filesystem::path& language_dir);

// True when PROJECTS holds no configuration, i.e. no folder.
bool projects_folder_is_empty(const std::filesystem::path& projects_dir);

// On a workspace whose PROJECTS holds no configuration yet, copies the shipped
// demo configuration (the first folder of demo_dir by name) into PROJECTS and
// returns its name. Every file is copied into a temporary folder in the
// workspace first and that folder is then renamed into PROJECTS, so a copy that
// fails half-way leaves nothing behind. Nothing happens, and nothing is
// returned, when PROJECTS already holds a configuration, when no demo ships or
// when anything fails; an existing configuration is never overwritten.
std::optional<std::string> install_demo_configuration(const std::filesystem::path& demo_dir,
                                                      const std::filesystem::path& projects_dir);

}  // namespace tessary
