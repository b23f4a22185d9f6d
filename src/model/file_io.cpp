#include "model/file_io.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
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

WriteResult failure(const fs::path& path, const std::string& what) {
  return WriteResult{false, "Cannot write \"" + path_utf8(path) + "\": " + what};
}

// Only a regular file is replaced: renaming over a folder, a device such as
// /dev/null, a pipe or a socket would put a file where the system needs
// something else. Empty, or why not.
std::string not_replaceable(const fs::path& target) {
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (ec || !fs::exists(status) || fs::is_regular_file(status)) return {};
  return fs::is_directory(status) ? "it is a folder" : "it is not a regular file";
}

// The file that a write to path replaces: path itself, or the file a symbolic
// link (or a chain of them) finally names, so that the link stays a link. A
// dangling link names the file to create. Empty, with the reason, on a loop or
// when that is no regular file.
fs::path replaced_file(const fs::path& path, std::string& error) {
  fs::path target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec)) || ec) {
      error = not_replaceable(target);
      return error.empty() ? target : fs::path();
    }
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

class SystemFile final : public FileSystem::File {
 public:
  explicit SystemFile(int fd) : fd_(fd) {}
  ~SystemFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  // Retries after signals.
  int write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
  }
  int keep_permissions_of(const fs::path& replaced) override {
    struct stat old_file {};
    if (::stat(replaced.c_str(), &old_file) != 0 || !S_ISREG(old_file.st_mode)) return 0;
    return ::fchmod(fd_, old_file.st_mode & 07777) == 0 ? 0 : errno;
  }
  int sync() override { return ::fsync(fd_) == 0 ? 0 : errno; }
  int close() override {
    const int result = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::unique_ptr<FileSystem::File> create_system_file(const fs::path& path, int& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  return std::make_unique<SystemFile>(fd);
}

#else

// Without POSIX calls: a stream, which knows no exclusive creation (the name
// is checked first instead), permission bits or flush to the disk.
class SystemFile final : public FileSystem::File {
 public:
  explicit SystemFile(std::ofstream out) : out_(std::move(out)) {}

  int write(std::string_view bytes) override {
    errno = 0;
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out_.flush();
    return out_ ? 0 : (errno != 0 ? errno : EIO);
  }
  int keep_permissions_of(const fs::path&) override { return 0; }
  int sync() override { return 0; }
  int close() override {
    errno = 0;
    out_.close();
    return out_.fail() ? (errno != 0 ? errno : EIO) : 0;
  }

 private:
  std::ofstream out_;
};

std::unique_ptr<FileSystem::File> create_system_file(const fs::path& path, int& error) {
  std::error_code ec;
  const bool taken = fs::exists(path, ec);
  if (ec || taken) {
    error = ec ? ec.value() : EEXIST;
    return nullptr;
  }
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = errno;
    return nullptr;
  }
  return std::make_unique<SystemFile>(std::move(out));
}

#endif

class SystemFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> create(const fs::path& path, const fs::path&, int& error) const override {
    error = 0;
    return create_system_file(path, error);
  }
  std::error_code rename(const fs::path& from, const fs::path& to) const override {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec;
  }
  void remove(const fs::path& path) const noexcept override {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
};

// Creates a fresh temporary file beside target with the permission bits of the
// file it will replace. Returns why that failed, or "" with temp set to it.
std::string create_temporary(const FileSystem& file_system, const fs::path& target,
                             std::unique_ptr<FileSystem::File>& file, fs::path& temp) {
  for (int attempt = 0; attempt < 8 && !file; ++attempt) {
    const fs::path candidate = target.parent_path() / (std::string(kTemporaryPrefix) + random_suffix());
    int error = 0;
    file = file_system.create(candidate, target, error);
    if (file) {
      temp = candidate;
    } else if (error != EEXIST) {
      return error != 0 ? "the file could not be created (" + system_reason(error) + ")"
                        : std::string("the file could not be created");
    }
  }
  if (!file) return "no free temporary file name";
  if (const int error = file->keep_permissions_of(target); error != 0) {
    file->close();
    file_system.remove(temp);
    temp.clear();
    return "writing failed: " + system_reason(error);
  }
  return {};
}

// Pushes a temporary file's bytes to the disk and closes it; on failure removes
// it. Returns why that failed, or "".
std::string finish_temporary(const FileSystem& file_system, std::unique_ptr<FileSystem::File>& file, fs::path& temp,
                             int error) {
  if (error == 0) error = file->sync();
  if (const int closed = file->close(); error == 0) error = closed;
  file.reset();
  if (error != 0) {
    file_system.remove(temp);
    temp.clear();
    return "writing failed: " + system_reason(error);
  }
  return {};
}

// Creates a fresh temporary file beside target holding bytes, with the
// permission bits of the file it will replace, and pushes it to the disk.
// Returns why that failed, or "" with temp set to the file.
std::string write_temporary(const FileSystem& file_system, const fs::path& target, std::string_view bytes,
                            fs::path& temp) {
  std::unique_ptr<FileSystem::File> file;
  if (std::string error = create_temporary(file_system, target, file, temp); !error.empty()) return error;
  return finish_temporary(file_system, file, temp, file->write(bytes));
}

// One file of a write in progress.
struct PendingFile {
  fs::path replaced;  // the file the rename replaces (a link's final target)
  fs::path temp;      // the complete temporary file; empty once renamed
};

void remove_temporaries(const FileSystem& file_system, std::vector<PendingFile>& pending) {
  for (PendingFile& file : pending) {
    if (file.temp.empty()) continue;
    file_system.remove(file.temp);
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

const FileSystem& real_file_system() {
  static const SystemFileSystem system;
  return system;
}

WriteResult write_files_atomic(const std::vector<FileToWrite>& files, const FileSystem& file_system) {
  if (files.empty()) return WriteResult{};
  std::vector<PendingFile> pending;
  std::size_t at = 0;       // the file being written or renamed
  std::size_t renamed = 0;  // how many files were replaced
  // Only a write of several files has partial outcomes worth spelling out.
  auto stop = [&](const std::string& reason) {
    remove_temporaries(file_system, pending);
    WriteResult result = failure(files[std::min(at, files.size() - 1)].path, reason);
    if (files.size() > 1) result.error += replaced_note(files, renamed);
    return result;
  };
  try {
    for (; at < files.size(); ++at) {
      const FileToWrite& file = files[at];
      // In the list before its temporary file exists, so that any failure removes it.
      PendingFile& next = pending.emplace_back();
      if (file.path.filename().empty()) return stop("no file name");
      std::string error;
      next.replaced = replaced_file(file.path, error);
      if (next.replaced.empty()) return stop(error);
      remove_stale_temporaries(next.replaced.parent_path());
      error = write_temporary(file_system, next.replaced, file.bytes, next.temp);
      if (!error.empty()) return stop(error);
    }
    // Every file is on the disk: only the renames are left.
    for (at = 0; at < pending.size(); ++at) {
      PendingFile& file = pending[at];
      if (const std::error_code ec = file_system.rename(file.temp, file.replaced); ec) return stop(ec.message());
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

WriteResult write_file_atomic(const fs::path& path, std::string_view bytes, const FileSystem& file_system) {
  return write_files_atomic({FileToWrite{path, bytes}}, file_system);
}

AtomicFileWriter::AtomicFileWriter(const fs::path& path, const FileSystem& file_system)
    : path_(path), file_system_(file_system) {
  try {
    if (path.filename().empty()) {
      fail("no file name");
      return;
    }
    std::string error;
    replaced_ = replaced_file(path, error);
    if (replaced_.empty()) {
      fail(error);
      return;
    }
    remove_stale_temporaries(replaced_.parent_path());
    if (error = create_temporary(file_system_, replaced_, file_, temp_); !error.empty()) fail(error);
  } catch (const std::exception& error) {
    fail(error.what());
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (file_) file_->close();
  if (!temp_.empty()) file_system_.remove(temp_);
}

bool AtomicFileWriter::write(std::string_view bytes) {
  if (!result_) return false;
  if (const int error = file_->write(bytes); error != 0) {
    fail(finish_temporary(file_system_, file_, temp_, error));
    return false;
  }
  return true;
}

WriteResult AtomicFileWriter::commit() {
  if (!result_) return result_;
  if (std::string error = finish_temporary(file_system_, file_, temp_, 0); !error.empty()) {
    fail(error);
    return result_;
  }
  if (const std::error_code ec = file_system_.rename(temp_, replaced_); ec) {
    file_system_.remove(temp_);
    temp_.clear();
    fail(ec.message());
    return result_;
  }
  temp_.clear();
  return result_;
}

void AtomicFileWriter::fail(const std::string& reason) {
  if (result_) result_ = failure(path_, reason);
}

}  // namespace tessary
