#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// A workspace folder that cannot be used, and why (the system's reason).
struct FolderProblem {
  std::filesystem::path folder;
  std::string reason;
  friend bool operator==(const FolderProblem&, const FolderProblem&) = default;
};

// Paths of the ten files of the open configuration, recomputed by set_files().
struct ConfigurationFiles {
  std::filesystem::path par_gen;
  std::filesystem::path receive_frames;
  std::filesystem::path transmit_frames;
  std::filesystem::path server_sdo_read;
  std::filesystem::path server_sdo_write;
  std::filesystem::path transmit_pdos;
  std::filesystem::path receive_pdos;
  std::filesystem::path sdo_client;
  std::filesystem::path node_guard;
  std::filesystem::path node_guard_frames;
};

// The program's folders and the configuration that is open. The program folder
// holds Tessary.xml and the MASTER, PROJECTS and LANGUAGE folders; every
// configuration is a folder under PROJECTS.
class Workspace {
 public:
  explicit Workspace(std::filesystem::path program_dir);

  // Whether the program may create files in a folder.
  using WritableProbe = std::function<bool(const std::filesystem::path&)>;

  // The folder named by TESSARY_HOME when it is set and not empty; else the
  // executable's folder when the program may write there (a build tree, a
  // program unpacked into a folder of its own); else, for an installed program,
  // the per-user folder (user_data_dir). Without a per-user folder the
  // executable's folder stays.
  static std::filesystem::path resolve_program_dir(const std::filesystem::path& executable_dir,
                                                   const char* tessary_home, const WritableProbe& writable,
                                                   const std::filesystem::path& user_dir);
  // The same with the real probe and this user's application-data folder.
  static std::filesystem::path resolve_program_dir(const std::filesystem::path& executable_dir,
                                                   const char* tessary_home);

  const std::filesystem::path& program_dir() const { return program_dir_; }
  std::filesystem::path master_dir() const { return program_dir_ / "MASTER"; }
  std::filesystem::path projects_dir() const { return program_dir_ / "PROJECTS"; }
  std::filesystem::path language_dir() const { return program_dir_ / "LANGUAGE"; }
  std::filesystem::path settings_file() const { return program_dir_ / "Tessary.xml"; }

  // Creates the program folder when it is missing (the per-user folder at the
  // first start), then MASTER, PROJECTS and LANGUAGE where missing. Returns the
  // first folder that is not a folder afterwards, or in which (the program
  // folder and PROJECTS) files cannot be created: nothing would be saved there.
  std::optional<FolderProblem> create_folders() const;

  // The open configuration: its name and folder are both empty when none is open.
  const std::string& conf_name() const { return conf_name_; }
  const std::filesystem::path& conf_dir() const { return conf_dir_; }
  bool has_open_configuration() const { return !conf_dir_.empty(); }

  // Makes the named configuration under PROJECTS the open one; an empty name
  // leaves none open. The file paths follow.
  void open_configuration(std::string_view name);
  void close_configuration() { open_configuration({}); }

  std::filesystem::path configuration_dir(std::string_view name) const;
  std::filesystem::path image_dir() const { return conf_dir_ / "bin"; }
  const ConfigurationFiles& files() const { return files_; }

 private:
  void set_files();

  std::filesystem::path program_dir_;
  std::string conf_name_;
  std::filesystem::path conf_dir_;
  ConfigurationFiles files_;
};

// Why no file can be created in the folder (the system's reason), or "" when
// one can: a probe file is made there and removed again.
std::string folder_write_problem(const std::filesystem::path& folder);
// True when a file can be created in the folder.
bool folder_is_writable(const std::filesystem::path& folder);

// Reads one environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// This user's application-data folder for the program: %APPDATA%\Tessary on
// Windows; elsewhere $XDG_DATA_HOME/Tessary, or ~/.local/share/Tessary when
// XDG_DATA_HOME is unset, empty or not absolute. Empty when the variables it
// needs are missing.
std::filesystem::path user_data_dir(const EnvironmentLookup& getenv);

}  // namespace tessary
