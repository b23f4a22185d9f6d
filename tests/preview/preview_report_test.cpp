/*
 * Builds whole preview pages in memory and checks their HTML, mostly by searching for exact pieces
 * of text. The usual path is setup() for the configuration, a ValueRecorder made from it and the
 * database, replay() to feed 101 messages, then preview_report_html() for the page. The recorder
 * must be fed before the page is made, since plots, value counts and times come from what it has
 * received. Two cases leave something out: one has no database, the other no objects and no
 * traffic.
 */
#include "preview/preview_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace tessary::preview {
namespace {

// Field names come from the database file: outside input like the rest.
constexpr const char* kDatabase = R"(<PGNs source="test" version="1" license="none">
  <PGN number="130306" name="Wind &lt;script&gt;Data" kind="single" length="8">
    <Field name="SID" offset="0" bits="8" type="number"/>
    <Field name="Wind Speed" offset="8" bits="16" type="number" resolution="0.01" unit="m/s"/>
    <Field name="&lt;script&gt;Angle" offset="24" bits="16" type="number" resolution="0.0001" unit="rad"/>
    <Field name="Reference" offset="40" bits="3" type="lookup"/>
    <Field name="Reserved" offset="43" bits="21" type="reserved"/>
  </PGN>
</PGNs>)";

const pgn::Database& database() {
  static const pgn::DatabaseRead read = pgn::Database::read(kDatabase);
  EXPECT_TRUE(read.database) << read.error;
  return *read.database;
}

// A row of PGN 130306 whose transmit PDO carries bytes 2-6 (Wind Speed, the
// angle and Reference whole, Reserved split) and a server SDO read object
// bytes 6-8 (Reference and Reserved whole).
ConverterSetup setup() {
  ConverterSetup s;
  s.ethernet = true;
  s.node_id = 5;
  ReceiveRow row;
  row.file_row = 3;
  row.pgn_key = 130306;
  s.receive_rows.push_back(row);
  // The last two numbers are the index in receive_rows and the first kept byte, both from 0: five
  // bytes from index 1 are bytes 2-6.
  s.transmit_pdos.push_back({1, 0x181, 5, 0, 1});
  SdoObject read;
  read.file_row = 1;
  read.index = 0x2000;
  read.sub_index = 1;
  read.size = 4;
  // These byte numbers count from 1 and 0 marks an unused place, unlike the PDO's start above;
  // byte 6 comes first and so is the most significant.
  read.bytes = {6, 7, 8, 0};
  s.sdo_read.push_back(read);
  return s;
}

const ReportTitle kTitle = {"Boat <script>alert(1)</script>", "wind<script>.log", "can&co.log"};

// Wind Speed rising from 0 to 10 m/s over 10 s, the angle "no data" half the time.
void replay(ValueRecorder& recorder) {
  for (int i = 0; i <= 100; ++i) {
    const int speed = i * 10;  // hundredths of m/s
    // Even steps make the angle 0xFFFF, its "no data" pattern, and odd ones 0x10FF, which is
    // 0.4351 rad: 51 gaps and 50 values over i = 0 to 100.
    const std::uint8_t angle_high = i % 2 == 0 ? 0xFF : 0x10;
    const std::vector<std::uint8_t> data = {static_cast<std::uint8_t>(i),
                                            static_cast<std::uint8_t>(speed),
                                            static_cast<std::uint8_t>(speed >> 8),
                                            0xFF,
                                            angle_high,
                                            0x02,
                                            0xFF,
                                            0xFF};
    // Steps of 100,000 microseconds put the last message exactly 10 s after the first. Its speed
    // is 1000, sent low byte first as 0xE8 0x03, so the plot's top is 10 m/s.
    recorder.receive_data(Microseconds{1'700'000'000'000'000} + Microseconds{i} * 100'000, 0, data.data(), data.size());
  }
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

std::string lower(std::string text) {
  // std::tolower needs a value in unsigned char's range; the page holds UTF-8 bytes that are
  // negative where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(PreviewReport, EscapesEveryOutsideTextAndHoldsNoScript) {
  ValueRecorder recorder(setup(), &database());
  replay(recorder);
  const std::string page = preview_report_html(recorder, "NMEA 2000 messages in: 101 <script>x</script>\n", kTitle);
  // Lower case first, so that a tag in any mix of cases is found; the escaped form has no opening
  // angle bracket and does not match.
  EXPECT_EQ(lower(page).find("<script"), std::string::npos);
  EXPECT_NE(page.find("Boat &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("wind&lt;script&gt;.log"), std::string::npos);
  EXPECT_NE(page.find("can&amp;co.log"), std::string::npos);
  // Reading the XML turns the entities in kDatabase back into angle brackets, so finding entities
  // here shows that the report escaped the name itself.
  EXPECT_NE(page.find("PGN 130306 Wind &lt;script&gt;Data"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;Angle"), std::string::npos);
  EXPECT_NE(page.find("101 &lt;script&gt;x&lt;/script&gt;\n</pre>"), std::string::npos);
  // Self-contained: no link out, nothing loaded.
  EXPECT_EQ(page.find("http"), std::string::npos);
  // The "http" check also keeps an xmlns attribute off the inline SVG, as the SVG namespace name
  // begins that way.
  EXPECT_EQ(page.find("src="), std::string::npos);
}

TEST(PreviewReport, ShowsEachObjectsFieldsWithAPlotOfEachPlottedOne) {
  ValueRecorder recorder(setup(), &database());
  replay(recorder);
  const std::string page = preview_report_html(recorder, "summary", kTitle);
  EXPECT_NE(page.find("Transmit PDO 0x181, row 1 \xC2\xB7 receive row 3 \xC2\xB7 PGN 130306"), std::string::npos);
  EXPECT_NE(page.find("SDO read object 0x2000 sub 1, row 1"), std::string::npos);
  EXPECT_NE(page.find("Carries the PGN&#39;s bytes 2-6."), std::string::npos);
  EXPECT_NE(page.find("<td>uint16, 0.01 m/s</td><td>bytes 2-3</td>"), std::string::npos);
  EXPECT_NE(page.find("split: the object carries only part of it"), std::string::npos);
  EXPECT_NE(page.find("not plotted (reserved)"), std::string::npos);
  EXPECT_NE(page.find("Carries the PGN&#39;s bytes 6-8 as its value bytes B1 (most significant) to B3."),
            std::string::npos);
  // Wind Speed, the angle and Reference of the PDO, Reference of the SDO object.
  EXPECT_EQ(count(page, "<svg"), 4u);
  EXPECT_NE(page.find(">10 m/s</text>"), std::string::npos);  // the highest value
  EXPECT_NE(page.find(">0 m/s</text>"), std::string::npos);   // the lowest
  EXPECT_NE(page.find(">1700000000.000 s</text>"), std::string::npos);
  EXPECT_NE(page.find(">1700000010.000 s</text>"), std::string::npos);
  EXPECT_NE(page.find("50 values, 51 \xE2\x80\x9Cno data\xE2\x80\x9D"), std::string::npos);

  // Each plot is well-formed on its own, with a frame, a band and a line.
  for (std::size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1)) {
    const std::size_t end = page.find("</svg>", at);
    ASSERT_NE(end, std::string::npos);
    const std::string svg = page.substr(at, end + 6 - at);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(svg.c_str())) << svg;
    // The angle's plot has a gap at every other message and still must have just two paths, so
    // breaks in a line may not add path elements.
    EXPECT_EQ(
        std::distance(document.child("svg").children("path").begin(), document.child("svg").children("path").end()), 2)
        << svg;
  }
}

TEST(PreviewReport, WithoutDatabaseSaysTheFieldsAreUnknown) {
  ValueRecorder recorder(setup(), nullptr);
  replay(recorder);
  const std::string page = preview_report_html(recorder, "summary", kTitle);
  EXPECT_NE(page.find("There is no PGN database: the fields each object carries are unknown"), std::string::npos);
  // One notice for the PDO and one for the SDO object; the byte ranges need only the setup and are
  // still printed.
  EXPECT_EQ(count(page, "Fields unknown: there is no PGN database."), 2u);
  EXPECT_NE(page.find("Carries the PGN&#39;s bytes 2-6."), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
  EXPECT_NE(page.find("<pre class=\"summary\">summary</pre>"), std::string::npos);
}

TEST(PreviewReport, WithoutTrafficOrObjectsStillWritesAPage) {
  ValueRecorder recorder(ConverterSetup{}, &database());
  const std::string page = preview_report_html(recorder, "", {"Empty", "none.log", ""});
  EXPECT_NE(page.find("The replay had no traffic."), std::string::npos);
  EXPECT_NE(page.find("The configuration has no PDO or server SDO object."), std::string::npos);
  EXPECT_EQ(page.find("CANopen log"), std::string::npos);
  EXPECT_TRUE(page.ends_with("</html>\n"));
}

}  // namespace
}  // namespace tessary::preview
