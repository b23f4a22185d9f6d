// The English language file shipped in resources/LANGUAGE holds exactly the
// built-in English texts, so that a user who chose another language can choose
// English again. The file is rendered here from the built-in table and must
// equal it byte for byte; when a text is added or changed, the failing test
// writes the new file beside the test program to be copied over the shipped one.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "i18n/text_table.h"
#include "model/file_io.h"

namespace tessary {
namespace {

const std::filesystem::path kEnglishFile = TESSARY_TEST_DATA_DIR "/../resources/LANGUAGE/English.lng";

constexpr std::string_view kPilcrow = "\xC2\xB6";

// The language file of the built-in table: UTF-8 with its byte-order mark, CR LF
// line ends, one line per text (fillers left out), a blank line and a comment
// before each block of one hundred. A text with a blank at either end is
// bracketed by pilcrows, which keep the blanks through the trimming of the line.
std::string english_language_file() {
  const auto& english = english_texts();
  std::string file = "\xEF\xBB\xBF// Tessary - English\r\n// The built-in English texts\r\n//VERSION 1.0\r\n";
  for (int index = 0; index < TextTable::kSize; ++index) {
    if (index % 100 == 0) {
      file += "\r\n// Texts " + std::to_string(index) + " to " + std::to_string(index + 99) + "\r\n";
    }
    const std::string_view text = english[static_cast<std::size_t>(index)];
    if (text == " ") continue;  // a filler
    const bool keeps_blanks = text.front() == ' ' || text.back() == ' ';
    file += "STR" + std::to_string(index) + " = ";
    if (keeps_blanks) file += kPilcrow;
    file += text;
    if (keeps_blanks) file += kPilcrow;
    file += "\r\n";
  }
  return file;
}

TEST(EnglishLanguageFileTest, IsTheBuiltInTable) {
  const std::string expected = english_language_file();
  const std::optional<std::string> shipped = read_file(kEnglishFile, 1024 * 1024);
  if (shipped != expected) {
    const std::filesystem::path fresh = std::filesystem::absolute("English.lng");
    write_file_atomic(fresh, expected);
    FAIL() << kEnglishFile << " differs from the built-in English texts; the file they make is " << fresh
           << ": copy it over the shipped one.";
  }
}

// The rendering itself: loading the file over a table that holds other texts
// gives back every built-in text, blanks included.
TEST(EnglishLanguageFileTest, LoadsAsTheBuiltInTexts) {
  TextTable table;
  std::string other;
  for (int index = 0; index < TextTable::kSize; ++index) {
    if (english_texts()[static_cast<std::size_t>(index)] != " ") other += "STR" + std::to_string(index) + " = x\n";
  }
  table.apply_language_bytes(other);
  table.apply_language_bytes(english_language_file());
  for (int index = 0; index < TextTable::kSize; ++index) {
    ASSERT_EQ(table.at(index), english_texts()[static_cast<std::size_t>(index)]) << "entry " << index;
  }
  EXPECT_EQ(table.version(), "1.0");
}

// The shipped languages: English can be chosen again after Italiano.
TEST(EnglishLanguageFileTest, ChoosingEnglishAfterItalianoGivesTheEnglishTexts) {
  TextTable table;
  const std::filesystem::path shipped = kEnglishFile.parent_path();
  ASSERT_EQ(table.select_language(shipped, "Italiano"), "Italiano");
  ASSERT_NE(table.at(20), english_texts()[20]);
  EXPECT_EQ(table.select_language(shipped, "English"), "English");
  for (int index = 0; index < TextTable::kSize; ++index) {
    ASSERT_EQ(table.at(index), english_texts()[static_cast<std::size_t>(index)]) << "entry " << index;
  }
  EXPECT_EQ(table.version(), "1.0");  // read from English.lng
}

}  // namespace
}  // namespace tessary
