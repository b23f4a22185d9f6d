#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/build_failure.h"
#include "model/file_io.h"

namespace tessary {

// The configuration files an image is built from, as their bytes; nothing for a
// file that does not exist.
struct ConfigurationBytes {
  std::optional<std::string> par_gen;
  std::optional<std::string> receive_frames;
  std::optional<std::string> transmit_frames;
  std::optional<std::string> server_sdo_read;
  std::optional<std::string> server_sdo_write;
  std::optional<std::string> transmit_pdos;
  std::optional<std::string> receive_pdos;
  std::optional<std::string> sdo_client;
  std::optional<std::string> node_guard;
  std::optional<std::string> node_guard_frames;
};

// Reads the configuration files of a configuration folder. Fails only for a file
// that exists but cannot be read; the message names it.
struct LoadedConfiguration {
  ConfigurationBytes files;
  std::string error;  // empty on success
};
LoadedConfiguration load_configuration_bytes(const std::filesystem::path& conf_dir);

inline constexpr std::string_view kSerialImageFile = "bank.bin";
inline constexpr std::string_view kEthernetImageFile = "bank_K.bin";

// The Ethernet device is chosen when Device_Type's text is exactly "1"; any
// other text, no element, or a missing or damaged settings file gives the
// serial device.
bool is_ethernet_device(const std::optional<std::string>& par_gen);

struct ImageBuild {
  bool ethernet = false;
  std::vector<std::uint8_t> image;      // bank_K.bin for the Ethernet device, else bank.bin
  std::optional<BuildFailure> failure;  // why the build stopped; nothing on success
  bool ok() const { return !failure; }
  // The message of the failure; empty on success.
  std::string error() const { return failure ? format_build_failure(*failure) : std::string(); }
};

// Builds the image of the configuration's device kind. Never writes past a
// table: a configuration beyond the format's capacities is an error.
ImageBuild build_device_image(const ConfigurationBytes& files);

// Writes bank.bin and bank_K.bin into image_dir (created when missing): the file
// of the built kind holds the image, the other one is written empty. Both are
// written before either is replaced; the error of a failed write says which
// files were replaced and which keep their old content.
WriteResult write_image_files(const std::filesystem::path& image_dir, const ImageBuild& build,
                              const FileSystem& file_system = real_file_system());

}  // namespace tessary
