// The Italian language file shipped in resources/LANGUAGE: it must load as a
// complete translation that keeps every text's joining blanks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "i18n/text_table.h"

namespace tessary {
namespace {

const std::filesystem::path kItalianFile = TESSARY_TEST_DATA_DIR "/../resources/LANGUAGE/Italiano.lng";

constexpr std::string_view kFiller = " ";

// Texts that read the same in Italian on purpose.
constexpr int kSameAsEnglish[] = {
    // "OK" buttons
    103,
    203,
    312,
    402,
    502,
    602,
    720,
    821,
    902,
    1002,
    1111,
    1213,
    // the "?" that closes the language change question
    318,
    // group boxes named after their network: " NMEA 2000 ", " CANopen ", " Ethernet "
    408,
    417,
    447,
    // column headers naming a protocol field or protocol: PGN, CobID, Transport
    // Protocol, Fast Packet (the transmit frames' protocol list offers the same
    // English names)
    511,
    612,
    1108,
    909,
    1009,
    513,
    514,
    // DP / PGN / SA / NB headings over the frame lists
    703,
    704,
    803,
    804,
    // "Firmware", an item of the update options
    1316,
    // the protocol name Fast Packet and "%1 byte", the same word in Italian
    1350,
    1353,
    // "Byte %1", the tool tip of a cell of the mapping view
    1371,
    // the OK and No buttons of the message boxes
    1458,
    1460,
};

bool same_as_english_on_purpose(int index) {
  return std::find(std::begin(kSameAsEnglish), std::end(kSameAsEnglish), index) != std::end(kSameAsEnglish);
}

bool is_filler(int index) { return english_texts()[static_cast<std::size_t>(index)] == kFiller; }

std::size_t leading_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? text.size() : first;
}

std::size_t trailing_blanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? text.size() : text.size() - 1 - last;
}

std::string raw_file() {
  std::ifstream in(kItalianFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ItalianLanguageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.fill_english();
    ASSERT_TRUE(table_.load_language_file(kItalianFile)) << kItalianFile;
  }

  TextTable table_;
};

TEST_F(ItalianLanguageFileTest, HasVersion) { EXPECT_EQ(table_.version(), "1.0"); }

TEST_F(ItalianLanguageFileTest, TranslatesEveryTextAndNoFiller) {
  const auto& english = english_texts();
  for (int i = 0; i < TextTable::kSize; ++i) {
    const std::string_view original = english[static_cast<std::size_t>(i)];
    if (is_filler(i)) {
      EXPECT_EQ(table_.at(i), kFiller) << "filler " << i << " was set";
    } else if (same_as_english_on_purpose(i)) {
      EXPECT_EQ(table_.at(i), original) << "entry " << i << " is listed as kept in English";
    } else {
      EXPECT_NE(table_.at(i), original) << "entry " << i << " is not translated";
    }
  }
}

// The texts are joined with names, numbers and each other, so each keeps the
// blanks of its English text at both ends.
TEST_F(ItalianLanguageFileTest, KeepsLeadingAndTrailingBlanks) {
  const auto& english = english_texts();
  for (int i = 0; i < TextTable::kSize; ++i) {
    const std::string_view original = english[static_cast<std::size_t>(i)];
    const std::string& translated = table_.at(i);
    EXPECT_EQ(leading_blanks(translated), leading_blanks(original)) << "entry " << i << ": '" << translated << "'";
    EXPECT_EQ(trailing_blanks(translated), trailing_blanks(original)) << "entry " << i << ": '" << translated << "'";
  }
}

// A sample of the joined messages as the dialogs build them.
TEST_F(ItalianLanguageFileTest, JoinedMessagesRead) {
  EXPECT_EQ(table_[316] + "English" + table_[317] + "Italiano" + table_[318],
            "Si desidera cambiare la lingua da English a Italiano?");
  EXPECT_EQ(table_[305] + "1" + table_[306] + "2", "Pagina 1 di 2");
  EXPECT_EQ(table_[537] + "3" + table_[538], "Errore riga 3!! Il PGN deve essere compreso tra 0x0000 e 0xFFFF");
}

TEST(ItalianLanguageFileBytesTest, Utf8WithByteOrderMarkAndCrLfLines) {
  const std::string bytes = raw_file();
  ASSERT_FALSE(bytes.empty()) << kItalianFile;
  EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.ends_with("\r\n"));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
    } else if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
    }
  }
}

TEST(ItalianLanguageFileBytesTest, EachTextIndexOnceAndNeverAFiller) {
  const std::string bytes = raw_file();
  ASSERT_FALSE(bytes.empty()) << kItalianFile;
  std::set<int> seen;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view line(bytes.data() + start, end - start);
    start = end + 2;
    if (!line.starts_with("STR")) continue;
    const std::size_t equals = line.find(" = ");
    ASSERT_NE(equals, std::string_view::npos) << line;
    const int index = std::stoi(std::string(line.substr(3, equals - 3)));
    ASSERT_TRUE(index >= 0 && index < TextTable::kSize) << line;
    EXPECT_TRUE(seen.insert(index).second) << "index " << index << " repeated";
    EXPECT_FALSE(is_filler(index)) << "filler " << index << " in the file";
  }
  EXPECT_EQ(seen.size(), 653u);
}

}  // namespace
}  // namespace tessary
