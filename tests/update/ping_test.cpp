#include "update/ping.h"

#include <gtest/gtest.h>

#include <deque>

namespace tessary::update {
namespace {

using namespace std::chrono_literals;
using Status = EchoResult::Status;

// Answers from a script and moves a fake clock on by the time each answer took;
// nothing goes on the network.
class ScriptedEcho : public EchoClient {
 public:
  EchoResult echo(const std::string& host, std::chrono::milliseconds timeout,
                  const std::function<void()>& idle) override {
    hosts.push_back(host);
    if (idle) idle();
    EchoResult result = script.empty() ? fallback : script.front();
    if (!script.empty()) script.pop_front();
    clock += result.status == Status::TimedOut ? timeout : 1ms;
    return result;
  }
  std::chrono::steady_clock::time_point now() const { return clock; }

  std::deque<EchoResult> script;
  EchoResult fallback{Status::TimedOut, 0, {}};
  std::vector<std::string> hosts;
  std::chrono::steady_clock::time_point clock{};
};

PingOutcome ping(ScriptedEcho& echo, const std::string& host = "127.0.0.1") {
  return Send_Ping(echo, host, {}, [&] { return echo.now(); });
}

TEST(PingRule, TwoAnswersEndIt) {
  ScriptedEcho echo;
  echo.fallback = {Status::Answered, 1052, {}};
  const PingOutcome outcome = ping(echo);
  EXPECT_TRUE(outcome.reachable);
  EXPECT_EQ(outcome.ping_res, 1);
  EXPECT_EQ(echo.hosts.size(), 2u);
}

TEST(PingRule, NeverAnsweredEndsAfterFiveSeconds) {
  ScriptedEcho echo;
  const PingOutcome outcome = ping(echo);
  EXPECT_FALSE(outcome.reachable);
  EXPECT_EQ(outcome.ping_res, 2);
  // 400 ms each: the thirteenth request takes it past 5000 ms.
  EXPECT_EQ(echo.hosts.size(), 13u);
  EXPECT_GT(echo.now() - std::chrono::steady_clock::time_point{}, kPingTotalTime);
}

TEST(PingRule, TheLastEchoDecides) {
  ScriptedEcho echo;
  echo.script = {{Status::Answered, 64, {}}};  // one answer, then silence
  const PingOutcome outcome = ping(echo);
  EXPECT_FALSE(outcome.reachable);
  EXPECT_EQ(outcome.ping_res, 2);
}

TEST(PingRule, AnswersBetweenTimeoutsStillCount) {
  ScriptedEcho echo;
  echo.script = {{Status::TimedOut, 0, {}}, {Status::Answered, 64, {}}, {Status::TimedOut, 0, {}},
                 {Status::Answered, 64, {}}};
  const PingOutcome outcome = ping(echo);
  EXPECT_TRUE(outcome.reachable);
  EXPECT_EQ(echo.hosts.size(), 4u);
}

TEST(PingRule, ReplyWithoutDataIsNoAnswer) {
  ScriptedEcho echo;
  echo.fallback = {Status::Answered, 0, {}};
  const PingOutcome outcome = ping(echo);
  EXPECT_FALSE(outcome.reachable);
  EXPECT_EQ(outcome.ping_res, 2);
}

TEST(PingRule, ErrorsEndAtOnceWithPingResAsItStands) {
  ScriptedEcho echo;
  echo.fallback = {Status::BadHost, 0, "not an IPv4 address"};
  PingOutcome outcome = ping(echo, "host.example");
  EXPECT_FALSE(outcome.reachable);
  EXPECT_EQ(outcome.ping_res, 0);
  EXPECT_EQ(echo.hosts.size(), 1u);

  ScriptedEcho later;
  later.script = {{Status::TimedOut, 0, {}}, {Status::Failed, 0, "no network"}};
  outcome = ping(later);
  EXPECT_FALSE(outcome.reachable);
  EXPECT_EQ(outcome.ping_res, 2);
  EXPECT_EQ(outcome.last_status, Status::Failed);
}

TEST(PingIcmp, NamesAreNeverLookedUp) {
  IcmpEchoClient client;
  for (const char* host : {"localhost", "", "127.0.0", "127.0.0.1 ", "1.2.3.4.5", "0x7f.0.0.1"}) {
    const EchoResult result = client.echo(host, kEchoTimeout, {});
    EXPECT_EQ(result.status, Status::BadHost) << host;
  }
}

TEST(PingIcmp, LoopbackAnswersWithinTheTimeout) {
  IcmpEchoClient client;
  int idles = 0;
  const auto start = std::chrono::steady_clock::now();
  const EchoResult result = client.echo("127.0.0.1", kEchoTimeout, [&] { ++idles; });
  const auto took = std::chrono::steady_clock::now() - start;
  if (result.status == Status::Unsupported) {
    GTEST_SKIP() << "this system allows neither an ICMP datagram socket nor a raw socket: " << result.detail;
  }
  ASSERT_EQ(result.status, Status::Answered) << result.detail;
  EXPECT_GT(result.received_bytes, 0);
  EXPECT_LT(took, kEchoTimeout);
}

TEST(PingIcmp, SendPingToLoopbackIsReachable) {
  IcmpEchoClient client;
  if (client.echo("127.0.0.1", kEchoTimeout, {}).status == Status::Unsupported) {
    GTEST_SKIP() << "this system allows neither an ICMP datagram socket nor a raw socket";
  }
  const auto start = std::chrono::steady_clock::now();
  const PingOutcome outcome = Send_Ping(client, "127.0.0.1", {});
  EXPECT_TRUE(outcome.reachable);
  EXPECT_EQ(outcome.ping_res, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

}  // namespace
}  // namespace tessary::update
