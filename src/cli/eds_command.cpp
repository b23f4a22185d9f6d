/*
 * Turns the eds command line into one call of the EDS writer and reports the outcome. The
 * arguments are checked first, then the folder, then the time source is settled, and only then
 * does the writer run with a clock callback and the caller's file system. Failures return early
 * with a message on err; the success line on out comes last.
 */
#include "cli/eds_command.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "eds/eds_writer.h"
#include "model/file_io.h"

namespace tessary::cli {
namespace {

void print_eds_usage(std::ostream& out) {
  out << "Usage: tessary-cli eds CONFDIR OUTFILE\n"
         "\n"
         "Writes the CANopen EDS of the configuration folder CONFDIR to OUTFILE.\n"
         "The date and time stamped are the local clock's, or SOURCE_DATE_EPOCH\n"
         "(seconds since 1970-01-01, UTC) when that is set.\n";
}

}  // namespace

int run_eds_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const FileSystem& file_system) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    print_eds_usage(out);
    return 0;
  }
  if (args.size() != 2) {
    print_eds_usage(err);
    return 2;
  }
  const std::filesystem::path conf_dir = utf8_path(args[0]);
  const std::filesystem::path out_file = utf8_path(args[1]);

  // Without its folder every configuration file would count as missing and an
  // empty EDS would be written for a mistyped name.
  std::error_code ec;
  // The error_code overload returns false instead of throwing, so a path that cannot be examined
  // gets the same message as one that is missing or is a plain file.
  if (!std::filesystem::is_directory(conf_dir, ec)) {
    err << "tessary-cli eds: " << args[0] << " is not a configuration folder.\n";
    return 1;
  }

  // Stays empty when the variable is unset, empty or unparsable; the clock below then falls back
  // to local time.
  std::optional<eds::EdsDateTime> fixed_time;
  // An empty SOURCE_DATE_EPOCH counts as unset.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    fixed_time = eds::date_time_from_epoch_text(epoch);
    // A bad value is a warning, not a failure: the EDS is still written and the exit code does not
    // change.
    if (!fixed_time) {
      err << "tessary-cli eds: SOURCE_DATE_EPOCH \"" << epoch
          << "\" is not a number of seconds; the local clock is used.\n";
    }
  }
  // The lambda holds fixed_time by reference, so it must not be used after this function returns.
  // With a fixed time, repeated calls yield the same value.
  const eds::EdsClock clock = [&fixed_time] { return fixed_time ? *fixed_time : eds::local_date_time(); };

  const eds::EdsResult result = eds::write_eds(conf_dir, out_file, clock, file_system);
  if (!result) {
    err << "tessary-cli eds: " << result.error << '\n';
    return 1;
  }
  out << "EDS of the " << (result.kind == eds::EdsKind::Ethernet ? "Ethernet" : "serial") << " device written to "
      << args[1] << '\n';
  return 0;
}

}  // namespace tessary::cli
