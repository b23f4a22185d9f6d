// The image builder and the EDS writer over a whole configuration folder, as
// tessary-cli image and eds run them. The input is split into the folder's
// files by the container of fuzz_support.h ("@@<digit>" sections); the files
// are laid into a scratch folder reused by every input. A failed build must
// leave no output behind; a successful one writes both image files and an EDS.

#include "eds/eds_writer.h"
#include "fuzz_support.h"
#include "image/image_builder.h"
#include "image/image_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessary;
  namespace fs = std::filesystem;
  const fs::path conf = fuzz::lay_out_configuration(fuzz::split_configuration(fuzz::as_text(data, size)));
  const fs::path image_dir = conf / std::string(files::kImageFolder);
  std::error_code error;

  const LoadedConfiguration loaded = load_configuration_bytes(conf);
  if (!loaded.error.empty()) fuzz::fail("a readable configuration file was refused");
  const ImageBuild build = build_device_image(loaded.files);
  const WriteResult written = write_image_files(image_dir, build);
  if (!build.ok()) {
    if (written.ok) fuzz::fail("writing a failed build reported success");
    if (fs::exists(image_dir, error)) fuzz::fail("a failed build wrote output");
  } else {
    if (!written.ok) fuzz::fail("the image files of a good build could not be written");
    const fs::path built = image_dir / std::string(build.ethernet ? kEthernetImageFile : kSerialImageFile);
    const fs::path other = image_dir / std::string(build.ethernet ? kSerialImageFile : kEthernetImageFile);
    const auto bytes = read_file(built);
    if (!bytes || bytes->size() != build.image.size() || fs::file_size(other, error) != 0) {
      fuzz::fail("the image files do not hold the built image");
    }
    (void)describe_image(build.image);
  }

  const fs::path eds_file = fuzz::scratch_root() / "out.eds";
  fs::remove(eds_file, error);
  const eds::EdsResult eds_written = eds::write_eds(conf, eds_file, [] { return eds::EdsDateTime{2024, 3, 7, 14, 5}; });
  if (eds_written.ok != fs::exists(eds_file, error)) fuzz::fail("an EDS was written exactly when it failed");
  if (!eds_written.ok && eds_written.error.empty()) fuzz::fail("a failed EDS gave no reason");
  return 0;
}
