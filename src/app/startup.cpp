#include "app/startup.h"

#include <optional>
#include <system_error>

#include "model/file_io.h"
#include "workspace/shipped_files.h"

namespace tessary {

void start_up(AppState& state) {
  state.workspace_problem = state.workspace.create_folders();
  copy_missing_language_files(state.shipped_language_dir, state.workspace.language_dir());
  // Only a missing settings file means a first start; one that cannot be read
  // is told, and the defaults stand in for it. In an unusable workspace the
  // folder's own problem already says why.
  const FileRead settings_file = read_whole_file(state.workspace.settings_file());
  state.settings = settings_file.read() ? parse_settings(settings_file.bytes) : ProgramSettings{};
  state.settings_problem.reset();
  if (settings_file.unreadable() && !state.workspace_problem) {
    state.settings_problem = FolderProblem{state.workspace.settings_file(), settings_file.reason};
  }
  state.settings.language = state.texts.select_language(state.workspace.language_dir(), state.settings.language);

  // The first start: the demo shows what a finished configuration looks like.
  const std::optional<std::string> demo = install_demo_configuration(state.demo_dir, state.workspace.projects_dir());
  // The saved name comes from a file anyone can edit: only a plain folder name
  // under PROJECTS is reopened, so the editors never write outside it.
  const std::string& last = state.settings.projectname;
  std::error_code error;
  if (demo) {
    state.workspace.open_configuration(*demo);
  } else if (is_single_path_element(last) &&
             std::filesystem::is_directory(state.workspace.configuration_dir(last), error)) {
    state.workspace.open_configuration(last);
  } else {
    state.workspace.close_configuration();
  }
  state.row_clipboard.clear();
}

namespace {

std::string problem_message(const std::string& text, const FolderProblem& problem) {
  return text + "\n\n" + path_utf8(problem.folder) + "\n(" + problem.reason + ")";
}

}  // namespace

std::string workspace_problem_message(const TextTable& texts, const FolderProblem& problem) {
  return problem_message(texts[kTextWorkspaceUnusable], problem);
}

std::string settings_problem_message(const TextTable& texts, const FolderProblem& problem) {
  return problem_message(texts[kTextProgramSettingsUnreadable], problem);
}

WriteResult save_settings(AppState& state) {
  state.settings.projectname = state.workspace.conf_name();
  return write_settings_file(state.workspace.settings_file(), state.settings, *state.file_system);
}

bool version_check_enabled(const ProgramSettings& settings) {
  return settings.enable_internet && settings.enable_update;
}

std::pair<std::string, std::string> configuration_box_lines(const TextTable& texts, const Workspace& workspace) {
  if (workspace.has_open_configuration()) return {texts[kTextOpenConfiguration], workspace.conf_name()};
  return {texts[kTextNoConfiguration], texts[kTextNoConfigurationHint]};
}

}  // namespace tessary
