#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace tessary::update {

// What one echo request came to.
struct EchoResult {
  enum class Status {
    Answered,     // an echo reply came back
    TimedOut,     // no reply within the answer time
    BadHost,      // the host is not a dotted IPv4 address
    Unsupported,  // the system allows no ICMP socket here
    Failed,       // the request could not be sent (no network, ...)
  };
  Status status = Status::Failed;
  int received_bytes = 0;  // size of the reply, 0 without one
  std::string detail;      // the system's reason when it failed
};

// Sends one ICMP echo request and waits for its answer. While waiting it calls
// idle about every 10 ms, so a window can keep processing its messages.
class EchoClient {
 public:
  virtual ~EchoClient() = default;
  virtual EchoResult echo(const std::string& host, std::chrono::milliseconds timeout,
                          const std::function<void()>& idle) = 0;
};

// The answer time of one request and the data size of the update's echo client.
inline constexpr std::chrono::milliseconds kEchoTimeout{400};
inline constexpr int kEchoPacketSize = 1024;

// ICMP echo over IPv4 with the system's sockets: an unprivileged ICMP datagram
// socket where the system allows one, else a raw socket. Only dotted IPv4
// literals are used as hosts; no name is ever looked up.
class IcmpEchoClient : public EchoClient {
 public:
  explicit IcmpEchoClient(int packet_size = kEchoPacketSize) : packet_size_(packet_size) {}
  EchoResult echo(const std::string& host, std::chrono::milliseconds timeout,
                  const std::function<void()>& idle) override;

 private:
  int packet_size_;
  unsigned short sequence_ = 0;
};

// The reachability check before an Ethernet update.
struct PingOutcome {
  bool reachable = false;  // the last echo was answered with data
  // 0 no answer (nothing sent, or an error before any reply), 1 answered with
  // data, 2 answered without data (timed out or failed).
  int ping_res = 0;
  EchoResult::Status last_status = EchoResult::Status::Failed;
};

using PingClock = std::function<std::chrono::steady_clock::time_point()>;

// Sends echo requests to host until two are answered or more than 5 s have
// passed since the start. An error on the way (an unusable host, no ICMP, no
// network) ends it at once, unreachable.
PingOutcome Send_Ping(EchoClient& client, const std::string& host, const std::function<void()>& idle,
                      const PingClock& now = [] { return std::chrono::steady_clock::now(); });

inline constexpr std::chrono::milliseconds kPingTotalTime{5000};
inline constexpr int kPingAnswersNeeded = 2;

}  // namespace tessary::update
