#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tessary {

// Device kinds stored as Device_Type in ParGen.xml.
inline constexpr int kSerialDevice = 0;
inline constexpr int kEthernetDevice = 1;

// The Device_Type of a ParGen.xml given its bytes: when there is no file, the
// reader's own assumption (readers differ); when the file is malformed or has no
// Device_Type element, 0; otherwise the element's text read as an integer
// (0 when it is not one).
int parse_device_type(const std::optional<std::string_view>& par_gen_bytes, int when_missing);
int read_device_type(const std::filesystem::path& par_gen, int when_missing);

}  // namespace tessary
