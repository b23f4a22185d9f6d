#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "model/file_io.h"

namespace tessary::cli {

// tessary-cli eds CONFDIR OUTFILE: writes the EDS of the configuration folder
// CONFDIR to OUTFILE with the writer the configurator would choose. The date and
// time stamped are the local clock's, or those of SOURCE_DATE_EPOCH (seconds
// since 1970, UTC) when it is set, so that outputs can be compared byte for byte.
// Returns 0 on success, 1 when the EDS cannot be built or written (nothing is
// written then), 2 for wrong arguments.
int run_eds_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const FileSystem& file_system);

}  // namespace tessary::cli
