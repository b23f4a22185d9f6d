/*
 * Checks how the bytes of a language file become table entries, from decoding through loading a
 * file to choosing a language by name. Decoding is compared with text built by utf8(), and random
 * input is judged by is_well_formed_utf8(), so neither leans on the decoder. Later tests write
 * small files with put() and read them through load_language_file, which lays a file over the
 * current table, or select_language, which starts again from English. The case arrays are built
 * from string constants above them, which must stay defined first because namespace-scope objects
 * are initialised in order of definition.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "i18n/text_table.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

// The UTF-8 form of one code point, written out here so that the expectations
// do not depend on the decoder under test.
std::string utf8(char32_t c) {
  // The lead byte takes the highest bits of c and each later byte takes six. U+20AC falls in the
  // three-byte range: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC. The caller must pass a
  // valid code point, as surrogates are encoded like other values.
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

const std::string kReplacement = utf8(0xFFFD);

std::string utf16_bytes(std::u16string_view text, bool little_endian) {
  // The mark announces the byte order of the units after it, so U+00E8 follows as E8 00 or as 00
  // E8. Surrogate pairs need no extra step because a char16_t string already holds them as two
  // units.
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += little_endian ? low : high;
    out += little_endian ? high : low;
  }
  return out;
}

// Binary mode keeps the line ends as given, where a text stream on Windows would rewrite them. An
// existing file is overwritten, but the folder must exist already.
void put(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The char8_t string tells fs::path that the name is UTF-8. A plain char string would be read in
// the native narrow encoding, which need not be UTF-8 on Windows.
fs::path utf8_path(std::string_view name) { return fs::path(std::u8string(name.begin(), name.end())); }

// ---------------------------------------------------------------------------
// Decoding

struct DecodeCase {
  // Becomes the end of the test's name, so it must be unique in its array and hold just letters,
  // digits and underscores.
  const char* name;
  std::string bytes;
  std::string text;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; without
// it the object would appear as a dump of its bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class LanguageDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(LanguageDecodeTest, GivesUtf8) { EXPECT_EQ(decode_language_bytes(GetParam().bytes), GetParam().text); }

const std::string kEGrave = utf8(0xE8);
const std::string kEuro = utf8(0x20AC);
const std::string kClef = utf8(0x1D11E);  // outside the basic plane: a surrogate pair in UTF-16

// Literals are split where a hex digit follows an escape, since \xBF and A would otherwise be read
// as one escape; the s suffix keeps what follows a zero byte. A cut but valid start such as E2 82
// gives one U+FFFD, while E0 80 AF gives three because 80 cannot follow E0. The clef is D834 DD1E
// in UTF-16, so 34 D8 34 D8 1E DD gives one replacement for the first high surrogate and then the
// clef. Without a complete mark the bytes count as Windows-1252.
const DecodeCase kDecodeCases[] = {
    {"Empty", "", ""},
    // UTF-8
    {"Utf8MarkOnly", "\xEF\xBB\xBF", ""},
    {"Utf8",
     "\xEF\xBB\xBF"
     "A" +
         kEGrave + kEuro + kClef,
     "A" + kEGrave + kEuro + kClef},
    {"Utf8StrayContinuation",
     "\xEF\xBB\xBF"
     "a\x80"
     "b",
     "a" + kReplacement + "b"},
    {"Utf8TruncatedAtEnd",
     "\xEF\xBB\xBF"
     "a\xC3",
     "a" + kReplacement},
    {"Utf8TruncatedSequenceIsOneReplacement",
     "\xEF\xBB\xBF\xE2\x82"
     "A",
     kReplacement + "A"},
    {"Utf8Overlong", "\xEF\xBB\xBF\xC0\xAF", kReplacement + kReplacement},
    {"Utf8OverlongThreeBytes", "\xEF\xBB\xBF\xE0\x80\xAF", kReplacement + kReplacement + kReplacement},
    {"Utf8Surrogate", "\xEF\xBB\xBF\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
    {"Utf8AboveUnicode", "\xEF\xBB\xBF\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
    {"Utf8InvalidLeadByte",
     "\xEF\xBB\xBF\xFF"
     "a",
     kReplacement + "a"},
    {"Utf8KeepsNul",
     "\xEF\xBB\xBF"
     "a\0b"s,
     "a\0b"s},
    // UTF-16
    {"Utf16LeMarkOnly", "\xFF\xFE", ""},
    {"Utf16Le", utf16_bytes(u"A\u00E8\u20AC\U0001D11E", true), "A" + kEGrave + kEuro + kClef},
    {"Utf16Be", utf16_bytes(u"A\u00E8\u20AC\U0001D11E", false), "A" + kEGrave + kEuro + kClef},
    {"Utf16LeNul",
     "\xFF\xFE"
     "a\0\0\0"s,
     "a\0"s},
    {"Utf16LeOddFinalByte",
     "\xFF\xFE"
     "A\0B"s,
     "A" + kReplacement},
    {"Utf16BeOddFinalByte", "\xFE\xFF\0A\0"s, "A" + kReplacement},
    {"Utf16LeHighSurrogateAlone",
     "\xFF\xFE\x34\xD8"
     "A\0"s,
     kReplacement + "A"},
    {"Utf16LeHighSurrogateAtEnd",
     "\xFF\xFE"
     "A\0\x34\xD8"s,
     "A" + kReplacement},
    {"Utf16LeHighSurrogateThenOddByte", "\xFF\xFE\x34\xD8\x1E", kReplacement + kReplacement},
    {"Utf16LeLowSurrogateAlone",
     "\xFF\xFE\x1E\xDD"
     "A\0"s,
     kReplacement + "A"},
    {"Utf16LeTwoHighSurrogates", "\xFF\xFE\x34\xD8\x34\xD8\x1E\xDD", kReplacement + kClef},
    // Windows-1252
    {"Windows1252Ascii", "STR0 = A\r\n", "STR0 = A\r\n"},
    {"Windows1252Latin", "Caff\xE8 \xB6\xFF", "Caff" + kEGrave + " " + utf8(0xB6) + utf8(0xFF)},
    {"Windows1252Euro", "\x80", kEuro},
    {"Windows1252Nul", "a\0b"s, "a\0b"s},
    {"PartOfUtf8MarkIsWindows1252",
     "\xEF\xBB"
     "A",
     utf8(0xEF) + utf8(0xBB) + "A"},
    {"PartOfUtf16MarkIsWindows1252",
     "\xFE"
     "A",
     utf8(0xFE) + "A"},
};

INSTANTIATE_TEST_SUITE_P(Encodings, LanguageDecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// 0x80 to 0x9F is where Windows-1252 differs from Latin-1; the five bytes the
// code page leaves undefined become the C1 controls of the same number.
TEST(LanguageBytesTest, Windows1252UpperControlRange) {
  const char32_t expected[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    EXPECT_EQ(decode_language_bytes(std::string(1, static_cast<char>(byte))), utf8(expected[byte - 0x80]))
        << "byte 0x" << std::hex << byte;
  }
  // From 0xA0 up the byte value is the code point itself. The counter is an int because an
  // eight-bit one could not pass 0xFF and the loop would not end.
  for (int byte = 0xA0; byte <= 0xFF; ++byte) {
    EXPECT_EQ(decode_language_bytes(std::string(1, static_cast<char>(byte))), utf8(static_cast<char32_t>(byte)))
        << "byte 0x" << std::hex << byte;
  }
}

// Checked independently of the decoder: shortest forms only, no surrogates,
// nothing above U+10FFFF.
bool is_well_formed_utf8(std::string_view text) {
  // The lead byte gives the length and the first bits, and each continuation byte adds six more.
  // Ranges are checked on the finished value, so C0, C1 and F5 to F7 need no case of their own.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      length = 1;
      value = lead;
    } else if (lead >= 0xC0 && lead < 0xE0) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF8) {
      length = 4;
      value = lead & 0x07;
    } else {
      return false;
    }
    // Must come before the loop, which would otherwise read past the end when the text stops
    // inside a character.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // The smallest value that needs each length, indexed by length, which is at least 1 here. C0
    // AF decodes to 0x2F, below 0x80 and so overlong; F4 90 80 80 decodes to 0x110000, above the
    // Unicode range.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Random bytes behind each mark: the decoder never fails, and what it gives is
// well-formed UTF-8.
TEST(LanguageBytesTest, AnyBytesGiveWellFormedUtf8) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::string marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  for (const std::string& mark : marks) {
    // The odd lengths leave half a unit at the end of UTF-16 input, and the short ones can end
    // inside the first character.
    for (std::size_t length : {0u, 1u, 2u, 3u, 7u, 64u, 4097u}) {
      for (int round = 0; round < 20; ++round) {
        std::string bytes = mark;
        for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(byte(random));
        ASSERT_TRUE(is_well_formed_utf8(decode_language_bytes(bytes)));
      }
    }
  }
}

// Files pieced together at random from the parts of text lines, cut anywhere
// (even inside a character): the table keeps its size and only ever stores
// well-formed UTF-8.
TEST(LanguageBytesTest, GarbledFilesLeaveWellFormedEntries) {
  // The pilcrow's two bytes are also given alone, so it can be torn apart or formed by chance. The
  // zero byte needs the s suffix, as a plain literal would give an empty piece. Behind a UTF-16
  // mark the one-byte pieces shift how later bytes pair up.
  const std::string pieces[] = {"STR",  "=",        " = ",  "1",    "2",   "$",         "-",    " ",    "\r", "\n",
                                "\r\n", "\xC2\xB6", "\xC2", "\xB6", "/#/", "//VERSION", "\xFF", "\xD8", "x",  "\0"s};
  const std::string marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  for (const std::string& mark : marks) {
    for (int round = 0; round < 200; ++round) {
      std::string bytes = mark;
      for (int i = 0; i < 60; ++i) bytes += pieces[pick(random)];
      TextTable table;
      table.apply_language_bytes(bytes);
      ASSERT_TRUE(is_well_formed_utf8(table.version()));
      for (int index = 0; index < TextTable::kSize; ++index) {
        ASSERT_TRUE(is_well_formed_utf8(table.at(index))) << "entry " << index;
      }
      EXPECT_EQ(table.at(TextTable::kSize), "");
    }
  }
}

// ---------------------------------------------------------------------------
// The same language file in every encoding a translator's editor may produce

struct EncodedFile {
  const char* name;
  std::string bytes;
};

void PrintTo(const EncodedFile& c, std::ostream* out) { *out << c.name; }

class LanguageEncodingTest : public ::testing::TestWithParam<EncodedFile> {};

TEST_P(LanguageEncodingTest, GivesTheSameEntries) {
  TextTable table;
  table.apply_language_bytes(GetParam().bytes);
  EXPECT_EQ(table.at(0), "Inizio");
  // The second pilcrow-side text, x, is dropped and the blank before the pilcrow kept. The pilcrow
  // has to be looked for in the decoded text, since it is C2 B6 in UTF-8 but B6 alone in
  // Windows-1252.
  EXPECT_EQ(table.at(12), "Caff" + kEGrave + " ");
  EXPECT_EQ(table.at(20), "Prezzo " + kEuro);
  EXPECT_EQ(table.at(1), "Step 1");
  EXPECT_EQ(table.version(), "1.2");
}

// The UTF-8 and Windows-1252 entries of kEncodedFiles spell out this same text by hand, so a
// change here must be made there too.
const std::u16string_view kItalian =
    u"//VERSION 1.2\r\nSTR0 = Inizio\r\nSTR12 = Caff\u00E8 \u00B6 x\r\nSTR20 = Prezzo \u20AC\r\n";

const EncodedFile kEncodedFiles[] = {
    {"Utf8",
     "\xEF\xBB\xBF//VERSION 1.2\r\nSTR0 = Inizio\r\nSTR12 = Caff\xC3\xA8 \xC2\xB6 x\r\n"
     "STR20 = Prezzo \xE2\x82\xAC\r\n"},
    {"Utf16Le", utf16_bytes(kItalian, true)},
    {"Utf16Be", utf16_bytes(kItalian, false)},
    {"Windows1252", "//VERSION 1.2\r\nSTR0 = Inizio\r\nSTR12 = Caff\xE8 \xB6 x\r\nSTR20 = Prezzo \x80\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Encodings, LanguageEncodingTest, ::testing::ValuesIn(kEncodedFiles),
                         [](const ::testing::TestParamInfo<EncodedFile>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Loading a file

TEST(LanguageFileTest, LoadAppliesTheFileToTheCurrentTable) {
  testing::TempDir dir;
  put(dir.path() / "Italiano.lng", "//VERSION 1.0\nSTR0 = Inizio\n");
  TextTable table;
  // Set first to show that load_language_file adds to the table: the file has no STR1 line, so
  // this text stays, where select_language would bring back Step 1.
  table.apply_language_bytes("STR1 = kept");

  ASSERT_TRUE(table.load_language_file(dir.path() / "Italiano.lng"));
  EXPECT_EQ(table.at(0), "Inizio");
  EXPECT_EQ(table.at(1), "kept");
  EXPECT_EQ(table.version(), "1.0");
}

TEST(LanguageFileTest, UnreadableFileLeavesTheTableUnchanged) {
  testing::TempDir dir;
  fs::create_directory(dir.path() / "Folder.lng");
  const fs::path locked = dir.path() / "Locked.lng";
  put(locked, "STR0 = Locked\n");
  fs::permissions(locked, fs::perms::none);
  // Permissions do not keep out a privileged user.
  const bool locked_is_readable = std::ifstream(locked).is_open();

  std::vector<fs::path> unreadable = {dir.path() / "Missing.lng", dir.path() / "Folder.lng"};
  // If the file still opens in spite of perms::none it could load, and the checks below would
  // fail, so it joins the list only when really locked.
  if (!locked_is_readable) unreadable.push_back(locked);

  for (const fs::path& path : unreadable) {
    SCOPED_TRACE(path.filename().string());
    TextTable table;
    // These values differ from the built-in ones, so the checks also notice a failed load that
    // resets the table to English.
    table.apply_language_bytes("//VERSION 5\nSTR0 = before\n");
    EXPECT_FALSE(table.load_language_file(path));
    EXPECT_EQ(table.at(0), "before");
    EXPECT_EQ(table.at(1), "Step 1");
    EXPECT_EQ(table.version(), "5");
  }
  // Gives the owner access again before dir goes out of scope. The loop uses EXPECT, not ASSERT,
  // so a failed check there still lets the test reach this line.
  fs::permissions(locked, fs::perms::owner_all);
}

TEST(LanguageFileTest, FilesOverEightMegabytesAreNotReadAndHugeLinesAreSkipped) {
  testing::TempDir dir;
  const std::size_t limit = 8 * 1024 * 1024;
  struct Case {
    const char* name;
    std::string bytes;
    bool loaded;
  };
  // The tail is 17 bytes and the start of the STR12 line is 8, so the first case holds 8388583
  // letters: 8 + 8388583 + 17 = 8388608, exactly the limit. The second has one letter more.
  const std::string tail = "\r\nSTR0 = Inizio\r\n";
  const Case cases[] = {
      // The largest file read: one huge line, then a usable one.
      {"at the limit", "STR12 = " + std::string(limit - 8 - tail.size(), 'x') + tail, true},
      {"one byte over", "STR12 = " + std::string(limit - 7 - tail.size(), 'x') + tail, false},
      {"a ten megabyte line", "STR12 = " + std::string(10'000'000, 'x') + tail, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(dir.path() / "Huge.lng", c.bytes);
    TextTable table;
    EXPECT_EQ(table.load_language_file(dir.path() / "Huge.lng"), c.loaded);
    EXPECT_EQ(table.at(0), c.loaded ? "Inizio" : "Begin");
    EXPECT_EQ(table.at(12), "Information");  // the huge text is never stored
  }
}

// ---------------------------------------------------------------------------
// Selecting a language

struct SelectCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // under the test folder
  std::vector<std::string> folders;                        // under the test folder
  std::string language;
  std::string in_use;
  std::string entry0;
  std::string entry1;
  std::string version;
};

void PrintTo(const SelectCase& c, std::ostream* out) { *out << c.name; }

class SelectLanguageTest : public ::testing::TestWithParam<SelectCase> {};

// The language folder is LANGUAGE inside the test folder, so a case can place
// files beside it as well.
TEST_P(SelectLanguageTest, LoadsTheChosenFileOrFallsBackToEnglish) {
  const SelectCase& c = GetParam();
  testing::TempDir dir;
  const fs::path language_dir = dir.path() / "LANGUAGE";
  fs::create_directories(language_dir);
  // Folders come before files because put() does not create them, and one case writes into
  // LANGUAGE/sub.
  for (const std::string& folder : c.folders) fs::create_directories(dir.path() / utf8_path(folder));
  for (const auto& [file, bytes] : c.files) put(dir.path() / utf8_path(file), bytes);

  TextTable table;
  // No case's files set STR20, so its return to Set Communication below shows that the table was
  // reset and not just overlaid.
  table.apply_language_bytes("//VERSION old\nSTR0 = old\nSTR1 = old\nSTR20 = old\n");

  EXPECT_EQ(table.select_language(language_dir, c.language), c.in_use);
  EXPECT_EQ(table.at(0), c.entry0);
  EXPECT_EQ(table.at(1), c.entry1);
  EXPECT_EQ(table.at(20), "Set Communication");
  EXPECT_EQ(table.version(), c.version);
}

// This file sets STR0 alone and kEnglishFile STR1 alone, so entries 0 and 1 together tell which
// one was loaded: Inizio and Step 1, Begin and First step, or Begin and Step 1 for neither.
const std::string kItalianFile = "//VERSION 1.0\nSTR0 = Inizio\n";
const std::string kEnglishFile = "//VERSION en\nSTR1 = First step\n";

const SelectCase kSelectCases[] = {
    {"ChosenFile", {{"LANGUAGE/Italiano.lng", kItalianFile}}, {}, "Italiano", "Italiano", "Inizio", "Step 1", "1.0"},
    {"ChosenFileWithoutVersion",
     {{"LANGUAGE/Italiano.lng", "STR0 = Inizio\n"}},
     {},
     "Italiano",
     "Italiano",
     "Inizio",
     "Step 1",
     "NO VER."},
    {"ChosenFileButNotEnglishFile",
     {{"LANGUAGE/Italiano.lng", kItalianFile}, {"LANGUAGE/English.lng", kEnglishFile}},
     {},
     "Italiano",
     "Italiano",
     "Inizio",
     "Step 1",
     "1.0"},
    {"NonAsciiName",
     {{"LANGUAGE/Fran\xC3\xA7"
       "ais.lng",
       "\xEF\xBB\xBFSTR0 = D\xC3\xA9"
       "but\n"}},
     {},
     "Fran\xC3\xA7"
     "ais",
     "Fran\xC3\xA7"
     "ais",
     "D\xC3\xA9"
     "but",
     "Step 1",
     "NO VER."},
    {"EnglishFileItself",
     {{"LANGUAGE/English.lng", kEnglishFile}},
     {},
     "English",
     "English",
     "Begin",
     "First step",
     "en"},
    {"MissingFileNoEnglishFile", {}, {}, "Italiano", "English", "Begin", "Step 1", "NO VER."},
    {"MissingFileWithEnglishFile",
     {{"LANGUAGE/English.lng", kEnglishFile}},
     {},
     "Italiano",
     "English",
     "Begin",
     "First step",
     "en"},
    {"EnglishWithoutAnyFile", {}, {}, "English", "English", "Begin", "Step 1", "NO VER."},
    {"FolderInsteadOfFile",
     {{"LANGUAGE/English.lng", kEnglishFile}},
     {"LANGUAGE/Italiano.lng"},
     "Italiano",
     "English",
     "Begin",
     "First step",
     "en"},
    {"EmptyName", {{"LANGUAGE/.lng", kItalianFile}}, {}, "", "English", "Begin", "Step 1", "NO VER."},
    {"ParentFolder", {{"Italiano.lng", kItalianFile}}, {}, "../Italiano", "English", "Begin", "Step 1", "NO VER."},
    {"ParentFolderBackslash",
     {{"Italiano.lng", kItalianFile}},
     {},
     "..\\Italiano",
     "English",
     "Begin",
     "Step 1",
     "NO VER."},
    {"SubFolder",
     {{"LANGUAGE/sub/Italiano.lng", kItalianFile}},
     {"LANGUAGE/sub"},
     "sub/Italiano",
     "English",
     "Begin",
     "Step 1",
     "NO VER."},
    {"DotDot", {{"LANGUAGE/...lng", kItalianFile}}, {}, "..", "English", "Begin", "Step 1", "NO VER."},
    {"DriveLetter",
     {{"LANGUAGE/C:Italiano.lng", kItalianFile}},
     {},
     "C:Italiano",
     "English",
     "Begin",
     "Step 1",
     "NO VER."},
    {"NulInsideName",
     {{"LANGUAGE/Italiano", kItalianFile}},
     {},
     "Italiano\0"s,
     "English",
     "Begin",
     "Step 1",
     "NO VER."},
};

INSTANTIATE_TEST_SUITE_P(Languages, SelectLanguageTest, ::testing::ValuesIn(kSelectCases),
                         [](const ::testing::TestParamInfo<SelectCase>& info) { return info.param.name; });

TEST(LanguageSwitchTest, SwitchingFilesLeavesNoTextsOfTheFirst) {
  testing::TempDir dir;
  put(dir.path() / "Italiano.lng", "//VERSION it\nSTR20 = Imposta Comunicazione\n");
  // Without a STR20 line or a version line, this file cannot set either, so what the table shows
  // for them after the switch comes from the reset.
  put(dir.path() / "Deutsch.lng", "STR21 = NMEA 2000 empfangen\n");
  TextTable table;

  ASSERT_EQ(table.select_language(dir.path(), "Italiano"), "Italiano");
  ASSERT_EQ(table.at(20), "Imposta Comunicazione");
  ASSERT_EQ(table.version(), "it");

  ASSERT_EQ(table.select_language(dir.path(), "Deutsch"), "Deutsch");
  EXPECT_EQ(table.at(20), "Set Communication");
  EXPECT_EQ(table.at(21), "NMEA 2000 empfangen");
  EXPECT_EQ(table.version(), "NO VER.");
}

TEST(LanguageSwitchTest, DeletedFileFallsBackToEnglish) {
  testing::TempDir dir;
  put(dir.path() / "Italiano.lng", "STR0 = Inizio\n");
  TextTable table;
  ASSERT_EQ(table.select_language(dir.path(), "Italiano"), "Italiano");

  // No English.lng exists here either, so the fallback ends at the built-in texts and the whole
  // table can be compared with them.
  fs::remove(dir.path() / "Italiano.lng");
  EXPECT_EQ(table.select_language(dir.path(), "Italiano"), "English");
  for (int i = 0; i < TextTable::kSize; ++i) {
    ASSERT_EQ(table.at(i), english_texts()[static_cast<std::size_t>(i)]) << "entry " << i;
  }
}

}  // namespace
}  // namespace tessary
