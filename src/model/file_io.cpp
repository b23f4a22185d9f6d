#include "model/file_io.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define TESSARY_HAVE_POSIX_FILES 1
#endif

namespace tessary {

std::filesystem::path utf8_path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

bool is_single_path_element(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

namespace fs = std::filesystem;

std::optional<std::string> FileRead::content() const {
  return read() ? std::optional<std::string>(bytes) : std::nullopt;
}

std::string unreadable_file_message(const fs::path& path, std::string_view reason) {
  return path_utf8(path) + " cannot be read: " + std::string(reason);
}

namespace {

FileRead unreadable(std::string reason) { return {FileRead::State::Unreadable, {}, std::move(reason)}; }

FileRead unreadable(std::errc error) { return unreadable(std::make_error_code(error).message()); }

}  // namespace

FileRead read_whole_file(const fs::path& path, std::size_t max_bytes) {
  if (path.empty()) return {};
  try {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
      // ENOENT only: ENOTDIR (a file where a folder of the path should be) means
      // the folder is not what it should be, not that the file is absent.
      if (ec != std::errc::no_such_file_or_directory) return unreadable(ec.message());
      // A symbolic link whose target is gone is there, only its file is not.
      if (fs::is_symlink(fs::symlink_status(path, ec))) return unreadable("the symbolic link points to nothing");
      return {};
    }
    if (fs::is_directory(status)) return unreadable(std::errc::is_a_directory);
    // Special files (a FIFO could block the program for ever) are never opened.
    if (!fs::is_regular_file(status)) return unreadable("not a regular file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return unreadable(ec.message());
    if (size > max_bytes) return unreadable(std::errc::file_too_large);

    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      const int reason = errno;
      return unreadable(reason != 0 ? std::generic_category().message(reason) : "the file could not be opened");
    }
    FileRead result{FileRead::State::Read, std::string(static_cast<std::size_t>(size), '\0'), {}};
    std::string& bytes = result.bytes;
    if (size > 0) {
      in.read(bytes.data(), static_cast<std::streamsize>(size));
      if (in.gcount() != static_cast<std::streamsize>(size)) return unreadable(std::errc::io_error);
    }
    // The file may have grown since its size was taken; read what is left, but
    // never more than the limit.
    char extra[4096];
    while (in.read(extra, sizeof extra) || in.gcount() > 0) {
      const auto got = static_cast<std::size_t>(in.gcount());
      if (bytes.size() + got > max_bytes) return unreadable(std::errc::file_too_large);
      bytes.append(extra, got);
    }
    if (in.bad()) return unreadable(std::errc::io_error);
    return result;
  } catch (const std::exception& error) {
    return unreadable(error.what());
  }
}

std::optional<std::string> read_file(const fs::path& path, std::size_t max_bytes) {
  return read_whole_file(path, max_bytes).content();
}

std::optional<std::string> read_editor_file(const fs::path& path) {
  const FileRead file = read_whole_file(path);
  if (file.missing()) return std::nullopt;
  return file.bytes;  // empty when unreadable
}

namespace {

constexpr std::size_t kTemporaryRandomLength = 12;
constexpr std::string_view kTemporaryChars = "0123456789abcdefghijklmnopqrstuvwxyz";
// A write finishes in well under this; a temporary file this old was left by a
// write that was killed.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(1);
// As the system itself allows, before a chain of symbolic links counts as a loop.
constexpr int kMaxLinkHops = 40;

std::string random_suffix() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kTemporaryChars.size() - 1);
  std::string suffix;
  for (std::size_t i = 0; i < kTemporaryRandomLength; ++i) suffix.push_back(kTemporaryChars[pick(generator)]);
  return suffix;
}

std::string system_reason(int error) { return std::generic_category().message(error); }

std::mutex& fault_hook_mutex() {
  static std::mutex mutex;
  return mutex;
}

WriteFaultHook& fault_hook() {
  static WriteFaultHook hook;
  return hook;
}

WriteFault injected_fault(const fs::path& path) {
  const std::lock_guard<std::mutex> lock(fault_hook_mutex());
  return fault_hook() ? fault_hook()(path) : WriteFault::None;
}

WriteResult failure(const fs::path& path, const std::string& what) {
  return WriteResult{false, "Cannot write \"" + path_utf8(path) + "\": " + what};
}

// The file that a write to path replaces: path itself, or the file a symbolic
// link (or a chain of them) finally names, so that the link stays a link. A
// dangling link names the file to create. Empty, with the reason, on a loop.
fs::path replaced_file(const fs::path& path, std::string& error) {
  fs::path target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec)) || ec) return target;
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) {
      error = ec.message();
      return {};
    }
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  error = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
  return {};
}

// Removes the temporary files that killed writes left in the folder: the
// writer's own names only, regular files only, and only old ones, so that a
// write running at the same time keeps its file. Tidying up never stops the
// write itself.
void remove_stale_temporaries(const fs::path& folder) noexcept {
  try {
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (!is_temporary_file_name(path_utf8(it->path().filename()))) continue;
      std::error_code entry_error;
      if (!fs::is_regular_file(it->symlink_status(entry_error)) || entry_error) continue;
      const auto written = fs::last_write_time(it->path(), entry_error);
      if (!entry_error && now - written > kStaleTemporaryAge) fs::remove(it->path(), entry_error);
    }
  } catch (...) {
    // A name the system cannot convert, or no memory: the leftovers wait for the next write.
  }
}

#ifdef TESSARY_HAVE_POSIX_FILES

// Writes every byte, retrying after signals; 0 or the errno of the failure.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Creates a fresh temporary file beside target holding bytes, with the
// permission bits of the file it will replace, and pushes it to the disk.
// Returns why that failed, or "" with temp set to the file.
std::string write_temporary(const fs::path& target, std::string_view bytes, WriteFault fault, fs::path& temp) {
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    const fs::path candidate = target.parent_path() / (std::string(kTemporaryPrefix) + random_suffix());
    fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp = candidate;
    } else if (errno != EEXIST) {
      return "the file could not be created (" + system_reason(errno) + ")";
    }
  }
  if (fd < 0) return "no free temporary file name";

  int error = 0;
  struct stat old_file {};
  if (::stat(target.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode) &&
      ::fchmod(fd, old_file.st_mode & 07777) != 0) {
    error = errno;
  }
  if (error == 0) {
    int full_disk = -1;
    if (fault == WriteFault::DiskFull) full_disk = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    error = write_all(full_disk >= 0 ? full_disk : fd,
                      fault == WriteFault::PartialWrite ? bytes.substr(0, bytes.size() / 2) : bytes);
    if (full_disk >= 0) ::close(full_disk);
    if (error == 0 && fault == WriteFault::PartialWrite) error = EIO;
    if (error == 0 && fault == WriteFault::DiskFull) error = ENOSPC;  // no /dev/full, or nothing to write
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    temp.clear();
    return "writing failed: " + system_reason(error);
  }
  return {};
}

#else

// Without POSIX calls: the same steps through a stream, which knows no
// exclusive creation (a few fresh names are tried instead), permission bits or
// flush to the disk.
std::string write_temporary(const fs::path& target, std::string_view bytes, WriteFault fault, fs::path& temp) {
  std::error_code ec;
  for (int attempt = 0; attempt < 8 && temp.empty(); ++attempt) {
    const fs::path candidate = target.parent_path() / (std::string(kTemporaryPrefix) + random_suffix());
    const bool taken = fs::exists(candidate, ec);
    if (ec) return ec.message();
    if (!taken) temp = candidate;
  }
  if (temp.empty()) return "no free temporary file name";
  errno = 0;
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  if (!out) {
    const int reason = errno;
    temp.clear();
    return reason != 0 ? "the file could not be created (" + system_reason(reason) + ")"
                       : std::string("the file could not be created");
  }
  errno = 0;
  const std::string_view written = fault == WriteFault::PartialWrite ? bytes.substr(0, bytes.size() / 2) : bytes;
  out.write(written.data(), static_cast<std::streamsize>(written.size()));
  out.flush();
  int error = out ? 0 : (errno != 0 ? errno : EIO);
  out.close();
  if (error == 0 && out.fail()) error = errno != 0 ? errno : EIO;
  if (error == 0 && fault == WriteFault::PartialWrite) error = EIO;
  if (error == 0 && fault == WriteFault::DiskFull) error = ENOSPC;
  if (error != 0) {
    fs::remove(temp, ec);
    temp.clear();
    return "writing failed: " + system_reason(error);
  }
  return {};
}

#endif

// One file of a write in progress.
struct PendingFile {
  fs::path replaced;  // the file the rename replaces (a link's final target)
  fs::path temp;      // the complete temporary file; empty once renamed
  WriteFault fault = WriteFault::None;
};

void remove_temporaries(std::vector<PendingFile>& pending) {
  for (PendingFile& file : pending) {
    if (file.temp.empty()) continue;
    std::error_code ignored;
    fs::remove(file.temp, ignored);
    file.temp.clear();
  }
}

// For a write of several files: which ones were replaced (the first `replaced`
// of them) and which keep their old content.
std::string replaced_note(const std::vector<FileToWrite>& files, std::size_t replaced) {
  auto names = [&](std::size_t from, std::size_t to) {
    std::string list;
    for (std::size_t i = from; i < to; ++i) list += (list.empty() ? "" : ", ") + path_utf8(files[i].path);
    return list.empty() ? std::string("none") : list;
  };
  return " (replaced: " + names(0, replaced) + "; not replaced: " + names(replaced, files.size()) + ")";
}

}  // namespace

WriteResult write_files_atomic(const std::vector<FileToWrite>& files) {
  if (files.empty()) return WriteResult{};
  std::vector<PendingFile> pending;
  std::size_t at = 0;        // the file being written or renamed
  std::size_t renamed = 0;   // how many files were replaced
  // Only a write of several files has partial outcomes worth spelling out.
  auto stop = [&](const std::string& reason) {
    remove_temporaries(pending);
    WriteResult result = failure(files[std::min(at, files.size() - 1)].path, reason);
    if (files.size() > 1) result.error += replaced_note(files, renamed);
    return result;
  };
  try {
    for (; at < files.size(); ++at) {
      const FileToWrite& file = files[at];
      // In the list before its temporary file exists, so that any failure removes it.
      PendingFile& next = pending.emplace_back(PendingFile{{}, {}, injected_fault(file.path)});
      if (file.path.filename().empty()) return stop("no file name");
      std::string error;
      next.replaced = replaced_file(file.path, error);
      if (next.replaced.empty()) return stop(error);
      remove_stale_temporaries(next.replaced.parent_path());
      error = write_temporary(next.replaced, file.bytes, next.fault, next.temp);
      if (!error.empty()) return stop(error);
    }
    // Every file is on the disk: only the renames are left.
    for (at = 0; at < pending.size(); ++at) {
      PendingFile& file = pending[at];
      std::error_code ec;
      if (file.fault == WriteFault::Rename) {
        ec = std::make_error_code(std::errc::io_error);
      } else {
        fs::rename(file.temp, file.replaced, ec);
      }
      if (ec) return stop(ec.message());
      file.temp.clear();
      ++renamed;
    }
    return WriteResult{};
  } catch (const std::exception& error) {
    return stop(error.what());
  } catch (...) {
    return stop("unexpected error");
  }
}

bool is_temporary_file_name(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix)) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  return name.size() == kTemporaryRandomLength && name.find_first_not_of(kTemporaryChars) == std::string_view::npos;
}

WriteFaultHook set_write_fault_hook_for_testing(WriteFaultHook hook) {
  const std::lock_guard<std::mutex> lock(fault_hook_mutex());
  std::swap(fault_hook(), hook);
  return hook;
}

WriteResult write_file_atomic(const fs::path& path, std::string_view bytes) {
  return write_files_atomic({FileToWrite{path, bytes}});
}

}  // namespace tessary
