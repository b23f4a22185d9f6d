#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands.h"

namespace {

// The folder of the running program, where what ships with it lies; empty
// when it cannot be told.
std::filesystem::path executable_dir(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error && argv0 != nullptr) self = std::filesystem::absolute(argv0, error);
  return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tessary::cli::run(args, std::cout, std::cerr, tessary::real_file_system(),
                           executable_dir(argc > 0 ? argv[0] : nullptr));
}
