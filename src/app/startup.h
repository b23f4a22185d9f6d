#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editors/server_sdo.h"
#include "i18n/text_table.h"
#include "model/file_io.h"
#include "model/pgn_database.h"
#include "workspace/settings.h"
#include "workspace/workspace.h"

namespace tessary {

// What the main window owns for the whole run: the workspace with the open
// configuration, the program settings, the text table, the one-row buffer that
// every table editor copies into and pastes from, and the server SDO copy buffers.
struct AppState {
  explicit AppState(std::filesystem::path program_dir) : workspace(std::move(program_dir)) {}

  Workspace workspace;
  // What ships with the program (find_shipped_folders): the language files
  // copied into the workspace's LANGUAGE folder where missing, and the demo
  // configuration copied into an empty PROJECTS folder. Empty: none.
  std::filesystem::path shipped_language_dir;
  std::filesystem::path demo_dir;
  // The workspace folder that start-up found unusable; nothing when all is well.
  std::optional<FolderProblem> workspace_problem;
  // Tessary.xml when it is there but cannot be read (the defaults are used then);
  // nothing when it was read or is missing.
  std::optional<FolderProblem> settings_problem;
  ProgramSettings settings;
  TextTable texts;
  // The NMEA 2000 PGN database shipped with the program, read on first use.
  pgn::LazyDatabase pgn_database;
  std::vector<std::string> row_clipboard;
  // The server SDO objects copied in the read and write dialogs; they stay for
  // the whole run.
  ServerSdoCopyBuffers sdo_copy;
  // Every file the windows save goes through it; a test puts in one that fails.
  const FileSystem* file_system = &real_file_system();
};

// Start-up of the main window: creates the workspace folders (noting in
// workspace_problem a folder that cannot be used; the start goes on), adds the shipped
// language files the workspace lacks, reads Tessary.xml (noting in
// settings_problem one that is there but cannot be read), loads the chosen
// language and reopens the configuration that was open at the last close when
// its folder is still there. On a workspace without any configuration it first
// copies the shipped demo configuration into PROJECTS and opens it.
void start_up(AppState& state);

inline constexpr int kTextWorkspaceUnusable = 1450;
inline constexpr int kTextProgramSettingsUnreadable = 1451;

// The errors shown at start: for an unusable workspace folder text 1450, for a
// settings file that cannot be read text 1451; then the folder or file and the
// system's reason.
std::string workspace_problem_message(const TextTable& texts, const FolderProblem& problem);
std::string settings_problem_message(const TextTable& texts, const FolderProblem& problem);

// Writes Tessary.xml with the open configuration as the one to reopen.
WriteResult save_settings(AppState& state);

// The new-version check runs only when the internet and the check are both allowed.
bool version_check_enabled(const ProgramSettings& settings);

inline constexpr int kTextNoConfiguration = 9;       // "None Configuration Opened "
inline constexpr int kTextNoConfigurationHint = 10;  // "Use Step1 to open or create new configuration"
inline constexpr int kTextOpenConfiguration = 11;    // "Opened Configuration of the Converter : "

// The two lines of the main window's configuration box: the caption and the
// name when a configuration is open, else the two lines that say there is none.
std::pair<std::string, std::string> configuration_box_lines(const TextTable& texts, const Workspace& workspace);

}  // namespace tessary
