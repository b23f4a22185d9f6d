#include "model/file_io.h"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define TESSARY_HAVE_FSYNC 1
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

namespace {

std::string random_suffix() {
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string suffix;
  for (int i = 0; i < 12; ++i) suffix.push_back(kChars[pick(generator)]);
  return suffix;
}

// Pushes the temporary file's contents to the disk before it replaces the target.
void sync_to_disk([[maybe_unused]] const fs::path& path) {
#ifdef TESSARY_HAVE_FSYNC
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#endif
}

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
  return WriteResult{false, "Cannot write \"" + path.string() + "\": " + what};
}

}  // namespace

WriteFaultHook set_write_fault_hook_for_testing(WriteFaultHook hook) {
  const std::lock_guard<std::mutex> lock(fault_hook_mutex());
  std::swap(fault_hook(), hook);
  return hook;
}

WriteResult write_file_atomic(const fs::path& path, std::string_view bytes) {
  fs::path temp;
  try {
    const WriteFault fault = injected_fault(path);
    if (path.filename().empty()) return failure(path, "no file name");

    std::error_code ec;
    // Exclusive creation is not available through streams, so a few fresh names
    // are tried in the unlikely event of a clash.
    for (int attempt = 0; attempt < 8; ++attempt) {
      fs::path candidate = path;
      candidate += ".tmp-" + random_suffix();
      const bool taken = fs::exists(candidate, ec);
      // The folder itself is unusable (missing, not a folder, no access): say why.
      if (ec) return failure(path, ec.message());
      if (!taken) {
        temp = std::move(candidate);
        break;
      }
    }
    if (temp.empty()) return failure(path, "no free temporary file name");

    {
      errno = 0;
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (!out) {
        const int reason = errno;
        temp.clear();  // nothing was created
        return failure(path, reason != 0 ? "the file could not be created (" +
                                               std::generic_category().message(reason) + ")"
                                         : std::string("the file could not be created"));
      }
      if (fault == WriteFault::PartialWrite) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
        out.flush();
        out.setstate(std::ios::badbit);
      } else {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
      }
      if (!out) {
        out.close();
        fs::remove(temp, ec);
        return failure(path, "writing failed");
      }
      out.close();
      if (out.fail()) {
        fs::remove(temp, ec);
        return failure(path, "writing failed");
      }
    }
    sync_to_disk(temp);

    if (fault == WriteFault::Rename) {
      ec = std::make_error_code(std::errc::io_error);
    } else {
      fs::rename(temp, path, ec);
    }
    if (ec) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return failure(path, ec.message());
    }
    return WriteResult{};
  } catch (const std::exception& error) {
    if (!temp.empty()) {
      std::error_code ignored;
      fs::remove(temp, ignored);
    }
    return failure(path, error.what());
  } catch (...) {
    if (!temp.empty()) {
      std::error_code ignored;
      fs::remove(temp, ignored);
    }
    return failure(path, "unexpected error");
  }
}

}  // namespace tessary
