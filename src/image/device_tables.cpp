/*
 * Picks the table reader by device kind and turns a BuildError thrown while reading into a
 * returned failure; the kind is set before reading, so it holds either way.
 */
#include "image/device_tables.h"

#include "image/image_io.h"

namespace tessary::image {

std::uint8_t sdo_size(std::int32_t dimension) {
  if (dimension == 0) return 4;
  if (dimension == 1) return 2;
  return 1;
}

DeviceTablesRead read_device_tables(const ConfigurationBytes& files) {
  DeviceTablesRead read;
  read.ethernet = is_ethernet_device(files.par_gen);
  try {
    if (read.ethernet) {
      read.tables = read_ethernet_tables(files);
    } else {
      read.tables = read_serial_tables(files);
    }
  } catch (const BuildError& error) {
    read.failure = error.failure();
  }
  return read;
}

}  // namespace tessary::image
