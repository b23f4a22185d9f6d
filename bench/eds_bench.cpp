// The Ethernet device's EDS at its largest: 16 + 16 PDOs of eight bytes and
// N read plus N write server SDO objects, sixteen sub-indexes per index, listed
// round-robin over the indexes and in falling sub-index order so that both the
// index look-up and the sorting are exercised. Run at N = 512, 1024 and 2048 to
// see that the time grows in line with the number of objects.

#include <benchmark/benchmark.h>

#include <string>

#include "eds/eds_tables.h"
#include "eds/eds_writer.h"
#include "model/table_file.h"

namespace {

using namespace tessary;
using namespace tessary::eds;

std::string pdo_file(int count, int first_cob_id) {
  TableRows rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back({{"COB-ID", std::to_string(first_cob_id + i)},
                    {"Dimension", "8"},
                    {"Frame_J1939", "1"},
                    {"Start", "1"},
                    {"Mnemonic", ""}});
  }
  return serialize_table("PDOJ1939", rows);
}

std::string sdo_file(const char* root, int count, int first_index, bool write) {
  constexpr int kSubsPerIndex = 16;
  const int indexes = count / kSubsPerIndex;
  TableRows rows;
  for (int i = 0; i < count; ++i) {
    const int index = first_index + i % indexes;
    const int sub = kSubsPerIndex - i / indexes;
    TableRow row{{"NrPdo", "1"},
                 {"Index", std::to_string(index)},
                 {"SubIndex", std::to_string(sub)},
                 {"Dimension", std::to_string(i % 3)},
                 {"B1", "1"},
                 {"B2", "2"},
                 {"B3", "0"},
                 {"B4", "0"}};
    if (write) row.add("Send_SDO", "0");
    rows.push_back(row);
  }
  return serialize_table(root, rows);
}

EdsSources sources(int sdo_objects) {
  EdsSources s;
  s.receive_pdos = pdo_file(16, 0x201);
  s.transmit_pdos = pdo_file(16, 0x181);
  s.sdo_read = sdo_file("RInfoCob", sdo_objects, 0x2000, false);
  s.sdo_write = sdo_file("DefineSDOServerTraJ1939", sdo_objects, 0x4000, true);
  return s;
}

const EdsClock kClock = [] { return EdsDateTime{2024, 3, 7, 14, 5}; };

// From the bytes of the four files to the whole text: parsing, loading, sorting,
// the duplicate check and writing.
void BM_EdsEthernetFromFiles(benchmark::State& state) {
  const EdsSources s = sources(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string eds = build_eds(EdsKind::Ethernet, s, kClock);
    bytes = eds.size();
    benchmark::DoNotOptimize(eds.data());
  }
  state.SetComplexityN(state.range(0));
  state.counters["eds_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EdsEthernetFromFiles)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The loading steps alone, from the bytes of the SDO files.
void BM_EdsLoadSdoObjects(benchmark::State& state) {
  const EdsSources s = sources(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SdoObjectList list = Load_SDO_Objects(s.sdo_read, s.sdo_write);
    Sort_SDO_Subs(list);
    benchmark::DoNotOptimize(find_sdo_clashes(list).size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EdsLoadSdoObjects)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The writer alone, from loaded tables.
void BM_EdsEthernetWriter(benchmark::State& state) {
  const EdsSources s = sources(static_cast<int>(state.range(0)));
  const PdoTables tables = Load_PDO_Tables(s.receive_pdos, s.transmit_pdos);
  SdoObjectList list = Load_SDO_Objects(s.sdo_read, s.sdo_write);
  Sort_SDO_Subs(list);
  for (auto _ : state) {
    const std::string eds = Write_EDS_Ethernet(tables, list, kClock());
    benchmark::DoNotOptimize(eds.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EdsEthernetWriter)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
