/*
 * Holds the rules behind the options dialog without touching a widget. The folder's files become a
 * sorted list, language_page cuts that list into pages of six, and turn_page moves between them.
 * Other functions find a flag, build captions from the text table and decide which connection
 * controls are enabled. Preview and storing are kept apart: the first reloads texts only, the
 * second writes the chosen values to the settings.
 */
#include "options/software_options.h"

#include <algorithm>
#include <system_error>

#include "i18n/text_table.h"
#include "model/file_io.h"
#include "model/text_util.h"
#include "workspace/settings.h"

namespace tessary::options {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLanguageExtension = ".lng";

// A file called just ".lng" is refused, since its language name would be empty.
bool has_language_extension(const std::string& name) {
  if (name.size() <= kLanguageExtension.size()) return false;
  const std::string_view ending = std::string_view(name).substr(name.size() - kLanguageExtension.size());
#ifdef _WIN32
  return iequals(ending, kLanguageExtension);
#else
  // The file is later opened as <name>.lng, which must find it again.
  return ending == kLanguageExtension;
#endif
}

// A regular file (not a link) that its owner may read and write. Permission bits
// rather than an access check, so that a read-only file is skipped for every
// user, the administrator included.
bool is_plain_writable_file(const fs::directory_entry& entry) {
  // symlink_status does not follow links, so a link reports its own type and fails the
  // regular-file test.
  std::error_code error;
  const fs::file_status status = entry.symlink_status(error);
  if (error || !fs::is_regular_file(status)) return false;
  const fs::perms needed = fs::perms::owner_read | fs::perms::owner_write;
  return (status.permissions() & needed) == needed;
}

}  // namespace

std::vector<std::string> list_language_files(const fs::path& language_dir) {
  std::vector<std::string> files;
  std::error_code error;
  // The error_code forms do not throw: a folder that cannot be opened gives an empty list, and a
  // failure on the way ends the list early.
  for (fs::directory_iterator it(language_dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = path_utf8(it->path().filename());
    if (has_language_extension(name) && is_plain_writable_file(*it)) files.push_back(name);
  }
  sort_ignoring_case(files);
  return files;
}

std::string language_name(const std::string& file_name) {
  return file_name.size() >= kLanguageExtension.size()
             ? file_name.substr(0, file_name.size() - kLanguageExtension.size())
             : std::string();
}

// With 13 files there are (13 + 5) / 6 = 3 pages; page 3 starts at index 12 and holds one name. A
// page below 1 gives a negative start, and one past the end a start beyond the list: both yield no
// names.
LanguagePage language_page(const std::vector<std::string>& files, int page) {
  LanguagePage result;
  const int count = static_cast<int>(files.size());
  result.pages = (count + kLanguagesPerPage - 1) / kLanguagesPerPage;
  result.page = page;
  result.prev_visible = page != 1;
  result.next_visible = page != result.pages;
  const int first = kLanguagesPerPage * (page - 1);
  for (int i = first; i >= 0 && i < count && i < first + kLanguagesPerPage; ++i) {
    result.names.push_back(language_name(files[static_cast<std::size_t>(i)]));
  }
  return result;
}

// On page 3 of 3, forward stays at 3; on page 1, back stays at 1.
int turn_page(int page, int pages, bool forward) {
  if (forward) return pages >= page + 1 ? page + 1 : page;
  return page - 1 > 0 ? page - 1 : page;
}

std::optional<fs::path> flag_picture(const fs::path& language_dir, const std::string& name) {
  for (const fs::path& candidate : {language_dir / utf8_path(name + ".bmp"), language_dir / "DefaultFlag.bmp"}) {
    std::error_code error;
    // A candidate that is missing or cannot be examined counts as absent, without an exception.
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::string page_caption(const TextTable& texts, int page, int pages) {
  // Nothing is put between the parts, so spaces and the slash must be in the texts themselves.
  return texts[kTextPage] + std::to_string(page) + texts[kTextPageOf] + std::to_string(pages);
}

std::string selected_language_caption(const TextTable& texts, const std::string& language) {
  return texts[kTextSelectedLanguage] + language;
}

std::string change_language_question(const TextTable& texts, const std::string& from, const std::string& to) {
  return texts[kTextChangeLanguage1] + from + texts[kTextChangeLanguage2] + to + texts[kTextChangeLanguage3];
}

ConnectionControls connection_controls(bool internet_checked, bool update_checked) {
  ConnectionControls controls;
  controls.update_enabled = internet_checked;
  controls.check_button_enabled = controls.update_enabled && update_checked;
  return controls;
}

void load_language_for_preview(TextTable& texts, const std::filesystem::path& language_dir,
                               const std::string& language) {
  // The selection falls back to English when the file has gone; the setting is
  // left as it was either way.
  texts.select_language(language_dir, language);
}

void apply_option_choices(ProgramSettings& settings, const OptionChoices& choices) {
  settings.language = choices.language;
  settings.enable_internet = choices.enable_internet;
  settings.enable_update = choices.enable_update;
  settings.table_options.enable_jump_field_tables = choices.enable_jump_field_tables;
  settings.table_options.double_click_auto_size = choices.double_click_auto_size;
}

}  // namespace tessary::options
