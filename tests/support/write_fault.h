#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "model/file_io.h"

namespace tessary::testing {

// Makes every write to a file of the given name fail at the given step while
// the object lives; writes to other files go through.
class ScopedWriteFault {
 public:
  ScopedWriteFault(std::string file_name, WriteFault fault) {
    previous_ = set_write_fault_hook_for_testing(
        [file_name = std::move(file_name), fault](const std::filesystem::path& target) {
          return path_utf8(target.filename()) == file_name ? fault : WriteFault::None;
        });
  }
  ~ScopedWriteFault() { set_write_fault_hook_for_testing(std::move(previous_)); }
  ScopedWriteFault(const ScopedWriteFault&) = delete;
  ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

 private:
  WriteFaultHook previous_;
};

// Names of the temporary files that writes left anywhere under dir.
inline std::vector<std::string> temporaries(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = path_utf8(it->path().filename());
    if (is_temporary_file_name(name)) found.push_back(name);
  }
  return found;
}

}  // namespace tessary::testing
