#include "update/ping.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "update/update_plan.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tessary::update {

PingOutcome Send_Ping(EchoClient& client, const std::string& host, const std::function<void()>& idle,
                      const PingClock& now) {
  PingOutcome outcome;
  const auto start = now();
  int answers = 0;
  while (true) {
    const EchoResult result = client.echo(host, kEchoTimeout, idle);
    outcome.last_status = result.status;
    switch (result.status) {
      case EchoResult::Status::Answered:
      case EchoResult::Status::TimedOut:
        // The reply event: data means answered, anything else not.
        outcome.ping_res = result.received_bytes > 0 ? 1 : 2;
        break;
      default:
        outcome.reachable = false;
        return outcome;
    }
    if (outcome.ping_res == 1) ++answers;
    if (answers >= kPingAnswersNeeded || now() - start > kPingTotalTime) break;
  }
  outcome.reachable = outcome.ping_res == 1;
  return outcome;
}

#ifdef _WIN32

EchoResult IcmpEchoClient::echo(const std::string& host, std::chrono::milliseconds,
                                const std::function<void()>&) {
  if (!is_ipv4_literal(host)) return {EchoResult::Status::BadHost, 0, "not an IPv4 address"};
  return {EchoResult::Status::Unsupported, 0, "ICMP echo is not available on this system"};
}

#else

namespace {

std::uint16_t checksum(const std::uint8_t* data, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
  if (size % 2 == 1) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// Closes the socket however the request ends.
struct Socket {
  int fd = -1;
  bool raw = false;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

EchoResult failure(EchoResult::Status status, const char* what) {
  return {status, 0, std::string(what) + ": " + std::strerror(errno)};
}

}  // namespace

EchoResult IcmpEchoClient::echo(const std::string& host, std::chrono::milliseconds timeout,
                                const std::function<void()>& idle) {
  if (!is_ipv4_literal(host)) return {EchoResult::Status::BadHost, 0, "not an IPv4 address"};
  sockaddr_in target{};
  target.sin_family = AF_INET;
  if (::inet_pton(AF_INET, host.c_str(), &target.sin_addr) != 1) {
    return {EchoResult::Status::BadHost, 0, "not an IPv4 address"};
  }

  Socket socket;
  socket.fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  if (socket.fd < 0) {
    socket.fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    socket.raw = true;
    if (socket.fd < 0) return failure(EchoResult::Status::Unsupported, "no ICMP socket");
  }

  // Echo request: type 8, code 0, checksum, identifier, sequence, data.
  const std::uint16_t identifier = static_cast<std::uint16_t>(::getpid() & 0xFFFF);
  const std::uint16_t sequence = ++sequence_;
  std::vector<std::uint8_t> request(static_cast<std::size_t>(std::max(packet_size_, 8)), 0);
  request[0] = 8;
  request[4] = static_cast<std::uint8_t>(identifier >> 8);
  request[5] = static_cast<std::uint8_t>(identifier & 0xFF);
  request[6] = static_cast<std::uint8_t>(sequence >> 8);
  request[7] = static_cast<std::uint8_t>(sequence & 0xFF);
  for (std::size_t i = 8; i < request.size(); ++i) request[i] = static_cast<std::uint8_t>(i);
  const std::uint16_t sum = checksum(request.data(), request.size());
  request[2] = static_cast<std::uint8_t>(sum >> 8);
  request[3] = static_cast<std::uint8_t>(sum & 0xFF);

  if (::sendto(socket.fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target),
               sizeof target) < 0) {
    return failure(EchoResult::Status::Failed, "echo request not sent");
  }

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<std::uint8_t> reply(65536);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {EchoResult::Status::TimedOut, 0, {}};
    pollfd wait{socket.fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 10)));
    if (ready < 0 && errno != EINTR) return failure(EchoResult::Status::Failed, "waiting for the echo");
    if (ready <= 0) {
      if (idle) idle();
      continue;
    }
    sockaddr_in from{};
    socklen_t from_size = sizeof from;
    const ssize_t got = ::recvfrom(socket.fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                   &from_size);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return failure(EchoResult::Status::Failed, "reading the echo");
    }
    if (from.sin_addr.s_addr != target.sin_addr.s_addr) continue;
    // A raw socket hands over the IP header too; a datagram socket only ICMP.
    std::size_t offset = 0;
    if (socket.raw) {
      if (got < 20) continue;
      offset = static_cast<std::size_t>(reply[0] & 0x0F) * 4;
    }
    if (static_cast<std::size_t>(got) < offset + 8) continue;
    const std::uint8_t* icmp = reply.data() + offset;
    if (icmp[0] != 0) continue;  // not an echo reply (on loopback our own request comes by too)
    const std::uint16_t reply_sequence = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
    if (reply_sequence != sequence) continue;
    // The kernel picks the identifier of a datagram socket; a raw one keeps ours.
    const std::uint16_t reply_identifier = static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
    if (socket.raw && reply_identifier != identifier) continue;
    return {EchoResult::Status::Answered, static_cast<int>(got), {}};
  }
}

#endif

}  // namespace tessary::update
