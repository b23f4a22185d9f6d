/*
 * Takes a configuration folder to image files on disk in three separate steps: read the files as
 * bytes, build the image in memory, write it. Errors travel inside the results: a
 * LoadedConfiguration carries a message, an ImageBuild a failure, and write_image_files refuses a
 * failed build before it touches the disk. The device kind found while reading the tables selects
 * both the encoder and the file that receives the image.
 */
#include "image/image_builder.h"

#include <system_error>

#include "image/device_tables.h"
#include "image/ethernet_tables.h"
#include "image/serial_image.h"
#include "model/configuration_files.h"
#include "model/par_gen.h"

namespace tessary {

LoadedConfiguration load_configuration_bytes(const std::filesystem::path& conf_dir) {
  LoadedConfiguration loaded;
  auto load = [&](std::string_view name, std::optional<std::string>& target) {
    const std::filesystem::path path = conf_dir / std::string(name);
    const FileRead file = read_whole_file(path);
    target = file.content();
    // Only the first unreadable file is reported, but the remaining files are still loaded. A file
    // that is merely missing is no error here.
    if (file.unreadable() && loaded.error.empty()) loaded.error = unreadable_file_message(path, file.reason);
  };
  ConfigurationBytes& f = loaded.files;
  load(files::kParGen, f.par_gen);
  load(files::kReceiveFrames, f.receive_frames);
  load(files::kTransmitFrames, f.transmit_frames);
  load(files::kServerSdoRead, f.server_sdo_read);
  load(files::kServerSdoWrite, f.server_sdo_write);
  load(files::kTransmitPdos, f.transmit_pdos);
  load(files::kReceivePdos, f.receive_pdos);
  load(files::kSdoClient, f.sdo_client);
  load(files::kNodeGuard, f.node_guard);
  load(files::kNodeGuardFrames, f.node_guard_frames);
  return loaded;
}

bool is_ethernet_device(const std::optional<std::string>& par_gen) {
  if (!par_gen) return false;
  const std::optional<ParGenElements> elements = ParGenElements::parse(*par_gen);
  // Comparing two optionals makes a missing element unequal to "1" without a separate test. A text
  // such as "01" does not match either.
  return elements && elements->text("Device_Type") == std::optional<std::string>("1");
}

ImageBuild build_device_image(const ConfigurationBytes& files) {
  const image::DeviceTablesRead read = image::read_device_tables(files);
  ImageBuild build;
  build.ethernet = read.ethernet;
  build.failure = read.failure;
  // The tables are optional and hold one of two kinds, so each branch checks for presence before
  // it asks for the kind. Without tables the image stays empty, and callers have to check ok()
  // before using it.
  if (const auto* ethernet = read.tables ? std::get_if<image::EthernetTables>(&*read.tables) : nullptr) {
    build.image = image::encode_ethernet_image(*ethernet);
  } else if (const auto* serial = read.tables ? std::get_if<image::SerialTables>(&*read.tables) : nullptr) {
    build.image = image::encode_serial_image(*serial);
  }
  return build;
}

WriteResult write_image_files(const std::filesystem::path& image_dir, const ImageBuild& build,
                              const FileSystem& file_system) {
  if (!build.ok()) return {false, build.error()};
  std::error_code error;
  std::filesystem::create_directories(image_dir, error);
  // A folder that already exists is not an error. One created here remains even if the write below
  // fails.
  if (error) return {false, "Cannot create the folder " + path_utf8(image_dir) + ": " + error.message()};

  // Built from a pair of iterators, so zero bytes in the image are copied like any others and do
  // not end the string.
  const std::string image(build.image.begin(), build.image.end());
  const std::string_view built = build.ethernet ? kEthernetImageFile : kSerialImageFile;
  const std::string_view other = build.ethernet ? kSerialImageFile : kEthernetImageFile;
  // Both files are written before either is replaced. The image is renamed
  // first: should the second rename still fail, the image is whole and the
  // error names what was replaced.
  return write_files_atomic({{image_dir / std::string(built), image}, {image_dir / std::string(other), ""}},
                            file_system);
}

}  // namespace tessary
