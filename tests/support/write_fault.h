#pragma once

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "model/file_io.h"

namespace tessary::testing {

// Where a write to a file fails.
enum class WriteFault {
  None,
  PartialWrite,  // half of the bytes reach the temporary file, then writing fails
  Rename,        // the temporary file is complete, but replacing the target fails
  DiskFull,      // the bytes go to a full disk
};

// The system's files, except that every write to a file of the given name
// fails at the given step; writes to other files go through. Passed to a save
// in place of real_file_system().
class FaultyFileSystem : public FileSystem {
 public:
  FaultyFileSystem(std::string file_name, WriteFault fault) : file_name_(std::move(file_name)), fault_(fault) {}

  std::unique_ptr<File> create(const std::filesystem::path& path, const std::filesystem::path& replaced,
                               int& error) const override {
    std::unique_ptr<File> file = real_file_system().create(path, replaced, error);
    const WriteFault fault = fault_for(replaced);
    if (!file || (fault != WriteFault::PartialWrite && fault != WriteFault::DiskFull)) return file;
    return std::make_unique<FailingFile>(std::move(file), fault);
  }
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) const override {
    if (fault_for(to) == WriteFault::Rename) return std::make_error_code(std::errc::io_error);
    return real_file_system().rename(from, to);
  }
  void remove(const std::filesystem::path& path) const noexcept override { real_file_system().remove(path); }

 private:
  class FailingFile : public File {
   public:
    FailingFile(std::unique_ptr<File> file, WriteFault fault) : file_(std::move(file)), fault_(fault) {}
    int keep_permissions_of(const std::filesystem::path& replaced) override {
      return file_->keep_permissions_of(replaced);
    }
    int write(std::string_view bytes) override {
      if (fault_ == WriteFault::DiskFull) return ENOSPC;
      const int error = file_->write(bytes.substr(0, bytes.size() / 2));
      return error != 0 ? error : EIO;
    }
    int sync() override { return file_->sync(); }
    int close() override { return file_->close(); }

   private:
    std::unique_ptr<File> file_;
    WriteFault fault_;
  };

  WriteFault fault_for(const std::filesystem::path& target) const {
    return path_utf8(target.filename()) == file_name_ ? fault_ : WriteFault::None;
  }

  std::string file_name_;
  WriteFault fault_;
};

// Names of the temporary files that writes left anywhere under dir.
inline std::vector<std::string> temporaries(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = path_utf8(it->path().filename());
    if (is_temporary_file_name(name)) found.push_back(name);
  }
  return found;
}

}  // namespace tessary::testing
