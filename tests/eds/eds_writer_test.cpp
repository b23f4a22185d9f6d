/*
 * Checks the two EDS writers on exact output text, from date stamps and table loading up to whole
 * files on disk. The writer tests build the configuration tables as XML text, run them through
 * ethernet_eds or serial_eds, and compare single sections cut out by section_of. The table tests
 * call the loaders directly and expect an EdsError with a precise message for damaged input, while
 * write_eds, which reads a folder and writes a file, hands such a message back in its result. The
 * clock is passed in and held fixed, so output can be compared byte for byte, partly against
 * golden files.
 */
#include "eds/eds_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "eds/eds_tables.h"
#include "eds/eds_test_support.h"
#include "model/file_io.h"
#include "support/temp_dir.h"

namespace tessary::eds {
namespace {

namespace fs = std::filesystem;
using namespace test_support;

// ---------------------------------------------------------------------------
// Golden files. TESSARY_UPDATE_GOLDEN=1 rewrites them from the current output;
// review the difference before keeping it.

fs::path golden_path(const std::string& name) { return fs::path(TESSARY_TEST_DATA_DIR) / "eds" / "golden" / name; }

// The ASSERT macros return from this helper and not from the test that called it, so a failure
// here is recorded while the caller goes on with its own checks.
void expect_golden(const std::string& name, const std::string& actual) {
  // Being set is enough, whatever the value, so 0 also rewrites the file. The comparison below
  // then reads back what was just written.
  if (std::getenv("TESSARY_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(write_file_atomic(golden_path(name), actual).ok);
  }
  const std::optional<std::string> expected = read_file(golden_path(name));
  ASSERT_TRUE(expected.has_value()) << golden_path(name);
  EXPECT_EQ(actual, *expected) << "differs from " << golden_path(name);
}

// Three receive PDOs (Dimensions 2, 1, 4), two transmit PDOs (8 and 3) and the
// SDO objects of a small machine: 0x2000 sub-indexes 1 and 2 read, 0x2001
// sub-index 0 written, 0x2003 with sub-indexes 3, 1, 10 across both files.
EdsSources example_configuration() {
  // Numbers appear in several spellings: $203 is hexadecimal 0x203, 385 is 0x181, and 8195 with
  // 0x0A is index 0x2003, sub-index 10. The second transmit PDO thus has the same COB-ID as the
  // first.
  EdsSources s;
  s.receive_pdos = pdo_file({{"0x201", "2"}, {"0x202", "1"}, {"$203", "4"}});
  s.transmit_pdos = pdo_file({{"0x181", "8"}, {"385", "3"}});
  s.sdo_read = sdo_read_file({{"0x2000", "1", "1"}, {"0x2000", "2", "2"}, {"0x2003", "3", "0"}, {"0x2003", "1", "2"}});
  s.sdo_write = sdo_write_file({{"0x2001", "0", "0"}, {"8195", "0x0A", "1"}});
  return s;
}

// ---------------------------------------------------------------------------
// Date and time

TEST(EdsDateTimeTest, TimeUsesTheTwelveHourFormWithItsNoonRules) {
  struct Case {
    int hour, minute;
    const char* text;
  };
  // Noon itself counts as AM and keeps its 12, and from 12:01 on the hour is reduced by 12: 12:30
  // gives 00:30PM and 13:00 gives 01:00PM. Midnight stays 00. A usual twelve-hour format would
  // fail these cases.
  for (const Case& c : {Case{14, 5, "02:05PM"}, Case{9, 45, "09:45AM"}, Case{12, 0, "12:00AM"}, Case{12, 30, "00:30PM"},
                        Case{0, 15, "00:15AM"}, Case{0, 0, "00:00AM"}, Case{11, 59, "11:59AM"}, Case{12, 1, "00:01PM"},
                        Case{13, 0, "01:00PM"}, Case{23, 59, "11:59PM"}}) {
    EXPECT_EQ(format_eds_time({2024, 3, 7, c.hour, c.minute}), c.text) << c.hour << ":" << c.minute;
  }
}

// Day and month are padded to two digits, so 7 March comes out as 03-07.
TEST(EdsDateTimeTest, DateIsMonthDayYear) {
  EXPECT_EQ(format_eds_date({2024, 3, 7, 0, 0}), "03-07-2024");
  EXPECT_EQ(format_eds_date({1999, 12, 31, 0, 0}), "12-31-1999");
}

TEST(EdsDateTimeTest, SourceDateEpochGivesTheUtcDateAndTime) {
  struct Case {
    const char* text;
    std::optional<EdsDateTime> expected;
  };
  // 1709820300 and the value 59 seconds later share a minute and so one result. 951825600 falls on
  // the leap day of 2000, and 253402300799 is the last second of the year 9999, one below the
  // first value refused. The other refused texts show that plain digits are required: no sign,
  // blank, prefix or fraction.
  const Case cases[] = {
      {"0", EdsDateTime{1970, 1, 1, 0, 0}},
      {"1709820300", EdsDateTime{2024, 3, 7, 14, 5}},
      {"1709820359", EdsDateTime{2024, 3, 7, 14, 5}},  // seconds are dropped
      {"951825600", EdsDateTime{2000, 2, 29, 12, 0}},
      {"253402300799", EdsDateTime{9999, 12, 31, 23, 59}},
      {"253402300800", std::nullopt},
      {"99999999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_time_from_epoch_text(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(EdsDateTimeTest, EthernetFileStampsTheClockAndSerialFileItsFixedDates) {
  // This time replaces kStamp, and its 12:30 also shows the noon rule reaching the file as
  // 00:30PM.
  const std::string ethernet = ethernet_eds({}, {2010, 11, 2, 12, 30});
  EXPECT_EQ(section_of(ethernet, "FileInfo"),
            section_text({"[FileInfo]", "FileName=NMEA2000_CANopen.eds", "FileVersion=1", "FileRevision=0",
                          "EDSVersion=4.0", "Description=Converter NMEA2000 / CANopen", "CreationTime=00:30PM",
                          "CreationDate=11-02-2010", "CreatedBy=Tessary", "ModificationTime=00:30PM",
                          "ModificationDate=11-02-2010", "ModifiedBy=Tessary"}));

  bool clock_read = false;
  // The clock given here records that it was called. The serial writer takes its dates from fixed
  // text, so the flag must still be false afterwards.
  build_eds(EdsKind::Serial, {}, [&] {
    clock_read = true;
    return kStamp;
  });
  EXPECT_FALSE(clock_read);
}

// ---------------------------------------------------------------------------
// Whole files

TEST(EdsGoldenTest, EmptyEthernetConfiguration) {
  // With no source set, both PDO counts are 0 and the fixed objects remain, of which 0x1008,
  // 0x1017 and 0x1280 are the optional ones.
  const std::string eds = ethernet_eds({});
  expect_golden("ethernet_empty.eds", eds);
  EXPECT_NE(eds.find("NrOfRXPDO=0\r\nNrOfTXPDO=0\r\n"), std::string::npos);
  EXPECT_EQ(section_of(eds, "OptionalObjects"),
            section_text({"[OptionalObjects]", "SupportedObjects=3", "1=0x1008", "2=0x1017", "3=0x1280"}));
  EXPECT_EQ(section_of(eds, "ManufacturerObjects"), section_text({"[ManufacturerObjects]", "SupportedObjects=0"}));
  // The object sections are 0x1000 to 0x1280 and one more empty line ends the file.
  EXPECT_EQ(section_names(eds).back(), "1280sub3");
  // Three CR LF pairs close the file: one ends the last key line, one is the empty line that ends
  // the section, and the third is the extra line of the Ethernet writer.
  EXPECT_TRUE(
      eds.ends_with("[1280sub3]\r\nParameterName=Node ID of the SDO Server\r\n"
                    "ObjectType=0x07\r\nDataType=0x0005\r\nAccessType=rw\r\n"
                    "PDOMapping=0\r\n\r\n\r\n"));
}

TEST(EdsGoldenTest, EthernetExampleConfiguration) {
  expect_golden("ethernet_example.eds", ethernet_eds(example_configuration()));
}

TEST(EdsGoldenTest, SerialExampleConfiguration) {
  EdsSources s;
  // The Dimensions differ although the serial writer describes eight bytes for each PDO; what
  // reaches the golden file from these rows is their COB-IDs.
  s.receive_pdos = pdo_file({{"0x201", "2"}, {"0x202", "8"}});
  s.transmit_pdos = pdo_file({{"0x181", "8"}, {"0x182", "1"}, {"0x183", "4"}});
  const std::string eds = serial_eds(s);
  expect_golden("serial_example.eds", eds);
  // No extra empty line after the last section.
  EXPECT_TRUE(eds.ends_with("PDOMapping=1\r\n\r\n"));
  EXPECT_FALSE(eds.ends_with("\r\n\r\n\r\n"));
}

// ---------------------------------------------------------------------------
// Header sections

TEST(EdsHeaderTest, ThreeReceiveAndTwoTransmitPdosGiveEighteenOptionalObjects) {
  const std::string eds = ethernet_eds(example_configuration());
  // The 18 objects are 3 fixed ones, 3 + 3 communication and mapping objects for receiving, 2 + 2
  // for transmitting, and 3 + 2 application objects from 0x7000 and 0x7050 on. They are ordered by
  // kind, not by PDO.
  EXPECT_EQ(section_of(eds, "OptionalObjects"), section_text({"[OptionalObjects]", "SupportedObjects=18",
                                                              "1=0x1008",          "2=0x1017",
                                                              "3=0x1280",          "4=0x1400",
                                                              "5=0x1401",          "6=0x1402",
                                                              "7=0x1600",          "8=0x1601",
                                                              "9=0x1602",          "10=0x1800",
                                                              "11=0x1801",         "12=0x1A00",
                                                              "13=0x1A01",         "14=0x7000",
                                                              "15=0x7001",         "16=0x7002",
                                                              "17=0x7050",         "18=0x7051"}));
  EXPECT_NE(eds.find("NrOfRXPDO=3\r\nNrOfTXPDO=2\r\n"), std::string::npos);
}

// Three fixed objects and one of each of the six PDO kinds make 9.
TEST(EdsHeaderTest, OneReceiveAndOneTransmitPdo) {
  EdsSources s;
  s.receive_pdos = pdo_file(1, 8, 0x201);
  s.transmit_pdos = pdo_file(1, 8, 0x181);
  EXPECT_EQ(section_of(ethernet_eds(s), "OptionalObjects"),
            section_text({"[OptionalObjects]", "SupportedObjects=9", "1=0x1008", "2=0x1017", "3=0x1280", "4=0x1400",
                          "5=0x1600", "6=0x1800", "7=0x1A00", "8=0x7000", "9=0x7050"}));
}

TEST(EdsHeaderTest, ManufacturerObjectsKeepTheOrderOfFirstAppearance) {
  EdsSources s;
  // The read file is taken first, so 0x2001 leads although it is larger than 0x2000. Its second
  // mention, in the write file, joins the existing entry.
  s.sdo_read = sdo_read_file({{"0x2001", "1", "0"}, {"0x2000", "1", "0"}});
  s.sdo_write = sdo_write_file({{"0x2001", "0", "0"}, {"0x1FFF0", "2", "0"}});
  // 0x1FFF0 keeps its low 16 bits: 0xFFF0.
  EXPECT_EQ(section_of(ethernet_eds(s), "ManufacturerObjects"),
            section_text({"[ManufacturerObjects]", "SupportedObjects=3", "1=0x2001", "2=0x2000", "3=0xFFF0"}));
}

TEST(EdsHeaderTest, SerialHeaderIsTheSameWhateverTheConfiguration) {
  EdsSources full;
  full.receive_pdos = pdo_file(10, 3, 0x201);
  full.transmit_pdos = pdo_file(16, 8, 0x181);
  full.sdo_read = sdo_read_file({{"0x2000", "1", "0"}});  // the serial device has no SDO objects
  const std::string empty_eds = serial_eds({});
  const std::string full_eds = serial_eds(full);
  // Cuts at the first object section. If [1000] were missing, find() would return npos and substr
  // the whole text, so the comparison would cover more, not less.
  const auto header = [](const std::string& eds) { return eds.substr(0, eds.find("[1000]")); };
  EXPECT_EQ(header(full_eds), header(empty_eds));
  EXPECT_NE(header(empty_eds).find("NrOfRXPDO=10\r\nNrOfTXPDO=10\r\n"), std::string::npos);
  EXPECT_EQ(section_of(empty_eds, "ManufacturerObjects"),
            section_text({"[ManufacturerObjects]", "SupportedObjects=0"}));

  // Only the twenty COB-ID values differ.
  ASSERT_EQ(empty_eds.size(), full_eds.size());
  // COB-IDs are written with eight digits, which is why the sizes agree even though the values
  // differ.
  std::vector<std::string> differing;
  for (const std::string& name : section_names(empty_eds)) {
    if (section_of(empty_eds, name) != section_of(full_eds, name)) differing.push_back(name);
  }
  std::vector<std::string> expected;
  // All ten positions differ in both directions: the empty file marks them as not valid, and the
  // full one fills them from 10 receive rows and the first 10 of 16 transmit rows.
  for (int i = 0; i < 10; ++i) expected.push_back("140" + std::to_string(i) + "sub1");
  for (int i = 0; i < 10; ++i) expected.push_back("180" + std::to_string(i) + "sub1");
  // Sorting takes the order of the sections in the file out of the comparison; expected is built
  // in ascending order.
  std::sort(differing.begin(), differing.end());
  EXPECT_EQ(differing, expected);
}

// ---------------------------------------------------------------------------
// Communication and PDO objects

TEST(EdsPdoObjectsTest, FirstReceiveAndTransmitPdoOfTheEthernetWriter) {
  EdsSources s;
  s.receive_pdos = pdo_file({{"0x201", "2"}});
  s.transmit_pdos = pdo_file({{"0x181", "8"}});
  const std::string eds = ethernet_eds(s);
  // SubNumber=4 counts sub-objects 0 to 3, while the value of 1400sub0 is 3, the largest
  // sub-index. The first receive object has no number after its name, unlike the first transmit
  // object further down, which ends in 1.
  EXPECT_EQ(
      section_of(eds, "1400"),
      section_text({"[1400]", "SubNumber=4", "ParameterName=Receive PDO Communication Parameter", "ObjectType=0x09"}));
  EXPECT_EQ(section_of(eds, "1400sub0"),
            section_text({"[1400sub0]", "ParameterName=Number of Entries", "ObjectType=0x07", "DataType=0x0005",
                          "AccessType=ro", "DefaultValue=0x03", "PDOMapping=0"}));
  EXPECT_EQ(section_of(eds, "1400sub1"),
            section_text({"[1400sub1]", "ParameterName=COB-ID", "ObjectType=0x07", "DataType=0x0007", "AccessType=rw",
                          "DefaultValue=0x00000201", "PDOMapping=0"}));
  EXPECT_EQ(section_of(eds, "1400sub2"),
            section_text({"[1400sub2]", "ParameterName=Transmission Type", "ObjectType=0x07", "DataType=0x0005",
                          "AccessType=rw", "DefaultValue=0xFE", "PDOMapping=0"}));
  // This default value is 0x0 without padding, in contrast to 0xFE and 0x03 in its neighbours. The
  // tests compare text, so the difference counts.
  EXPECT_EQ(section_of(eds, "1400sub3"),
            section_text({"[1400sub3]", "ParameterName=Inhibit Time", "ObjectType=0x07", "DataType=0x0006",
                          "AccessType=rw", "DefaultValue=0x0", "PDOMapping=0"}));
  EXPECT_EQ(section_of(eds, "1600"),
            section_text({"[1600]", "SubNumber=3", "ParameterName=Receive PDO Mapping Parameter", "ObjectType=0x09"}));
  EXPECT_EQ(section_of(eds, "1600sub0"),
            section_text({"[1600sub0]", "ParameterName=Number of Entries", "ObjectType=0x07", "DataType=0x0005",
                          "AccessType=ro", "DefaultValue=0x02", "PDOMapping=0"}));
  // A mapping value packs index, sub-index and bit length: 0x70000108 is object 0x7000, sub-index
  // 1, 8 bits.
  EXPECT_EQ(section_of(eds, "1600sub1"),
            section_text({"[1600sub1]", "ParameterName=Mapping Entry 1", "ObjectType=0x07", "DataType=0x0007",
                          "AccessType=ro", "DefaultValue=0x70000108", "PDOMapping=0"}));
  EXPECT_NE(section_of(eds, "1600sub2").find("DefaultValue=0x70000208\r\n"), std::string::npos);
  // The mapping stops at the Dimension: two bytes give two entries and no third section.
  EXPECT_FALSE(has_section(eds, "1600sub3"));

  EXPECT_EQ(section_of(eds, "1800"),
            section_text(
                {"[1800]", "SubNumber=4", "ParameterName=Transmit PDO Communication Parameter 1", "ObjectType=0x09"}));
  // The Ethernet writer sets bit 30 of a transmit COB-ID, which in CANopen says that remote
  // requests are not allowed: 0x181 becomes 0x40000181. The receive COB-ID above goes without it.
  EXPECT_NE(section_of(eds, "1800sub1").find("DefaultValue=0x40000181\r\n"), std::string::npos);
  EXPECT_EQ(
      section_of(eds, "1A00"),
      section_text({"[1A00]", "SubNumber=9", "ParameterName=Transmit PDO Mapping Parameter 1", "ObjectType=0x09"}));
  EXPECT_NE(section_of(eds, "1A00sub0").find("DefaultValue=0x08\r\n"), std::string::npos);
  // A Dimension of 8 ends at sub-index 8, mapped to sub-index 8 of 0x7050. With sub-object 0 that
  // makes the SubNumber of 9 above.
  EXPECT_EQ(section_of(eds, "1A00sub8"),
            section_text({"[1A00sub8]", "ParameterName=Mapping Entry 8", "ObjectType=0x07", "DataType=0x0007",
                          "AccessType=ro", "DefaultValue=0x70500808", "PDOMapping=0"}));

  // The serial writer: the COB-ID as it stands and the mapping into 0x6050.
  const std::string serial = serial_eds(s);
  EXPECT_NE(section_of(serial, "1800sub1").find("DefaultValue=0x00000181\r\n"), std::string::npos);
  EXPECT_NE(section_of(serial, "1A00sub8").find("DefaultValue=0x60500808\r\n"), std::string::npos);
  EXPECT_NE(section_of(serial, "1600sub1").find("DefaultValue=0x60000108\r\n"), std::string::npos);
}

TEST(EdsPdoObjectsTest, ReceivePdoOfDimensionOne) {
  EdsSources s;
  s.receive_pdos = pdo_file({{"0x201", "1"}});
  const std::string eds = ethernet_eds(s);
  // One byte leaves sub-object 0 and a single mapping entry, hence SubNumber=2 and a largest
  // sub-index of 1.
  EXPECT_NE(section_of(eds, "1600").find("SubNumber=2\r\n"), std::string::npos);
  EXPECT_NE(section_of(eds, "1600sub0").find("DefaultValue=0x01\r\n"), std::string::npos);
  EXPECT_NE(section_of(eds, "1600sub1").find("DefaultValue=0x70000108\r\n"), std::string::npos);
  EXPECT_FALSE(has_section(eds, "1600sub2"));
}

TEST(EdsPdoObjectsTest, SixteenReceivePdosEndAt140FAnd160F) {
  EdsSources s;
  // Sixteen is the most the loader accepts. The last PDO has offset 15, or F, so its COB-ID is
  // 0x201 + 15 = 0x210 and its objects are 140F, 160F and 700F.
  s.receive_pdos = pdo_file(16, 8, 0x201);
  const std::string eds = ethernet_eds(s);
  EXPECT_NE(eds.find("NrOfRXPDO=16\r\n"), std::string::npos);
  // Names count from 1 while indexes count from 0, so 1401 carries the number 2.
  EXPECT_NE(section_of(eds, "1401").find("ParameterName=Receive PDO Communication Parameter 2\r\n"), std::string::npos);
  EXPECT_NE(section_of(eds, "140F").find("ParameterName=Receive PDO Communication Parameter 16\r\n"),
            std::string::npos);
  EXPECT_NE(section_of(eds, "140Fsub1").find("DefaultValue=0x00000210\r\n"), std::string::npos);
  EXPECT_NE(section_of(eds, "160F").find("ParameterName=Receive PDO Mapping Parameter 16\r\n"), std::string::npos);
  EXPECT_NE(section_of(eds, "160Fsub8").find("DefaultValue=0x700F0808\r\n"), std::string::npos);
  EXPECT_FALSE(has_section(eds, "1410"));
  EXPECT_FALSE(has_section(eds, "1610"));
  EXPECT_NE(section_of(eds, "700Fsub8").find("ParameterName=af8\r\n"), std::string::npos);
}

TEST(EdsPdoObjectsTest, FiveTransmitPdosGiveExactlyFiveObjectsOfEachKind) {
  EdsSources s;
  s.transmit_pdos = pdo_file(5, 8, 0x181);
  std::vector<std::string> pdo_objects;
  for (const std::string& name : section_names(ethernet_eds(s))) {
    // The length of 4 keeps out sub-objects such as 1800sub1. The names stay in file order, so the
    // comparison checks the order as well.
    if (name.size() == 4 && (name.starts_with("18") || name.starts_with("1A"))) {
      pdo_objects.push_back(name);
    }
  }
  EXPECT_EQ(pdo_objects,
            (std::vector<std::string>{"1800", "1801", "1802", "1803", "1804", "1A00", "1A01", "1A02", "1A03", "1A04"}));
}

TEST(EdsPdoObjectsTest, SerialWriterDescribesTenPdosOfEightBytesWhateverIsConfigured) {
  EdsSources s;
  s.transmit_pdos = pdo_file({{"0x181", "1"}, {"0x182", "2"}, {"0x183", "3"}});
  const std::string eds = serial_eds(s);
  // The loop covers 0 to 9, so a single decimal digit completes the hexadecimal index. SubNumber=9
  // holds for position 0 too, although its Dimension is 1.
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_NE(section_of(eds, "1A0" + n).find("SubNumber=9\r\n"), std::string::npos) << i;
    EXPECT_TRUE(has_section(eds, "1A0" + n + "sub8")) << i;
    EXPECT_TRUE(has_section(eds, "160" + n + "sub8")) << i;
  }
  EXPECT_FALSE(has_section(eds, "180A"));
  EXPECT_NE(section_of(eds, "1800sub1").find("DefaultValue=0x00000181\r\n"), std::string::npos);
  EXPECT_NE(section_of(eds, "1802sub1").find("DefaultValue=0x00000183\r\n"), std::string::npos);
  // Positions the configuration does not fill are marked not valid (bit 31).
  EXPECT_NE(section_of(eds, "1803sub1").find("DefaultValue=0x80000000\r\n"), std::string::npos);
  EXPECT_NE(section_of(eds, "1809sub1").find("DefaultValue=0x80000000\r\n"), std::string::npos);
  // No receive file is set at all, so even the first receive position is not valid.
  EXPECT_NE(section_of(eds, "1400sub1").find("DefaultValue=0x80000000\r\n"), std::string::npos);
}

TEST(EdsPdoObjectsTest, SerialWriterTakesOnlyTheFirstTenCobIds) {
  EdsSources s;
  s.receive_pdos = pdo_file(12, 8, 0x201);
  const std::string eds = serial_eds(s);
  // Position 9 holds 0x201 + 9 = 0x20A. The rows with 0x20B and 0x20C are left out without an
  // error.
  EXPECT_NE(section_of(eds, "1409sub1").find("DefaultValue=0x0000020A\r\n"), std::string::npos);
  EXPECT_FALSE(has_section(eds, "140A"));
  EXPECT_NE(eds.find("NrOfRXPDO=10\r\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Application objects

TEST(EdsApplicationObjectsTest, ThirdReceivePdoOfDimensionFour) {
  EdsSources s;
  s.receive_pdos = pdo_file({{"0x201", "8"}, {"0x202", "8"}, {"0x203", "4"}});
  const std::string eds = ethernet_eds(s);
  // The third PDO has offset 2 and four bytes, so its object is 0x7002 with sub-objects 0 to 4,
  // five in all.
  EXPECT_EQ(section_of(eds, "7002"), section_text({"[7002]", "SubNumber=5", "ParameterName=RPDO3", "ObjectType=0x08"}));
  // Sub-object 0 is rw here but ro on the first two objects, and its count is written as 0x4, a
  // single digit, where the mapping objects use two.
  EXPECT_EQ(section_of(eds, "7002sub0"),
            section_text({"[7002sub0]", "ParameterName=Number of Entries", "ObjectType=0x07", "DataType=0x0005",
                          "AccessType=rw", "DefaultValue=0x4", "PDOMapping=0"}));
  EXPECT_EQ(section_of(eds, "7002sub4"),
            section_text({"[7002sub4]", "ParameterName=d4", "ObjectType=0x07", "DataType=0x0005", "AccessType=rww",
                          "DefaultValue=0x0", "PDOMapping=1"}));
  EXPECT_NE(section_of(eds, "7002sub1").find("ParameterName=d1\r\n"), std::string::npos);
  EXPECT_FALSE(has_section(eds, "7002sub5"));
  // Sub-object 0 of the first two receive objects is read-only.
  EXPECT_NE(section_of(eds, "7000sub0").find("AccessType=ro\r\n"), std::string::npos);
  EXPECT_NE(section_of(eds, "7001sub0").find("AccessType=ro\r\n"), std::string::npos);
  EXPECT_NE(section_of(eds, "7001sub8").find("ParameterName=c8\r\n"), std::string::npos);
}

TEST(EdsApplicationObjectsTest, EthernetTransmitObjects) {
  EdsSources s;
  s.transmit_pdos = pdo_file({{"0x181", "2"}});
  const std::string eds = ethernet_eds(s);
  EXPECT_EQ(section_of(eds, "7050"), section_text({"[7050]", "SubNumber=3", "ParameterName=TPDO1", "ObjectType=0x08"}));
  EXPECT_NE(section_of(eds, "7050sub0").find("AccessType=rw\r\nDefaultValue=0x2\r\nPDOMapping=0\r\n"),
            std::string::npos);
  // The transmit side uses rwr where the receive side has rww, in line with the direction in which
  // a PDO moves the byte.
  EXPECT_EQ(section_of(eds, "7050sub2"),
            section_text({"[7050sub2]", "ParameterName=l2", "ObjectType=0x07", "DataType=0x0005", "AccessType=rwr",
                          "DefaultValue=0x0", "PDOMapping=1"}));
}

TEST(EdsApplicationObjectsTest, SerialObjectsAt6000And6050WithTheirNames) {
  // No source is set, so the names, sizes and defaults seen here come from the writer itself.
  const std::string eds = serial_eds({});
  // The position in the array is the PDO number less one. The receive letters are not in
  // alphabetical order at the end: h is followed by j, k and then i.
  const char* receive_prefixes[] = {"b", "c", "d", "e", "f", "g", "h", "j", "k", "i"};
  const char* transmit_prefixes[] = {"l", "m", "n", "o", "p", "q", "r", "s", "t", "u"};
  for (int i = 0; i < 10; ++i) {
    const std::string rx = "600" + std::to_string(i);
    const std::string tx = "605" + std::to_string(i);
    EXPECT_EQ(section_of(eds, rx), section_text({"[" + rx + "]", "SubNumber=9",
                                                 "ParameterName=RPDO" + std::to_string(i + 1), "ObjectType=0x08"}));
    EXPECT_EQ(section_of(eds, tx), section_text({"[" + tx + "]", "SubNumber=9",
                                                 "ParameterName=TPDO" + std::to_string(i + 1), "ObjectType=0x08"}));
    // On the receive side sub-object 0 may be mapped too, since its PDOMapping is 1; the transmit
    // check looks at the access type alone.
    EXPECT_NE(section_of(eds, rx + "sub0").find("DefaultValue=0x8\r\nPDOMapping=1\r\n"), std::string::npos);
    EXPECT_NE(section_of(eds, tx + "sub0").find("AccessType=rw\r\n"), std::string::npos);
    for (int k = 1; k <= 8; ++k) {
      const std::string sub = std::to_string(k);
      EXPECT_EQ(
          section_of(eds, rx + "sub" + sub),
          section_text({"[" + rx + "sub" + sub + "]", "ParameterName=" + std::string(receive_prefixes[i]) + sub,
                        "ObjectType=0x07", "DataType=0x0005", "AccessType=rw", "DefaultValue=0x0", "PDOMapping=1"}));
      EXPECT_NE(
          section_of(eds, tx + "sub" + sub).find("ParameterName=" + std::string(transmit_prefixes[i]) + sub + "\r\n"),
          std::string::npos);
    }
  }
  EXPECT_FALSE(has_section(eds, "7000"));
  EXPECT_FALSE(has_section(eds, "600A"));
}

// ---------------------------------------------------------------------------
// SDO objects

TEST(EdsSdoObjectsTest, ReadAndWriteObjectsWithAGeneratedSubZero) {
  EdsSources s;
  s.sdo_read = sdo_read_file({{"0x2000", "1", "1"}, {"0x2000", "2", "2"}});
  s.sdo_write = sdo_write_file({{"0x2001", "0", "0"}});
  const std::string eds = ethernet_eds(s);
  EXPECT_EQ(section_of(eds, "ManufacturerObjects"),
            section_text({"[ManufacturerObjects]", "SupportedObjects=2", "1=0x2000", "2=0x2001"}));
  // SubNumber counts the two configured sub-objects and the generated sub-object 0, whose value
  // 0x02 is the largest sub-index.
  EXPECT_EQ(section_of(eds, "2000"),
            section_text({"[2000]", "SubNumber=3", "ParameterName=App Vars", "ObjectType=0x9"}));
  EXPECT_EQ(section_of(eds, "2000sub0"),
            section_text({"[2000sub0]", "ParameterName=Largest Sub-Index supported", "ObjectType=0x7",
                          "DataType=0x0005", "AccessType=ro", "DefaultValue=0x02", "PDOMapping=0"}));
  // Dimension 1 stands for two bytes, so the type is 0x0006 and the limits have four digits. A row
  // from the read file becomes ro. The sections below show one byte for code 2 and four bytes for
  // code 0.
  EXPECT_EQ(
      section_of(eds, "2000sub1"),
      section_text({"[2000sub1]", "ParameterName=Application Variable", "ObjectType=0x7", "DataType=0x0006",
                    "LowLimit=0x0000", "HighLimit=0xFFFF", "DefaultValue=0x0000", "AccessType=ro", "PDOMapping=0"}));
  EXPECT_EQ(section_of(eds, "2000sub2"),
            section_text({"[2000sub2]", "ParameterName=Application Variable", "ObjectType=0x7", "DataType=0x0005",
                          "LowLimit=0x00", "HighLimit=0xFF", "DefaultValue=0x00", "AccessType=ro", "PDOMapping=0"}));
  // The configuration defines sub-index 0 of 0x2001 itself, so none is generated and SubNumber
  // stays 1. Its section is an ordinary variable with limits, and rw because the row comes from
  // the write file.
  EXPECT_EQ(section_of(eds, "2001"),
            section_text({"[2001]", "SubNumber=1", "ParameterName=App Vars", "ObjectType=0x9"}));
  EXPECT_EQ(section_of(eds, "2001sub0"),
            section_text({"[2001sub0]", "ParameterName=Application Variable", "ObjectType=0x7", "DataType=0x0007",
                          "LowLimit=0x00000000", "HighLimit=0xFFFFFFFF", "DefaultValue=0x00000000", "AccessType=rw",
                          "PDOMapping=0"}));
  // The SDO objects come last, then the extra empty line.
  EXPECT_EQ(section_names(eds).back(), "2001sub0");
  EXPECT_TRUE(eds.ends_with("PDOMapping=0\r\n\r\n\r\n"));
}

TEST(EdsSdoObjectsTest, SizeCodesOutsideTheListAreWrittenAsFourBytes) {
  EdsSources s;
  s.sdo_write = sdo_write_file({{"0x3000", "1", "0"}, {"0x3000", "2", "7"}, {"0x3000", "3", "258"}});
  const std::string eds = ethernet_eds(s);
  // Drops the header line, the one part that must differ between two sections, so that the result
  // for size code 7 can be compared with that for code 0 as a whole.
  const auto body = [&](const char* name) {
    const std::string text = section_of(eds, name);
    return text.substr(text.find("\r\n") + 2);
  };
  EXPECT_EQ(body("3000sub2"), body("3000sub1"));
  // 258 keeps its low 8 bits: 2, one byte.
  EXPECT_NE(body("3000sub3").find("DataType=0x0005\r\n"), std::string::npos);
}

TEST(EdsSdoObjectsTest, SubIndexesAreSortedUnderAGeneratedSubZero) {
  EdsSources s;
  // The rows come as 3, 1, 2. The names below are collected in file order and not sorted by the
  // test, so the comparison checks the order the writer gives them.
  s.sdo_read = sdo_read_file({{"0x2000", "3", "0"}, {"0x2000", "1", "0"}, {"0x2000", "2", "0"}});
  const std::string eds = ethernet_eds(s);
  std::vector<std::string> names;
  for (const std::string& name : section_names(eds)) {
    if (name.starts_with("2000")) names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"2000", "2000sub0", "2000sub1", "2000sub2", "2000sub3"}));
  EXPECT_NE(section_of(eds, "2000sub0").find("DefaultValue=0x03\r\n"), std::string::npos);
  EXPECT_NE(section_of(eds, "2000").find("SubNumber=4\r\n"), std::string::npos);
}

TEST(EdsSdoObjectsTest, SubIndexesAreWrittenInHexadecimal) {
  EdsSources s;
  s.sdo_read = sdo_read_file({{"0x2000", "10", "2"}, {"0x2000", "1", "2"}});
  s.sdo_write = sdo_write_file({{"0x2002", "255", "2"}});
  const std::string eds = ethernet_eds(s);
  // Section names use the digits without padding, A for 10, while the value of sub-object 0 has
  // two digits, 0x0A.
  EXPECT_TRUE(has_section(eds, "2000subA"));
  EXPECT_NE(section_of(eds, "2000sub0").find("DefaultValue=0x0A\r\n"), std::string::npos);
  EXPECT_TRUE(has_section(eds, "2002subFF"));
  EXPECT_NE(section_of(eds, "2002sub0").find("DefaultValue=0xFF\r\n"), std::string::npos);
}

TEST(EdsSdoObjectsTest, ObjectsAreDescribedWhateverFrameTheyNameAndSameIndexTextsMeet) {
  // NrPdo is not read: an object whose frame row was deleted is still described.
  TableRows rows = {{{"NrPdo", "99"}, {"Index", "8192"}, {"SubIndex", "1"}, {"Dimension", "0"}},
                    {{"Index", "0x2000"}, {"SubIndex", "$2"}, {"Dimension", "0"}}};
  EdsSources s;
  // 8192 and 0x2000 are the same index, so both rows meet in one object, and $2 is hexadecimal for
  // sub-index 2. The second row has no NrPdo attribute at all and is accepted.
  s.sdo_read = serialize_table("RInfoCob", rows);
  const std::string eds = ethernet_eds(s);
  EXPECT_EQ(section_of(eds, "ManufacturerObjects"),
            section_text({"[ManufacturerObjects]", "SupportedObjects=1", "1=0x2000"}));
  EXPECT_TRUE(has_section(eds, "2000sub1"));
  EXPECT_TRUE(has_section(eds, "2000sub2"));
}

TEST(EdsSdoObjectsTest, APairDefinedTwiceIsRefusedNamingThePairs) {
  // named is the part of the message that must appear. The cases cover a pair defined across both
  // files, twice in the read file and twice in the write file; differing size codes do not make a
  // pair distinct.
  struct Case {
    std::vector<SdoRow> read, write;
    std::string named;
  };
  const Case cases[] = {
      {{{"0x2000", "1", "0"}}, {{"8192", "0x01", "2"}}, "index 0x2000 sub-index 1 (read and write object)"},
      {{{"0x2000", "5", "0"}, {"0x2000", "5", "1"}}, {}, "index 0x2000 sub-index 5 (2 read objects)"},
      {{},
       {{"0x3000", "0", "0"}, {"0x3000", "256", "0"}},  // 256 keeps its low 8 bits: 0
       "index 0x3000 sub-index 0 (2 write objects)"},
  };
  for (const Case& c : cases) {
    EdsSources s;
    s.sdo_read = sdo_read_file(c.read);
    s.sdo_write = sdo_write_file(c.write);
    try {
      // The result is dropped because the call is expected to throw; reaching the next line means
      // that the clash was accepted. An exception of another type is not caught here and fails the
      // test.
      ethernet_eds(s);
      ADD_FAILURE() << "accepted: " << c.named;
    } catch (const EdsError& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
    }
  }

  EdsSources two;
  // The message names 0x2000 first, although the write file starts with 0x2100. Sub-index 3 of
  // 0x2100 occurs once and stays out of it.
  two.sdo_read = sdo_read_file({{"0x2000", "1", "0"}, {"0x2100", "2", "0"}, {"0x2100", "3", "0"}});
  two.sdo_write = sdo_write_file({{"0x2100", "2", "0"}, {"0x2000", "1", "0"}});
  try {
    ethernet_eds(two);
    ADD_FAILURE() << "accepted";
  } catch (const EdsError& error) {
    EXPECT_EQ(std::string(error.what()),
              "The EDS was not written: a CANopen tool rejects two objects with the same index and "
              "sub-index. Defined more than once: index 0x2000 sub-index 1 (read and write "
              "object); index 0x2100 sub-index 2 (read and write object).");
  }
  // The serial device describes no SDO objects, so nothing clashes there.
  EXPECT_NO_THROW(serial_eds(two));
}

// ---------------------------------------------------------------------------
// Loading the tables

TEST(EdsTablesTest, PdoTablesKeepTheLowBitsOfTheirValues) {
  const PdoTables tables =
      Load_PDO_Tables(pdo_file({{"0x201", "8"}, {"$10181", "0"}, {" 385", "+3"}}), pdo_file({{"-1", "1"}}));
  // $10181 is 0x10181 and keeps its low 16 bits, 0x181; -1 becomes 0xFFFF in the same way. A
  // leading blank and a plus sign are accepted, whereas the trailing blank of "8 " is refused in a
  // later test.
  EXPECT_EQ(tables.Rpdo_Table, (std::vector<PdoEntry>{{0x201, 8}, {0x181, 0}, {385, 3}}));
  EXPECT_EQ(tables.Tpdo_Table, (std::vector<PdoEntry>{{0xFFFF, 1}}));
}

TEST(EdsTablesTest, MissingPdoFilesGiveEmptyTables) {
  // nullopt stands for a file that is not there and gives an empty table. An empty text is
  // different: it is a file with unreadable contents, which the next test expects to be refused.
  const PdoTables tables = Load_PDO_Tables(std::nullopt, std::nullopt);
  EXPECT_TRUE(tables.Rpdo_Table.empty());
  EXPECT_TRUE(tables.Tpdo_Table.empty());
  // A comment ahead of the root element and a missing XML declaration do not keep the row from
  // being read.
  EXPECT_EQ(Load_PDO_Tables("<!--c--><PDOJ1939><row COB-ID=\"7\" Dimension=\"1\"/></PDOJ1939>", std::nullopt)
                .Rpdo_Table.size(),
            1u);
}

// A file that is there but damaged is refused as the image builder refuses it,
// never described as an empty table.
TEST(EdsTablesTest, DamagedFilesAreRefusedNamingTheFile) {
  struct Case {
    const char* bytes;
    const char* pdo_message;  // pdoJ1939.xml; TpdoJ1939.xml says the same of itself
    const char* sdo_message;  // RInfoCob.xml
  };
  const Case cases[] = {
      {"", "pdoJ1939.xml is not a readable configuration file.", "RInfoCob.xml is not a readable configuration file."},
      {"not xml", "pdoJ1939.xml is not a readable configuration file.",
       "RInfoCob.xml is not a readable configuration file."},
      {"<PDOJ1939><row COB-ID=\"1\" Dimension=\"1\">", "pdoJ1939.xml is not a readable configuration file.",
       "RInfoCob.xml is not a readable configuration file."},
      // the element PDOJ1939 is looked up by name; the SDO files take their first element
      {"<Other/>", "pdoJ1939.xml has no PDOJ1939 element.", nullptr},
  };
  // The same bytes go through the receive, transmit and SDO read positions in turn, and an error
  // has to name the file of that position.
  for (const Case& c : cases) {
    try {
      Load_PDO_Tables(c.bytes, std::nullopt);
      ADD_FAILURE() << "accepted: " << c.bytes;
    } catch (const EdsError& error) {
      EXPECT_EQ(std::string(error.what()), c.pdo_message);
    }
    try {
      Load_PDO_Tables(std::nullopt, c.bytes);
      ADD_FAILURE() << "accepted: " << c.bytes;
    } catch (const EdsError& error) {
      // 13 is the length of "TpdoJ1939.xml", so the rest of the message is not compared.
      EXPECT_EQ(std::string(error.what()).substr(0, 13), "TpdoJ1939.xml") << error.what();
    }
    // A null message marks the case that the SDO loader accepts: <Other/> is well-formed XML, and
    // the name of its root element is not checked there.
    if (c.sdo_message == nullptr) {
      EXPECT_NO_THROW(Load_SDO_Objects(c.bytes, std::nullopt));
      continue;
    }
    try {
      Load_SDO_Objects(c.bytes, std::nullopt);
      ADD_FAILURE() << "accepted: " << c.bytes;
    } catch (const EdsError& error) {
      EXPECT_EQ(std::string(error.what()), c.sdo_message);
    }
  }
}

TEST(EdsTablesTest, DamagedValuesStopWithFileRowAndAttribute) {
  struct Case {
    EdsSources sources;
    std::string message;
  };
  // Each of these four helpers fills one source and leaves the others unset, so the error can come
  // from that file alone.
  const auto receive = [](std::string bytes) {
    EdsSources s;
    s.receive_pdos = std::move(bytes);
    return s;
  };
  const auto transmit = [](std::string bytes) {
    EdsSources s;
    s.transmit_pdos = std::move(bytes);
    return s;
  };
  const auto read = [](std::string bytes) {
    EdsSources s;
    s.sdo_read = std::move(bytes);
    return s;
  };
  const auto write = [](std::string bytes) {
    EdsSources s;
    s.sdo_write = std::move(bytes);
    return s;
  };
  // Row numbers in the messages count from 1, and the write source appears as TInfoCob.xml. In the
  // last case the root element X passes, so the missing SubIndex is what is reported.
  const Case cases[] = {
      {receive("<PDOJ1939><row COB-ID=\"1\" Dimension=\"1\"/><row Dimension=\"8\"/></PDOJ1939>"),
       "pdoJ1939.xml, row 2: the attribute COB-ID is missing."},
      {transmit(pdo_file({{"0x181", "8"}, {"0x182", "8"}, {"0x1G3", "8"}})),
       "TpdoJ1939.xml, row 3: the attribute COB-ID \"0x1G3\" is not a number."},
      {transmit(pdo_file({{"0x181", ""}})), "TpdoJ1939.xml, row 1: the attribute Dimension \"\" is not a number."},
      {receive(pdo_file({{"0x201", "8 "}})), "pdoJ1939.xml, row 1: the attribute Dimension \"8 \" is not a number."},
      {receive(pdo_file({{"0x201", "8"}, {"0x202", "9"}})),
       "pdoJ1939.xml, row 2: the Dimension 9 is out of range: a PDO holds 0 to 8 bytes."},
      {transmit(pdo_file({{"0x181", "-1"}})),
       "TpdoJ1939.xml, row 1: the Dimension -1 is out of range: a PDO holds 0 to 8 bytes."},
      {receive(pdo_file(17, 8, 0x201)), "pdoJ1939.xml holds 17 PDOs; the converter describes at most 16."},
      {transmit(pdo_file(17, 1, 0x181)), "TpdoJ1939.xml holds 17 PDOs; the converter describes at most 16."},
      {read("<RInfoCob><row NrPdo=\"1\" SubIndex=\"1\" Dimension=\"0\"/></RInfoCob>"),
       "RInfoCob.xml, row 1: the attribute Index is missing."},
      {read(sdo_read_file({{"0x2000", "1", "0"}, {"0x2000", "one", "0"}})),
       "RInfoCob.xml, row 2: the attribute SubIndex \"one\" is not a number."},
      {write(sdo_write_file({{"0x2000", "1", "4 bytes"}})),
       "TInfoCob.xml, row 1: the attribute Dimension \"4 bytes\" is not a number."},
      {write("<X><row Index=\"0x2000\" Dimension=\"0\"/></X>"),
       "TInfoCob.xml, row 1: the attribute SubIndex is missing."},
  };
  for (const Case& c : cases) {
    try {
      ethernet_eds(c.sources);
      ADD_FAILURE() << "accepted; expected: " << c.message;
    } catch (const EdsError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  // The serial writer reads the PDO files the same way.
  EXPECT_THROW(serial_eds(cases[0].sources), EdsError);
  // Cases are picked by position: 0 is the missing COB-ID and 4 the Dimension of 9, so inserting a
  // case before them changes what is tested here.
  EXPECT_THROW(serial_eds(cases[4].sources), EdsError);
}

TEST(EdsTablesTest, SixteenPdosOfZeroToEightBytesAreAccepted) {
  // Both ends belong to the valid range: 16 rows are accepted where 17 are refused, and so are the
  // Dimensions 8 and 0.
  const PdoTables tables = Load_PDO_Tables(pdo_file(16, 8, 0x201), pdo_file(16, 0, 0x181));
  EXPECT_EQ(tables.Rpdo_Table.size(), 16u);
  EXPECT_EQ(tables.Tpdo_Table.size(), 16u);
}

TEST(EdsTablesTest, SdoObjectsAreGroupedByIndexInOrderOfFirstAppearance) {
  SdoObjectList list =
      Load_SDO_Objects(sdo_read_file({{"0x2001", "2", "1"}, {"0x2000", "1", "0"}, {"0x2001", "1", "2"}}),
                       sdo_write_file({{"0x2001", "2", "0"}, {"0x2002", "0", "1"}, {"0x2001", "1", "1"}}));
  // The result is a position in the list, or -1 for an unknown index. 0x2001 comes first because
  // it opens the read file, and 0x2002, named in the write file alone, comes last.
  EXPECT_EQ(Find_SDO_Index(list, 0x2001), 0);
  EXPECT_EQ(Find_SDO_Index(list, 0x2000), 1);
  EXPECT_EQ(Find_SDO_Index(list, 0x2002), 2);
  EXPECT_EQ(Find_SDO_Index(list, 0x2003), -1);
  // This counts the rows of both files, 3 + 3, not the three indexes.
  EXPECT_EQ(list.object_count(), 6u);

  // Stable: equal sub-indexes keep their order, read objects before write objects.
  Sort_SDO_Subs(list);
  // The fields are sub-index, size code and whether the row came from the read file. For 0x2001
  // both files give sub-index 2 before 1; after sorting, each pair has its read object first.
  const std::vector<SDO_Sub_Type> expected = {{1, 2, true}, {1, 1, false}, {2, 1, true}, {2, 0, false}};
  EXPECT_EQ(list.entries()[0].Sub_Indexs, expected);
  // A clash gives index, sub-index, read count and write count. 0x2000 and 0x2002 hold one object
  // each and do not appear.
  EXPECT_EQ(find_sdo_clashes(list), (std::vector<SdoPairClash>{{0x2001, 1, 1, 1}, {0x2001, 2, 1, 1}}));
}

TEST(EdsTablesTest, ALongListOfClashesIsShortened) {
  std::vector<SdoPairClash> clashes;
  // Eleven clashes are made, for sub-indexes 0 to 10. Eight are spelled out, so 7 is the last one
  // named and 11 - 8 = 3 remain for the closing count.
  for (int i = 0; i < 11; ++i) clashes.push_back({0x2000, static_cast<std::uint8_t>(i), 2, 1});
  const std::string text = describe_sdo_clashes(clashes, TextTable());
  EXPECT_NE(text.find("index 0x2000 sub-index 7 (2 read objects, 1 write object); and 3 more."), std::string::npos)
      << text;
  EXPECT_EQ(text.find("sub-index 8 "), std::string::npos);
}

// ---------------------------------------------------------------------------
// From a configuration folder to a file

class EdsWriteFileTest : public ::testing::Test {
 protected:
  // Puts one file into the configuration folder, replacing an earlier one of that name. A failed
  // ASSERT leaves this helper only, so the test itself would carry on.
  void put(std::string_view name, const std::string& bytes) {
    ASSERT_TRUE(write_file_atomic(dir.path() / "conf" / name, bytes).ok);
  }
  // The folder must exist before put() writes into it. GoogleTest runs this before each test, on a
  // fresh fixture object.
  void SetUp() override { fs::create_directories(dir.path() / "conf"); }

  fs::path conf() const { return dir.path() / "conf"; }
  // Lies beside the configuration folder and not in it, so leftovers of a failed write show up as
  // entries of the outer folder.
  fs::path out() const { return dir.path() / "out.eds"; }

  tessary::testing::TempDir dir;
};

TEST_F(EdsWriteFileTest, DeviceTypeChoosesTheWriterAsTheMainWindowDoes) {
  struct Case {
    std::optional<std::string> par_gen;
    EdsKind kind;
  };
  // A missing file means Ethernet, but a file that is there and does not yield 1 means serial, the
  // damaged one included.
  const Case cases[] = {
      {std::nullopt, EdsKind::Ethernet},
      {"<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>", EdsKind::Ethernet},
      {"<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>", EdsKind::Serial},
      {"<GeneralParameter><Device_Type>2</Device_Type></GeneralParameter>", EdsKind::Serial},
      {"<GeneralParameter><Device_Type>x</Device_Type></GeneralParameter>", EdsKind::Serial},
      {"<GeneralParameter><Device_Type>1", EdsKind::Serial},  // damaged: type 0
  };
  for (const Case& c : cases) {
    // Clears what the case before left, so that nullopt really means no file. fs::remove does not
    // treat a missing file as an error.
    fs::remove(conf() / "ParGen.xml");
    if (c.par_gen) put("ParGen.xml", *c.par_gen);
    const EdsResult result = write_eds(conf(), out(), fixed_clock());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.kind, c.kind) << c.par_gen.value_or("(no file)");
    // The folder holds no tables, so the expected text is the one built from empty sources with
    // the same fixed stamp.
    const std::string expected = c.kind == EdsKind::Ethernet ? ethernet_eds({}) : serial_eds({});
    EXPECT_EQ(read_file(out()), expected) << c.par_gen.value_or("(no file)");
  }
}

TEST_F(EdsWriteFileTest, ReadsTheConfigurationFiles) {
  const EdsSources example = example_configuration();
  // These names tie each source to its file: receive PDOs, transmit PDOs, SDO reads and SDO
  // writes. Without a ParGen.xml the first run takes the Ethernet writer.
  put("pdoJ1939.xml", *example.receive_pdos);
  put("TpdoJ1939.xml", *example.transmit_pdos);
  put("RInfoCob.xml", *example.sdo_read);
  put("TInfoCob.xml", *example.sdo_write);
  ASSERT_TRUE(write_eds(conf(), out(), fixed_clock()).ok);
  EXPECT_EQ(read_file(out()), ethernet_eds(example));

  // Adding the device type alone switches the writer, and the second run replaces the output of
  // the first.
  put("ParGen.xml", "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>");
  ASSERT_TRUE(write_eds(conf(), out(), fixed_clock()).ok);
  EXPECT_EQ(read_file(out()), serial_eds(example));
}

TEST_F(EdsWriteFileTest, AnErrorWritesNothingAndKeepsTheOldFile) {
  put("pdoJ1939.xml", pdo_file({{"0x201", "9"}}));
  // An output from an earlier run is in place, and the refused Dimension of 9 must leave it as it
  // is.
  ASSERT_TRUE(write_file_atomic(out(), "old contents").ok);
  const EdsResult result = write_eds(conf(), out(), fixed_clock());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "pdoJ1939.xml, row 1: the Dimension 9 is out of range: a PDO holds 0 to 8 bytes.");
  EXPECT_EQ(read_file(out()), "old contents");

  fs::remove(out());
  // The PDO file is valid again, so the one error left is the pair 0x2000, 1 defined in both SDO
  // files. With the earlier output removed, none may appear, and the outer folder must end up with
  // conf as its single entry.
  put("pdoJ1939.xml", pdo_file({{"0x201", "8"}}));
  put("RInfoCob.xml", sdo_read_file({{"0x2000", "1", "0"}}));
  put("TInfoCob.xml", sdo_write_file({{"0x2000", "1", "0"}}));
  EXPECT_FALSE(write_eds(conf(), out(), fixed_clock()).ok);
  EXPECT_FALSE(fs::exists(out()));
  // No temporary file is left behind either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(EdsWriteFileTest, AFileThatCannotBeWrittenIsReported) {
  // The configuration is empty and valid, so the failure comes from the output folder, which does
  // not exist. The wording of the error is left open.
  const EdsResult result = write_eds(conf(), dir.path() / "missing" / "out.eds", fixed_clock());
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
}

}  // namespace
}  // namespace tessary::eds
