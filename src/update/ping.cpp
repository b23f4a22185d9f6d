/*
 * Checks whether an IPv4 host answers ICMP echo requests. Send_Ping repeats single requests
 * through an EchoClient until enough are answered or the time is up. An IcmpEchoClient offers each
 * request to a datagram socket, a raw socket and the system's ping program in turn, and moves on
 * only when a way reports Unsupported, so that status decides whether another way is tried. On
 * POSIX systems the ways wait in slices of about 10 ms and call idle between them, which lets the
 * caller stop the wait. On Windows they report Unsupported for a valid address.
 */
#include "update/ping.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "update/update_plan.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace tessary::update {

namespace {

// BadHost is not Unsupported, so a fallback client stops at its first way instead of trying the
// same text on the others.
EchoResult bad_host() { return {EchoResult::Status::BadHost, 0, "not an IPv4 address"}; }

}  // namespace

// Requests follow each other without a pause, and the time is checked only after each one, so the
// last may overrun the limit. If every request times out after 400 ms, the 12th ends at 4800 ms, a
// 13th is still sent, and the loop ends at about 5200 ms.
PingOutcome Send_Ping(EchoClient& client, const std::string& host, const EchoIdle& idle, const PingClock& now) {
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
        // Any other status ends the check. ping_res keeps the value of an earlier reply, so it can
        // be 1 here while reachable is false.
        outcome.reachable = false;
        outcome.detail = result.detail;
        return outcome;
    }
    // Answers are added up over the whole check; a timeout in between does not reset the count.
    if (outcome.ping_res == 1) ++answers;
    if (answers >= kPingAnswersNeeded || now() - start > kPingTotalTime) break;
  }
  outcome.reachable = outcome.ping_res == 1;
  return outcome;
}

// Every request starts again at the first way, as no choice is remembered. With no ways at all the
// result is Unsupported with an empty detail.
EchoResult FallbackEchoClient::echo(const std::string& host, std::chrono::milliseconds timeout, const EchoIdle& idle) {
  std::string reasons;
  for (const std::unique_ptr<EchoClient>& way : ways_) {
    EchoResult result = way->echo(host, timeout, idle);
    if (result.status != EchoResult::Status::Unsupported) return result;
    if (!reasons.empty()) reasons += "; ";
    reasons += result.detail;
  }
  return {EchoResult::Status::Unsupported, 0, reasons};
}

namespace {

// The sockets work inside this process, while the last way starts a new process for each request.
std::vector<std::unique_ptr<EchoClient>> system_ways(int packet_size) {
  std::vector<std::unique_ptr<EchoClient>> ways;
  ways.push_back(std::make_unique<IcmpSocketEchoClient>(IcmpSocketEchoClient::Kind::Datagram, packet_size));
  ways.push_back(std::make_unique<IcmpSocketEchoClient>(IcmpSocketEchoClient::Kind::Raw, packet_size));
  ways.push_back(std::make_unique<SystemPingEchoClient>(std::string(), packet_size));
  return ways;
}

}  // namespace

IcmpEchoClient::IcmpEchoClient(int packet_size) : FallbackEchoClient(system_ways(packet_size)) {}

std::vector<std::string> SystemPingEchoClient::arguments(const std::string& address, int packet_size) {
  // ping's -s counts the data only, so 1024 makes an ICMP message of 1032 bytes. The socket client
  // counts its 8 header bytes within packet_size and sends 1024.
  return {"-n", "-c", "1", "-W", "1", "-s", std::to_string(packet_size), address};
}

#ifdef _WIN32

EchoResult IcmpSocketEchoClient::echo(const std::string& host, std::chrono::milliseconds, const EchoIdle&) {
  // The address is checked first, so that a malformed one is reported as BadHost here as on other
  // systems.
  if (!is_ipv4_literal(host)) return bad_host();
  return {EchoResult::Status::Unsupported, 0, "ICMP sockets are not available on this system"};
}

EchoResult SystemPingEchoClient::echo(const std::string& host, std::chrono::milliseconds, const EchoIdle&) {
  if (!is_ipv4_literal(host)) return bad_host();
  return {EchoResult::Status::Unsupported, 0, "the ping program is not used on this system"};
}

std::string find_system_program(const std::string&) { return {}; }

#else

namespace {

// The Internet checksum: 16-bit big-endian words are added, carries are folded back in, and the
// sum is inverted. The bytes 08 00 00 00 12 34 00 01 add up to 0x1A35 and give 0xE5CA.
std::uint16_t checksum(const std::uint8_t* data, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
  // An odd last byte counts as the high half of a word whose low half is zero.
  if (size % 2 == 1) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// Closes the descriptor however the request ends.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  // A copy would close the same descriptor number a second time, when it may already belong to
  // something else.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  // May be called early and more than once; the -1 keeps the destructor from closing again.
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// The default argument reads errno at the point of the call, so call this directly after the
// system call that failed. posix_spawn returns its error instead, which is why that caller passes
// it in.
EchoResult failure(EchoResult::Status status, const std::string& what, int error = errno) {
  return {status, 0, what + ": " + std::strerror(error)};
}

// Negative once the deadline has passed. Fractions are cut off, so less than 1 ms left is 0 and
// counts as expired.
std::chrono::milliseconds left_until(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

bool is_executable_file(const std::string& path) {
  struct stat info {};
  // Folders can pass the X_OK test too, so the regular file test is needed to keep them out.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The size the ping program reports for its reply ("1032 bytes from ..."), 0
// when it names none.
int reply_bytes(std::string_view output) {
  const std::size_t from = output.find(" bytes from ");
  if (from == std::string_view::npos) return 0;
  std::size_t begin = from;
  while (begin > 0 && output[begin - 1] >= '0' && output[begin - 1] <= '9') --begin;
  int bytes = 0;
  // The bound keeps the number from overflowing: digits are added only below 1000000, so the
  // result stays under 10000000.
  for (std::size_t i = begin; i < from && bytes < 1000000; ++i) bytes = bytes * 10 + (output[i] - '0');
  return bytes;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

// What the ping program's end means. It ends with 0 after a reply and 1 when
// none came; anything else is an error, told apart by its (C locale) text.
EchoResult ping_program_result(int status, std::string_view output, int packet_size) {
  // The exit code has a meaning only after a normal exit, not when a signal ended the program.
  if (!WIFEXITED(status)) return {EchoResult::Status::Failed, 0, "the ping program ended abnormally"};
  const int code = WEXITSTATUS(status);
  if (code == 0) {
    const int bytes = reply_bytes(output);
    // ICMP header and data when the output does not say.
    return {EchoResult::Status::Answered, bytes > 0 ? bytes : packet_size + 8, {}};
  }
  if (code == 1) return {EchoResult::Status::TimedOut, 0, {}};
  const std::string detail = "ping program: " + std::string(trimmed(output));
  // A refused right becomes Unsupported, so that a fallback client goes on. The match relies on
  // the English messages that ping_environment asks for.
  for (const char* refused : {"not permitted", "Permission denied"}) {
    if (output.find(refused) != std::string_view::npos) return {EchoResult::Status::Unsupported, 0, detail};
  }
  return {EchoResult::Status::Failed, 0, detail};
}

// The environment of the ping program: ours, with its messages in English.
std::vector<std::string> ping_environment() {
  std::vector<std::string> variables;
  for (char** variable = environ; variable != nullptr && *variable != nullptr; ++variable) {
    // An inherited LC_ALL is dropped, because with two entries of that name it would be open which
    // one counts.
    if (std::string_view(*variable).starts_with("LC_ALL=")) continue;
    variables.emplace_back(*variable);
  }
  variables.emplace_back("LC_ALL=C");
  return variables;
}

// The result points into the given strings, so they must outlive it and stay unchanged. The
// closing null marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

std::string find_system_program(const std::string& name) {
  std::vector<std::string> folders;
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest(path);
    while (true) {
      const std::size_t colon = rest.find(':');
      const std::string_view folder = rest.substr(0, colon);
      // This also skips empty entries, which in PATH mean the current folder:
      // "/opt/bin::bin:/usr/bin" yields /opt/bin and /usr/bin.
      if (folder.starts_with('/')) folders.emplace_back(folder);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* folder : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"}) folders.emplace_back(folder);
  for (const std::string& folder : folders) {
    const std::string candidate = folder + "/" + name;
    if (is_executable_file(candidate)) return candidate;
  }
  return {};
}

EchoResult IcmpSocketEchoClient::echo(const std::string& host, std::chrono::milliseconds timeout,
                                      const EchoIdle& idle) {
  const std::optional<std::array<std::uint8_t, 4>> address = parse_ipv4(host);
  if (!address) return bad_host();
  // From the numbers as read, not the text: "127.0.0.01" is 127.0.0.1.
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr =
      htonl(static_cast<std::uint32_t>((*address)[0]) << 24 | (*address)[1] << 16 | (*address)[2] << 8 | (*address)[3]);

  const bool raw = kind_ == Kind::Raw;
  Descriptor socket;
  socket.fd = ::socket(AF_INET, raw ? SOCK_RAW : SOCK_DGRAM, IPPROTO_ICMP);
  if (socket.fd < 0) {
    return failure(EchoResult::Status::Unsupported, raw ? "raw ICMP socket" : "ICMP datagram socket");
  }

  // Echo request: type 8, code 0, checksum, identifier, sequence, data.
  const std::uint16_t identifier = static_cast<std::uint16_t>(::getpid() & 0xFFFF);
  // A new number for each request keeps a late reply to an earlier one from being taken for this
  // one's. It wraps to 0 after 65535.
  const std::uint16_t sequence = ++sequence_;
  // At least the 8 header bytes, whatever packet_size_ says. The zero fill also leaves the
  // checksum field at 0, as the calculation needs.
  std::vector<std::uint8_t> request(static_cast<std::size_t>(std::max(packet_size_, 8)), 0);
  request[0] = 8;
  request[4] = static_cast<std::uint8_t>(identifier >> 8);
  request[5] = static_cast<std::uint8_t>(identifier & 0xFF);
  request[6] = static_cast<std::uint8_t>(sequence >> 8);
  request[7] = static_cast<std::uint8_t>(sequence & 0xFF);
  for (std::size_t i = 8; i < request.size(); ++i) request[i] = static_cast<std::uint8_t>(i);
  // Must come after all other bytes are set, since a later change would make the checksum wrong.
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
    // Taken anew each round from a fixed deadline, so packets that are skipped below do not
    // prolong the wait.
    const auto left = left_until(deadline);
    if (left.count() <= 0) return {EchoResult::Status::TimedOut, 0, {}};
    pollfd wait{socket.fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 10)));
    if (ready < 0 && errno != EINTR) return failure(EchoResult::Status::Failed, "waiting for the echo");
    // Reached when the slice ran out and also when a signal interrupted poll.
    if (ready <= 0) {
      if (idle && !idle()) return {EchoResult::Status::Cancelled, 0, {}};
      continue;
    }
    sockaddr_in from{};
    socklen_t from_size = sizeof from;
    const ssize_t got =
        ::recvfrom(socket.fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), &from_size);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return failure(EchoResult::Status::Failed, "reading the echo");
    }
    // A raw socket receives ICMP packets from other hosts as well, so the sender has to match.
    if (from.sin_addr.s_addr != target.sin_addr.s_addr) continue;
    // A raw socket hands over the IP header too; a datagram socket only ICMP.
    std::size_t offset = 0;
    if (raw) {
      if (got < 20) continue;
      // The low four bits of the first byte give the IP header's length in 32-bit words: 0x45
      // means 5 * 4 = 20 bytes, and options make it longer.
      offset = static_cast<std::size_t>(reply[0] & 0x0F) * 4;
    }
    // The ICMP header must be complete before its bytes are read below.
    if (static_cast<std::size_t>(got) < offset + 8) continue;
    const std::uint8_t* icmp = reply.data() + offset;
    if (icmp[0] != 0) continue;  // not an echo reply (on loopback our own request comes by too)
    const std::uint16_t reply_sequence = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
    if (reply_sequence != sequence) continue;
    // The kernel picks the identifier of a datagram socket; a raw one keeps ours.
    const std::uint16_t reply_identifier = static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
    if (raw && reply_identifier != identifier) continue;
    // A raw socket's count includes the IP header: the reply to a 1024 byte request counts as 1024
    // on a datagram socket and 1044 on a raw one with a 20 byte header.
    return {EchoResult::Status::Answered, static_cast<int>(got), {}};
  }
}

EchoResult SystemPingEchoClient::echo(const std::string& host, std::chrono::milliseconds timeout,
                                      const EchoIdle& idle) {
  // Only a checked address reaches the program, written in plain decimal: ping
  // itself would read "010" as octal.
  const std::optional<std::array<std::uint8_t, 4>> address = parse_ipv4(host);
  if (!address) return bad_host();
  const std::string program = program_.empty() ? find_system_program("ping") : program_;
  if (program.empty()) return {EchoResult::Status::Unsupported, 0, "ping program: not found"};

  int ends[2];
  if (::pipe(ends) != 0) return failure(EchoResult::Status::Failed, "ping program");
  // Both ends get an owner at once, so every return below closes them.
  Descriptor output_end;
  Descriptor input_end;
  output_end.fd = ends[0];
  input_end.fd = ends[1];
  ::fcntl(output_end.fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(input_end.fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(output_end.fd, F_SETFL, O_NONBLOCK);

  // Its output and errors both come through the pipe; it reads nothing.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 do not inherit close-on-exec, so the child keeps 1 and 2 while the
  // original pipe ends close.
  posix_spawn_file_actions_adddup2(&actions, input_end.fd, 1);
  posix_spawn_file_actions_adddup2(&actions, input_end.fd, 2);

  std::vector<std::string> argument_texts{program};
  for (std::string& argument : arguments(format_ipv4(*address), packet_size_)) {
    argument_texts.push_back(std::move(argument));
  }
  std::vector<std::string> environment = ping_environment();
  std::vector<char*> argv = pointers(argument_texts);
  std::vector<char*> envp = pointers(environment);
  pid_t child = 0;
  const int spawn_error = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawn_error != 0) return failure(EchoResult::Status::Unsupported, "ping program " + program, spawn_error);
  // While this process holds the writing end open, reading would never report the end of the
  // output.
  input_end.reset();

  // It waits one second for the reply; a program that hangs beyond that is
  // given up.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::max<std::chrono::milliseconds>(timeout, std::chrono::seconds(1)) + std::chrono::seconds(2);
  // The child is waited for after the kill, otherwise it would remain as a zombie.
  const auto stop = [&](EchoResult result) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return result;
  };
  std::string output;
  bool output_ended = false;
  const auto read_available = [&] {
    char buffer[4096];
    while (!output_ended) {
      const ssize_t got = ::read(output_end.fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return;  // nothing more for now
      // From here on poll gets no descriptor and just sleeps for 10 ms. A pipe at its end is ready
      // at once, and the loop would spin.
      if (got == 0) output_ended = true;
      // Beyond 64 KiB the output is still read but dropped, so the child does not block on a full
      // pipe.
      if (output.size() < 65536) output.append(buffer, static_cast<std::size_t>(got));
    }
  };
  while (true) {
    // About 10 ms per round, on the output while it lasts.
    pollfd wait{output_end.fd, POLLIN, 0};
    ::poll(&wait, output_ended ? 0 : 1, 10);
    read_available();
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) {
      // The child may have written between the last read and its end; without this second read the
      // reply size or the error text could be lost.
      read_available();
      return ping_program_result(status, output, packet_size_);
    }
    // The child's status cannot be had, for instance because it was already collected elsewhere in
    // the process.
    if (ended < 0 && errno != EINTR) return failure(EchoResult::Status::Failed, "ping program");
    if (idle && !idle()) return stop({EchoResult::Status::Cancelled, 0, {}});
    // With a timeout of 400 ms the deadline is max(400, 1000) + 2000 = 3000 ms after the start.
    if (left_until(deadline).count() <= 0) return stop({EchoResult::Status::TimedOut, 0, {}});
  }
}

#endif

}  // namespace tessary::update
