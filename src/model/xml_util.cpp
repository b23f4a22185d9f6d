#include "model/xml_util.h"

#include <optional>

namespace tessary {

namespace {

// Collects the serialized document in memory so it can be written atomically.
class StringWriter final : public pugi::xml_writer {
 public:
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
  std::string text;
};

// An element whose only content is blanks or line ends keeps them as its text:
// the writers write such a text as it is, and it must read back the same.
// Blanks between elements are still dropped.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

}  // namespace

bool parse_xml(pugi::xml_document& document, std::string_view bytes) {
  const pugi::xml_parse_result result =
      document.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
  if (!result) {
    document.reset();
    return false;
  }
  return !document.document_element().empty();
}

bool load_xml_file(pugi::xml_document& document, const std::filesystem::path& path) {
  const std::optional<std::string> bytes = read_file(path);
  if (!bytes) {
    document.reset();
    return false;
  }
  return parse_xml(document, *bytes);
}

std::string serialize_xml(const pugi::xml_document& document) {
  StringWriter writer;
  document.save(writer, PUGIXML_TEXT(""), pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return std::move(writer.text);
}

WriteResult save_xml_file(const pugi::xml_document& document, const std::filesystem::path& path) {
  return write_file_atomic(path, serialize_xml(document));
}

pugi::xml_node reset_configuration_document(pugi::xml_document& document, const char* root_name) {
  document.reset();
  pugi::xml_node root = document.append_child(root_name);
  document.append_child(pugi::node_comment).set_value(kSwVersionComment);
  return root;
}

}  // namespace tessary
