// Stands in for the external updaters in the tests. Every run appends a record
// of its arguments to the file named by TESSARY_TEST_UPDATER_LOG:
//   run <program file name>
//   arg <size>:<argument> (one per argument, in order; the size in bytes lets
//                         an argument hold a newline)
//   end
// TESSARY_TEST_UPDATER_SLEEP_MS makes it sleep that long first, and
// TESSARY_TEST_UPDATER_EXIT gives its exit code (0 without it).
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (const char* sleep = std::getenv("TESSARY_TEST_UPDATER_SLEEP_MS")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(sleep)));
  }
  if (const char* log = std::getenv("TESSARY_TEST_UPDATER_LOG")) {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    std::string program = argc > 0 ? argv[0] : "";
    const std::size_t slash = program.find_last_of("/\\");
    if (slash != std::string::npos) program.erase(0, slash + 1);
    out << "run " << program << "\n";
    for (int i = 1; i < argc; ++i) out << "arg " << std::strlen(argv[i]) << ":" << argv[i] << "\n";
    out << "end\n";
  }
  const char* code = std::getenv("TESSARY_TEST_UPDATER_EXIT");
  return code != nullptr ? std::atoi(code) : 0;
}
