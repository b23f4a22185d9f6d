/*
 * Builds device images from configuration folders and lists existing ones. Building runs as a
 * chain of folder check, load, build and write, where each step needs the previous one's result
 * and the first failure ends the command with code 1. Listing checks the file's size, reads it,
 * then describes the bytes, keeping apart input that cannot be listed and images that can be
 * listed but have problems.
 */
#include "cli/image_command.h"

#include <filesystem>
#include <system_error>

#include "image/image_builder.h"
#include "image/image_dump.h"
#include "model/file_io.h"

namespace tessary::cli {

int run_image_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const FileSystem& file_system) {
  if (args.size() != 1) {
    err << "Usage: tessary-cli image CONFDIR\n";
    return 2;
  }
  const std::filesystem::path conf_dir = utf8_path(args[0]);
  std::error_code error;
  // With the error_code overload a failed lookup yields false rather than an exception, so it ends
  // in the message below.
  if (!std::filesystem::is_directory(conf_dir, error)) {
    err << "tessary-cli: " << args[0] << " is not a configuration folder\n";
    return 1;
  }
  const LoadedConfiguration loaded = load_configuration_bytes(conf_dir);
  if (!loaded.error.empty()) {
    err << "tessary-cli: " << loaded.error << "\n";
    return 1;
  }
  const ImageBuild build = build_device_image(loaded.files);
  if (!build.ok()) {
    err << "tessary-cli: " << build.error() << "\n";
    return 1;
  }
  // Writing starts only after the build succeeded, so a configuration the builder rejects leaves
  // the files in bin untouched.
  if (const WriteResult written = write_image_files(conf_dir / "bin", build, file_system); !written) {
    err << "tessary-cli: " << written.error << "\n";
    return 1;
  }
  out << (build.ethernet ? "Ethernet device image bin/bank_K.bin" : "Serial device image bin/bank.bin") << ", "
      << build.image.size() << " bytes\n";
  return 0;
}

int run_dump_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "Usage: tessary-cli dump IMAGEFILE\n";
    return 2;
  }
  const std::filesystem::path file = utf8_path(args[0]);
  // A file of a size no image has is refused before it is read.
  std::error_code error;
  // When the size cannot be determined, the test is skipped on purpose: the read below then fails
  // or succeeds by itself and reports accordingly.
  if (const std::uintmax_t size = std::filesystem::file_size(file, error); !error && !is_possible_image_size(size)) {
    err << "tessary-cli: " << args[0] << " is " << not_an_image(size) << "\n";
    return 1;
  }
  const std::optional<std::string> bytes = read_file(file, kLargestImageSize);
  if (!bytes) {
    err << "tessary-cli: cannot read " << args[0] << "\n";
    return 1;
  }
  // The listing works on unsigned bytes, so the string's chars are converted one by one; a char of
  // value -1 becomes 255.
  const ImageListing listing = describe_image(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
  // Not ok means there is no listing, and text holds the reason instead, phrased to follow "is".
  if (!listing.ok) {
    err << "tessary-cli: " << args[0] << " is " << listing.text << "\n";
    return 1;
  }
  // A damaged image is still listed, so that the damage can be looked at.
  out << listing.text;
  for (const std::string& problem : listing.problems) {
    err << "tessary-cli: " << args[0] << " is damaged: " << problem << "\n";
  }
  // Problems do not suppress the listing on out, but they turn the exit code to 1 so that scripts
  // notice them.
  return listing.problems.empty() ? 0 : 1;
}

}  // namespace tessary::cli
