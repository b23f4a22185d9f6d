#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The 1500 user-interface texts addressed by index. Built-in English texts fill
// it; a language file (".lng") then replaces the entries it names.
class TextTable {
 public:
  static constexpr int kSize = 1500;
  static constexpr std::string_view kNoVersion = "NO VER.";
  static constexpr std::string_view kDefaultLanguage = "English";

  TextTable();  // filled with the English texts

  // Every entry back to its built-in English text; the version to "NO VER.".
  void fill_english();

  // The text at index; an empty text for an index outside 0..1499.
  const std::string& at(int index) const;
  const std::string& operator[](int index) const { return at(index); }

  // The version of the loaded language file, or "NO VER.".
  const std::string& version() const { return version_; }

  // Applies the lines of a language file given as its raw bytes (encoding
  // recognised by the byte-order mark; none means Windows-1252).
  void apply_language_bytes(std::string_view bytes);

  // Reads the file whole, then applies it. False, with the table unchanged, when
  // the file cannot be read or is larger than 8 MB. A text longer than 4096
  // characters is skipped as unusable.
  bool load_language_file(const std::filesystem::path& path);

  // Fills the English texts and loads language_dir/<language>.lng; when that file
  // does not exist, falls back to English (loading English.lng when present).
  // Returns the language now in use, which the caller stores as the setting.
  std::string select_language(const std::filesystem::path& language_dir, std::string_view language);

 private:
  void apply_line(std::string_view line, bool& version_found);

  std::vector<std::string> texts_;
  std::string version_;
};

// The raw bytes of a language file as UTF-8 text: UTF-8, UTF-16 LE and UTF-16 BE
// are recognised by their byte-order mark; without one the bytes are Windows-1252.
// Malformed sequences become U+FFFD.
std::string decode_language_bytes(std::string_view bytes);

// True when the bytes are UTF-8 without a malformed sequence, i.e. they reach
// any UTF-8 or UTF-16 interface unchanged.
bool is_well_formed_utf8(std::string_view bytes);

// The built-in English entries, index 0 to 1499 (fillers are a single blank).
const std::array<std::string_view, TextTable::kSize>& english_texts();

// The text with each mark "%1" .. "%9" replaced by that value (the first value
// for "%1"); a mark without a value stays as it is. Texts that carry numbers
// inside a sentence use the marks, so that a translation may move them.
std::string with_values(std::string_view text, const std::vector<std::string>& values);

inline constexpr int kTextChangesNotSaved = 1492;   // an editor's OK could not save
inline constexpr int kTextSettingsNotSaved = 1493;  // the program settings could not be saved

// What a window says when its save failed: the text, then the writer's reason,
// which names the file and the system's words.
std::string not_saved_message(const TextTable& texts, int text, const std::string& reason);

}  // namespace tessary
