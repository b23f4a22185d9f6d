/*
 * Checks the report command, which maps the bytes of configured J1939 and NMEA 2000 frames to the
 * objects using them, as plain text or as an HTML page. The text form is tried on the demo
 * configuration. The HTML form uses a small configuration whose byte positions are chosen so that
 * split fields, unused bytes and shared bytes can be counted in the page. Failure cases cover a
 * full disk, a missing database and wrong arguments, and the escaping function is also tested by
 * itself.
 */
#include "cli/report_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/file_io.h"
#include "model/text_util.h"
#include "support/cli_run.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/write_fault.h"

namespace tessary {
namespace {

using testing::run_cli;

const std::filesystem::path kSourceDir = std::filesystem::path(TESSARY_TEST_DATA_DIR) / "..";
const std::string kShippedDatabase = path_utf8(kSourceDir / "resources" / "PGN" / "pgns.xml");
const std::string kDemo = path_utf8(kSourceDir / "resources" / "demo" / "Demo");

TEST(ReportCommand, PlainTextOfTheDemoNamesItsPgnsAndFields) {
  const testing::CliRun run = run_cli({"report", "--database", kShippedDatabase, kDemo});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* expected :
       {"RCobDef.xml row 1: 129025 Position, Rapid Update \xC2\xB7 single frame \xC2\xB7 8 bytes; 8 data bytes",
        "  byte 1   TPDO row 1 (0x185) \"Latitude (1-4), longitude (5-8)\", SDO 0x2100 sub 1 B4  | Latitude\n",
        "Wind Data", "Water Depth", "TCobDef.xml row 1: 127488 Engine Parameters, Rapid Update",
        "Transmit frames (written by receive PDOs and server SDO write objects)"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
}

// GoogleTest constructs a new fixture object for each test, so a test may overwrite the
// configuration files without affecting the others.
class ReportHtml : public ::testing::Test {
 protected:
  // The receive frame has 8 bytes, and the PDO takes 2 of them from byte 3, so bytes 3 and 4.
  // Latitude covers bytes 1 to 4, which means the PDO cuts that field in two. The mnemonic is
  // escaped for XML only; once read, it is a real script tag with an ampersand and quotes.
  void SetUp() override {
    conf_ = dir_.path() / "Plant";
    std::filesystem::create_directories(conf_);
    testing::write_file(conf_ / "RCobDef.xml",
                        "<Receive_Frames><row Enable=\"Y\" New_PGN=\"129025\"/></Receive_Frames>");
    testing::write_file(conf_ / "TpdoJ1939.xml",
                        "<PDOJ1939><row COB-ID=\"0x181\" Dimension=\"2\" Frame_J1939=\"1\" Start=\"3\" "
                        "Mnemonic=\"&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;more&quot;\"/></PDOJ1939>");
  }
  testing::TempDir dir_;
  std::filesystem::path conf_;
};

TEST_F(ReportHtml, EscapesConfigurationTextsAndHoldsNoScript) {
  const std::filesystem::path html = dir_.path() / "report.html";
  const testing::CliRun run =
      run_cli({"report", "--database", kShippedDatabase, path_utf8(conf_), "-o", path_utf8(html)});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Mapping report written to " + path_utf8(html) + "\n");
  const std::string page = testing::file_contents(html);
  // The opening is searched for without its closing bracket, so a tag with attributes would be
  // found too.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;more&quot;"), std::string::npos) << page;
  // Nothing is fetched from elsewhere.
  EXPECT_EQ(page.find("http"), std::string::npos);
  EXPECT_EQ(page.find("src="), std::string::npos);
  // The used bytes split Latitude; bytes 1, 2 and 5-8 are unused.
  EXPECT_NE(page.find("<td class=\"split\""), std::string::npos);
  // The PDO uses 2 of the 8 bytes, which leaves 6 cells to be marked unused.
  std::size_t unused = 0;
  for (std::size_t at = page.find("<td class=\"unused\""); at != std::string::npos;
       at = page.find("<td class=\"unused\"", at + 1)) {
    ++unused;
  }
  EXPECT_EQ(unused, 6u);
  EXPECT_NE(page.find("Latitude"), std::string::npos);
}

TEST_F(ReportHtml, LongMessagesWrapAndSharedBytesShowEachObject) {
  // This replaces the receive frame from SetUp, but TpdoJ1939.xml stays, so the PDO still uses
  // bytes 3 and 4. The SDO object written next puts its first byte on byte 3 as well, which makes
  // that byte shared.
  testing::write_file(conf_ / "RCobDef.xml",
                      "<Receive_Frames><row Enable=\"Y\" New_PGN=\"129029\" FastPacket=\"Y\" StartByte=\"1\" "
                      "NByte=\"20\"/></Receive_Frames>");
  testing::write_file(conf_ / "RInfoCob.xml",
                      "<RInfoCob><row NrPdo=\"1\" Index=\"0x2000\" SubIndex=\"1\" Dimension=\"2\" B1=\"3\" "
                      "B2=\"0\" B3=\"0\" B4=\"0\"/></RInfoCob>");
  const std::filesystem::path html = dir_.path() / "report.html";
  // The page is read right afterwards, so the test stops here if the command failed.
  ASSERT_EQ(run_cli({"report", "--database", kShippedDatabase, path_utf8(conf_), "-o", path_utf8(html)}).code, 0);
  const std::string page = testing::file_contents(html);
  // 20 bytes: lines of 8, 8 and 4 cells.
  std::size_t breaks = 0;
  // Only the changes from one line to the next are counted, so three lines of cells give two
  // breaks.
  for (std::size_t at = page.find("</tr><tr>"); at != std::string::npos; at = page.find("</tr><tr>", at + 1)) ++breaks;
  EXPECT_EQ(breaks, 2u);
  // Byte 3 is used by the PDO and the SDO object, and the PDO cuts the Date field (bytes 2-3).
  EXPECT_NE(page.find("style=\"background: linear-gradient(to bottom, #8dd3c7 0%, #8dd3c7 50%, #ffffb3 50%, "
                      "#ffffb3 100%)\" title=\"[split field]\"><span class=\"byte\">3</span>"),
            std::string::npos)
      << page;
}

TEST_F(ReportHtml, FailedWriteIsReported) {
  const std::filesystem::path html = dir_.path() / "report.html";
  // The fault is tied to the name of the report file, so the configuration and the database are
  // still read normally and only the page fails to be written.
  const testing::FaultyFileSystem faulty("report.html", testing::WriteFault::DiskFull);
  const testing::CliRun run =
      run_cli({"report", "--database", kShippedDatabase, path_utf8(conf_), "-o", path_utf8(html)}, faulty);
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.starts_with("tessary-cli report: ")) << run.err;
  // No partly written page may remain under the requested name.
  EXPECT_FALSE(std::filesystem::exists(html));
}

TEST(ReportCommand, WithoutDatabaseOrFolder) {
  testing::TempDir dir;
  // Without a database the bytes are still shown, without fields.
  const testing::CliRun bare = run_cli({"report", kDemo});
  // A missing database is only a notice on the error stream; the report itself still counts as a
  // success.
  EXPECT_EQ(bare.code, 0);
  EXPECT_NE(bare.err.find("PGN names and fields are left out"), std::string::npos) << bare.err;
  EXPECT_NE(bare.out.find("RCobDef.xml row 1: PGN 129025 (not in the database)"), std::string::npos) << bare.out;
  EXPECT_EQ(run_cli({"report", path_utf8(dir.path() / "none")}).code, 2);
  EXPECT_EQ(run_cli({"report"}).code, 2);
  EXPECT_EQ(run_cli({"report", "--bogus", kDemo}).code, 2);
  // A folder that exists but holds no configuration files is a valid, empty configuration, unlike
  // the nonexistent folder above, which gives 2.
  EXPECT_EQ(run_cli({"report", path_utf8(dir.path())}).out, "No enabled receive or transmit frames.\n");
}

TEST(HtmlEscape, EscapesMarkupCharacters) {
  // Both kinds of quotes are replaced, so the text also fits inside an attribute. The ampersands
  // of the new entities must not be escaped a second time: < has to give &lt; and not &amp;lt;.
  EXPECT_EQ(html_escape("<a href='x'>\"&\"</a>"), "&lt;a href=&#39;x&#39;&gt;&quot;&amp;&quot;&lt;/a&gt;");
}

}  // namespace
}  // namespace tessary
