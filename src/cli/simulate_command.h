#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "model/file_io.h"

namespace tessary::cli {

// tessary-cli simulate [--database FILE] CONFDIR --nmea IN.log [--canopen IN2.log]
//                      [-o OUT.log] [--report REPORT.html]
// Replays candump -L logs through a configuration folder and writes the frames
// the converter would send, in the same format, to OUT.log (or out); the
// summary and every malformed line go to err. Exit 0 after a replay (bad log
// lines are skipped, not fatal), 1 when the configuration cannot be built or an
// output cannot be written, 2 for wrong arguments or a log that cannot be read.
int run_simulate_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         const FileSystem& file_system, const std::filesystem::path& default_database);

}  // namespace tessary::cli
