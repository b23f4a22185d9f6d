/*
 * Checks a configuration folder by running its files through the same editors and image builder
 * the program uses, and turns what they would reject, drop or change into findings. The folder's
 * files are read once at construction; each check then opens an editor on those bytes, and the
 * image check comes last because it leaves out files already reported as unreadable. Nothing is
 * written to the folder. The command wraps this with option parsing, optional hints from the
 * mapping, and text or JSON output, and its exit code depends on the findings alone.
 */
#include "cli/check_command.h"

#include "cli/options.h"
#include "cli/pgn_command.h"

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "editors/communication_settings.h"
#include "editors/node_guarding.h"
#include "editors/receive_frames.h"
#include "editors/receive_pdos.h"
#include "editors/sdo_client.h"
#include "editors/server_sdo.h"
#include "editors/table_model.h"
#include "editors/transmit_frames.h"
#include "editors/transmit_pdos.h"
#include "i18n/text_table.h"
#include "image/image_builder.h"
#include "model/configuration_files.h"
#include "model/file_io.h"
#include "model/integer_text.h"
#include "model/par_gen.h"
#include "model/table_file.h"
#include "model/text_util.h"

namespace tessary::cli {
namespace {

// Why a file an editor found unreadable cannot be read: the system's reason
// when it could not even be read, else what is wrong with its bytes.
std::string unreadable_reason(const FileRead& file, std::string_view root) {
  // The two cases need different sources: a failed read carries its own reason, while bytes that
  // were read but make no table are parsed a second time just to get the explanation.
  if (file.unreadable()) return file.reason;
  return parse_table_explained(file.bytes, root).reason;
}

// A row of a file that holds more than blanks; an empty row that is dropped
// loses nothing.
bool has_values(const TableRow& row) {
  // One attribute with something other than blanks is enough; a row without attributes counts as
  // empty.
  for (const auto& attribute : row.attributes()) {
    if (!trim(attribute.second).empty()) return true;
  }
  return false;
}

// Finds the files of one configuration folder and collects what is found.
class Checker {
 public:
  // Reads the known files up front, so an editor that needs two or three of them sees the same
  // bytes as the checks before it. A missing file becomes nullopt, which the checks pass over,
  // while a file that failed to read keeps a value and so gets reported.
  explicit Checker(const std::filesystem::path& conf_dir) : conf_dir_(conf_dir) {
    for (std::string_view name : files::kAll) {
      FileRead file = read_whole_file(conf_dir / std::string(name));
      // The editors take a file that cannot be read as one whose bytes are not
      // a configuration file.
      bytes_[std::string(name)] = file.missing() ? std::nullopt : std::optional<std::string>(file.bytes);
      // Must follow the line that fills bytes_, since the move empties file.
      reads_[std::string(name)] = std::move(file);
    }
  }

  // The order of the calls is the order of the findings in the output. check_image() has to stay
  // last, because it consults the unreadable_ set filled by the others. The findings are moved
  // out, so a Checker is good for one run.
  std::vector<Finding> run() {
    check_par_gen();
    check_receive_frames();
    check_server_sdo(SdoDirection::Read);
    check_transmit_pdos();
    check_transmit_frames();
    check_server_sdo(SdoDirection::Write);
    check_receive_pdos();
    check_sdo_client();
    check_node_guarding();
    check_image();
    return std::move(findings_);
  }

 private:
  // Returns a reference into the map, which stays valid while other names are looked up. A name
  // that was not read at construction gets an empty entry and so looks like a missing file.
  const std::optional<std::string>& bytes(std::string_view name) { return bytes_[std::string(name)]; }

  void add(std::string_view file, std::optional<int> row, std::string message) {
    findings_.push_back({std::string(file), row, std::move(message)});
  }

  // Besides adding the finding, this remembers the file so that check_image() does not report it a
  // second time. The root must be the one the editor expects, as the reason comes from parsing
  // against it.
  void add_unreadable(std::string_view file, std::string_view root, std::string_view consequence) {
    unreadable_.insert(std::string(file));
    add(file, std::nullopt,
        "could not be read: " + unreadable_reason(reads_[std::string(file)], root) + "; " + std::string(consequence));
  }

  // The rows the next OK drops: rows of the file beyond the table's capacity and
  // rows in use below the end of the table.
  void report_dropped_rows(std::string_view file, std::string_view root, const TableModel& table) {
    // Rows count from 1 here, and end is the last row before the first empty key cell. With end =
    // 3 and data in rows 4 and 6, row 4 is named as the one with the empty key cell, and row 6 is
    // told that the table ends before row 4.
    const int end = table.used_rows();
    for (int row = end + 1; row <= table.rows(); ++row) {
      if (!table.row_holds_data(row)) continue;
      if (row == end + 1) {
        add(file, row, "its key cell is empty, so the table ends before this row and the next OK drops it");
      } else {
        add(file, row,
            "below the end of the table (it ends before row " + std::to_string(end + 1) +
                ", whose key cell is empty); the next OK drops this row");
      }
    }
    // The table model cannot show what lies past its capacity, so the file is parsed again for the
    // surplus rows.
    const std::optional<TableRows> rows = parse_table(bytes(file).value_or(std::string()), root);
    if (!rows) return;
    // The index counts from 0 and the reported row from 1. With a capacity of 50 and 52 rows in
    // the file, indexes 50 and 51 are reported as rows 51 and 52, unless they are blank.
    for (std::size_t i = static_cast<std::size_t>(table.rows()); i < rows->size(); ++i) {
      if (!has_values((*rows)[i])) continue;
      add(file, static_cast<int>(i) + 1,
          "beyond the " + std::to_string(table.rows()) +
              " rows of the editor: it is not shown and the next OK "
              "drops it");
    }
  }

  // The shared part of the four table editors: what the opening found, the rows
  // the next OK drops, then the checks of OK.
  template <typename Editor>
  void check_table_editor(std::string_view file, Editor& editor, TableLoad load, const std::string& lost_frames) {
    // A missing file is no finding. An unreadable one ends the check after a single finding,
    // because the editor then holds an empty table and further checks would say nothing about the
    // file.
    if (load == TableLoad::NoFile) return;
    if (load == TableLoad::Unreadable) {
      add_unreadable(file, {}, "the editor opens an empty table and the next OK replaces the file");
      return;
    }
    if (!lost_frames.empty()) add(file, std::nullopt, lost_frames);
    report_dropped_rows(file, {}, editor.table());
    // check() hands back at most one broken rule, so a file with several may show the next one
    // only after the first is corrected.
    if (const std::optional<RuleBreak> broken = editor.check()) add_rule_break(file, *broken, editor.message(*broken));
  }

  void add_rule_break(std::string_view file, const RuleBreak& broken, std::string message) {
    // Rule breaks count rows from 1; a row of 0 or less means the rule concerns no single row, and
    // the finding then carries none.
    add(file, broken.row > 0 ? std::optional<int>(broken.row) : std::nullopt, std::move(message));
  }

  // Compares three views of the settings: the text in the file, the values parsed from it, and the
  // values the editor would show. A difference between text and editor is a change that the next
  // OK would make unasked.
  void check_par_gen() {
    const std::optional<std::string>& file = bytes(files::kParGen);
    if (!file) return;
    const std::optional<ParGenElements> elements = ParGenElements::parse(*file);
    if (!elements) {
      add_unreadable(files::kParGen, {}, "the editor shows the default settings and the next OK replaces the file");
      return;
    }
    const GeneralParameters stored = parse_par_gen(*file);
    const GeneralParameters shown = parameters_for_editing(stored);
    struct ListField {
      const char* element;
      int GeneralParameters::*member;
    };
    // Pairs an element name with the member it is read into, so one loop handles the fields that
    // are chosen from a list.
    static constexpr ListField kListFields[] = {
        {"Device_Type", &GeneralParameters::device_type},
        {"BaudRateCAN", &GeneralParameters::baud_rate_can},
        {"Baud_CANopen", &GeneralParameters::baud_canopen},
        {"Sent_TPDO", &GeneralParameters::sent_tpdo},
    };
    for (const ListField& field : kListFields) {
      // The stored text, not the value read from it: text that is no number at
      // all reads as the default and is rewritten as quietly as a number outside
      // the list. A missing element loses nothing.
      const std::optional<std::string> text = elements->text(field.element);
      if (!text) continue;
      const std::optional<std::int32_t> value = parse_integer(*text);
      // An optional without a value never equals an int, so text that is not a number is reported
      // whatever the editor shows. For a stored 9 shown as 1, the finding quotes 9 and says that 1
      // will be saved; text that parses to the shown value passes.
      if (value == shown.*field.member) continue;
      add(files::kParGen, std::nullopt,
          std::string(field.element) + " " + (value ? std::to_string(*value) : "\"" + *text + "\"") +
              " is not one of its list's choices; the editor shows " + std::to_string(shown.*field.member) +
              " and the next OK saves that");
    }
    // The rules run on the values as shown, since those are what OK would check. The result is 0
    // when all is well, otherwise the number of the text that describes the broken rule.
    if (const int rule = check_communication_settings(shown); rule != 0)
      add(files::kParGen, std::nullopt, texts_[rule]);
  }

  void check_receive_frames() {
    ReceiveFramesEditor editor(row_clipboard_, texts_);
    // The settings go in along with the frames even when ParGen.xml is missing or unreadable; what
    // the editor makes of them is left to it.
    const TableLoad load = editor.open(bytes(files::kParGen), bytes(files::kReceiveFrames));
    check_table_editor(files::kReceiveFrames, editor, load, {});
  }

  void check_transmit_frames() {
    TransmitFramesEditor editor(row_clipboard_, texts_);
    const TableLoad load = editor.open(bytes(files::kParGen), bytes(files::kTransmitFrames));
    check_table_editor(files::kTransmitFrames, editor, load, {});
  }

  void check_transmit_pdos() {
    TransmitPdosEditor editor(row_clipboard_, texts_);
    const TableLoad load =
        editor.open(bytes(files::kParGen), bytes(files::kReceiveFrames), bytes(files::kTransmitPdos));
    // The lost-frame message describes the last opening, so it must be asked for after open(). It
    // tells of a mismatch with the frame file but is filed under the PDO file.
    // check_receive_pdos() works the same way with the transmit frames.
    check_table_editor(files::kTransmitPdos, editor, load, editor.lost_frame_message());
  }

  void check_receive_pdos() {
    ReceivePdosEditor editor(row_clipboard_, texts_);
    const TableLoad load =
        editor.open(bytes(files::kParGen), bytes(files::kTransmitFrames), bytes(files::kReceivePdos));
    check_table_editor(files::kReceivePdos, editor, load, editor.lost_frame_message());
  }

  void check_server_sdo(SdoDirection direction) {
    // A buffer of its own for each direction, needed only because the editor takes one; nothing is
    // copied here.
    SdoCopyBuffer copy_buffer;
    ServerSdoEditor editor(direction, copy_buffer, texts_);
    const ServerSdoKind& kind = editor.kind();
    // Left before opening, so a missing object file gives no notices even if its frame file
    // exists.
    if (!bytes(kind.object_file)) return;
    editor.open(bytes(files::kParGen), bytes(kind.frame_file), bytes(kind.object_file));
    if (editor.open_report().objects == TableLoad::Unreadable) {
      add_unreadable(kind.object_file, {}, "the editor shows no server SDO objects and the next OK replaces the file");
      return;
    }
    // The editor has no checks of its own on OK: what it tells on opening is all.
    for (std::string& notice : editor.open_notices()) add(kind.object_file, std::nullopt, std::move(notice));
  }

  void check_sdo_client() {
    const std::optional<std::string>& file = bytes(files::kSdoClient);
    if (!file) return;
    SdoClientEditor editor(texts_);
    // This editor opens from its own file alone, so no settings are passed in.
    if (editor.open(file) == TableLoad::Unreadable) {
      add_unreadable(files::kSdoClient, SdoClientEditor::kRoot,
                     "the editor shows the start values and the next OK replaces the file");
      return;
    }
    // The client has a fixed number of lines, so there is no end of table to look for; only rows
    // past that number can be lost.
    report_lines_dropped(files::kSdoClient, SdoClientEditor::kRoot, SdoClientEditor::kLines);
    if (const std::optional<RuleBreak> broken = editor.check()) {
      add_rule_break(files::kSdoClient, *broken, editor.message(*broken));
    }
  }

  // The node table and the frame lines are checked one file at a time, each
  // with the other file at its opening state, so that every finding names the
  // file it comes from.
  void check_node_guarding() {
    // One editor serves both halves. The second open() replaces what the first loaded, so each
    // result must be used before the other file is opened.
    NodeGuardingEditor editor(texts_);
    if (const std::optional<std::string>& nodes = bytes(files::kNodeGuard)) {
      if (editor.open(nodes, std::nullopt).nodes == TableLoad::Unreadable) {
        add_unreadable(files::kNodeGuard, NodeGuardingEditor::kNodesRoot,
                       "the editor opens an empty node table and the next OK replaces the file");
      } else {
        report_dropped_rows(files::kNodeGuard, NodeGuardingEditor::kNodesRoot, editor.table());
        if (const std::optional<RuleBreak> broken = editor.check()) {
          add_rule_break(files::kNodeGuard, *broken, editor.message(*broken));
        }
      }
    }
    if (const std::optional<std::string>& frames = bytes(files::kNodeGuardFrames)) {
      if (editor.open(std::nullopt, frames).frames == TableLoad::Unreadable) {
        add_unreadable(files::kNodeGuardFrames, NodeGuardingEditor::kFramesRoot,
                       "the editor shows the default frames and the next OK replaces the file");
      } else {
        report_lines_dropped(files::kNodeGuardFrames, NodeGuardingEditor::kFramesRoot, NodeGuardingEditor::kFrames);
        if (const std::optional<RuleBreak> broken = editor.check()) {
          add_rule_break(files::kNodeGuardFrames, *broken, editor.message(*broken));
        }
      }
    }
  }

  // Rows of a file of fixed lines beyond those lines: the next OK drops them.
  void report_lines_dropped(std::string_view file, std::string_view root, int lines) {
    // Unlike report_dropped_rows(), this needs no table model: the number of lines is a constant
    // of the editor. Blank surplus rows are passed over here too.
    const std::optional<TableRows> rows = parse_table(bytes(file).value_or(std::string()), root);
    if (!rows) return;
    for (std::size_t i = static_cast<std::size_t>(lines); i < rows->size(); ++i) {
      if (!has_values((*rows)[i])) continue;
      add(file, static_cast<int>(i) + 1,
          "beyond the " + std::to_string(lines) + " frames of the editor: it is not shown and the next OK drops it");
    }
  }

  // The image builder stops at the first value it rejects.
  void check_image() {
    // Loads the folder again from disk through the builder's own loader instead of using bytes_,
    // so the image is judged on what that loader delivers.
    const LoadedConfiguration loaded = load_configuration_bytes(conf_dir_);
    // A file that exists but cannot be read has been reported by its editor.
    if (!loaded.error.empty()) return;
    const ImageBuild build = build_device_image(loaded.files);
    if (build.ok()) return;
    const BuildFailure& failure = *build.failure;
    // A failure without a file is filed under the name of the image that was being built, so that
    // the finding still has a subject.
    if (failure.file.empty()) {
      // Not about one file: about the image as a whole.
      add(build.ethernet ? kEthernetImageFile : kSerialImageFile, std::nullopt, failure.reason);
      return;
    }
    // A file its editor could not read has been reported already.
    if (unreadable_.count(failure.file) != 0) return;
    // A value at fault is told without its place, which the finding names; a
    // statement about the whole file keeps the file as its subject.
    const bool names_value = failure.row || failure.attribute;
    add(failure.file, failure.row, names_value ? build_failure_detail(failure) : format_build_failure(failure));
  }

  std::filesystem::path conf_dir_;
  // Contents by file name; nullopt means missing. A file that exists but failed to read has a
  // value here, and reads_ holds the reason.
  std::map<std::string, std::optional<std::string>> bytes_;
  std::map<std::string, FileRead> reads_;
  // No language is loaded into this table, so the messages do not depend on the language chosen in
  // the program.
  TextTable texts_;
  // Required by the table editors' constructors; no check copies or pastes a row.
  std::vector<std::string> row_clipboard_;
  // Names of files already reported as unreadable, compared with the file named in a build
  // failure.
  std::set<std::string> unreadable_;
  std::vector<Finding> findings_;
};

// Appends text as a quoted JSON string. Bytes from 0x20 up, apart from the quote and the
// backslash, are copied unchanged, so UTF-8 sequences pass through whole.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// The caller picks the stream: standard output when help was asked for, the error stream after a
// wrong call.
void print_usage(std::ostream& stream) {
  stream << "Usage: tessary-cli check [--json] CONFDIR\n"
            "       tessary-cli check --hints [--database FILE] [--json] CONFDIR\n"
            "Checks every file of a configuration folder with the rules of its editor and of the image\n"
            "builder. Prints one finding a line (\"file:row: message\"), or a JSON array with --json\n"
            "(the option may come before or after CONFDIR). Exit code 0: no findings; 1: findings\n"
            "(including rows or values the editors would drop or change); 2: not a configuration folder.\n"
            "--hints adds remarks after the findings (\"file:row: hint: message\"): fields an object holds only\n"
            "part of, ranges past a PGN's length, PGNs the PGN database does not know and addressed PGNs\n"
            "among the transmit frames. Hints do not change the exit code.\n";
}

}  // namespace

std::vector<Finding> check_configuration(const std::filesystem::path& conf_dir) { return Checker(conf_dir).run(); }

// With row 12 the result reads "file:12: message"; without a row the number and its colon are left
// out, giving "file: message".
std::string format_finding(const Finding& finding) {
  std::string line = finding.file;
  if (finding.row) line += ":" + std::to_string(*finding.row);
  return line + ": " + finding.message;
}

// Findings come first, then hints, in one array. Only hints carry a "kind", which is how a reader
// tells them apart; a finding without a row has null there.
std::string findings_json(const std::vector<Finding>& findings, const std::vector<mapping::Hint>& hints) {
  std::string out = "[";
  bool first = true;
  auto add_entry = [&](std::string_view file, std::optional<int> row, const char* kind, std::string_view message) {
    // The separator goes before each entry, so no comma trails the last one. With no entries at
    // all, first stays true and the output is "[]" and a newline.
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += "{\"file\": ";
    append_json_string(out, file);
    out += ", \"row\": ";
    out += row ? std::to_string(*row) : "null";
    if (kind) {
      out += ", \"kind\": ";
      append_json_string(out, kind);
    }
    out += ", \"message\": ";
    append_json_string(out, message);
    out += "}";
  };
  for (const Finding& finding : findings) add_entry(finding.file, finding.row, nullptr, finding.message);
  for (const mapping::Hint& hint : hints)
    add_entry(hint.file, hint.row, mapping::hint_kind_name(hint.kind), hint.message);
  out += first ? "]\n" : "\n]\n";
  return out;
}

// A folder that cannot be loaded gives no hints instead of an error, as the findings report the
// trouble. Without a database the mapping is still built, and the second argument tells
// mapping_hints() that the database was absent.
std::vector<mapping::Hint> configuration_hints(const std::filesystem::path& conf_dir, const pgn::Database* database) {
  const LoadedConfiguration loaded = load_configuration_bytes(conf_dir);
  if (!loaded.error.empty()) return {};
  return mapping::mapping_hints(mapping::build_mapping(loaded.files, database), database != nullptr);
}

std::string format_hint(const mapping::Hint& hint) {
  return hint.file + ":" + std::to_string(hint.row) + ": hint: " + hint.message;
}

int run_check_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::filesystem::path& default_database) {
  const CommandLine line = parse_command_line(args, {"--database"}, {"--json", "--hints"});
  if (line.help) {
    print_usage(out);
    return 0;
  }
  // A parse error is named before the usage text; a wrong number of operands gets the usage text
  // alone. Both end with exit code 2.
  if (!line.error.empty()) err << "tessary-cli check: " << line.error << '\n';
  if (!line.error.empty() || line.operands.size() != 1) {
    print_usage(err);
    return 2;
  }
  const std::vector<std::string>& operands = line.operands;
  const bool json = line.flag("--json");
  const bool hints = line.flag("--hints");
  // A file given on the command line replaces the default; it is opened only when hints are asked
  // for.
  const std::filesystem::path database_file =
      line.value("--database") ? utf8_path(*line.value("--database")) : default_database;
  const std::filesystem::path conf_dir = utf8_path(operands[0]);
  std::error_code error;
  // The overload with an error code does not throw, so a path that cannot be examined is treated
  // like one that is no folder.
  if (!std::filesystem::is_directory(conf_dir, error)) {
    err << "tessary-cli: " << operands[0] << " is not a configuration folder\n";
    return 2;
  }
  const std::vector<Finding> findings = check_configuration(conf_dir);
  std::vector<mapping::Hint> found_hints;
  if (hints) {
    // A database that cannot be had does not stop the command: a null pointer goes on to the
    // hints, and the remaining ones are still produced.
    const std::optional<pgn::Database> database =
        read_optional_pgn_database(database_file, "check", "no hints on unknown PGNs or fields", err);
    found_hints = configuration_hints(conf_dir, database ? &*database : nullptr);
  }
  if (json) {
    out << findings_json(findings, found_hints);
  } else {
    for (const Finding& finding : findings) out << format_finding(finding) << '\n';
    for (const mapping::Hint& hint : found_hints) out << format_hint(hint) << '\n';
  }
  return findings.empty() ? 0 : 1;
}

}  // namespace tessary::cli
