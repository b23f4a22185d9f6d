#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

class Workspace;

// Texts of the new configuration dialog's refusals.
inline constexpr int kTextNameNotValid = 105;
inline constexpr int kTextNameExists = 106;
inline constexpr int kTextNameEmpty = 107;

// True for a name that can be a configuration folder on every supported system:
// not empty, none of < > : " / \ | ? * nor a control character, not "." or "..",
// and not ending with a blank or a dot.
bool is_portable_configuration_name(std::string_view name);

// Creates the configuration folder and its "bin" folder under PROJECTS and makes
// it the open configuration. Returns 0 on success, or the index of the text that
// explains the refusal (kTextNameEmpty, kTextNameExists, kTextNameNotValid); the
// name is taken exactly as typed.
int create_configuration(Workspace& workspace, const std::string& name);

// The configuration folders under PROJECTS, sorted without regard to case.
std::vector<std::string> list_configurations(const std::filesystem::path& projects_dir);

// Index of the name equal to current; when none is, of the first one equal to
// it ignoring case; -1 when none is.
int find_configuration(const std::vector<std::string>& names, std::string_view current);

}  // namespace tessary
