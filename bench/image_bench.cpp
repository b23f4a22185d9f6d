// Building the device image of a configuration filled to every capacity of the
// Ethernet image (256 frames each way, 2048 server SDO objects each way, 32
// PDOs each way, 64 guarded nodes), against parsing the same files alone.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <string>

#include "image/image_builder.h"
#include "support/full_configuration.h"

namespace {

using tessary::bench::full_configuration;

void build(benchmark::State& state, const tessary::ConfigurationBytes& files) {
  for (auto _ : state) {
    tessary::ImageBuild image = tessary::build_device_image(files);
    if (!image.ok()) state.SkipWithError(image.error().c_str());
    benchmark::DoNotOptimize(image.image.data());
  }
}

void parse_only(benchmark::State& state, const tessary::ConfigurationBytes& files) {
  for (auto _ : state) {
    for (const auto* file : {&files.par_gen, &files.receive_frames, &files.transmit_frames, &files.server_sdo_read,
                             &files.server_sdo_write, &files.transmit_pdos, &files.receive_pdos, &files.sdo_client,
                             &files.node_guard, &files.node_guard_frames}) {
      pugi::xml_document document;
      benchmark::DoNotOptimize(document.load_buffer(file->value().data(), file->value().size()));
    }
  }
}

// The serial device takes at most 250 receive rows.
const tessary::ConfigurationBytes kEthernet = full_configuration("1", 256);
const tessary::ConfigurationBytes kSerial = full_configuration("0", 250);

void BM_BuildEthernetImage(benchmark::State& state) { build(state, kEthernet); }
void BM_ParseEthernetFilesOnly(benchmark::State& state) { parse_only(state, kEthernet); }
void BM_BuildSerialImage(benchmark::State& state) { build(state, kSerial); }
void BM_ParseSerialFilesOnly(benchmark::State& state) { parse_only(state, kSerial); }

BENCHMARK(BM_BuildEthernetImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseEthernetFilesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildSerialImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSerialFilesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
