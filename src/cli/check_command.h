#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessary::cli {

// One thing tessary-cli check found in a configuration: a broken rule of an
// editor's OK, something an editor would silently change or drop on its next
// OK, a file that cannot be read, or a value the image builder rejects.
// Every finding counts as an error: a configuration with any finding is not
// clean.
struct Finding {
  std::string file;        // the configuration file's name, e.g. "RCobDef.xml"
  std::optional<int> row;  // the row of the file the finding belongs to, from 1
  std::string message;     // as the editor shows it

  bool operator==(const Finding&) const = default;
};

// Opens every configuration file of conf_dir that exists as its editor does on
// show, runs the editor's checks and then the image builder, and collects what
// they report, file by file in the order of the main window's steps. Missing
// files are not findings. conf_dir must be a folder.
std::vector<Finding> check_configuration(const std::filesystem::path& conf_dir);

// "file: message" or "file:row: message".
std::string format_finding(const Finding& finding);
// A JSON array of {"file": ..., "row": number or null, "message": ...}.
std::string findings_json(const std::vector<Finding>& findings);

// tessary-cli check [--json] CONFDIR: prints the findings, one a line (or as
// JSON with --json). Exit code 0 when there are none, 1 when there are some,
// 2 for a wrong command line or a CONFDIR that is not a folder.
int run_check_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tessary::cli
