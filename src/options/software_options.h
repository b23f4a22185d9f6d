#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

class TextTable;
struct ProgramSettings;

namespace options {

inline constexpr int kLanguagesPerPage = 6;

// Texts of the options dialog's operations.
inline constexpr int kTextSelectedLanguage = 304;
inline constexpr int kTextPage = 305;
inline constexpr int kTextPageOf = 306;
inline constexpr int kTextNewVersion = 314;
inline constexpr int kTextNoUpdate = 315;
inline constexpr int kTextChangeLanguage1 = 316;
inline constexpr int kTextChangeLanguage2 = 317;
inline constexpr int kTextChangeLanguage3 = 318;

// The language files (name with ".lng") of the folder, sorted without regard to
// case. Only regular files the user may read and write are listed: folders,
// links and read-only files are skipped.
std::vector<std::string> list_language_files(const std::filesystem::path& language_dir);

// The language of a listed file: its name without the last four characters.
std::string language_name(const std::string& file_name);

// What one page of the language tab shows. Pages count from 1.
struct LanguagePage {
  int page = 1;
  int pages = 0;                   // (languages + 5) / 6
  bool prev_visible = false;       // not on page 1
  bool next_visible = true;        // not on the last page
  std::vector<std::string> names;  // the languages of the visible slots, at most six
};
LanguagePage language_page(const std::vector<std::string>& files, int page);

// The page after Next (forward) or Prev: it moves only while such a page exists.
int turn_page(int page, int pages, bool forward);

// The flag of a language: <name>.bmp, else DefaultFlag.bmp, else none.
std::optional<std::filesystem::path> flag_picture(const std::filesystem::path& language_dir, const std::string& name);

// "Page 1 / 3", and the selected-language caption, from the text table.
std::string page_caption(const TextTable& texts, int page, int pages);
std::string selected_language_caption(const TextTable& texts, const std::string& language);
// "Do you want to change the Language from English to Italiano?"
std::string change_language_question(const TextTable& texts, const std::string& from, const std::string& to);

// The enabling rule of the connection options: the check-at-start box only with
// the internet allowed, the check button only when that box is enabled and checked.
struct ConnectionControls {
  bool update_enabled = false;
  bool check_button_enabled = false;
};
ConnectionControls connection_controls(bool internet_checked, bool update_checked);

// Reloads the text table for language, as the options dialog does while it is
// open from the workspace's language folder: the setting keeps its value (it
// changes only through OK).
void load_language_for_preview(TextTable& texts, const std::filesystem::path& language_dir,
                               const std::string& language);

// What OK stores.
struct OptionChoices {
  std::string language;
  bool enable_internet = false;
  bool enable_update = false;  // stored as checked, even while its box is disabled
  bool enable_jump_field_tables = false;
  bool double_click_auto_size = false;
};
void apply_option_choices(ProgramSettings& settings, const OptionChoices& choices);

}  // namespace options
}  // namespace tessary
