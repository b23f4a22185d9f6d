/*
 * Turns configuration XML into rows of attribute names and values, and back. Reading runs from
 * read_table_file through parse_table to parse_table_explained, which finds the root and has
 * table_rows copy the attributes into strings, so the rows outlive the pugixml document. The names
 * of the row elements are ignored on reading; serialize_table writes each as "row", and
 * write_table_file hands its text to write_file_atomic.
 */
#include "model/table_file.h"

#include <pugixml.hpp>

#include "model/xml_util.h"

namespace tessary {

const std::string* TableRow::find(std::string_view name) const {
  // The first match wins when a name occurs twice, since add() does not look for duplicates. The
  // pointer leads into attributes_, so a later add() may invalidate it.
  for (const auto& [key, value] : attributes_) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::string TableRow::value_or(std::string_view name, std::string_view fallback) const {
  const std::string* value = find(name);
  return value != nullptr ? *value : std::string(fallback);
}

void TableRow::add(std::string name, std::string value) { attributes_.emplace_back(std::move(name), std::move(value)); }

pugi::xml_node find_table_root(const pugi::xml_document& document, std::string_view root_name) {
  if (root_name.empty()) return document.first_child();
  for (pugi::xml_node node : document.children()) {
    if (node.type() == pugi::node_element && root_name == node.name()) return node;
  }
  return {};
}

TableParse parse_table_explained(std::string_view bytes, std::string_view root_name) {
  using Fault = TableParse::Fault;
  // Tested before parsing, so that an empty file gets its own reason instead of a pugixml error.
  if (bytes.empty()) return {Fault::Empty, {}, "the file is empty"};
  pugi::xml_document document;
  // parse_default drops comments, declarations and processing instructions, so a comment ahead of
  // the root is not taken for the first node.
  const pugi::xml_parse_result result =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result) {
    return {Fault::NotWellFormed,
            {},
            std::string("not well-formed XML (") + result.description() + " at byte " + std::to_string(result.offset) +
                ")"};
  }
  if (document.document_element().empty()) return {Fault::NoElement, {}, "the file holds no XML element"};
  const pugi::xml_node root = find_table_root(document, root_name);
  if (!root) {
    // Without a name the first top-level node is the root, and it is there.
    const std::string what = root_name.empty() ? "the file cannot be read as a configuration file"
                                               : "the file has no " + std::string(root_name) + " element";
    return {Fault::NoRoot, {}, what};
  }
  return {Fault::None, table_rows(root), {}};
}

std::optional<TableRows> parse_table(std::string_view bytes, std::string_view root_name) {
  TableParse parsed = parse_table_explained(bytes, root_name);
  if (!parsed.ok()) return std::nullopt;
  // The explicit move is needed because a member of a local variable is not moved by a plain
  // return.
  return std::move(parsed.rows);
}

TableRows table_rows(pugi::xml_node root) {
  TableRows rows;
  for (pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    // An element without attributes still gives an empty row, so row indexes match the element
    // positions. The reference holds only until the next emplace_back, which comes in the next
    // pass.
    TableRow& row = rows.emplace_back();
    for (pugi::xml_attribute attribute : child.attributes()) {
      row.add(attribute.name(), attribute.value());
    }
  }
  return rows;
}

std::string damaged_table_message(std::string_view file) {
  return std::string(file) + " " + std::string(kDamagedTableReason);
}

std::optional<TableRows> read_table_file(const std::filesystem::path& path, std::string_view root_name) {
  const std::optional<std::string> bytes = read_file(path);
  // An unreadable file and a malformed one both end as nullopt; a caller that must tell them apart
  // needs parse_table_explained.
  if (!bytes) return std::nullopt;
  return parse_table(*bytes, root_name);
}

std::string serialize_table(std::string_view root_name, const TableRows& rows) {
  pugi::xml_document document;
  // The temporary string supplies the terminating zero that a string_view does not promise. The
  // version comment is already in place behind the root, so rows must be appended to the root, not
  // to the document.
  pugi::xml_node root = reset_configuration_document(document, std::string(root_name).c_str());
  for (const TableRow& row : rows) {
    pugi::xml_node element = root.append_child("row");
    for (const auto& [name, value] : row.attributes()) {
      element.append_attribute(name.c_str()).set_value(value.c_str());
    }
  }
  return serialize_xml(document);
}

WriteResult write_table_file(const std::filesystem::path& path, std::string_view root_name, const TableRows& rows) {
  return write_file_atomic(path, serialize_table(root_name, rows));
}

}  // namespace tessary
