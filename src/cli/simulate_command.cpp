/*
 * Replays recorded bus logs through a configuration and writes the frames that result.
 * run_simulate_command opens the logs, loads the folder and builds the setup before it creates any
 * output; one preview::replay call then reads the logs and feeds the frame sink, the callback for
 * malformed lines and, with --report, a ValueRecorder. After the replay the order matters: the
 * sink ends, the frames are committed or flushed, and then the recorder gets the end time and the
 * report is written. A failed frame output sets the exit status to 1 but doesn't keep the report
 * from being written.
 */
#include "cli/simulate_command.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <streambuf>

#include "cli/options.h"
#include "cli/pgn_command.h"
#include "image/image_builder.h"
#include "preview/candump.h"
#include "preview/preview_report.h"
#include "preview/replay.h"
#include "preview/value_plots.h"

namespace tessary::cli {
namespace {

using preview::Bus;

void print_usage(std::ostream& stream) {
  stream << "Usage: tessary-cli simulate [--database FILE] CONFDIR --nmea IN.log [--canopen IN2.log]\n"
            "                            [-o OUT.log] [--report REPORT.html]\n"
            "Replays recorded bus traffic (candump -L logs) through a configuration folder and writes the\n"
            "frames the converter would send, in the same format (interfaces n2k and canopen), to OUT.log or\n"
            "to standard output; the summary goes to standard error. --report also writes one HTML page with\n"
            "the fields each PDO and SDO object carries and their values over the replay's time.\n";
}

// So many malformed lines of one log are told one by one; the rest are counted.
constexpr std::uint64_t kMalformedLinesTold = 100;

// An output stream's bytes through the atomic writer.
class AtomicWriterBuffer final : public std::streambuf {
 public:
  // Keeps only a reference, so the writer must outlive this buffer.
  explicit AtomicWriterBuffer(AtomicFileWriter& writer) : writer_(writer) {}

 protected:
  // All or nothing: a failed write reports 0 characters taken, which the stream above treats as an
  // error.
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    return writer_.write(std::string_view(bytes, static_cast<std::size_t>(count))) ? count : 0;
  }
  // No put area is ever set, so each single character put into the stream lands here and goes
  // straight to the writer. An eof argument carries no byte and is answered with a value that
  // means success.
  int_type overflow(int_type byte) override {
    if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
    const char c = traits_type::to_char_type(byte);
    return writer_.write(std::string_view(&c, 1)) ? byte : traits_type::eof();
  }

 private:
  AtomicFileWriter& writer_;
};

// Opens a log for reading; nothing, with the reason told, when it cannot be.
std::optional<std::ifstream> open_log(const std::string& name, std::ostream& err) {
  std::error_code error;
  const std::filesystem::path path = utf8_path(name);
  // Some platforms let a folder be opened as a stream and fail only at the first read, so it is
  // ruled out beforehand.
  if (std::filesystem::is_directory(path, error)) {
    err << "tessary-cli simulate: " << name << " cannot be read: it is a folder\n";
    return std::nullopt;
  }
  // Cleared so that a value left by an earlier call is not told as the reason. Opening a stream
  // need not set errno, hence the general text when it is still 0.
  errno = 0;
  std::ifstream log(path, std::ios::binary);
  if (!log) {
    err << "tessary-cli simulate: " << name
        << " cannot be read: " << (errno != 0 ? std::strerror(errno) : "the file could not be opened") << '\n';
    return std::nullopt;
  }
  return log;
}

}  // namespace

int run_simulate_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         const FileSystem& file_system, const std::filesystem::path& default_database) {
  const CommandLine line = parse_command_line(args, {"--nmea", "--canopen", "-o", "--report", "--database"});
  if (line.help) {
    print_usage(out);
    return 0;
  }
  if (!line.error.empty()) err << "tessary-cli simulate: " << line.error << '\n';
  const std::optional<std::string> nmea_name = line.value("--nmea");
  // The NMEA 2000 log is required, the CANopen log is not.
  if (!line.error.empty() || line.operands.size() != 1 || !nmea_name) {
    print_usage(err);
    return 2;
  }
  const std::filesystem::path conf_dir = utf8_path(line.operands[0]);
  std::error_code error_code;
  if (!std::filesystem::is_directory(conf_dir, error_code)) {
    err << "tessary-cli simulate: " << line.operands[0] << " is not a configuration folder\n";
    return 2;
  }
  // Both logs are opened before the configuration is loaded, so an unreadable log ends with 2 even
  // when the configuration is broken as well.
  std::optional<std::ifstream> nmea_log = open_log(*nmea_name, err);
  if (!nmea_log) return 2;
  const std::optional<std::string> canopen_name = line.value("--canopen");
  std::optional<std::ifstream> canopen_log;
  if (canopen_name) {
    canopen_log = open_log(*canopen_name, err);
    if (!canopen_log) return 2;
  }

  const LoadedConfiguration loaded = load_configuration_bytes(conf_dir);
  if (!loaded.error.empty()) {
    err << "tessary-cli simulate: " << loaded.error << '\n';
    return 1;
  }
  const preview::PreviewSetup setup = preview::preview_setup(loaded.files);
  if (!setup.setup) {
    err << "tessary-cli simulate: the configuration cannot be built: " << format_build_failure(*setup.failure) << '\n';
    return 1;
  }

  // The frames sent go to OUT.log through the atomic writer, so a failed run
  // leaves an older log whole, or to standard output.
  const std::optional<std::string> out_name = line.value("-o");
  // The order of these three matters: the stream uses the buffer and the buffer uses the writer,
  // and locals are destroyed in reverse, so each goes before what it refers to. They are filled in
  // place and stay empty without -o.
  std::optional<AtomicFileWriter> out_file;
  std::optional<AtomicWriterBuffer> out_buffer;
  std::optional<std::ostream> out_stream;
  if (out_name) {
    out_file.emplace(utf8_path(*out_name), file_system);
    out_buffer.emplace(*out_file);
    out_stream.emplace(&*out_buffer);
  }
  std::ostream& frames_out = out_stream ? *out_stream : out;

  // One count per log, NMEA 2000 first, so a bad log doesn't use up the lines told of the other.
  std::uint64_t told[2] = {0, 0};
  const auto on_malformed = [&](Bus bus, const preview::MalformedLine& malformed) {
    std::uint64_t& count = told[bus == Bus::Nmea2000 ? 0 : 1];
    if (++count > kMalformedLinesTold) return;
    // canopen_name may be read here because a CANopen log is passed to the replay only when that
    // option was given.
    const std::string& name = bus == Bus::Nmea2000 ? *nmea_name : *canopen_name;
    err << name << ":" << malformed.line << ": " << preview::describe(malformed.problem) << "; line skipped\n";
    if (count == kMalformedLinesTold) err << name << ": further malformed lines are counted, not shown\n";
  };

  // The report needs the values of the fields each object carries, named by
  // the PGN database.
  const std::optional<std::string> report_name = line.value("--report");
  // Declared before the recorder, which is given a pointer to it, so the database is destroyed
  // after it. Without --report neither is filled and --database is not read.
  std::optional<pgn::Database> database;
  std::optional<preview::ValueRecorder> values;
  if (report_name) {
    const std::filesystem::path database_file =
        line.value("--database") ? utf8_path(*line.value("--database")) : default_database;
    database = read_optional_pgn_database(database_file, "simulate", "the report names no fields", err);
    values.emplace(*setup.setup, database ? &*database : nullptr);
  }

  // Holds pointers to the streams opened above; canopen is set only when there is such a log.
  preview::ReplayLogs logs;
  logs.nmea2000 = &*nmea_log;
  if (canopen_log) logs.canopen = &*canopen_log;
  preview::ReplayResult result;
  {
    // The block ends the sink's life before the output is committed or flushed below.
    preview::CandumpSink sink(frames_out);
    result = preview::replay(*setup.setup, logs, sink, on_malformed, values ? &*values : nullptr);
  }
  const std::string summary = preview::replay_summary_text(result);
  // Goes to err so that standard output carries frames alone; the report repeats the same text.
  err << summary;

  int status = 0;
  if (out_file) {
    // Only this step puts the new log in place; the earlier returns leave without it.
    const WriteResult written = out_file->commit();
    if (!written) {
      err << "tessary-cli simulate: " << written.error << '\n';
      status = 1;
    }
  } else if (!out.flush()) {
    // Flushing brings out errors that buffering held back, such as a full disk, and a stream that
    // failed during the replay is still in its failed state here.
    err << "tessary-cli simulate: the frames could not be written to standard output\n";
    status = 1;
  }
  if (values) {
    // The end of the replay is known only now and must reach the recorder before the page is made
    // from it.
    values->replay_time(result.last_time);
    // Keeps the last part of a path: "logs/trip.log" appears in the report as "trip.log".
    const auto file_name = [](const std::string& name) { return path_utf8(utf8_path(name).filename()); };
    const preview::ReportTitle title{
        path_utf8(conf_dir.filename().empty() ? conf_dir.parent_path().filename() : conf_dir.filename()),
        file_name(*nmea_name), canopen_name ? file_name(*canopen_name) : std::string()};
    const WriteResult written =
        write_file_atomic(utf8_path(*report_name), preview::preview_report_html(*values, summary, title), file_system);
    if (!written) {
      err << "tessary-cli simulate: " << written.error << '\n';
      status = 1;
    }
  }
  return status;
}

}  // namespace tessary::cli
