/*
 * Runs the configuration checker on folders written on the spot and compares its reports
 * literally, so a reworded message fails here. The fixture lays out a ten-file folder that yields
 * no findings; a test then overwrites files in it, or builds a folder of its own beside it, and
 * states what must be reported. Findings come either as values from cli::check_configuration or as
 * text or JSON from cli::run_check_command. The latter also gives the exit code: 0 without
 * findings, 1 with findings, 2 when the command line or the folder is refused.
 */
#include "cli/check_command.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/commands.h"
#include "model/file_io.h"
#include "support/temp_dir.h"

namespace tessary {
namespace {

using testing::write_file;

using cli::Finding;

// A small Ethernet device configuration that every editor and the image
// builder accept: one receive frame with a transmit PDO and a read object, one
// transmit frame with a receive PDO and a write object, the SDO client frames
// and one guarded node.
const std::vector<std::pair<std::string, std::string>>& clean_files() {
  // The order matters: RowsTheNextOkDrops takes SDOClient.xml by its index 7, so a new entry
  // belongs at the end. The entries also depend on each other: the PDO and object rows point at
  // row 1 of their frame file, and that row has to stay enabled for the configuration to be clean.
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"ParGen.xml", "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>"},
      {"RCobDef.xml",
       "<Receive_Frames><row Enable=\"Y\" New_PGN=\"0x1F805\" ID_DEV=\"10\" MultiFrame=\"N\" FastPacket=\"Y\" "
       "StartByte=\"1\" NByte=\"8\" TimeOut=\"500\" Mnemonic=\"GNSS\"/></Receive_Frames>"},
      {"RInfoCob.xml",
       "<RInfoCob><row NrPdo=\"1\" Index=\"0x2001\" SubIndex=\"1\" Dimension=\"0\" B1=\"1\" B2=\"2\" B3=\"3\" "
       "B4=\"4\"/></RInfoCob>"},
      {"TpdoJ1939.xml",
       "<PDOJ1939><row COB-ID=\"0x181\" Dimension=\"4\" Frame_J1939=\"1\" Start=\"1\" DataChange=\"N\" "
       "Send_On_CAN=\"Y\" OnTimer=\"N\" SendTimer=\"\" Mnemonic=\"\"/></PDOJ1939>"},
      {"TCobDef.xml",
       "<Receive_Frames><row Enable=\"Y\" Priority=\"6\" New_PGN=\"0x1F801\" ID_DEV=\"1\" Protocol=\"None\" "
       "Num_Bytes=\"8\" Start_Byte=\"0\" OnRPDO=\"Y\" DataChange=\"N\" OnTimer=\"N\" OnTimer_Time=\"\" "
       "Mnemonic=\"\"/></Receive_Frames>"},
      {"TInfoCob.xml",
       "<TInfoCob><row NrPdo=\"1\" Index=\"0x2101\" SubIndex=\"1\" Dimension=\"0\" B1=\"1\" B2=\"2\" B3=\"3\" "
       "B4=\"4\" Send_SDO=\"0\"/></TInfoCob>"},
      {"pdoJ1939.xml",
       "<PDOJ1939><row COB-ID=\"0x201\" Dimension=\"4\" Frame_J1939=\"1\" StartByte=\"1\" TimeOut=\"500\" "
       "Mnemonic=\"\"/></PDOJ1939>"},
      {"SDOClient.xml",
       "<NMEA_2000_Frames_SDOClient><row PGN=\"0x1EF00\" Source_Address=\"1\"/>"
       "<row Priority=\"6\" PGN=\"0x1EF00\" Source_Address=\"2\"/><row PGN=\"0x1EF00\" Source_Address=\"3\"/>"
       "<row PGN=\"0x1EF00\" Source_Address=\"4\"/><row Priority=\"6\" PGN=\"0x1EF00\" Source_Address=\"5\"/>"
       "</NMEA_2000_Frames_SDOClient>"},
      {"NodeGuard.xml",
       "<Node_Guarding><row NodeID=\"5\" GuardTime=\"1000\" LifeTimeFactor=\"3\" Mnemonic=\"\"/></Node_Guarding>"},
      {"NodeGuard_CAN.xml",
       "<NG_NMEA_2000_Frames><row Priority=\"6\" PGN=\"0x1FF01\" SourceAddress=\"1\"/></NG_NMEA_2000_Frames>"},
  };
  return files;
}

// GoogleTest builds a new fixture object for each test, so files overwritten by one test do not
// reach the next. Tests put extra folders and files in dir_ beside conf_, which keeps them out of
// the configuration being checked.
class CheckCommand : public ::testing::Test {
 protected:
  // Writes the complete clean set before the test body runs. A test that overwrites one file
  // therefore leaves the other nine valid, and findings about those nine can come only from their
  // references to the changed one.
  void SetUp() override {
    conf_ = dir_.path() / "Plant";
    std::filesystem::create_directories(conf_);
    for (const auto& [name, text] : clean_files()) write_file(conf_ / name, text);
  }

  // What one call of the command left behind. Both streams are kept apart, because findings are
  // expected on out and complaints about the command line on err.
  struct Run {
    int code;
    std::string out;
    std::string err;
  };
  // Calls the command in this process with string streams in place of the console. The exit code
  // is stored first, since the streams hold the full text only after the command has returned.
  Run run(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = cli::run_check_command(args, out, err);
    return {code, out.str(), err.str()};
  }

  // Goes past the command line and returns the findings as values, so that a test can compare
  // file, row and message separately or pass them to lines().
  std::vector<Finding> check() { return cli::check_configuration(conf_); }

  testing::TempDir dir_;
  std::filesystem::path conf_;
};

// Joins the findings in their text form, each closed by a newline. An empty list gives "", so
// comparing with "" asserts that nothing was found and prints the unexpected findings on failure.
std::string lines(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& finding : findings) text += cli::format_finding(finding) + "\n";
  return text;
}

// Guards the starting point of the other tests: if the clean files gave a finding of their own,
// the exact comparisons below would fail for the wrong reason. Text output stays empty here, while
// JSON output is still a valid document, an empty array.
TEST_F(CheckCommand, CleanConfigurationHasNoFindings) {
  EXPECT_EQ(lines(check()), "");
  const Run text = run({path_utf8(conf_)});
  EXPECT_EQ(text.code, 0) << text.out;
  EXPECT_EQ(text.out, "");
  EXPECT_EQ(text.err, "");
  const Run json = run({"--json", path_utf8(conf_)});
  EXPECT_EQ(json.code, 0);
  EXPECT_EQ(json.out, "[]\n");
}

// Configuration files that do not exist are no findings. The folder is a sibling of conf_, so none
// of the clean files are in it.
TEST_F(CheckCommand, EmptyFolderIsACleanConfiguration) {
  const auto empty = dir_.path() / "New";
  std::filesystem::create_directories(empty);
  EXPECT_TRUE(cli::check_configuration(empty).empty());
  EXPECT_EQ(run({path_utf8(empty)}).code, 0);
}

// One broken rule per editor: the file replaced in the clean configuration and
// the first finding, as the editor shows it.
struct BrokenRule {
  // Becomes the last part of the test's name, so it must be unique in the list and consist of
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  const char* file;
  const char* text;
  // The whole line as format_finding writes it: the file, then a colon and the row if the finding
  // has one, then the message. "RCobDef.xml:2: ..." thus stands for row 2, "ParGen.xml: ..." for a
  // finding without a row.
  const char* finding;
};

// Adds the parameter to the fixture, so SetUp writes the clean files anew for each BrokenRule.
class CheckBrokenRule : public CheckCommand, public ::testing::WithParamInterface<BrokenRule> {};

// Compares the first finding alone, because one replaced file may lead to more of them; the full
// list is printed if the comparison fails. The ASSERT has to come before front(), which is
// undefined on an empty vector.
TEST_P(CheckBrokenRule, IsReportedWithFileAndRow) {
  write_file(conf_ / GetParam().file, GetParam().text);
  const std::vector<Finding> findings = check();
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(cli::format_finding(findings.front()), GetParam().finding) << lines(findings);
  EXPECT_EQ(run({path_utf8(conf_)}).code, 1);
}

// One entry for a file is enough unless the kinds of failure differ, as with ParGen.xml: a value
// out of range, a value not in a list, and text that is not XML. In the last case the text is 46
// bytes long, so byte 45, counted from 0, is its final character, where the root element is still
// open.
INSTANTIATE_TEST_SUITE_P(
    Editors, CheckBrokenRule,
    ::testing::Values(
        BrokenRule{"settings", "ParGen.xml",
                   "<GeneralParameter><Device_Type>1</Device_Type><IDDev_CANopen>200</IDDev_CANopen>"
                   "</GeneralParameter>",
                   "ParGen.xml: Error CANopen!! Device ID must be between 1 and 127"},
        BrokenRule{"settings_list", "ParGen.xml",
                   "<GeneralParameter><Device_Type>1</Device_Type><BaudRateCAN>9</BaudRateCAN></GeneralParameter>",
                   "ParGen.xml: BaudRateCAN 9 is not one of its list's choices; the editor shows 4 and the next OK "
                   "saves that"},
        BrokenRule{"settings_malformed", "ParGen.xml", "<GeneralParameter><Device_Type>1</Device_Type>",
                   "ParGen.xml: could not be read: not well-formed XML (Start-end tags mismatch at byte 45); the "
                   "editor shows the default settings and the next OK replaces the file"},
        BrokenRule{"receive_frames", "RCobDef.xml",
                   "<Receive_Frames><row Enable=\"Y\" New_PGN=\"0x1F805\" ID_DEV=\"10\" NByte=\"8\" StartByte=\"1\"/>"
                   "<row Enable=\"Y\" New_PGN=\"0x2FFFF\" ID_DEV=\"10\"/></Receive_Frames>",
                   "RCobDef.xml:2: Error row 2!! PGN must be between 0x00000 and 0x1FFFF"},
        BrokenRule{"read_objects", "RInfoCob.xml", "<RInfoCob><row NrPdo=\"1\" Index=\"0x2001\"/></RInfoCob>",
                   "RInfoCob.xml: RInfoCob.xml is damaged: row 1 lacks some of its values. What could be read is "
                   "shown, with default values for the rest; OK will rewrite the file with the values shown."},
        BrokenRule{"transmit_pdos", "TpdoJ1939.xml",
                   "<PDOJ1939><row COB-ID=\"0x900\" Dimension=\"4\" Frame_J1939=\"1\" Start=\"1\"/></PDOJ1939>",
                   "TpdoJ1939.xml:1: Error in row 1!! COB-ID must be between 0x000 and 0x7FF"},
        BrokenRule{"transmit_frames", "TCobDef.xml",
                   "<Receive_Frames><row Enable=\"Y\" Priority=\"6\" New_PGN=\"0x1F801\" ID_DEV=\"1\" "
                   "Protocol=\"None\" Num_Bytes=\"20\"/>"
                   "</Receive_Frames>",
                   "TCobDef.xml:1: Error row 1!! Num Bytes must be equal to 8"},
        BrokenRule{"write_objects", "TInfoCob.xml",
                   "<TInfoCob><row NrPdo=\"1\" Index=\"0x2101\" SubIndex=\"1\" Dimension=\"0\" B1=\"1\" B2=\"2\" "
                   "B3=\"3\" B4=\"4\"/></TInfoCob>",
                   "TInfoCob.xml: TInfoCob.xml is damaged: row 1 lacks some of its values. What could be read is "
                   "shown, with default values for the rest; OK will rewrite the file with the values shown."},
        BrokenRule{"receive_pdos", "pdoJ1939.xml",
                   "<PDOJ1939><row COB-ID=\"0x201\" Dimension=\"9\" Frame_J1939=\"1\"/></PDOJ1939>",
                   "pdoJ1939.xml:1: Error in row 1!! Dimension must be between 1 and 8"},
        BrokenRule{"sdo_client", "SDOClient.xml",
                   "<NMEA_2000_Frames_SDOClient><row PGN=\"0x1EF00\" Source_Address=\"300\"/>"
                   "</NMEA_2000_Frames_SDOClient>",
                   "SDOClient.xml: Error in Request SDO Read!! Source Address must be between 0 and 255"},
        BrokenRule{"guarded_nodes", "NodeGuard.xml",
                   "<Node_Guarding><row NodeID=\"5\" GuardTime=\"1000\" LifeTimeFactor=\"3\"/>"
                   "<row NodeID=\"200\" GuardTime=\"1000\" LifeTimeFactor=\"3\"/></Node_Guarding>",
                   "NodeGuard.xml:2: Error in row 2!! Node ID must be between 1 and 127"},
        BrokenRule{"guarding_frames", "NodeGuard_CAN.xml",
                   "<NG_NMEA_2000_Frames><row Priority=\"6\" PGN=\"0x1FF01\" SourceAddress=\"1\"/>"
                   "<row PGN=\"0x2FFFF\"/></NG_NMEA_2000_Frames>",
                   "NodeGuard_CAN.xml: Error in NMEA 2000 Frame 2!! PGN must be between 0x00000 and 0x1FFFF"}),
    [](const ::testing::TestParamInfo<BrokenRule>& info) { return std::string(info.param.name); });

// A broken rule of the node table names its row in both forms, like the other
// tables; the frame lines name their line in the message only.
TEST_F(CheckCommand, NodeGuardingRowInTextAndJson) {
  // Row 1 is valid, so the expected row number 2 shows that rows are counted from 1 and that the
  // broken row is named, not simply the first. The Guard Time of 0 lies just below the lowest
  // accepted value of 1.
  write_file(conf_ / "NodeGuard.xml",
             "<Node_Guarding><row NodeID=\"5\" GuardTime=\"1000\" LifeTimeFactor=\"3\"/>"
             "<row NodeID=\"6\" GuardTime=\"0\" LifeTimeFactor=\"3\"/></Node_Guarding>");
  const std::string rule = "Error in row 2!! Guard Time must be between 1 and 65535 ms";
  // Comparing whole vectors checks the file, row and message at once and also rules out a second
  // finding.
  EXPECT_EQ(check(), (std::vector<Finding>{{"NodeGuard.xml", 2, rule}}));
  const Run text = run({path_utf8(conf_)});
  EXPECT_EQ(text.code, 1);
  EXPECT_EQ(text.out, "NodeGuard.xml:2: " + rule + "\n");
  const Run json = run({"--json", path_utf8(conf_)});
  EXPECT_EQ(json.out, "[\n  {\"file\": \"NodeGuard.xml\", \"row\": 2, \"message\": \"" + rule + "\"}\n]\n");
}

// Every bit rate the editor would rewrite is reported, whether its text is a
// number outside the list or no number at all.
TEST_F(CheckCommand, BitRatesTheEditorRewritesAreReported) {
  struct Case {
    const char* text;
    const char* shown_as;  // how the finding quotes it
  };
  // A number that was read is quoted bare, as -1 and 8 are; other text is put in quotation marks.
  // 99999999999 consists of digits but exceeds a 32-bit int, and it is expected in quotation marks
  // like "abc". The empty text appears as a pair of quotation marks, so the message still shows
  // that a value was there.
  const Case cases[] = {{"-1", "-1"}, {"8", "8"}, {"abc", "\"abc\""}, {"", "\"\""}, {"99999999999", "\"99999999999\""}};
  struct Element {
    const char* name;
    const char* shown;  // the list's default
  };
  // Runs both bit rate elements through the five texts, ten rounds in all. The defaults differ, 4
  // and 7, so a message that mixed up the two lists would be noticed.
  for (const Element element : {Element{"BaudRateCAN", "4"}, Element{"Baud_CANopen", "7"}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(element.name) + " \"" + c.text + "\"");
      // The file is rewritten in each round with a single bit rate element. The other one is
      // absent, which is not a finding, so exactly one line is expected.
      write_file(conf_ / "ParGen.xml", std::string("<GeneralParameter><Device_Type>1</Device_Type><") + element.name +
                                           ">" + c.text + "</" + element.name + "></GeneralParameter>");
      EXPECT_EQ(lines(check()), std::string("ParGen.xml: ") + element.name + " " + c.shown_as +
                                    " is not one of its list's choices; the editor shows " + element.shown +
                                    " and the next OK saves that\n");
    }
  }
  // Choices of the list, written as the editor writes them or not, are kept.
  write_file(conf_ / "ParGen.xml",
             "<GeneralParameter><Device_Type>1</Device_Type><BaudRateCAN>0</BaudRateCAN><Baud_CANopen> 7"
             "</Baud_CANopen></GeneralParameter>");
  // The clean result covers 0, the lowest choice tried here, and " 7" with a blank in front, which
  // counts as the choice 7 and is not reported as text.
  EXPECT_EQ(lines(check()), "");
}

// Walks through three refusals of the image builder, each time with the previous cause removed.
// The folder holds just the files written here, with Device_Type 0 for the serial device, so
// nothing from the clean Ethernet configuration interferes.
TEST_F(CheckCommand, ValueTheImageBuilderRejects) {
  // The serial device's image wants a number where the editor takes any text.
  const auto serial = dir_.path() / "Serial";
  std::filesystem::create_directories(serial);
  write_file(serial / "ParGen.xml", "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>");
  write_file(serial / "TCobDef.xml",
             "<Receive_Frames><row Enable=\"Y\" Priority=\"x\" New_PGN=\"0x1F801\" ID_DEV=\"1\"/></Receive_Frames>");
  // This ParGen.xml lacks IDDev_CANopen as well, yet the Priority line is the whole expected
  // output. The missing element is expected to be reported only in the next step, once the frame
  // file has no rows.
  EXPECT_EQ(lines(cli::check_configuration(serial)), "TCobDef.xml:1: attribute \"Priority\" is not a number (\"x\")\n");
  // A settings element has no row.
  write_file(serial / "TCobDef.xml", "<Receive_Frames/>");
  // The bit rates are present now and IDDev_CANopen is not, so the missing element named in the
  // finding is unambiguous.
  write_file(serial / "ParGen.xml",
             "<GeneralParameter><Device_Type>0</Device_Type><Baud_CANopen>7</Baud_CANopen>"
             "<BaudRateCAN>4</BaudRateCAN></GeneralParameter>");
  EXPECT_EQ(lines(cli::check_configuration(serial)), "ParGen.xml: element \"IDDev_CANopen\" is missing\n");
  // A statement about a whole file keeps the file as its subject.
  write_file(serial / "ParGen.xml",
             "<GeneralParameter><Device_Type>0</Device_Type><Baud_CANopen>7</Baud_CANopen>"
             "<BaudRateCAN>4</BaudRateCAN><IDDev_CANopen>1</IDDev_CANopen>"
             "<Set_Ope_CANopen>0</Set_Ope_CANopen><Net_Start_CANopen>0</Net_Start_CANopen>"
             "<Delay_CANopen>10</Delay_CANopen></GeneralParameter>");
  // 251 is one more than the 250 rows the message allows. The rows are empty, so none of them
  // breaks a rule of its own, and the settings written above are complete so that the row count is
  // the one thing left to refuse.
  std::string empty_rows;
  for (int i = 0; i < 251; ++i) empty_rows += "<row/>";
  write_file(serial / "RCobDef.xml", "<Receive_Frames>" + empty_rows + "</Receive_Frames>");
  EXPECT_EQ(lines(cli::check_configuration(serial)),
            "RCobDef.xml: RCobDef.xml has 251 rows; the serial device takes at most 250\n");
}

// Breaks the references from both sides at once: the receive row stays but is disabled, the
// transmit row is gone. Both are expected to read the same, "disabled or missing" for objects and
// "deleted or disabled" for PDOs.
TEST_F(CheckCommand, DanglingFrameReferences) {
  // The receive frame of the transmit PDO and of the read object is disabled.
  write_file(conf_ / "RCobDef.xml",
             "<Receive_Frames><row Enable=\"N\" New_PGN=\"0x1F805\" ID_DEV=\"10\" StartByte=\"1\" NByte=\"8\"/>"
             "</Receive_Frames>");
  // The transmit frame file lost its row.
  write_file(conf_ / "TCobDef.xml", "<Receive_Frames/>");
  // An object without its frame gives one finding, since it is dropped from its table. A PDO row
  // stays in its table with an empty frame cell and gives two: a note about the file without a
  // row, then the broken rule with row 1. The findings of the receive side come before those of
  // the transmit side.
  EXPECT_EQ(lines(check()),
            "RInfoCob.xml: 1 server SDO object of RInfoCob.xml is not shown because the frame it belongs to is not "
            "in the list (row 1 of RCobDef.xml: disabled or missing). OK will remove it from RInfoCob.xml.\n"
            "TpdoJ1939.xml: 1 row lost its NMEA 2000 frame (row 1): the receive frame it referred to was deleted or "
            "disabled in the receive NMEA 2000 frames, so its frame cell is now empty. Select a frame for it before "
            "pressing OK.\n"
            "TpdoJ1939.xml:1: Error in row 1!! NMEA 2000 frame must be selected\n"
            "TInfoCob.xml: 1 server SDO object of TInfoCob.xml is not shown because the frame it belongs to is not "
            "in the list (row 1 of TCobDef.xml: disabled or missing). OK will remove it from TInfoCob.xml.\n"
            "pdoJ1939.xml: 1 row lost its NMEA 2000 frame (row 1): the transmit frame it referred to was deleted or "
            "disabled in the transmit NMEA 2000 frames, so its frame cell is now empty. Select a frame for it before "
            "pressing OK.\n"
            "pdoJ1939.xml:1: Error in row 1!! NMEA 2000 Frame must be selected\n");
  EXPECT_EQ(run({path_utf8(conf_)}).code, 1);
}

// Covers three ways to lose rows without breaking a rule: an empty key cell in the middle of a
// table, rows beyond a fixed number of frames, and rows beyond the size of a table.
TEST_F(CheckCommand, RowsTheNextOkDrops) {
  // The blank New_PGN in row 2 counts as empty although the row has a Mnemonic, so the table ends
  // there. Row 4 would be valid by itself and is still lost, because it stands below that end.
  write_file(conf_ / "RCobDef.xml",
             "<Receive_Frames><row Enable=\"Y\" New_PGN=\"0x1F805\" ID_DEV=\"10\" StartByte=\"1\" NByte=\"8\"/>"
             "<row Enable=\"Y\" New_PGN=\" \" Mnemonic=\"half\"/><row/>"
             "<row Enable=\"Y\" New_PGN=\"0x1F806\" ID_DEV=\"10\"/></Receive_Frames>");
  // 33 nodes are one more than the 32 rows of the editor. Their IDs run from 1 to 33, all
  // different and within 1 to 127, so row 33 is reported for its position and not for its content.
  std::string nodes = "<Node_Guarding>";
  for (int i = 1; i <= 33; ++i)
    nodes += "<row NodeID=\"" + std::to_string(i) + "\" GuardTime=\"10\" LifeTimeFactor=\"3\"/>";
  write_file(conf_ / "NodeGuard.xml", nodes + "</Node_Guarding>");
  // Index 7 is SDOClient.xml in clean_files(). The text is copied, so the shared list keeps its
  // clean version.
  std::string sdo_client = clean_files()[7].second;
  // Inserting before the closing tag makes the additions rows 6 and 7, after the 5 frames of the
  // editor. Row 6 is empty and has nothing to lose, so row 7 is the one expected in the findings.
  sdo_client.insert(sdo_client.find("</NMEA"), "<row/><row PGN=\"0x1EF00\"/>");
  write_file(conf_ / "SDOClient.xml", sdo_client);
  EXPECT_EQ(lines(check()),
            "RCobDef.xml:2: its key cell is empty, so the table ends before this row and the next OK drops it\n"
            "RCobDef.xml:3: below the end of the table (it ends before row 2, whose key cell is empty); the next OK "
            "drops this row\n"
            "RCobDef.xml:4: below the end of the table (it ends before row 2, whose key cell is empty); the next OK "
            "drops this row\n"
            "SDOClient.xml:7: beyond the 5 frames of the editor: it is not shown and the next OK drops it\n"
            "NodeGuard.xml:33: beyond the 32 rows of the editor: it is not shown and the next OK drops it\n");
  EXPECT_EQ(run({path_utf8(conf_)}).code, 1);
}

// Follows one unreadable file through the tables that depend on it. The finding about the file
// itself comes first, and the ones after it name the unreadable file as the cause.
TEST_F(CheckCommand, MalformedFile) {
  // The start tag of the row is never closed. "<Receive_Frames>" takes 16 bytes and the unfinished
  // tag 15, so parsing stops at byte 31, the "<" of the closing tag.
  write_file(conf_ / "TCobDef.xml", "<Receive_Frames><row Enable=\"Y\"</Receive_Frames>");
  const std::string not_read =
      "could not be read: not well-formed XML (Error parsing start element tag at byte 31); the editor opens an "
      "empty table and the next OK replaces the file";
  // The frames are gone because their file cannot be read, not because they
  // were disabled or deleted.
  const std::string objects_dropped =
      "1 server SDO object of TInfoCob.xml is not shown because the frame it belongs to is not in the list "
      "(TCobDef.xml cannot be read). OK will remove it from TInfoCob.xml.";
  const std::string pdo_lost =
      "TCobDef.xml cannot be read, so no NMEA 2000 frame is offered in this table. Rows whose frame cell is empty "
      "for that reason: 1. OK accepts them only once a frame is selected, so repair or restore the frame file "
      "first.";
  const std::string pdo_rule = "Error in row 1!! NMEA 2000 Frame must be selected";
  // The image builder's refusal of the same file is not repeated.
  EXPECT_EQ(check(), (std::vector<Finding>{{"TCobDef.xml", std::nullopt, not_read},
                                           {"TInfoCob.xml", std::nullopt, objects_dropped},
                                           {"pdoJ1939.xml", std::nullopt, pdo_lost},
                                           {"pdoJ1939.xml", 1, pdo_rule}}));
  // The option stands after the folder here and before it in other tests; both orders have to
  // work.
  const Run json = run({path_utf8(conf_), "--json"});
  EXPECT_EQ(json.code, 1);
  // A finding about a whole file has the row null, without quotation marks, so the key "row" is
  // present in both kinds of entry.
  EXPECT_EQ(json.out,
            "[\n"
            "  {\"file\": \"TCobDef.xml\", \"row\": null, \"message\": \"" +
                not_read +
                "\"},\n"
                "  {\"file\": \"TInfoCob.xml\", \"row\": null, \"message\": \"" +
                objects_dropped +
                "\"},\n"
                "  {\"file\": \"pdoJ1939.xml\", \"row\": null, \"message\": \"" +
                pdo_lost +
                "\"},\n"
                "  {\"file\": \"pdoJ1939.xml\", \"row\": 1, \"message\": \"" +
                pdo_rule +
                "\"}\n"
                "]\n");
  const Run text = run({path_utf8(conf_)});
  // Compares the text up to the first newline, which is the finding about the unreadable file; the
  // full list was already compared above.
  EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "TCobDef.xml: " + not_read);
}

// Exit code 2 keeps a refused call apart from code 1, which means that the check ran and found
// something. The cases are a missing folder, a file in place of a folder, no folder, two folders
// and an unknown option.
TEST_F(CheckCommand, CommandLine) {
  const Run missing = run({path_utf8(dir_.path() / "nowhere")});
  EXPECT_EQ(missing.code, 2);
  // The complaint goes to err, so a reader of the output never takes it for a finding.
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("is not a configuration folder"), std::string::npos);
  write_file(dir_.path() / "file.xml", "<x/>");
  EXPECT_EQ(run({path_utf8(dir_.path() / "file.xml")}).code, 2);
  EXPECT_EQ(run({}).code, 2);
  EXPECT_EQ(run({path_utf8(conf_), path_utf8(conf_)}).code, 2);
  const Run unknown = run({"--yaml", path_utf8(conf_)});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("Usage: tessary-cli check [--json] CONFDIR"), std::string::npos);
}

// Hints follow the findings and never change the exit code; without --hints
// nothing changes.
TEST_F(CheckCommand, HintsOnTheFramesBytes) {
  // The database lies beside the configuration folder, not in it, so it cannot be mistaken for one
  // of the configuration's files.
  const std::filesystem::path database = dir_.path() / "pgns.xml";
  // The single field has 24 bits from offset 0 and so fills bytes 1-3 of the 3-byte PGN. Of these,
  // a PDO on bytes 2-5 holds bytes 2 and 3, which is a part of the field, while its bytes 4 and 5
  // lie past the end.
  write_file(database,
             "<PGNs><PGN number=\"59904\" name=\"ISO Request\" kind=\"single\" length=\"3\">"
             "<Field name=\"PGN\" offset=\"0\" bits=\"24\" type=\"pgn\"/></PGN></PGNs>");
  // The transmit frame carries the addressed ISO Request; the receive PDO
  // (StartByte 1: bytes 2-5) cuts its field and, like the write object's
  // bytes 1-4, reaches past its 3 bytes. The database does not know the
  // receive frame's PGN 0x1F805.
  write_file(conf_ / "TCobDef.xml",
             "<Receive_Frames><row Enable=\"Y\" Priority=\"6\" New_PGN=\"59904\" ID_DEV=\"1\" Protocol=\"None\" "
             "Num_Bytes=\"8\" Start_Byte=\"0\" OnRPDO=\"Y\" DataChange=\"N\" OnTimer=\"N\" OnTimer_Time=\"\" "
             "Mnemonic=\"\"/></Receive_Frames>");
  // Without --hints the same configuration is clean, which shows that the lines expected further
  // down are hints and not findings.
  const Run plain = run({path_utf8(conf_)});
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(plain.out, "");

  const Run hinted = run({"--hints", "--database", path_utf8(database), path_utf8(conf_)});
  EXPECT_EQ(hinted.code, 0) << hinted.err;
  EXPECT_EQ(hinted.err, "");
  // PGNs are printed in decimal however the file writes them: 0x1F805 is 129029. 59904 is 0xEA00;
  // its upper byte 0xEA is below 0xF0, which makes it an addressed PDU1 number, and its low byte
  // 0x00 gives address 0.
  EXPECT_EQ(hinted.out,
            "RCobDef.xml:1: hint: the PGN database does not know PGN 129029\n"
            "TCobDef.xml:1: hint: PGN 59904 is addressed (PDU1): it is sent to address 0, the PGN's low byte\n"
            "pdoJ1939.xml:1: hint: RPDO row 1 (0x201) holds only part of \"PGN\" in transmit frame row 1 "
            "(PGN 59904 ISO Request)\n"
            "pdoJ1939.xml:1: hint: RPDO row 1 (0x201) reaches past the PGN's 3 bytes in transmit frame row 1 "
            "(PGN 59904 ISO Request)\n"
            "TInfoCob.xml:1: hint: SDO 0x2101 sub 1 reaches past the PGN's 3 bytes in transmit frame row 1 "
            "(PGN 59904 ISO Request)\n");

  // Hints come after the findings, and the findings keep the exit code.
  write_file(conf_ / "TpdoJ1939.xml",
             "<PDOJ1939><row COB-ID=\"0x181\" Dimension=\"9\" Frame_J1939=\"1\" "
             "Start=\"1\"/></PDOJ1939>");
  // Dimension 9 is above the limit of 8, so this run has a real finding and must exit with 1
  // although hints are printed too.
  const Run with_findings = run({path_utf8(conf_), "--hints", "--database", path_utf8(database)});
  EXPECT_EQ(with_findings.code, 1);
  // The run without --hints serves as the reference. Its output has to be the unchanged beginning
  // of the output with hints, and the search below starts at its end, so it accepts a hint only
  // after the last finding.
  const std::string findings = run({path_utf8(conf_)}).out;
  ASSERT_FALSE(findings.empty());
  EXPECT_TRUE(with_findings.out.starts_with(findings)) << with_findings.out;
  EXPECT_NE(with_findings.out.find(": hint: ", findings.size()), std::string::npos);

  const Run json = run({"--json", "--hints", "--database", path_utf8(database), path_utf8(conf_)});
  // A hint in JSON has a "kind" between the row and the message. Findings are written without that
  // key, which is how a reader of the array tells the two apart.
  EXPECT_NE(json.out.find("{\"file\": \"TCobDef.xml\", \"row\": 1, \"kind\": \"addressed-pgn\", \"message\": "),
            std::string::npos)
      << json.out;

  // Without a database only the addressed PGN is told, and the user hears why.
  const Run bare = run({"--hints", path_utf8(conf_)});
  EXPECT_NE(bare.out.find("TCobDef.xml:1: hint: PGN 59904 is addressed"), std::string::npos);
  EXPECT_EQ(bare.out.find("does not know"), std::string::npos);
  // The note about the missing database goes to err, so out still holds nothing but result lines.
  EXPECT_NE(bare.err.find("no hints on unknown PGNs or fields"), std::string::npos);
}

// Tests the two output forms on findings made by hand, so no folder or fixture is needed. One has
// a row, the other has none and a message full of characters that JSON treats specially.
TEST(CheckFindings, TextAndJsonForms) {
  const std::vector<Finding> findings = {
      {"RCobDef.xml", 3, "Error row 3!! PGN"},
      {"ParGen.xml", std::nullopt, "quote \" backslash \\ tab \t line\nbell \x07 é"},
  };
  EXPECT_EQ(cli::format_finding(findings[0]), "RCobDef.xml:3: Error row 3!! PGN");
  // "ParGen.xml: quote " is 18 characters long, so the comparison ends just before the first
  // special character and leaves the text form of the rest open.
  EXPECT_EQ(cli::format_finding(findings[1]).substr(0, 18), "ParGen.xml: quote ");
  EXPECT_EQ(cli::findings_json(findings),
            "[\n"
            "  {\"file\": \"RCobDef.xml\", \"row\": 3, \"message\": \"Error row 3!! PGN\"},\n"
            "  {\"file\": \"ParGen.xml\", \"row\": null, \"message\": "
            "\"quote \\\" backslash \\\\ tab \\t line\\nbell \\u0007 é\"}\n"
            "]\n");
  EXPECT_EQ(cli::findings_json({}), "[]\n");
}

}  // namespace
}  // namespace tessary
