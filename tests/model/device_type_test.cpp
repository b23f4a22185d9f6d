/*
 * Checks how the device type is read from ParGen.xml: a file that exists but gives no usable
 * number yields 0, and only an absent file yields the value the caller passes in.
 */
#include "model/device_type.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace tessary {
namespace {

TEST(DeviceType, ReadFromParGen) {
  struct Case {
    const char* bytes;
    int expected;
  };
  const Case cases[] = {
      {"<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>", 1},
      {"<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>", 0},
      {"<GeneralParameter><Device_Type>2</Device_Type></GeneralParameter>", 2},
      {"<GeneralParameter><Device_Type>$1</Device_Type></GeneralParameter>", 1},
      {"<GeneralParameter><Device_Type>one</Device_Type></GeneralParameter>", 0},
      {"<GeneralParameter><Device_Type> 1</Device_Type></GeneralParameter>", 1},
      {"<GeneralParameter><BaudRateCAN>4</BaudRateCAN></GeneralParameter>", 0},
      {"<Other><Device_Type>1</Device_Type></Other>", 1},
      {"<GeneralParameter><Device_Type>1</Device_Type>", 0},  // truncated
      {"", 0},
  };
  for (const Case& c : cases) {
    // The caller's assumption is 1 throughout, so a result of 0 proves it was not used. Wrapping
    // the text in a string_view makes even "" count as a present file.
    EXPECT_EQ(parse_device_type(std::string_view(c.bytes), 1), c.expected) << c.bytes;
  }
}

TEST(DeviceType, MissingFileTakesTheReadersAssumption) {
  EXPECT_EQ(parse_device_type(std::nullopt, 1), 1);
  EXPECT_EQ(parse_device_type(std::nullopt, 0), 0);

  testing::TempDir dir;
  const auto path = dir.path() / "ParGen.xml";
  EXPECT_EQ(read_device_type(path, 1), 1);
  // The temporary stream is closed at the end of this statement, so the next read sees the whole
  // file.
  std::ofstream(path) << "<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>";
  EXPECT_EQ(read_device_type(path, 1), 0);
}

}  // namespace
}  // namespace tessary
