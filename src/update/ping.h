#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessary::update {

// What one echo request came to.
struct EchoResult {
  enum class Status {
    Answered,     // an echo reply came back
    TimedOut,     // no reply within the answer time
    BadHost,      // the host is not a dotted IPv4 address
    Unsupported,  // this way of sending an echo is not allowed or not there
    Failed,       // the request could not be sent (no network, ...)
    Cancelled,    // the caller stopped the wait
  };
  Status status = Status::Failed;
  int received_bytes = 0;  // size of the reply, 0 without one
  std::string detail;      // the system's reason when it failed
};

// Called about every 10 ms while an echo is awaited, so a window can keep
// processing its messages; false stops the wait.
using EchoIdle = std::function<bool()>;

// Sends one ICMP echo request and waits for its answer.
class EchoClient {
 public:
  virtual ~EchoClient() = default;
  virtual EchoResult echo(const std::string& host, std::chrono::milliseconds timeout, const EchoIdle& idle) = 0;
};

// The answer time of one request and the data size of the update's echo client.
inline constexpr std::chrono::milliseconds kEchoTimeout{400};
inline constexpr int kEchoPacketSize = 1024;

// ICMP echo over an IPv4 socket of the system: an unprivileged ICMP datagram
// socket (Linux allows one to the groups in net.ipv4.ping_group_range) or a raw
// socket (needs the right to send raw packets). Unsupported when the system
// refuses the socket.
class IcmpSocketEchoClient : public EchoClient {
 public:
  enum class Kind { Datagram, Raw };
  explicit IcmpSocketEchoClient(Kind kind, int packet_size = kEchoPacketSize)
      : kind_(kind), packet_size_(packet_size) {}
  EchoResult echo(const std::string& host, std::chrono::milliseconds timeout, const EchoIdle& idle) override;

 private:
  Kind kind_;
  int packet_size_;
  unsigned short sequence_ = 0;
};

// The system's ping program, started without a shell: one echo, a wait of one
// second (the shortest it takes), numeric output. It may send ping where this
// program may not, as it is usually installed with the right to. Unsupported
// without a program, or when the program is refused the right too.
class SystemPingEchoClient : public EchoClient {
 public:
  // program: the ping program's path; empty to look for "ping" at every
  // request (find_system_program), so one installed later is found.
  explicit SystemPingEchoClient(std::string program = {}, int packet_size = kEchoPacketSize)
      : program_(std::move(program)), packet_size_(packet_size) {}
  EchoResult echo(const std::string& host, std::chrono::milliseconds timeout, const EchoIdle& idle) override;

  // The arguments after the program name for one echo to an IPv4 address.
  static std::vector<std::string> arguments(const std::string& address, int packet_size);

 private:
  std::string program_;
  int packet_size_;
};

// The absolute path of a program: the first absolute folder of PATH that holds
// it as an executable file, else the usual system folders. Relative PATH
// entries are skipped, so nothing from the current folder is ever run. Empty
// when it is nowhere.
std::string find_system_program(const std::string& name);

// Hands each request to its ways in order, the next one only while a way is
// Unsupported; any other result is the answer. Unsupported when every way is,
// with all their reasons.
class FallbackEchoClient : public EchoClient {
 public:
  explicit FallbackEchoClient(std::vector<std::unique_ptr<EchoClient>> ways) : ways_(std::move(ways)) {}
  EchoResult echo(const std::string& host, std::chrono::milliseconds timeout, const EchoIdle& idle) override;

 private:
  std::vector<std::unique_ptr<EchoClient>> ways_;
};

// The update's echo client: the ICMP datagram socket, then the raw socket, then
// the system's ping program. Only dotted IPv4 literals are used as hosts; no
// name is ever looked up.
class IcmpEchoClient : public FallbackEchoClient {
 public:
  explicit IcmpEchoClient(int packet_size = kEchoPacketSize);
};

// The reachability check before an Ethernet update.
struct PingOutcome {
  bool reachable = false;  // the last echo was answered with data
  // 0 no answer (nothing sent, or an error before any reply), 1 answered with
  // data, 2 answered without data (timed out or failed).
  int ping_res = 0;
  EchoResult::Status last_status = EchoResult::Status::Failed;
  std::string detail;  // the reason of the last echo that failed
};

using PingClock = std::function<std::chrono::steady_clock::time_point()>;

// Sends echo requests to host until two are answered or more than 5 s have
// passed since the start. An error on the way (an unusable host, no ICMP, no
// network) or a stop asked by idle ends it at once, unreachable.
PingOutcome Send_Ping(
    EchoClient& client, const std::string& host, const EchoIdle& idle,
    const PingClock& now = [] { return std::chrono::steady_clock::now(); });

inline constexpr std::chrono::milliseconds kPingTotalTime{5000};
inline constexpr int kPingAnswersNeeded = 2;

}  // namespace tessary::update
