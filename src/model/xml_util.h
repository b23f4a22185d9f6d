#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "model/file_io.h"

namespace tessary {

// Text of the comment that follows the root element of every configuration file.
inline constexpr const char* kSwVersionComment = "SW_VERSION = 2.001";

// Parses a document; false when the bytes are not well-formed XML. Comments are
// skipped, so the first node of the document is its first element.
bool parse_xml(pugi::xml_document& document, std::string_view bytes);

// Reads and parses a file; false when it is missing, unreadable or malformed.
bool load_xml_file(pugi::xml_document& document, const std::filesystem::path& path);

// The document as written to disk: UTF-8, no declaration, no indentation.
std::string serialize_xml(const pugi::xml_document& document);

WriteResult save_xml_file(const pugi::xml_document& document, const std::filesystem::path& path);

// A new document holding the named root element followed by the version comment;
// returns the root.
pugi::xml_node reset_configuration_document(pugi::xml_document& document, const char* root_name);

}  // namespace tessary
