#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "model/file_io.h"

namespace tessary::cli {

// Runs tessary-cli with its arguments (without the program name); returns the
// exit code. The files it writes go through file_system; what ships with the
// program (the PGN database) is looked for from executable_dir.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const FileSystem& file_system = real_file_system(), const std::filesystem::path& executable_dir = {});

}  // namespace tessary::cli
