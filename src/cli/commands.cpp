/*
 * Dispatches on the first argument: help and version are answered here, and any other known word
 * selects a handler that receives the remaining arguments. The handler's return value becomes the
 * exit code unchanged, so each command settles its own option parsing and failure codes. Both
 * output streams, the file system and the program's folder come in as parameters, which lets a
 * caller run commands against string streams or another file system. The database path is worked
 * out once, before dispatch, and passed to the commands that take one.
 */
#include "cli/commands.h"

#include "cli/check_command.h"
#include "cli/eds_command.h"
#include "cli/image_command.h"
#include "cli/pgn_command.h"
#include "cli/report_command.h"
#include "cli/simulate_command.h"
#include "model/product.h"
#include "workspace/shipped_files.h"

namespace tessary::cli {
namespace {

// The stream is a parameter because the same text goes to out when help was requested and to err
// when no command was given.
void print_usage(std::ostream& out) {
  out << "Usage: tessary-cli <command> [options]\n"
         "\n"
         "Works on the configurations of the "
      << product::kDescription << " (" << product::kProductCode
      << ") without the graphical configurator.\n"
         "\n"
         "Commands:\n"
         "  check [--json] [--hints] CONFDIR\n"
         "                         check a configuration folder as its editors and the image builder would\n"
         "                         (exit 0 clean, 1 findings, 2 not a configuration); --hints adds remarks on\n"
         "                         the frames' bytes (split fields, unknown or addressed PGNs)\n"
         "  image CONFDIR          build the device image of a configuration folder into CONFDIR/bin\n"
         "  dump IMAGEFILE         list the contents of a device image (bank.bin or bank_K.bin)\n"
         "                         (exit 1 for a damaged image: wrong checksum, impossible header)\n"
         "  eds CONFDIR OUTFILE    write the CANopen EDS of a configuration folder\n"
         "                         (the time stamp is SOURCE_DATE_EPOCH when set, else the local clock)\n"
         "  pgn NUMBER|WORDS       list the NMEA 2000 PGNs with that number or name, with their fields\n"
         "  report CONFDIR [-o FILE.html]\n"
         "                         show which frame bytes each PDO and server SDO object uses, as text or\n"
         "                         as one HTML page\n"
         "  simulate CONFDIR --nmea IN.log [--canopen IN2.log] [-o OUT.log] [--report REPORT.html]\n"
         "                         replay candump -L logs through a configuration: the frames the converter\n"
         "                         would send, and a summary\n"
         "\n"
         "Options:\n"
         "  --help       show this help and exit\n"
         "  --version    print the program version and exit\n";
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const FileSystem& file_system,
        const std::filesystem::path& executable_dir) {
  // This test must come first: front() and begin() + 1 below are undefined on an empty vector.
  if (args.empty()) {
    print_usage(err);
    return 2;
  }
  // Only the first argument is compared here. In "check --help" the command is "check", so
  // "--help" travels on in rest and the handler deals with it.
  const std::string& command = args.front();
  if (command == "--help" || command == "-h" || command == "help") {
    print_usage(out);
    return 0;
  }
  if (command == "--version") {
    out << product::kVersion << '\n';
    return 0;
  }
  // For the arguments {"check", "--json", "conf"} rest becomes {"--json", "conf"}; for a lone
  // command it is empty, and the handler has to cope with that.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // The PGN database shipped beside the program; none when it is not known where the program is.
  const std::filesystem::path database =
      executable_dir.empty() ? std::filesystem::path() : find_shipped_folders(executable_dir).pgn_database;
  // Names must match exactly, including case. A new command needs a line here and an entry in
  // print_usage, as nothing ties the two together.
  if (command == "check") return run_check_command(rest, out, err, database);
  if (command == "image") return run_image_command(rest, out, err, file_system);
  if (command == "dump") return run_dump_command(rest, out, err);
  if (command == "eds") return run_eds_command(rest, out, err, file_system);
  if (command == "pgn") return run_pgn_command(rest, out, err, database);
  if (command == "report") return run_report_command(rest, out, err, file_system, database);
  if (command == "simulate") return run_simulate_command(rest, out, err, file_system, database);
  // Reached when no comparison matched. The message goes to err, so out stays empty, and the code
  // 2 is the same as for a call without a command.
  err << "tessary-cli: unknown command '" << command << "'\n"
      << "Run 'tessary-cli --help' for the list of commands.\n";
  return 2;
}

}  // namespace tessary::cli
