// Numbers from the files at the ends of their range: values derived from them
// are computed wide, so a hand-edited file cannot make them wrap.

#include <gtest/gtest.h>

#include <string>

#include "editors/receive_frames.h"
#include "i18n/text_table.h"
#include "support/rule_check.h"

namespace tessary {
namespace {

// An old receive row (no TimeOut of its own, Delete "Y") takes the global data
// timeout of ParGen.xml, given in seconds, as milliseconds.
struct GlobalTimeoutCase {
  const char* seconds;
  const char* cell;  // the TimeOut cell the row opens with
};

class GlobalDataTimeout : public ::testing::TestWithParam<GlobalTimeoutCase> {};

TEST_P(GlobalDataTimeout, IsMultipliedWithoutWrapping) {
  TextTable texts;
  std::vector<std::string> clipboard;
  ReceiveFramesEditor editor(clipboard, texts);
  editor.open(std::string("<GeneralParameter><Device_Type>1</Device_Type><TimeOut_Data>") + GetParam().seconds +
                  "</TimeOut_Data></GeneralParameter>",
              std::string("<Receive_Frames><row Enable=\"Y\" DataPage=\"1\" PGN=\"0xF805\" ID_DEV=\"10\" "
                          "Delete=\"Y\"/></Receive_Frames>"));
  EXPECT_EQ(editor.table().cell(1, ReceiveFramesEditor::kTimeOut), GetParam().cell);
  // Beyond the accepted range the checks of OK refuse the row rather than
  // saving a wrapped value.
  if (std::stoll(GetParam().cell) > 100000000) {
    EXPECT_NE(testing::broken_rule_message(editor), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Seconds, GlobalDataTimeout,
                         ::testing::Values(GlobalTimeoutCase{"5", "5000"}, GlobalTimeoutCase{"100000", "100000000"},
                                           GlobalTimeoutCase{"2147483", "2147483000"},
                                           GlobalTimeoutCase{"2147484", "2147484000"},
                                           GlobalTimeoutCase{"0x7FFFFFFF", "2147483647000"},
                                           GlobalTimeoutCase{"-2147483648", "-2147483648000"}));

}  // namespace
}  // namespace tessary
