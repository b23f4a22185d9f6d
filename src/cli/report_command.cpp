/*
 * Turns a configuration folder into a map of frame bytes, written as plain text to the output
 * stream or as one HTML file. run_report_command checks the arguments, loads the folder, reads the
 * database if it can and passes both to mapping::build_mapping; the result goes to mapping_html
 * when -o was given, else to mapping_text. Both renderers walk the receive frames before the
 * transmit frames and share the helpers for titles and cell marks, so text and page agree. The
 * exit status is 2 for wrong arguments or a path that is no folder, 1 when loading or writing
 * fails, else 0.
 */
#include "cli/report_command.h"

#include <optional>

#include "cli/options.h"
#include "cli/pgn_command.h"
#include "image/image_builder.h"
#include "model/text_util.h"

namespace tessary::cli {
namespace {

using mapping::ByteCell;
using mapping::FrameDirection;
using mapping::FrameMap;
using mapping::MappedObject;

void print_usage(std::ostream& stream) {
  stream << "Usage: tessary-cli report [--database FILE] CONFDIR [-o FILE.html]\n"
            "Shows which bytes of each NMEA 2000 frame the PDOs and server SDO objects of a configuration\n"
            "folder use, with the PGN's fields: as plain text, or as one HTML page written to FILE.html.\n";
}

// A frame at row 3 with PGN 130000, 8 bytes, first PGN byte 9 and no database entry reads "FILE
// row 3: PGN 130000 (not in the database); 8 data bytes from the PGN's byte 9". The text is not
// escaped here; mapping_html does that.
std::string frame_title(const FrameMap& frame) {
  std::string title = frame.file + " row " + std::to_string(frame.row) + ": ";
  title +=
      frame.entry ? pgn::summary_line(*frame.entry) : "PGN " + std::to_string(frame.pgn) + " (not in the database)";
  title += "; " + std::to_string(frame.length) + " data bytes";
  if (frame.first_pgn_byte != 1) title += " from the PGN's byte " + std::to_string(frame.first_pgn_byte);
  return title;
}

// Every mark starts with a blank, so the text report can append the result as it is, while the
// HTML report drops the first character. Marks add up: a split byte past the PGN gives " [split
// field] [past the PGN's length]".
std::string cell_marks(const ByteCell& cell) {
  std::string marks;
  if (cell.unused()) marks += " [unused]";
  if (cell.split) marks += " [split field]";
  if (cell.past_pgn) marks += " [past the PGN's length]";
  if (cell.past_frame) marks += " [past the frame's bytes]";
  return marks;
}

// The two sides cross over: what is received as a frame leaves through a transmit PDO, and what
// arrives in a receive PDO is written to a transmit frame.
const char* section_title(FrameDirection direction) {
  return direction == FrameDirection::Receive
             ? "Receive frames (read by transmit PDOs and server SDO read objects)"
             : "Transmit frames (written by receive PDOs and server SDO write objects)";
}

// The colour of the object using a byte; a byte shared by several objects gets
// a band of each one's colour.
std::string cell_background(const ByteCell& cell) {
  // mapping_html calls this only for cells that are not unused(): with no objects the gradient
  // would end up without a colour and be invalid CSS.
  if (cell.objects.size() == 1) return mapping::object_colour(cell.objects.front());
  std::string gradient = "linear-gradient(to bottom";
  const std::size_t count = cell.objects.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string colour = mapping::object_colour(cell.objects[i]);
    // Each colour is named at both ends of its band, which gives hard edges instead of a blend.
    // Three objects get 0% to 33%, 33% to 66% and 66% to 100%: the integer division rounds alike
    // for an end and the next start, so the bands meet and the last one reaches 100%.
    gradient += ", " + colour + " " + std::to_string(100 * i / count) + "%, " + colour + " " +
                std::to_string(100 * (i + 1) / count) + "%";
  }
  return gradient + ")";
}

}  // namespace

std::string mapping_text(const mapping::Mapping& mapping) {
  std::string out;
  for (const std::vector<FrameMap>* frames : {&mapping.receive, &mapping.transmit}) {
    if (frames->empty()) continue;
    // Parts the second section from the first; when the receive list was empty, the transmit
    // section starts without a blank line.
    if (!out.empty()) out += '\n';
    // The first frame's direction speaks for the whole list, and front() is valid because empty
    // lists were passed over above.
    out += section_title(frames->front().direction);
    out += '\n';
    for (const FrameMap& frame : *frames) {
      out += '\n' + frame_title(frame) + '\n';
      for (const ByteCell& cell : frame.bytes) {
        std::string line = "  byte " + std::to_string(cell.byte);
        // Pads to column 11 so the users line up: "  byte 5" has 8 characters and gets three
        // blanks. From byte 1000 on the text alone fills 11 characters, and the size + 1 still
        // keeps one blank after it.
        line.resize(std::max<std::size_t>(line.size() + 1, 11), ' ');
        std::string users;
        for (std::size_t i = 0; i < cell.objects.size(); ++i)
          users += (i ? ", " : "") + mapping::byte_user(frame, cell, i);
        line += users.empty() ? "-" : users;
        if (const std::string fields = cell.field_names(); !fields.empty()) line += "  | " + fields;
        out += line + cell_marks(cell) + '\n';
      }
    }
  }
  // Any frame would have written its section title, so an empty text means that both lists were
  // empty.
  if (out.empty()) out = "No enabled receive or transmit frames.\n";
  return out;
}

// Builds the page in one string: the fixed head and style sheet, then for each frame a table of
// cells and below it the list of its objects. The class names written into the cells must match
// the selectors in this style sheet.
std::string mapping_html(const mapping::Mapping& mapping, std::string_view title) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + html_escape(title) +
      "</title>\n<style>\n"
      "body { font-family: sans-serif; font-size: 13px; }\n"
      "table.frame { border-collapse: collapse; margin-bottom: 4px; }\n"
      "table.frame td { border: 1px solid #888; padding: 3px 5px; vertical-align: top; min-width: 70px; }\n"
      "td .byte { font-weight: bold; } td .field { color: #333; font-style: italic; }\n"
      "td.unused { background: repeating-linear-gradient(45deg, #fff, #fff 4px, #ddd 4px, #ddd 8px); color: #777; }\n"
      "td.split { outline: 3px dashed #c00; outline-offset: -3px; }\n"
      "td.past { border: 2px solid #c00; }\n"
      "h3 { margin: 14px 0 4px; font-size: 14px; }\n"
      "ul.objects { margin: 2px 0 8px; padding-left: 18px; }\n"
      "span.swatch { display: inline-block; width: 12px; height: 12px; border: 1px solid #666; margin-right: 4px; }\n"
      "</style>\n</head>\n<body>\n<h1>" +
      html_escape(title) +
      "</h1>\n<p>Hatched cells are unused; a dashed red frame marks a field an object holds only part of; a red "
      "border marks a byte past the PGN's length or the frame's bytes.</p>\n";
  // The page head is already in out, so unlike in mapping_text its emptiness can't tell whether
  // there were frames.
  bool any = false;
  for (const std::vector<FrameMap>* frames : {&mapping.receive, &mapping.transmit}) {
    if (frames->empty()) continue;
    any = true;
    out += "<h2>" + html_escape(section_title(frames->front().direction)) + "</h2>\n";
    for (const FrameMap& frame : *frames) {
      out += "<h3>" + html_escape(frame_title(frame)) + "</h3>\n<table class=\"frame\"><tr>\n";
      for (const ByteCell& cell : frame.bytes) {
        // Eight bytes a line, as a CAN frame carries them: long messages wrap.
        if (cell.byte > 1 && cell.byte % 8 == 1) out += "</tr><tr>\n";
        // Collected with a leading blank each, which substr(1) drops: a split byte past the frame
        // gets class="split past".
        std::string classes;
        if (cell.unused()) classes += " unused";
        if (cell.split) classes += " split";
        if (cell.past_pgn || cell.past_frame) classes += " past";
        out += "<td";
        if (!classes.empty()) out += " class=\"" + classes.substr(1) + "\"";
        // An inline background overrides the style sheet, so an unused cell gets none and keeps
        // its hatching.
        if (!cell.unused()) out += " style=\"background: " + cell_background(cell) + "\"";
        if (const std::string marks = cell_marks(cell); !marks.empty()) {
          out += " title=\"" + html_escape(marks.substr(1)) + "\"";
        }
        out += "><span class=\"byte\">" + std::to_string(cell.byte) + "</span>";
        for (std::size_t i = 0; i < cell.objects.size(); ++i)
          out += "<br>" + html_escape(mapping::byte_user(frame, cell, i));
        if (const std::string fields = cell.field_names(); !fields.empty()) {
          out += "<br><span class=\"field\">" + html_escape(fields) + "</span>";
        }
        out += "</td>\n";
      }
      out += "</tr></table>\n";
      if (!frame.objects.empty()) {
        out += "<ul class=\"objects\">\n";
        // The position in the frame's object list picks the colour through the same object_colour
        // as the cells, which makes this list the legend of the table above it.
        for (std::size_t o = 0; o < frame.objects.size(); ++o) {
          const MappedObject& object = frame.objects[o];
          out += "<li><span class=\"swatch\" style=\"background: " + std::string(mapping::object_colour(o)) +
                 "\"></span>" + html_escape(object.file + " row " + std::to_string(object.row) + ": " + object.label());
          if (!object.mnemonic.empty()) out += " &ldquo;" + html_escape(object.mnemonic) + "&rdquo;";
          out += "</li>\n";
        }
        out += "</ul>\n";
      }
    }
  }
  if (!any) out += "<p>No enabled receive or transmit frames.</p>\n";
  out += "</body>\n</html>\n";
  return out;
}

int run_report_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const FileSystem& file_system, const std::filesystem::path& default_database) {
  const CommandLine line = parse_command_line(args, {"--database", "-o"});
  // Help is answered before any error is looked at, so it ends with 0 even when other arguments
  // are wrong.
  if (line.help) {
    print_usage(out);
    return 0;
  }
  // A parse error is named before the usage; a wrong number of folders gets the usage alone.
  if (!line.error.empty()) err << "tessary-cli report: " << line.error << '\n';
  if (!line.error.empty() || line.operands.size() != 1) {
    print_usage(err);
    return 2;
  }
  const std::vector<std::string>& operands = line.operands;
  const std::filesystem::path database_file =
      line.value("--database") ? utf8_path(*line.value("--database")) : default_database;
  const std::optional<std::string> html_file = line.value("-o");
  const std::filesystem::path conf_dir = utf8_path(operands[0]);
  // With an error code the test doesn't throw: a path that cannot be examined counts as not being
  // a folder.
  std::error_code error_code;
  if (!std::filesystem::is_directory(conf_dir, error_code)) {
    err << "tessary-cli report: " << operands[0] << " is not a configuration folder\n";
    return 2;
  }
  const LoadedConfiguration loaded = load_configuration_bytes(conf_dir);
  if (!loaded.error.empty()) {
    err << "tessary-cli report: " << loaded.error << '\n';
    return 1;
  }
  // A missing database is told on err but doesn't stop the report or change the exit status; the
  // mapping is then built with a null pointer.
  const std::optional<pgn::Database> database =
      read_optional_pgn_database(database_file, "report", "PGN names and fields are left out", err);
  const mapping::Mapping mapping = mapping::build_mapping(loaded.files, database ? &*database : nullptr);
  if (!html_file) {
    out << mapping_text(mapping);
    return 0;
  }
  // A path with a trailing separator has an empty filename(), so the name is taken from its
  // parent: "boats/setup/" and "boats/setup" both give "Mapping of setup".
  const std::string title =
      "Mapping of " + path_utf8(conf_dir.filename().empty() ? conf_dir.parent_path().filename() : conf_dir.filename());
  const WriteResult written = write_file_atomic(utf8_path(*html_file), mapping_html(mapping, title), file_system);
  if (!written) {
    err << "tessary-cli report: " << written.error << '\n';
    return 1;
  }
  out << "Mapping report written to " << *html_file << '\n';
  return 0;
}

}  // namespace tessary::cli
