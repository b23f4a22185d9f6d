#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "model/file_io.h"

namespace tessary::cli {

// tessary-cli image CONFDIR: builds the device image of a configuration folder
// into CONFDIR/bin.
int run_image_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const FileSystem& file_system);

// tessary-cli dump IMAGEFILE: a readable listing of a device image.
int run_dump_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tessary::cli
