/*
 * Checks the rule by which Send_Ping ends, the chain of fallback clients and the two clients that
 * reach the system. The rule's tests use scripted results and a fake clock, so five seconds of
 * timeouts cost no real waiting. The chain gets clients that return one fixed result and count
 * their calls. SystemPingEchoClient is started on a shell script in a temporary folder, whose exit
 * code and output play each ending. The last tests use real ICMP on the loopback address, and
 * those that need an answer skip themselves where the client reports Unsupported.
 */
#include "update/ping.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>

#include "support/files.h"
#include "support/temp_dir.h"

namespace tessary::update {
namespace {

using namespace std::chrono_literals;
using Status = EchoResult::Status;

// Answers from a script and moves a fake clock on by the time each answer took;
// nothing goes on the network.
class ScriptedEcho : public EchoClient {
 public:
  // The host is recorded before idle is asked, so a cancelled request still counts in hosts. It
  // takes nothing from the script and leaves the clock where it was.
  EchoResult echo(const std::string& host, std::chrono::milliseconds timeout, const EchoIdle& idle) override {
    hosts.push_back(host);
    if (idle && !idle()) return {Status::Cancelled, 0, {}};
    // Once the script is used up, further requests get fallback, which is a timeout unless the
    // test sets another.
    EchoResult result = script.empty() ? fallback : script.front();
    if (!script.empty()) script.pop_front();
    // A timeout costs the full time asked for, and any other result 1 ms. Without this step a run
    // of timeouts would never reach the limit on the total time.
    clock += result.status == Status::TimedOut ? timeout : 1ms;
    return result;
  }
  std::chrono::steady_clock::time_point now() const { return clock; }

  std::deque<EchoResult> script;
  EchoResult fallback{Status::TimedOut, 0, {}};
  std::vector<std::string> hosts;
  // Starts at the clock's epoch, so now() minus a default time_point is the time that the requests
  // took.
  std::chrono::steady_clock::time_point clock{};
};

// The empty idle means that nothing can cancel the run. The last argument makes Send_Ping read the
// clock that echo() moves.
PingOutcome ping(ScriptedEcho& echo, const std::string& host = "127.0.0.1") {
  return Send_Ping(echo, host, {}, [&] { return echo.now(); });
}

TEST(PingRule, TwoAnswersEndIt) {
  ScriptedEcho echo;
  echo.fallback = {Status::Answered, 1052, {}};
  const PingOutcome outcome = ping(echo);
  EXPECT_TRUE(outcome.reachable);
  EXPECT_EQ(outcome.ping_res, 1);
  // fallback would go on answering, so a count of 2 shows that the rule itself stops at the second
  // answer.
  EXPECT_EQ(echo.hosts.size(), 2u);
}

TEST(PingRule, NeverAnsweredEndsAfterFiveSeconds) {
  ScriptedEcho echo;
  const PingOutcome outcome = ping(echo);
  EXPECT_FALSE(outcome.reachable);
  EXPECT_EQ(outcome.ping_res, 2);
  // 400 ms each: the thirteenth request takes it past 5000 ms.
  EXPECT_EQ(echo.hosts.size(), 13u);
  // After twelve timeouts the clock reads 4800 ms, still below the limit; the thirteenth brings it
  // to 5200 ms.
  EXPECT_GT(echo.now() - std::chrono::steady_clock::time_point{}, kPingTotalTime);
}

TEST(PingRule, TheLastEchoDecides) {
  ScriptedEcho echo;
  echo.script = {{Status::Answered, 64, {}}};  // one answer, then silence
  const PingOutcome outcome = ping(echo);
  // One answer does not end the run, and the timeouts after it replace its result, so ping_res
  // ends at 2 as if nothing had ever answered.
  EXPECT_FALSE(outcome.reachable);
  EXPECT_EQ(outcome.ping_res, 2);
}

TEST(PingRule, AnswersBetweenTimeoutsStillCount) {
  ScriptedEcho echo;
  echo.script = {
      {Status::TimedOut, 0, {}}, {Status::Answered, 64, {}}, {Status::TimedOut, 0, {}}, {Status::Answered, 64, {}}};
  const PingOutcome outcome = ping(echo);
  EXPECT_TRUE(outcome.reachable);
  // The two answers need not follow each other: the second one, at the fourth request, ends the
  // run with the fake clock at 400 + 1 + 400 + 1 = 802 ms.
  EXPECT_EQ(echo.hosts.size(), 4u);
}

TEST(PingRule, ReplyWithoutDataIsNoAnswer) {
  ScriptedEcho echo;
  // The status says Answered, but with 0 received bytes the result must count like a timeout.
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
  // The first request already failed, before an answer or a timeout could set ping_res, so it
  // still has its starting 0.
  EXPECT_EQ(outcome.ping_res, 0);
  EXPECT_EQ(echo.hosts.size(), 1u);

  ScriptedEcho later;
  later.script = {{Status::TimedOut, 0, {}}, {Status::Failed, 0, "no network"}};
  outcome = ping(later);
  EXPECT_FALSE(outcome.reachable);
  // The timeout set ping_res to 2 and the failure after it leaves that value. ping_res alone
  // therefore cannot tell an error from silence; last_status does.
  EXPECT_EQ(outcome.ping_res, 2);
  EXPECT_EQ(outcome.last_status, Status::Failed);
}

TEST(PingRule, StopAskedWhileWaitingEndsAtOnce) {
  ScriptedEcho echo;
  int idles = 0;
  // idle agrees twice and refuses the third time. ScriptedEcho asks it once a request, so two
  // requests time out and the third is cancelled. The count of 3 holds only if Send_Ping leaves
  // the asking to the client.
  const PingOutcome outcome = Send_Ping(
      echo, "127.0.0.1", [&] { return ++idles < 3; }, [&] { return echo.now(); });
  EXPECT_FALSE(outcome.reachable);
  EXPECT_EQ(outcome.last_status, Status::Cancelled);
  EXPECT_EQ(echo.hosts.size(), 3u);
}

TEST(PingRule, NoWayToPingEndsAtOnceWithTheReasons) {
  ScriptedEcho echo;
  echo.fallback = {Status::Unsupported, 0, "ICMP datagram socket: Operation not permitted"};
  const PingOutcome outcome = ping(echo);
  EXPECT_FALSE(outcome.reachable);
  EXPECT_EQ(outcome.ping_res, 0);
  EXPECT_EQ(outcome.last_status, Status::Unsupported);
  // The client's text must reach the outcome unchanged, since it is what explains why no ping was
  // possible.
  EXPECT_EQ(outcome.detail, "ICMP datagram socket: Operation not permitted");
  EXPECT_EQ(echo.hosts.size(), 1u);
}

// A way of pinging that always gives the same result and counts its requests.
class FixedEcho : public EchoClient {
 public:
  explicit FixedEcho(EchoResult result, int& calls) : result_(std::move(result)), calls_(calls) {}
  EchoResult echo(const std::string&, std::chrono::milliseconds, const EchoIdle&) override {
    ++calls_;
    return result_;
  }

 private:
  EchoResult result_;
  // Refers to a counter of the test, because the client itself is moved into the chain and cannot
  // be asked afterwards. The counter must outlive the client.
  int& calls_;
};

// Each row lists what three ways return, in the order they are tried, and how often each must be
// called: {1, 1, 0} means that the third was not asked. A timeout, a cancel or a failure is a
// final result and stops the chain just as an answer does. Reasons of refused ways are dropped
// once a later way gives such a result, and joined with "; " when all three are refused.
TEST(PingFallback, TriesTheNextWayOnlyWhileOneIsUnsupported) {
  struct Case {
    std::vector<EchoResult> ways;
    Status status;
    std::vector<int> calls;
    std::string detail;
  };
  const EchoResult datagram_refused{Status::Unsupported, 0, "ICMP datagram socket: Operation not permitted"};
  const EchoResult raw_refused{Status::Unsupported, 0, "raw ICMP socket: Operation not permitted"};
  const EchoResult no_program{Status::Unsupported, 0, "ping program: not found"};
  const Case cases[] = {
      {{{Status::Answered, 64, {}}, no_program, no_program}, Status::Answered, {1, 0, 0}, ""},
      {{datagram_refused, {Status::Answered, 64, {}}, no_program}, Status::Answered, {1, 1, 0}, ""},
      {{datagram_refused, raw_refused, {Status::Answered, 1032, {}}}, Status::Answered, {1, 1, 1}, ""},
      {{datagram_refused, {Status::TimedOut, 0, {}}, no_program}, Status::TimedOut, {1, 1, 0}, ""},
      {{{Status::BadHost, 0, "not an IPv4 address"}, raw_refused, no_program},
       Status::BadHost,
       {1, 0, 0},
       "not an IPv4 address"},
      {{datagram_refused, {Status::Cancelled, 0, {}}, no_program}, Status::Cancelled, {1, 1, 0}, ""},
      {{datagram_refused, {Status::Failed, 0, "no network"}, no_program}, Status::Failed, {1, 1, 0}, "no network"},
      {{datagram_refused, raw_refused, no_program},
       Status::Unsupported,
       {1, 1, 1},
       "ICMP datagram socket: Operation not permitted; raw ICMP socket: Operation not permitted; "
       "ping program: not found"},
  };
  for (const Case& c : cases) {
    // Sized in full before the loop, since each FixedEcho keeps a reference to its element;
    // growing the vector later could move the elements and leave those references dangling.
    std::vector<int> calls(c.ways.size(), 0);
    std::vector<std::unique_ptr<EchoClient>> ways;
    for (std::size_t i = 0; i < c.ways.size(); ++i) ways.push_back(std::make_unique<FixedEcho>(c.ways[i], calls[i]));
    FallbackEchoClient client(std::move(ways));
    const EchoResult result = client.echo("127.0.0.1", kEchoTimeout, {});
    EXPECT_EQ(result.status, c.status) << c.detail;
    EXPECT_EQ(result.detail, c.detail);
    EXPECT_EQ(calls, c.calls) << c.detail;
  }
}

// A stand-in for the system's ping program: a shell script that appends its
// arguments to <script>.args, one a line, then runs body.
class FakePingProgram {
 public:
  explicit FakePingProgram(const std::string& body) : script_(dir_.path() / "ping") {
    // body comes last, so its exit code is the program's. The arguments are appended, so a second
    // run adds to the record instead of replacing it.
    testing::write_file(script_,
                        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n" + body + "\n");
    // A newly written file normally has no execute permission and could not be started.
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  }
  std::string path() const { return script_.string(); }
  // The arguments it was started with, or "<missing>" when it never ran.
  std::string arguments() const { return testing::file_contents(script_.string() + ".args"); }

 private:
  // Must stay above script_: members are initialized in the order of declaration, and script_ is
  // built from this folder's path.
  testing::TempDir dir_;
  std::filesystem::path script_;
};

TEST(PingSystemProgram, ItsEndIsReadAsTheEcho) {
  struct Case {
    const char* name;
    std::string body;
    Status status;
    int received_bytes;
    std::string detail_part;
  };
  // Exit code 0 is a reply and 1 is silence. Code 2 is split by the message: a refused permission
  // is Unsupported, which lets a fallback chain go on, while an unreachable network is Failed,
  // which ends it. Without a size in the output, the 8 bytes of the ICMP header are added to the
  // packet size. In the last row the shell kills itself, so there is no exit code to read.
  const Case cases[] = {
      // The reply size comes from its numeric output, read in the C locale.
      {"reply",
       "echo 'PING 127.0.0.1 (127.0.0.1) 1024(1052) bytes of data.'\n"
       "[ \"$LC_ALL\" = C ] && echo '1032 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.04 ms'\nexit 0",
       Status::Answered, 1032, ""},
      {"reply without its size", "exit 0", Status::Answered, kEchoPacketSize + 8, ""},
      {"no reply", "echo '1 packets transmitted, 0 received, 100% packet loss'\nexit 1", Status::TimedOut, 0, ""},
      {"refused the right to ping", "echo 'ping: socket: Operation not permitted' >&2\nexit 2", Status::Unsupported, 0,
       "ping: socket: Operation not permitted"},
      {"refused access", "echo 'ping: socket: Permission denied' >&2\nexit 2", Status::Unsupported, 0,
       "Permission denied"},
      {"no network", "echo 'ping: connect: Network is unreachable' >&2\nexit 2", Status::Failed, 0,
       "Network is unreachable"},
      {"killed", "kill -9 $$", Status::Failed, 0, "abnormally"},
  };
  for (const Case& c : cases) {
    FakePingProgram program(c.body);
    SystemPingEchoClient client(program.path());
    const EchoResult result = client.echo("127.0.0.1", kEchoTimeout, [] { return true; });
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.detail;
    EXPECT_EQ(result.received_bytes, c.received_bytes) << c.name;
    // An empty detail_part is found in any text, so rows without one leave the detail unchecked.
    EXPECT_NE(result.detail.find(c.detail_part), std::string::npos) << c.name << ": " << result.detail;
  }
}

TEST(PingSystemProgram, OneEchoToTheAddressInPlainDecimal) {
  FakePingProgram program("exit 1");
  SystemPingEchoClient client(program.path());
  EXPECT_EQ(client.echo("127.000.0.01", kEchoTimeout, {}).status, Status::TimedOut);
  EXPECT_EQ(program.arguments(), "-n\n-c\n1\n-W\n1\n-s\n1024\n127.0.0.1\n");
}

TEST(PingSystemProgram, OnlyACheckedAddressStartsIt) {
  FakePingProgram program("exit 0");
  SystemPingEchoClient client(program.path());
  // The script would report success if it ran, and its record is shared by these hosts, so one
  // start for any of them would show below. "-f" would otherwise be taken as an option.
  for (const char* host : {"localhost", "", "127.0.0", "127.0.0.1; touch X", "-f", "127.0.0.256"}) {
    EXPECT_EQ(client.echo(host, kEchoTimeout, {}).status, Status::BadHost) << host;
  }
  EXPECT_EQ(program.arguments(), "<missing>");
}

TEST(PingSystemProgram, MissingProgramIsUnsupported) {
  testing::TempDir dir;
  SystemPingEchoClient client((dir.path() / "no-such-ping").string());
  const EchoResult result = client.echo("127.0.0.1", kEchoTimeout, {});
  // Unsupported rather than Failed, so that a chain tries its next way.
  EXPECT_EQ(result.status, Status::Unsupported);
  EXPECT_NE(result.detail.find("no-such-ping"), std::string::npos) << result.detail;
}

TEST(PingSystemProgram, StopWhileWaitingEndsTheProgram) {
  // exec puts sleep in the shell's own process, so ending that process ends the sleep as well.
  FakePingProgram program("exec sleep 5");
  SystemPingEchoClient client(program.path());
  int idles = 0;
  const auto start = std::chrono::steady_clock::now();
  const EchoResult result = client.echo("127.0.0.1", kEchoTimeout, [&] { return ++idles < 3; });
  EXPECT_EQ(result.status, Status::Cancelled);
  EXPECT_EQ(idles, 3);
  // Measured on the real clock: waiting for the program to end by itself would take 5 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(PingSystemProgram, FoundOnlyInAbsoluteFolders) {
  testing::TempDir dir;
  // The temporary folder's name makes it unlikely that an installed program has the same name.
  const std::string name = "tessary-test-ping-" + dir.path().filename().string();
  testing::write_file(dir.path() / "bin" / name, "#!/bin/sh\n");
  testing::write_file(dir.path() / name, "#!/bin/sh\n");
  for (const auto& file : {dir.path() / "bin" / name, dir.path() / name}) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  }
  const std::string saved_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // PATH and the current folder belong to the whole process, so both are saved and put back before
  // the results are checked.
  const std::filesystem::path saved_folder = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // The empty entry and "." both name the current folder, which holds one too.
  ::setenv("PATH", ("::.:bin:" + (dir.path() / "bin").string()).c_str(), 1);
  // The relative entry "bin" leads to the same file as the absolute one after it; the expected
  // text tells which entry was used.
  const std::string found = find_system_program(name);
  ::setenv("PATH", ".:bin", 1);
  const std::string none = find_system_program(name);
  ::setenv("PATH", saved_path.c_str(), 1);
  std::filesystem::current_path(saved_folder);
  EXPECT_EQ(found, (dir.path() / "bin" / name).string());
  EXPECT_EQ(none, "");
}

// There is no skip here: a bad address must give BadHost even where ICMP sockets are refused.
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
  const EchoResult result = client.echo("127.0.0.1", kEchoTimeout, [&] {
    ++idles;
    return true;
  });
  const auto took = std::chrono::steady_clock::now() - start;
  // Many systems keep ICMP sockets from ordinary users, which says nothing about the client, so
  // the test is skipped instead of failed.
  if (result.status == Status::Unsupported) {
    GTEST_SKIP() << "this system allows neither an ICMP datagram socket nor a raw socket: " << result.detail;
  }
  ASSERT_EQ(result.status, Status::Answered) << result.detail;
  EXPECT_GT(result.received_bytes, 0);
  // The call must return when the answer comes, not sit out its timeout.
  EXPECT_LT(took, kEchoTimeout);
}

TEST(PingIcmp, LeadingZerosAreDecimal) {
  IcmpEchoClient client;
  const EchoResult result = client.echo("127.0.0.01", kEchoTimeout, [] { return true; });
  if (result.status == Status::Unsupported) GTEST_SKIP() << "no way to ping on this system: " << result.detail;
  EXPECT_EQ(result.status, Status::Answered) << result.detail;
}

TEST(PingIcmp, SendPingToLoopbackIsReachable) {
  IcmpEchoClient client;
  // A trial request, made before the time is taken so that it does not count towards the limit
  // below.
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
