#include "i18n/text_table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/file_io.h"
#include "model/integer_text.h"
#include "model/text_util.h"

namespace tessary {
namespace {

constexpr std::string_view kTextPrefix = "STR";
constexpr std::string_view kVersionPrefix = "//VERSION";
constexpr std::string_view kCommentMark = "/#/";
// The pilcrow (U+00B6) in UTF-8. It brackets a text whose leading or trailing
// blanks must survive the trimming of the line.
constexpr std::string_view kPilcrow = "\xC2\xB6";
constexpr std::string_view kLanguageExtension = ".lng";

// No window has room for a longer text; a longer one (a damaged or hostile
// file) is skipped as unusable instead of being laid out at every start.
constexpr std::size_t kMaxTextCharacters = 4096;
// The shipped files are a few ten kilobytes; every entry at its longest still
// fits. A larger file is not read at all, so that start-up stays quick on any
// file that is.
constexpr std::size_t kMaxLanguageFileBytes = 8 * 1024 * 1024;
// A UTF-8 character takes at most this many bytes.
constexpr std::size_t kMaxUtf8CharacterBytes = 4;

// Counts characters, not bytes, but stops looking at a text that could only
// be too long.
bool is_usable_text(std::string_view text) {
  if (text.size() <= kMaxTextCharacters) return true;
  if (text.size() > kMaxTextCharacters * kMaxUtf8CharacterBytes) return false;
  std::size_t characters = 0;
  for (const char byte : text) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++characters;  // not a continuation byte
  }
  return characters <= kMaxTextCharacters;
}

// Calls visit for every line; lines end with CR LF, LF or CR.
template <typename Visit>
void for_each_line(std::string_view text, Visit&& visit) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      visit(text.substr(start));
      return;
    }
    visit(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

// The text of a text line after its end-of-line comment and pilcrows are dealt
// with, or nothing when the line carries no text and the entry stays as it is.
// text is the part after the first "=", already trimmed.
std::optional<std::string_view> entry_text(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (const std::size_t comment = text.find(kCommentMark); comment != std::string_view::npos) {
    text = trim(text.substr(0, comment));
    // A line that holds only a comment has no translation to offer.
    if (text.empty()) return std::nullopt;
  }
  if (text.starts_with(kPilcrow)) text.remove_prefix(kPilcrow.size());
  if (const std::size_t pilcrow = text.find(kPilcrow); pilcrow != std::string_view::npos) {
    text = text.substr(0, pilcrow);
  }
  return text;
}

std::filesystem::path language_file_path(const std::filesystem::path& language_dir, std::string_view language) {
  return language_dir / utf8_path(std::string(language) + std::string(kLanguageExtension));
}

bool is_language_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

TextTable::TextTable() { fill_english(); }

void TextTable::fill_english() {
  const auto& english = english_texts();
  texts_.assign(english.begin(), english.end());
  version_ = std::string(kNoVersion);
}

const std::string& TextTable::at(int index) const {
  static const std::string kEmpty;
  if (index < 0 || static_cast<std::size_t>(index) >= texts_.size()) return kEmpty;
  return texts_[static_cast<std::size_t>(index)];
}

void TextTable::apply_language_bytes(std::string_view bytes) {
  const std::string text = decode_language_bytes(bytes);
  bool version_found = false;
  for_each_line(text, [&](std::string_view line) { apply_line(line, version_found); });
}

void TextTable::apply_line(std::string_view line, bool& version_found) {
  line = trim(line);
  // The text looked at for a version: the line itself, or the stored text of a
  // text line that set an entry.
  std::string_view tested = line;
  if (line.starts_with(kTextPrefix)) {
    if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
      // Everything between "STR" and the "=" is the index, so "STR12=x" and
      // "STR12 = x" both address entry 12.
      const std::string_view index_text = trim(line.substr(kTextPrefix.size(), equals - kTextPrefix.size()));
      const std::optional<std::int32_t> index = parse_integer(index_text);
      if (index && *index >= 0 && *index < kSize) {
        if (const auto text = entry_text(trim(line.substr(equals + 1))); text && is_usable_text(*text)) {
          texts_[static_cast<std::size_t>(*index)] = std::string(*text);
          tested = *text;
        }
      }
    }
  }
  if (!version_found && istarts_with(tested, kVersionPrefix) && is_usable_text(tested)) {
    version_ = std::string(trim(tested.substr(kVersionPrefix.size())));
    version_found = true;
  }
}

bool TextTable::load_language_file(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = read_file(path, kMaxLanguageFileBytes);
  if (!bytes) return false;
  apply_language_bytes(*bytes);
  return true;
}

std::string TextTable::select_language(const std::filesystem::path& language_dir, std::string_view language) {
  fill_english();
  // The name comes from the settings file: it may only name a file in the language folder.
  if (is_single_path_element(language)) {
    const std::filesystem::path file = language_file_path(language_dir, language);
    if (is_language_file(file)) {
      // A file that exists but cannot be read right now (locked, no permission)
      // leaves the English texts in place; the choice itself is kept so that the
      // language comes back once the file can be read again.
      load_language_file(file);
      return std::string(language);
    }
  }
  const std::filesystem::path english = language_file_path(language_dir, kDefaultLanguage);
  if (is_language_file(english)) load_language_file(english);
  return std::string(kDefaultLanguage);
}

std::string with_values(std::string_view text, const std::vector<std::string>& values) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto value = static_cast<std::size_t>(text[i + 1] - '1');
      if (value < values.size()) {
        result += values[value];
        ++i;
        continue;
      }
    }
    result += text[i];
  }
  return result;
}

std::string not_saved_message(const TextTable& texts, int text, const std::string& reason) {
  return texts[text] + "\n" + reason;
}

}  // namespace tessary
