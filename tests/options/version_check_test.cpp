/*
 * Checks how a version answer is read, compared and asked for, without any network. Conv_Version
 * turns a text into a number or -1, is_newer_version compares two such numbers, and Check_Version
 * fetches the answer through an HttpClient, here replaced by FakeHttp.
 */
#include "options/version_check.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary::options {
namespace {

// One digit before the point and three after it form the number, so "VER. 2.010" gives 2 * 1000 +
// 10 = 2010. Further digits are ignored, but a second digit in front or a missing one behind gives
// -1.
TEST(ConvVersion, ReadsTheDigitsAroundThePoint) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"2.001", 2001},
      {"VER. 2.010", 2010},
      {"VER.   2.003  ", 2003},
      {"ver. 2.100", 2100},
      {"VER. 10.001", -1},
      {"VER. 2.01", -1},
      {"", -1},
      {"VER. ", -1},
      {"VER. a.bcd", -1},
      {"VER. 2.0x1", -1},
      {"VER. $.123", -1},
      {"VER. -.123", -1},
      {"X 2.500 beta", 2500},
      {"2.5009", 2500},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Conv_Version(c.text), c.expected) << '"' << c.text << '"';
  }
}

// Answers that cannot be read count as not newer, so an error page or "VER. 12.345" raises no
// notice.
TEST(IsNewerVersion, FollowsTheAnswerOfTheSite) {
  const struct {
    const char* answer;
    bool newer;
  } cases[] = {
      {"VER. 2.001", false},
      {"VER. 2.002", true},
      {"ver. 2.100", true},
      {"VER. 0.000", false},
      {"ver. 0.000", false},
      {"", false},
      {"   \r\n", false},
      {"2.500", true},
      {"VER. 1.999", false},
      {"  VER. 2.002\r\n", true},
      {"<html>Not found</html>", false},
      {"VER. 12.345", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_newer_version(c.answer, "2.001"), c.newer) << '"' << c.answer << '"';
  }
}

// "2.1" has too few digits and reads as -1. A bare comparison would make 9999 newer than that.
TEST(IsNewerVersion, AnUnreadableOwnVersionNeverReportsNewer) { EXPECT_FALSE(is_newer_version("VER. 9.999", "2.1")); }

// Null and empty both mean no override. The trailing slash is dropped, because the paths appended
// later begin with one.
TEST(UpdateSite, DefaultsToTheMakerAndTakesAnOverride) {
  EXPECT_EQ(update_site(nullptr), std::string(kDefaultUpdateSite));
  EXPECT_EQ(update_site(""), std::string(kDefaultUpdateSite));
  EXPECT_EQ(update_site("http://127.0.0.1:8080/"), "http://127.0.0.1:8080");
  EXPECT_EQ(version_query_url("http://127.0.0.1:8080"),
            "http://127.0.0.1:8080/home/download/GetversionSW.asp?nomesw=XS73958");
  EXPECT_EQ(download_page_url("http://mirror.test"), "http://mirror.test/Home/download/download.asp#XH73958");
}

// Returns the prepared answer and keeps the arguments, so a test can check what was asked.
struct FakeHttp : HttpClient {
  std::string get(const std::string& url, std::chrono::milliseconds timeout, std::size_t max_bytes) override {
    asked_url = url;
    asked_timeout = timeout;
    asked_max = max_bytes;
    return answer;
  }
  std::string answer;
  std::string asked_url;
  std::chrono::milliseconds asked_timeout{};
  std::size_t asked_max = 0;
};

TEST(CheckVersion, AsksTheQueryPageWithALimitedWaitAndSize) {
  FakeHttp http;
  http.answer = "VER. 2.002";
  EXPECT_TRUE(Check_Version(http, "http://127.0.0.1:1"));
  EXPECT_EQ(http.asked_url, "http://127.0.0.1:1/home/download/GetversionSW.asp?nomesw=XS73958");
  EXPECT_EQ(http.asked_timeout, kVersionQueryTimeout);
  EXPECT_EQ(http.asked_max, kVersionAnswerMaxBytes);

  http.answer.clear();  // any failure of the query
  EXPECT_FALSE(Check_Version(http, "http://127.0.0.1:1"));
}

}  // namespace
}  // namespace tessary::options
