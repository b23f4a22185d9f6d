/*
 * Converts ProgramSettings to and from XML with value elements inside groups. Reading starts from
 * the defaults and replaces what the document supplies; the options read by read_flag are the
 * exception, as they turn false when missing. Writing builds the document from nothing, so
 * elements that ProgramSettings has no field for are not carried over. The group and value names
 * in parse_settings and serialize_settings must match, or a setting is lost on the next read.
 */
#include "workspace/settings.h"

#include "model/integer_text.h"
#include "model/xml_util.h"

namespace tessary {
namespace {

// The value element under its group, or nothing when either is missing.
std::optional<std::string> value_text(const pugi::xml_node& root, const char* group, const char* value) {
  // A missing child is an empty node in pugixml, and a child of an empty node is empty too, so the
  // one test below covers both levels.
  const pugi::xml_node element = root.child(group).child(value);
  if (!element) return std::nullopt;
  // An element that is present but empty gives an empty text, not nothing, so read_string replaces
  // the default with it.
  return std::string(element.child_value());
}

void read_string(const pugi::xml_node& root, const char* group, const char* value, std::string& target) {
  if (auto text = value_text(root, group, value)) target = *text;
}

// The four internet and table options count as set only for the text "1".
bool read_flag(const pugi::xml_node& root, const char* value) {
  const auto text = value_text(root, "lastinternet", value);
  // A missing element and a text such as "true" or "2" both give false.
  return text && *text == "1";
}

void add_value(pugi::xml_node group, const char* name, const std::string& text) {
  group.append_child(name).text().set(text.c_str());
}

const char* flag_text(bool flag) { return flag ? "1" : "0"; }

}  // namespace

ProgramSettings parse_settings(std::string_view bytes) {
  ProgramSettings settings;
  pugi::xml_document document;
  // Text that does not parse yields the untouched defaults.
  if (!parse_xml(document, bytes)) return settings;
  // The root is taken by position; its name is not compared with "Conf_Settings".
  const pugi::xml_node root = document.first_child();

  read_string(root, "lastproj", "projectname", settings.projectname);
  read_string(root, "lastipadd", "ipaddress", settings.ipaddress);
  if (auto text = value_text(root, "lastipadd", "updateoption")) {
    settings.updateoption = integer_or(*text, 0);
  }
  if (auto text = value_text(root, "lastipadd", "readback")) {
    // Wider than read_flag: any number but 0 counts as set, and the fallback given is 1, not 0.
    settings.readback = integer_or(*text, 1) != 0;
  }
  read_string(root, "lastlang", "language", settings.language);
  settings.enable_internet = read_flag(root, "enable_internet");
  settings.enable_update = read_flag(root, "enable_update");
  settings.table_options.enable_jump_field_tables = read_flag(root, "enable_jump_field_tables");
  settings.table_options.double_click_auto_size = read_flag(root, "Double_Click_Auto_Size");
  return settings;
}

ProgramSettings read_settings_file(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = read_file(path);
  // An unreadable file gives the same defaults as one that does not parse, so the caller cannot
  // tell the two apart.
  return bytes ? parse_settings(*bytes) : ProgramSettings{};
}

std::string serialize_settings(const ProgramSettings& settings) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("Conf_Settings");

  pugi::xml_node lastproj = root.append_child("lastproj");
  add_value(lastproj, "projectname", settings.projectname);

  pugi::xml_node lastipadd = root.append_child("lastipadd");
  add_value(lastipadd, "ipaddress", settings.ipaddress);
  add_value(lastipadd, "updateoption", std::to_string(settings.updateoption));
  add_value(lastipadd, "readback", flag_text(settings.readback));

  pugi::xml_node lastlang = root.append_child("lastlang");
  add_value(lastlang, "language", settings.language);

  pugi::xml_node lastinternet = root.append_child("lastinternet");
  add_value(lastinternet, "enable_internet", flag_text(settings.enable_internet));
  add_value(lastinternet, "enable_update", flag_text(settings.enable_update));
  add_value(lastinternet, "enable_jump_field_tables", flag_text(settings.table_options.enable_jump_field_tables));
  add_value(lastinternet, "Double_Click_Auto_Size", flag_text(settings.table_options.double_click_auto_size));

  return serialize_xml(document);
}

WriteResult write_settings_file(const std::filesystem::path& path, const ProgramSettings& settings,
                                const FileSystem& file_system) {
  // The whole text is ready before the write begins, and the outcome is handed to the caller as it
  // is.
  return write_file_atomic(path, serialize_settings(settings), file_system);
}

}  // namespace tessary
