/*
 * Tests the table files, in which each child element of the root is a row and its attributes are
 * the cells, and the XML helpers for parsing, resetting, saving and loading documents. Rows are
 * compared as ordered lists of name and value, so order, blanks and empty values count. Reading
 * gives either the complete table or nothing, and one variant also tells the reason for a failure.
 * Writes are checked for their exact text and for leaving an existing file alone when they fail.
 */
#include "model/table_file.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "model/frame_row.h"
#include "model/xml_util.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

using Attributes = std::vector<std::pair<std::string, std::string>>;

TEST(TableFileTest, SerializesRootRowsThenCommentWithoutDeclarationOrWhitespace) {
  // The rows need not share the same attributes, and an empty value is still written, since
  // readers treat it differently from a missing one.
  const TableRows rows = {
      {{"Enable", "Y"}, {"New_PGN", "0x1F801"}},
      {{"Enable", "N"}, {"New_PGN", ""}, {"Mnemonic", " two  words "}},
  };
  EXPECT_EQ(serialize_table("Receive_Frames", rows),
            "<Receive_Frames><row Enable=\"Y\" New_PGN=\"0x1F801\"/>"
            "<row Enable=\"N\" New_PGN=\"\" Mnemonic=\" two  words \"/>"
            "</Receive_Frames><!--SW_VERSION = 2.001-->");
  // A table without rows still has its root, so it reads back as empty rather than as damaged.
  EXPECT_EQ(serialize_table("NodeGuard", {}), "<NodeGuard/><!--SW_VERSION = 2.001-->");
}

TEST(TableFileTest, RoundTripKeepsOrderBlanksAndSpecialCharacters) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "TCobDef.xml";
  // The names are out of alphabetical order to catch sorting. XML turns a raw tab or line end in
  // an attribute into a blank, so those survive only if the writer escapes them. The last row has
  // no attributes and must still count as a row.
  const TableRows rows = {
      {{"Zeta", "last first"}, {"Alpha", ""}, {"Mid", "  "}},
      {{"Text", "a & b < c > d \"quoted\" 'single'"},
       {"Utf8", "Temp\xc3\xa9rature \xe2\x82\xac \xe6\xb8\xa9"},
       {"Controls", "tab\there\nnew line"}},
      {},
  };
  const WriteResult written = write_table_file(file, "Transmit_Frames", rows);
  ASSERT_TRUE(written) << written.error;

  const std::optional<TableRows> back = read_table_file(file);
  ASSERT_TRUE(back.has_value());
  // Guards the at() calls below and shows a dropped empty row as a wrong count.
  ASSERT_EQ(back->size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(back->at(i).attributes(), rows[i].attributes()) << "row " << i;
  }
}

TEST(TableFileTest, ReadsTheFirstTopLevelNodeAndEveryChildElementAsARow) {
  // All three must give the same rows 1, 2, 3. Between them they vary the root name, the row
  // names, comments, line breaks, text inside a row, a declaration and a second top-level element,
  // none of which may add or remove a row.
  const char* const documents[] = {
      "<Anything><row a=\"1\"/><other a=\"2\"/><row a=\"3\"/></Anything>",
      "<!--leading comment--><Anything>\n  <row a=\"1\"/>\n  <x a=\"2\">text</x>"
      "<!--c--><row a=\"3\"/></Anything><!--SW_VERSION = 2.001-->",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><row a='1'/><row a='2'/><row a='3'/></R>"
      "<Second><row a='9'/></Second>",
  };
  for (const char* document : documents) {
    const std::optional<TableRows> rows = parse_table(document);
    ASSERT_TRUE(rows.has_value()) << document;
    ASSERT_EQ(rows->size(), 3u) << document;
    for (std::size_t i = 0; i < 3; ++i) {
      // The fallback "?" can't equal a number, so a row without the attribute fails too.
      EXPECT_EQ(rows->at(i).value_or("a", "?"), std::to_string(i + 1)) << document;
    }
  }
}

TEST(TableFileTest, LooksUpTheRootByNameWhenAsked) {
  const char* document = "<First><row a=\"1\"/></First><NodeGuard><row a=\"2\"/><row/></NodeGuard>";
  const std::optional<TableRows> named = parse_table(document, "NodeGuard");
  ASSERT_TRUE(named.has_value());
  // The element without attributes counts as the second row.
  ASSERT_EQ(named->size(), 2u);
  EXPECT_EQ(named->at(0).value_or("a", ""), "2");

  EXPECT_EQ(parse_table(document, "nodeguard"), std::nullopt);  // names are exact
  EXPECT_EQ(parse_table(document, "row"), std::nullopt);        // only top-level elements
  // Without a name the first top-level element is taken, and its single row shows that NodeGuard
  // was not read instead.
  EXPECT_EQ(parse_table(document)->size(), 1u);
}

TEST(TableFileTest, MissingAttributesAreReportedMissing) {
  const std::optional<TableRows> rows = parse_table("<T><row Enable=\"\" PGN=\" 12 \"/></T>");
  ASSERT_TRUE(rows.has_value());
  const TableRow& row = rows->at(0);
  EXPECT_TRUE(row.has("Enable"));
  // find() tells absent from empty by a null pointer, so the pointer is checked before the value
  // behind it is read.
  ASSERT_NE(row.find("Enable"), nullptr);
  EXPECT_EQ(*row.find("Enable"), "");
  EXPECT_EQ(row.value_or("Enable", "Y"), "");  // present but empty is not missing
  EXPECT_EQ(row.value_or("PGN", "0"), " 12 ");
  EXPECT_FALSE(row.has("New_PGN"));
  EXPECT_EQ(row.find("New_PGN"), nullptr);
  EXPECT_EQ(row.value_or("New_PGN", "0"), "0");
  EXPECT_FALSE(row.has("enable"));  // attribute names are exact
  EXPECT_EQ(row.attributes(), (Attributes{{"Enable", ""}, {"PGN", " 12 "}}));
}

TEST(TableFileTest, OnlyAMissingOrExactYEnableFlagEnablesARow) {
  const std::optional<TableRows> rows = parse_table(
      "<T><row/><row Enable=\"Y\"/><row Enable=\"N\"/><row Enable=\"y\"/><row Enable=\" Y\"/>"
      "<row Enable=\"\"/></T>");
  ASSERT_TRUE(rows.has_value());
  std::vector<bool> enabled;
  // Keeps one result per row in file order, so a failed comparison shows which flag was misjudged.
  for (const TableRow& row : *rows) enabled.push_back(frame_row_enabled(row));
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false, false, false}));
}

TEST(TableFileTest, MalformedOrEmptyDocumentsGiveNothing) {
  // Several texts hold a complete start of a row before they break off; no partial table may come
  // of them. The binary sample is built with an explicit length because it begins with a zero
  // byte, where a plain C string would end.
  const std::string documents[] = {
      "",
      "   \n",
      "<!--SW_VERSION = 2.001-->",
      "<Receive_Frames><row Enable=\"Y\"/>",
      "<Receive_Frames><row Enable=\"Y",
      "<Receive_Frames><row Enable=\"Y\"></Receive_Frames>",
      "<a><b></a></b>",
      std::string("\x00\x01\x02\xff\xfe garbage \x80", 14),
      "just some text",
  };
  for (const std::string& document : documents) {
    EXPECT_EQ(parse_table(document), std::nullopt) << document;
  }
}

TEST(TableFileTest, AFailedReadSaysWhy) {
  using Fault = TableParse::Fault;
  struct Case {
    std::string bytes;
    // Empty means the first top-level element is taken, whatever its name.
    std::string_view root;
    Fault fault;
    std::string reason;
  };
  // An empty file has a fault of its own instead of the parser's message. Blanks alone are
  // reported as malformed even when a root is named, so a missing root is reported only for a
  // document that parsed. For the comment alone, byte 25 is the end of the text.
  const Case cases[] = {
      {"", {}, Fault::Empty, "the file is empty"},
      {"<T><row a=\"1\">", {}, Fault::NotWellFormed, "not well-formed XML (Start-end tags mismatch at byte 13)"},
      // pugixml takes a document without an element for a malformed one.
      {"<!--SW_VERSION = 2.001-->",
       {},
       Fault::NotWellFormed,
       "not well-formed XML (No document element found at byte 25)"},
      {"   \n", "NodeGuard", Fault::NotWellFormed, "not well-formed XML (No document element found at byte 4)"},
      {"<First><row/></First>", "NodeGuard", Fault::NoRoot, "the file has no NodeGuard element"},
  };
  for (const Case& c : cases) {
    const TableParse parsed = parse_table_explained(c.bytes, c.root);
    EXPECT_EQ(parsed.fault, c.fault) << c.bytes;
    // The whole text is compared, including pugixml's description and byte position, so other
    // wording from the parser would show up here.
    EXPECT_EQ(parsed.reason, c.reason) << c.bytes;
    EXPECT_TRUE(parsed.rows.empty()) << c.bytes;
  }
  const TableParse read = parse_table_explained("<NodeGuard><row a=\"2\"/></NodeGuard>", "NodeGuard");
  EXPECT_TRUE(read.ok());
  EXPECT_EQ(read.reason, "");
  ASSERT_EQ(read.rows.size(), 1u);
  EXPECT_EQ(read.rows[0].attributes(), (Attributes{{"a", "2"}}));
}

TEST(TableFileTest, UnreadableFilesGiveNothing) {
  testing::TempDir dir;
  EXPECT_EQ(read_table_file(dir.path() / "RCobDef.xml"), std::nullopt);
  // A folder in place of the file is treated like a missing file.
  EXPECT_EQ(read_table_file(dir.path()), std::nullopt);
  {
    // The inner scope closes the stream, so the broken text is in the file before it is read.
    std::ofstream out(dir.path() / "broken.xml", std::ios::binary);
    out << "<Receive_Frames><row";
  }
  EXPECT_EQ(read_table_file(dir.path() / "broken.xml"), std::nullopt);
}

TEST(TableFileTest, FailedWriteReportsAnErrorAndKeepsTheOldFile) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "RCobDef.xml";
  const TableRows old_rows = {{{"Enable", "Y"}}};
  ASSERT_TRUE(write_table_file(file, "Receive_Frames", old_rows));
  // Keeps the exact bytes, since comparing rows alone would miss a file rewritten with the same
  // content in another layout.
  const std::optional<std::string> old_bytes = read_file(file);

  // Writing does not create a missing parent folder; it fails and says so.
  const WriteResult missing_folder = write_table_file(dir.path() / "gone" / "RCobDef.xml", "Receive_Frames", {});
  EXPECT_FALSE(missing_folder.ok);
  EXPECT_FALSE(missing_folder.error.empty());

  // A folder already bearing the target name keeps the file from being put in place, and the error
  // has to name that target.
  fs::create_directory(dir.path() / "TCobDef.xml");
  const WriteResult onto_folder = write_table_file(dir.path() / "TCobDef.xml", "T", {});
  EXPECT_FALSE(onto_folder.ok);
  EXPECT_NE(onto_folder.error.find("TCobDef.xml"), std::string::npos) << onto_folder.error;

  // Both failed writes aimed at other paths, so this checks that they left the table beside them
  // untouched.
  EXPECT_EQ(read_file(file), old_bytes);
  EXPECT_EQ(read_table_file(file)->at(0).attributes(), old_rows[0].attributes());
}

TEST(XmlUtilTest, ParsesOnlyDocumentsWithAnElement) {
  pugi::xml_document document;
  EXPECT_TRUE(parse_xml(document, "<!--x--><ParGen><Device_Type>1</Device_Type></ParGen>"));
  EXPECT_STREQ(document.first_child().name(), "ParGen");  // comments are skipped
  EXPECT_STREQ(document.first_child().child("Device_Type").text().get(), "1");
  // The same document object is used again after a successful parse, so the result must reflect
  // the new text and not the tree left from before.
  EXPECT_FALSE(parse_xml(document, ""));
  EXPECT_FALSE(parse_xml(document, "<!--only a comment-->"));
  EXPECT_FALSE(parse_xml(document, "<ParGen>"));
}

TEST(XmlUtilTest, ResetDocumentHoldsRootThenVersionComment) {
  pugi::xml_document document;
  ASSERT_TRUE(parse_xml(document, "<Old><stale/></Old>"));
  // The old tree has to go entirely, or the stale element would show in the output. The returned
  // root is where callers append; children go inside it, so the version comment stays last.
  pugi::xml_node root = reset_configuration_document(document, "ParGen");
  root.append_child("Device_Type").text().set("1");
  // The markup characters are escaped on output, while the UTF-8 bytes of the accented letter are
  // written as they are.
  root.append_child("Name").text().set("a<b & \xc3\xa9");
  EXPECT_EQ(serialize_xml(document),
            "<ParGen><Device_Type>1</Device_Type><Name>a&lt;b &amp; \xc3\xa9</Name></ParGen>"
            "<!--SW_VERSION = 2.001-->");
}

TEST(XmlUtilTest, SavesAndLoadsFiles) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "ParGen.xml";
  pugi::xml_document document;
  reset_configuration_document(document, "ParGen").append_child("TimeOut_Data").text().set("5");
  ASSERT_TRUE(save_xml_file(document, file));

  // A separate document makes sure the value below comes from the file and not from the tree that
  // was saved.
  pugi::xml_document loaded;
  ASSERT_TRUE(load_xml_file(loaded, file));
  EXPECT_STREQ(loaded.first_child().child("TimeOut_Data").text().get(), "5");
  EXPECT_FALSE(load_xml_file(loaded, dir.path() / "missing.xml"));
  // As with tables, saving into a folder that does not exist fails instead of creating it.
  EXPECT_FALSE(save_xml_file(document, dir.path() / "missing" / "ParGen.xml").ok);
}

}  // namespace
}  // namespace tessary
