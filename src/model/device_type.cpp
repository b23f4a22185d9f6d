/*
 * Finds the Device_Type number in ParGen.xml content or in a file on disk. The caller chooses the
 * answer for absent input, while damaged content or an unusable value means the serial device.
 */
#include "model/device_type.h"

#include <string>

#include "model/file_io.h"
#include "model/integer_text.h"
#include "model/xml_util.h"

namespace tessary {

int parse_device_type(const std::optional<std::string_view>& par_gen_bytes, int when_missing) {
  if (!par_gen_bytes) return when_missing;
  pugi::xml_document document;
  if (!parse_xml(document, *par_gen_bytes)) return kSerialDevice;
  const pugi::xml_node element = document.first_child().child("Device_Type");
  if (!element) return kSerialDevice;
  // Numbers outside the two kinds pass through unchanged, 5 as 5; device_kind narrows them.
  return integer_or(element.child_value(), kSerialDevice);
}

int read_device_type(const std::filesystem::path& par_gen, int when_missing) {
  std::error_code error;
  if (!std::filesystem::exists(par_gen, error)) return when_missing;
  const std::optional<std::string> bytes = read_file(par_gen);
  // A file that is there but cannot be read counts as a damaged one.
  if (!bytes) return kSerialDevice;
  return parse_device_type(std::string_view(*bytes), when_missing);
}

}  // namespace tessary
