// The golden EDS files checked on their own. eds_writer_test.cpp compares the
// writer's output with them, but they were made from that output; here each one
// is read with a small INI reader of this file and compared with values worked
// out by hand from the configuration it was made from (see eds_writer_test.cpp)
// and the rules of the EDS, without the program's writer or tables.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// A small reader of the EDS form: "[name]" lines open sections, "key=value"
// lines follow, an empty line closes every section; each line ends with CR LF.

struct IniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;  // in file order
};

struct IniFile {
  std::vector<IniSection> sections;
  int empty_lines_at_end = 0;       // beyond the one that closes the last section
  std::vector<std::string> faults;  // breaches of the form, with their line numbers
};

IniFile read_ini(std::string_view bytes) {
  IniFile file;
  if (bytes.starts_with("\xEF\xBB\xBF")) file.faults.push_back("byte-order mark");
  if (!bytes.ends_with("\r\n")) file.faults.push_back("the last line is not ended by CR LF");
  bool open = false;  // a section is open and waits for its closing empty line
  int number = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(at, end - at);
    at = end + 2;
    const std::string where = "line " + std::to_string(++number) + ": ";
    for (const char c : line) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
        file.faults.push_back(where + "a character that is not printable ASCII");
        break;
      }
    }
    if (!line.empty() && line.back() == ' ') file.faults.push_back(where + "trailing blank");
    if (line.empty()) {
      if (!open) ++file.empty_lines_at_end;
      open = false;
    } else if (file.empty_lines_at_end > 0) {
      file.faults.push_back(where + "an empty line that closes no section");
      file.empty_lines_at_end = 0;
    }
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (open) file.faults.push_back(where + "a section that is not closed by an empty line");
      if (line.back() != ']') file.faults.push_back(where + "a section name without ']'");
      file.sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
      open = true;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!open || equals == std::string_view::npos) {
      file.faults.push_back(where + "a line that is neither a section nor a key of one");
      continue;
    }
    file.sections.back().keys.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
  }
  if (open) file.faults.push_back("the last section is not closed by an empty line");
  return file;
}

using Keys = std::vector<std::pair<std::string, std::string>>;

class Golden {
 public:
  explicit Golden(const std::string& name) {
    const fs::path path = fs::path(TESSARY_TEST_DATA_DIR) / "eds" / "golden" / name;
    if (!fs::is_regular_file(path)) ADD_FAILURE() << path << " is missing";
    file_ = read_ini(tessary::testing::file_contents(path));
  }

  const IniFile& file() const { return file_; }

  // The one section of that name; an empty one, with a failure, when there is none or more.
  const IniSection& section(const std::string& name) const {
    const IniSection* found = nullptr;
    int count = 0;
    for (const IniSection& section : file_.sections) {
      if (section.name == name) {
        found = &section;
        ++count;
      }
    }
    if (count != 1) {
      ADD_FAILURE() << "[" << name << "] appears " << count << " times";
      static const IniSection none;
      return none;
    }
    return *found;
  }

  Keys keys(const std::string& name) const { return section(name).keys; }

  std::string value(const std::string& name, const std::string& key) const {
    for (const auto& [k, v] : section(name).keys) {
      if (k == key) return v;
    }
    ADD_FAILURE() << "[" << name << "] has no " << key;
    return {};
  }

  std::vector<std::string> section_names() const {
    std::vector<std::string> names;
    for (const IniSection& section : file_.sections) names.push_back(section.name);
    return names;
  }

 private:
  IniFile file_;
};

// "0x" and the value's hexadecimal digits, upper case, at least `digits` of them.
std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// An object list section: SupportedObjects=N, then 1=0x...., 2=0x.... and so on.
Keys object_list(const std::vector<unsigned>& indexes) {
  Keys keys{{"SupportedObjects", std::to_string(indexes.size())}};
  for (std::size_t n = 0; n < indexes.size(); ++n) keys.emplace_back(std::to_string(n + 1), "0x" + hex(indexes[n], 4));
  return keys;
}

// A CANopen variable: the lines in the order the EDS gives them.
Keys variable(const std::string& name, const std::string& object_type, const std::string& data_type,
              const std::string& access, std::optional<std::string> default_value, const std::string& mapping) {
  Keys keys{{"ParameterName", name}, {"ObjectType", object_type}, {"DataType", data_type}, {"AccessType", access}};
  if (default_value) keys.emplace_back("DefaultValue", *default_value);
  keys.emplace_back("PDOMapping", mapping);
  return keys;
}

// The header of a record or array: its sub-objects follow in sections of their own.
Keys record(const std::string& sub_number, const std::string& name, const std::string& object_type) {
  return Keys{{"SubNumber", sub_number}, {"ParameterName", name}, {"ObjectType", object_type}};
}

// ---------------------------------------------------------------------------
// What every golden file must show

// Every object section ("1400", "1400sub1") belongs to an object of the three
// lists, every listed object has its section, the counts are the number of
// entries, and a record's SubNumber is the number of its sub-object sections.
void expect_lists_match_sections(const Golden& golden) {
  std::set<std::string> listed;
  for (const char* list : {"MandatoryObjects", "OptionalObjects", "ManufacturerObjects"}) {
    const Keys keys = golden.keys(list);
    ASSERT_FALSE(keys.empty()) << list;
    EXPECT_EQ(keys[0].first, "SupportedObjects") << list;
    EXPECT_EQ(keys[0].second, std::to_string(keys.size() - 1)) << list;
    for (std::size_t n = 1; n < keys.size(); ++n) {
      EXPECT_EQ(keys[n].first, std::to_string(n)) << list;
      EXPECT_TRUE(std::regex_match(keys[n].second, std::regex("0x[0-9A-F]{4}"))) << list << " " << keys[n].second;
      EXPECT_TRUE(listed.insert(keys[n].second.substr(2)).second) << keys[n].second << " listed twice";
    }
  }
  std::set<std::string> objects;
  std::map<std::string, int> subs;
  for (const IniSection& section : golden.file().sections) {
    std::smatch match;
    if (!std::regex_match(section.name, match, std::regex("([0-9A-F]{4})(sub[0-9A-F]+)?"))) continue;
    if (match[2].matched) {
      ++subs[match[1].str()];
      EXPECT_TRUE(objects.contains(match[1].str())) << "[" << section.name << "] before its object";
    } else {
      objects.insert(match[1].str());
    }
  }
  EXPECT_EQ(objects, listed);
  for (const std::string& object : objects) {
    const IniSection& section = golden.section(object);
    const bool is_record = !section.keys.empty() && section.keys[0].first == "SubNumber";
    EXPECT_EQ(is_record ? golden.value(object, "SubNumber") : "0", std::to_string(subs[object]))
        << "[" << object << "]";
  }
}

void expect_common_header(const Golden& golden) {
  EXPECT_EQ(golden.file().faults, std::vector<std::string>{});
  const std::vector<std::string> names = golden.section_names();
  ASSERT_GE(names.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 7),
            (std::vector<std::string>{"FileInfo", "DeviceInfo", "Comments", "DummyUsage", "MandatoryObjects",
                                      "OptionalObjects", "ManufacturerObjects"}));
  EXPECT_EQ(golden.keys("Comments"), (Keys{{"Lines", "0"}}));
  EXPECT_EQ(golden.keys("DummyUsage"), (Keys{{"Dummy0001", "0"},
                                             {"Dummy0002", "0"},
                                             {"Dummy0003", "0"},
                                             {"Dummy0004", "0"},
                                             {"Dummy0005", "0"},
                                             {"Dummy0006", "0"},
                                             {"Dummy0007", "0"}}));
  // Device type, error register and identity are the mandatory objects of CiA 301.
  EXPECT_EQ(golden.keys("MandatoryObjects"), object_list({0x1000, 0x1001, 0x1018}));
  expect_lists_match_sections(golden);
}

// The [DeviceInfo] keys in their order; the maker's numbers are checked for their form only.
void expect_device_info(const Golden& golden, const std::string& product, const std::string& vendor_number_form,
                        const std::string& product_number_form, int receive_pdos, int transmit_pdos) {
  const Keys keys = golden.keys("DeviceInfo");
  ASSERT_EQ(keys.size(), 22u);
  EXPECT_EQ(keys[0].first, "VendorName");
  EXPECT_FALSE(keys[0].second.empty());
  EXPECT_EQ(keys[1].first, "VendorNumber");
  EXPECT_TRUE(std::regex_match(keys[1].second, std::regex(vendor_number_form))) << keys[1].second;
  EXPECT_EQ(keys[2], (std::pair<std::string, std::string>{"ProductName", product}));
  EXPECT_EQ(keys[3].first, "ProductNumber");
  EXPECT_TRUE(std::regex_match(keys[3].second, std::regex(product_number_form))) << keys[3].second;
  EXPECT_EQ(keys[4], (std::pair<std::string, std::string>{"RevisionNumber", "0x0"}));
  EXPECT_EQ(keys[5].first, "OrderCode");
  EXPECT_TRUE(std::regex_match(keys[5].second, std::regex("[0-9]{4}/[0-9]"))) << keys[5].second;
  // Every standard rate but 800 kbit/s; no dynamic channels, no LSS; a simple boot-up slave.
  EXPECT_EQ(Keys(keys.begin() + 6, keys.end()), (Keys{{"BaudRate_10", "1"},
                                                      {"BaudRate_20", "1"},
                                                      {"BaudRate_50", "1"},
                                                      {"BaudRate_125", "1"},
                                                      {"BaudRate_250", "1"},
                                                      {"BaudRate_500", "1"},
                                                      {"BaudRate_800", "0"},
                                                      {"BaudRate_1000", "1"},
                                                      {"DynamicChannelsSupported", "0"},
                                                      {"GroupMessaging", "0"},
                                                      {"LSS_Supported", "0"},
                                                      {"Granularity", "0"},
                                                      {"SimpleBootUpSlave", "1"},
                                                      {"SimpleBootUpMaster", "0"},
                                                      {"NrOfRXPDO", std::to_string(receive_pdos)},
                                                      {"NrOfTXPDO", std::to_string(transmit_pdos)}}));
}

// The fixed communication objects 0x1000 to 0x1280, the same in every file.
void expect_fixed_communication_objects(const Golden& golden) {
  const std::pair<const char*, Keys> objects[] = {
      {"1000", variable("Device Type", "0x07", "0x0007", "const", "0x00020191", "0")},
      {"1001", variable("Error Register", "0x07", "0x0005", "ro", "0x00", "0")},
      {"1008", variable("Manufacturer Device Name", "0x07", "0x0009", "const", "s1", "0")},
      {"1017", variable("Producer Heartbeat Time", "0x07", "0x0006", "rw", "0x000003E8", "0")},  // every 1000 ms
      {"1018", record("5", "Identity Object", "0x09")},
      {"1018sub0", variable("number of entries", "0x07", "0x0005", "ro", "0x4", "0")},
      {"1018sub1", variable("Vendor Id", "0x07", "0x0007", "ro", std::nullopt, "0")},
      {"1018sub2", variable("Product Code", "0x07", "0x0007", "ro", std::nullopt, "0")},
      {"1018sub3", variable("Revision number", "0x07", "0x0007", "ro", std::nullopt, "0")},
      {"1018sub4", variable("Serial number", "0x07", "0x0007", "ro", std::nullopt, "0")},
      {"1280", record("4", "Client SDO Parameter 1", "0x09")},
      {"1280sub0", variable("Number of Entries", "0x07", "0x0005", "ro", "0x03", "0")},
      {"1280sub1", variable("COB-ID Client -> Server", "0x07", "0x0007", "rw", std::nullopt, "0")},
      {"1280sub2", variable("COB-ID Server -> Client", "0x07", "0x0007", "rw", std::nullopt, "0")},
      {"1280sub3", variable("Node ID of the SDO Server", "0x07", "0x0005", "rw", std::nullopt, "0")},
  };
  for (const auto& [name, keys] : objects) EXPECT_EQ(golden.keys(name), keys) << name;
}

// One PDO as its communication and mapping parameters show it.
struct PdoObjects {
  unsigned communication;             // 0x1400 + i or 0x1800 + i
  const char* name;                   // the communication parameter's name
  std::optional<std::string> cob_id;  // sub1; nothing where the writer may choose
  std::vector<std::string> mapping;   // the entries of the mapping parameter 0x200 above
};

void expect_pdo(const Golden& golden, const PdoObjects& pdo) {
  const std::string comm = hex(pdo.communication, 4);
  SCOPED_TRACE(comm);
  EXPECT_EQ(golden.keys(comm), record("4", pdo.name, "0x09"));
  EXPECT_EQ(golden.keys(comm + "sub0"), variable("Number of Entries", "0x07", "0x0005", "ro", "0x03", "0"));
  if (pdo.cob_id) {
    EXPECT_EQ(golden.keys(comm + "sub1"), variable("COB-ID", "0x07", "0x0007", "rw", *pdo.cob_id, "0"));
  } else {
    EXPECT_TRUE(std::regex_match(golden.value(comm + "sub1", "DefaultValue"), std::regex("0x[0-9A-F]{8}")));
  }
  // 0xFE: event-driven, manufacturer-specific.
  EXPECT_EQ(golden.keys(comm + "sub2"), variable("Transmission Type", "0x07", "0x0005", "rw", "0xFE", "0"));
  EXPECT_EQ(golden.keys(comm + "sub3"), variable("Inhibit Time", "0x07", "0x0006", "rw", "0x0", "0"));

  const std::string map = hex(pdo.communication + 0x200, 4);
  const std::string count = std::to_string(pdo.mapping.size());
  const bool receive = pdo.communication < 0x1800;
  const std::string ordinal = std::to_string(pdo.communication % 0x100 + 1);
  const std::string map_name = std::string(receive ? "Receive" : "Transmit") + " PDO Mapping Parameter" +
                               (receive && ordinal == "1" ? "" : " " + ordinal);
  EXPECT_EQ(golden.keys(map), record(std::to_string(pdo.mapping.size() + 1), map_name, "0x09"));
  EXPECT_EQ(golden.keys(map + "sub0"), variable("Number of Entries", "0x07", "0x0005", "ro", "0x0" + count, "0"));
  for (std::size_t k = 1; k <= pdo.mapping.size(); ++k) {
    EXPECT_EQ(golden.keys(map + "sub" + std::to_string(k)),
              variable("Mapping Entry " + std::to_string(k), "0x07", "0x0007", "ro", pdo.mapping[k - 1], "0"));
  }
}

// The mapping entries of a PDO of n bytes whose data is the application object:
// index, sub-index k, 8 bits.
std::vector<std::string> byte_mapping(unsigned application_object, int n) {
  std::vector<std::string> entries;
  for (int k = 1; k <= n; ++k) entries.push_back("0x" + hex(application_object, 4) + hex(k, 2) + "08");
  return entries;
}

// ---------------------------------------------------------------------------
// The Ethernet writer

// Stamped with the tests' clock, 7 March 2024 at 14:05.
void expect_ethernet_file_info(const Golden& golden) {
  const std::string vendor = golden.value("DeviceInfo", "VendorName");
  EXPECT_EQ(golden.keys("FileInfo"), (Keys{{"FileName", "NMEA2000_CANopen.eds"},
                                           {"FileVersion", "1"},
                                           {"FileRevision", "0"},
                                           {"EDSVersion", "4.0"},
                                           {"Description", "Converter NMEA2000 / CANopen"},
                                           {"CreationTime", "02:05PM"},
                                           {"CreationDate", "03-07-2024"},
                                           {"CreatedBy", vendor},
                                           {"ModificationTime", "02:05PM"},
                                           {"ModificationDate", "03-07-2024"},
                                           {"ModifiedBy", vendor}}));
}

TEST(EdsGoldenFiles, EmptyEthernetConfiguration) {
  // No PDO and no SDO files.
  const Golden golden("ethernet_empty.eds");
  expect_common_header(golden);
  expect_ethernet_file_info(golden);
  expect_device_info(golden, "Converter NMEA2000 / CANopen", "0", "[0-9]+", 0, 0);
  EXPECT_EQ(golden.keys("OptionalObjects"), object_list({0x1008, 0x1017, 0x1280}));
  EXPECT_EQ(golden.keys("ManufacturerObjects"), object_list({}));
  expect_fixed_communication_objects(golden);
  EXPECT_EQ(golden.section_names().back(), "1280sub3");
  EXPECT_EQ(golden.file().empty_lines_at_end, 1);
}

TEST(EdsGoldenFiles, EthernetExampleConfiguration) {
  // pdoJ1939.xml: COB-ID 0x201 Dimension 2, 0x202 / 1, $203 (0x203) / 4.
  // TpdoJ1939.xml: 0x181 / 8, 385 (0x181 again) / 3.
  // RInfoCob.xml: 0x2000 sub 1 size code 1, 0x2000 sub 2 code 2, 0x2003 sub 3 code 0, 0x2003 sub 1 code 2.
  // TInfoCob.xml: 0x2001 sub 0 code 0, 8195 (0x2003) sub 0x0A code 1.
  const Golden golden("ethernet_example.eds");
  expect_common_header(golden);
  expect_ethernet_file_info(golden);
  expect_device_info(golden, "Converter NMEA2000 / CANopen", "0", "[0-9]+", 3, 2);
  // 3 + 3 x (3 + 2): per PDO its communication, mapping and application object.
  EXPECT_EQ(golden.keys("OptionalObjects"),
            object_list({0x1008, 0x1017, 0x1280, 0x1400, 0x1401, 0x1402, 0x1600, 0x1601, 0x1602, 0x1800, 0x1801, 0x1A00,
                         0x1A01, 0x7000, 0x7001, 0x7002, 0x7050, 0x7051}));
  // In the order the indexes first appear, read objects first.
  EXPECT_EQ(golden.keys("ManufacturerObjects"), object_list({0x2000, 0x2003, 0x2001}));
  expect_fixed_communication_objects(golden);

  // Receive PDOs map into 0x7000 + i, transmit PDOs into 0x7050 + i; a
  // transmit COB-ID has bit 30 set (no remote request).
  const PdoObjects pdos[] = {
      {0x1400, "Receive PDO Communication Parameter", "0x00000201", {"0x70000108", "0x70000208"}},
      {0x1401, "Receive PDO Communication Parameter 2", "0x00000202", {"0x70010108"}},
      {0x1402,
       "Receive PDO Communication Parameter 3",
       "0x00000203",
       {"0x70020108", "0x70020208", "0x70020308", "0x70020408"}},
      {0x1800,
       "Transmit PDO Communication Parameter 1",
       "0x40000181",
       {"0x70500108", "0x70500208", "0x70500308", "0x70500408", "0x70500508", "0x70500608", "0x70500708",
        "0x70500808"}},
      {0x1801, "Transmit PDO Communication Parameter 2", "0x40000181", {"0x70510108", "0x70510208", "0x70510308"}},
  };
  for (const PdoObjects& pdo : pdos) expect_pdo(golden, pdo);

  // The application objects the mappings point at: one byte per mapped value.
  struct Application {
    const char* index;
    const char* name;
    const char* sub0_access;  // ro for the first two receive PDOs only
    std::vector<std::string> data;
    const char* data_access;
  };
  const Application applications[] = {
      {"7000", "RPDO1", "ro", {"b1", "b2"}, "rww"},
      {"7001", "RPDO2", "ro", {"c1"}, "rww"},
      {"7002", "RPDO3", "rw", {"d1", "d2", "d3", "d4"}, "rww"},
      {"7050", "TPDO1", "rw", {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8"}, "rwr"},
      {"7051", "TPDO2", "rw", {"m1", "m2", "m3"}, "rwr"},
  };
  for (const Application& a : applications) {
    SCOPED_TRACE(a.index);
    const std::string n = std::to_string(a.data.size());
    EXPECT_EQ(golden.keys(a.index), record(std::to_string(a.data.size() + 1), a.name, "0x08"));
    EXPECT_EQ(golden.keys(std::string(a.index) + "sub0"),
              variable("Number of Entries", "0x07", "0x0005", a.sub0_access, "0x" + n, "0"));
    for (std::size_t k = 1; k <= a.data.size(); ++k) {
      EXPECT_EQ(golden.keys(std::string(a.index) + "sub" + std::to_string(k)),
                variable(a.data[k - 1], "0x07", "0x0005", a.data_access, "0x0", "1"));
    }
  }

  // The server SDO objects: sub-indexes sorted, a sub-object 0 generated where
  // the configuration has none, holding the largest sub-index; read objects
  // are ro, write objects rw.
  const Keys four_bytes{
      {"DataType", "0x0007"}, {"LowLimit", "0x00000000"}, {"HighLimit", "0xFFFFFFFF"}, {"DefaultValue", "0x00000000"}};
  const Keys two_bytes{
      {"DataType", "0x0006"}, {"LowLimit", "0x0000"}, {"HighLimit", "0xFFFF"}, {"DefaultValue", "0x0000"}};
  const Keys one_byte{{"DataType", "0x0005"}, {"LowLimit", "0x00"}, {"HighLimit", "0xFF"}, {"DefaultValue", "0x00"}};
  const auto largest = [](const char* sub) {
    return Keys{{"ParameterName", "Largest Sub-Index supported"},
                {"ObjectType", "0x7"},
                {"DataType", "0x0005"},
                {"AccessType", "ro"},
                {"DefaultValue", sub},
                {"PDOMapping", "0"}};
  };
  const auto application_variable = [](const Keys& type, const char* access) {
    Keys keys{{"ParameterName", "Application Variable"}, {"ObjectType", "0x7"}};
    keys.insert(keys.end(), type.begin(), type.end());
    keys.emplace_back("AccessType", access);
    keys.emplace_back("PDOMapping", "0");
    return keys;
  };
  const std::vector<std::pair<std::string, Keys>> sdo_objects = {
      {"2000", record("3", "App Vars", "0x9")},  // subs 1 and 2 under a generated 0
      {"2000sub0", largest("0x02")},
      {"2000sub1", application_variable(two_bytes, "ro")},
      {"2000sub2", application_variable(one_byte, "ro")},
      {"2003", record("4", "App Vars", "0x9")},  // subs 1, 3 (read) and 0x0A (write) under a generated 0
      {"2003sub0", largest("0x0A")},
      {"2003sub1", application_variable(one_byte, "ro")},
      {"2003sub3", application_variable(four_bytes, "ro")},
      {"2003subA", application_variable(two_bytes, "rw")},
      {"2001", record("1", "App Vars", "0x9")},  // the configuration's own sub 0
      {"2001sub0", application_variable(four_bytes, "rw")},
  };
  for (const auto& [name, keys] : sdo_objects) EXPECT_EQ(golden.keys(name), keys) << name;

  // The SDO objects come last, then one more empty line.
  const std::vector<std::string> names = golden.section_names();
  std::vector<std::string> last(names.end() - static_cast<long>(sdo_objects.size()), names.end());
  std::vector<std::string> expected_last;
  for (const auto& [name, keys] : sdo_objects) expected_last.push_back(name);
  EXPECT_EQ(last, expected_last);
  EXPECT_EQ(golden.file().empty_lines_at_end, 1);
}

// ---------------------------------------------------------------------------
// The serial writer: a fixed document of ten receive and ten transmit PDOs of
// eight bytes; only the configured COB-IDs come from the configuration.

TEST(EdsGoldenFiles, SerialExampleConfiguration) {
  // pdoJ1939.xml: COB-ID 0x201 Dimension 2, 0x202 / 8 (the dimensions are not used).
  // TpdoJ1939.xml: 0x181 / 8, 0x182 / 1, 0x183 / 4.
  const Golden golden("serial_example.eds");
  expect_common_header(golden);
  const std::string contact = golden.value("FileInfo", "CreatedBy");
  EXPECT_FALSE(contact.empty());
  EXPECT_EQ(golden.keys("FileInfo"), (Keys{{"FileName", "CANopen_to_J1939.eds"},
                                           {"FileVersion", "1"},
                                           {"FileRevision", "0"},
                                           {"EDSVersion", "4.0"},
                                           {"Description", "Gateway CANopen to NMEA2000"},
                                           {"CreationTime", "11:33AM"},
                                           {"CreationDate", "10-16-2008"},
                                           {"CreatedBy", contact},
                                           {"ModificationTime", "03:13PM"},
                                           {"ModificationDate", "09-08-2010"},
                                           {"ModifiedBy", contact}}));
  expect_device_info(golden, "Gateway CANopen to NMEA2000", "0x[0-9A-F]+", "0x[0-9A-F]+", 10, 10);

  std::vector<unsigned> optional{0x1008, 0x1017, 0x1280};
  for (const unsigned base : {0x1400u, 0x1600u, 0x1800u, 0x1A00u, 0x6000u, 0x6050u}) {
    for (unsigned i = 0; i < 10; ++i) optional.push_back(base + i);
  }
  EXPECT_EQ(golden.keys("OptionalObjects"), object_list(optional));  // 63 entries
  EXPECT_EQ(golden.keys("ManufacturerObjects"), object_list({}));
  expect_fixed_communication_objects(golden);

  // COB-IDs as configured, without bit 30 on the transmit side; the positions
  // the configuration does not fill hold a value of the writer's choice.
  const std::optional<std::string> receive_cob_ids[10] = {"0x00000201", "0x00000202"};
  const std::optional<std::string> transmit_cob_ids[10] = {"0x00000181", "0x00000182", "0x00000183"};
  for (unsigned i = 0; i < 10; ++i) {
    const std::string ordinal = std::to_string(i + 1);
    expect_pdo(golden, {0x1400 + i,
                        i == 0 ? "Receive PDO Communication Parameter"
                               : ("Receive PDO Communication Parameter " + ordinal).c_str(),
                        receive_cob_ids[i], byte_mapping(0x6000 + i, 8)});
    expect_pdo(golden, {0x1800 + i, ("Transmit PDO Communication Parameter " + ordinal).c_str(), transmit_cob_ids[i],
                        byte_mapping(0x6050 + i, 8)});
  }

  // Application objects: eight bytes each, sub-object 0 mappable.
  const char* const receive_prefixes[10] = {"b", "c", "d", "e", "f", "g", "h", "j", "k", "i"};
  const char* const transmit_prefixes[10] = {"l", "m", "n", "o", "p", "q", "r", "s", "t", "u"};
  for (unsigned i = 0; i < 10; ++i) {
    for (const bool receive : {true, false}) {
      const std::string index = hex((receive ? 0x6000 : 0x6050) + i, 4);
      SCOPED_TRACE(index);
      EXPECT_EQ(golden.keys(index), record("9", (receive ? "RPDO" : "TPDO") + std::to_string(i + 1), "0x08"));
      EXPECT_EQ(golden.keys(index + "sub0"),
                variable("Number of Entries", "0x07", "0x0005", receive && i < 2 ? "ro" : "rw", "0x8", "1"));
      for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(golden.keys(index + "sub" + std::to_string(k)),
                  variable((receive ? receive_prefixes : transmit_prefixes)[i] + std::to_string(k), "0x07", "0x0005",
                           "rw", "0x0", "1"));
      }
    }
  }
  EXPECT_EQ(golden.section_names().back(), "6059sub8");
  EXPECT_EQ(golden.file().empty_lines_at_end, 0);
}

}  // namespace
