#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/mapping.h"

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
// A JSON array of {"file": ..., "row": number or null, "message": ...}, then
// one {"file": ..., "row": ..., "kind": "split-field", "message": ...} a hint.
std::string findings_json(const std::vector<Finding>& findings, const std::vector<mapping::Hint>& hints = {});

// The remarks of --hints on a configuration folder's mapping (split fields,
// ranges past a PGN's length, unknown and addressed PGNs); none when a file
// cannot be read. database may be nullptr: then no PGN counts as unknown.
std::vector<mapping::Hint> configuration_hints(const std::filesystem::path& conf_dir, const pgn::Database* database);

// "file:row: hint: message".
std::string format_hint(const mapping::Hint& hint);

// tessary-cli check [--json] [--hints] [--database FILE] CONFDIR: prints the
// findings, one a line (or as JSON with --json); with --hints the hints follow
// them (in JSON with a "kind" field). Exit code 0 when there are no findings,
// 1 when there are some, 2 for a wrong command line or a CONFDIR that is not a
// folder; hints do not count. Without --database the hints use the database
// beside the program (default_database).
int run_check_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::filesystem::path& default_database = {});

}  // namespace tessary::cli
