/*
 * Builds the text of an EDS file, the description a CANopen tool loads for a device, and writes it
 * to disk. write_eds picks the kind from the device type, reads the source files, lets build_eds
 * load and check them, and saves the finished text. Both writers reduce their tables to a Layout,
 * and write_document walks it section by section, appending to one EdsText. The object lists near
 * the top name indexes that later functions write as sections, so the two have to change together.
 * The serial kind uses neither SDO objects nor the clock.
 */
#include "eds/eds_writer.h"

#include <array>
#include <chrono>
#include <ctime>

#include "eds/eds_constants.h"
#include "model/configuration_files.h"
#include "model/device_type.h"
#include "model/file_io.h"
#include "model/integer_text.h"
#include "model/par_gen.h"

namespace tessary::eds {
namespace {

// ---------------------------------------------------------------------------
// Text pieces

std::string two_digits(int value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}

// The document: sections of key lines, each followed by an empty line; every line
// ends with CR LF.
class EdsText {
 public:
  explicit EdsText(std::size_t expected_size) { text_.reserve(expected_size); }

  void section(std::string_view name) {
    text_ += '[';
    text_ += name;
    text_ += "]\r\n";
  }
  // "[IIII]" for an object.
  void object_section(std::uint32_t index) {
    text_ += '[';
    text_ += hex_digits(index, 4);
    text_ += "]\r\n";
  }
  // "[IIIIsubS]" for a sub-object; the sub-index in hexadecimal without leading zeros.
  void sub_section(std::uint32_t index, std::uint32_t sub) {
    text_ += '[';
    text_ += hex_digits(index, 4);
    text_ += "sub";
    text_ += hex_at_least(sub, 1);
    text_ += "]\r\n";
  }
  void line(std::string_view key, std::string_view value) {
    text_ += key;
    text_ += '=';
    text_ += value;
    text_ += "\r\n";
  }
  void line(std::string_view key, std::size_t value) { line(key, std::to_string(value)); }
  // "n=0xIIII", an entry of an object list.
  void listed_object(std::size_t n, std::uint32_t index) {
    text_ += std::to_string(n);
    text_ += "=0x";
    text_ += hex_digits(index, 4);
    text_ += "\r\n";
  }
  void empty_line() { text_ += "\r\n"; }

  // Moves the text out, so the object is finished after this call.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// ---------------------------------------------------------------------------
// What differs between the two writers

struct PdoLine {
  // 32 bits wide, though the tables hold 16, because the serial writer puts kPdoNotValid here for
  // unused positions.
  std::uint32_t cob_id = 0;
  int dimension = 0;
};

// Both vectors already hold as many PDOs as the file shall show, so counts, lists and sections all
// come from their sizes. With at most 16 receive objects, 0x7000 to 0x700F cannot reach the
// transmit objects from 0x7050 on.
struct Layout {
  bool ethernet = true;
  std::vector<PdoLine> receive;
  std::vector<PdoLine> transmit;
  std::uint32_t application_base = 0x7000;  // receive objects; transmit objects 0x50 above
};

// The serial device always describes ten PDOs of each kind.
constexpr std::size_t kSerialPdos = 10;
// COB-ID of a PDO position the configuration does not fill: bit 31, PDO not valid.
constexpr std::uint32_t kPdoNotValid = 0x80000000u;

// Name stems of the application values, picked by PDO position: with eight bytes the first receive
// PDO has b1 to b8 and the ninth k1 to k8. The order is part of the result, and no stem occurs
// twice across both arrays, which keeps the value names distinct.
constexpr std::array<std::string_view, kMaxPdos> kReceivePrefixes = {"b", "c", "d",  "e",  "f",  "g",  "h",  "j",
                                                                     "k", "i", "aa", "ab", "ac", "ad", "ae", "af"};
constexpr std::array<std::string_view, kMaxPdos> kTransmitPrefixes = {"l", "m", "n",  "o",  "p",  "q",  "r",  "s",
                                                                      "t", "u", "ca", "cb", "cc", "cd", "ce", "cf"};

// The writers accept any PdoTables, not just loaded ones, so the limits are tested again. More
// than 16 PDOs would read past the prefix arrays, and a dimension of two digits would break the
// counts built as 0x0 plus a number.
void check_tables(const PdoTables& tables) {
  for (const auto* table : {&tables.Rpdo_Table, &tables.Tpdo_Table}) {
    if (table->size() > kMaxPdos) throw std::invalid_argument("more than 16 PDOs in a table");
    for (const PdoEntry& entry : *table) {
      if (entry.dimension > kMaxPdoDimension) {
        throw std::invalid_argument("a PDO of more than 8 bytes");
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Header sections

void write_file_info(EdsText& out, const Layout& layout, const EdsDateTime* when) {
  out.section("FileInfo");
  if (layout.ethernet) {
    // Only this branch reads when, which is null for the serial kind. That kind has fixed times
    // and dates instead, so equal tables give equal text. Creation and modification share one
    // moment, since the text is always built anew.
    const std::string time = format_eds_time(*when);
    const std::string date = format_eds_date(*when);
    out.line("FileName", "NMEA2000_CANopen.eds");
    out.line("FileVersion", "1");
    out.line("FileRevision", "0");
    out.line("EDSVersion", "4.0");
    out.line("Description", "Converter NMEA2000 / CANopen");
    out.line("CreationTime", time);
    out.line("CreationDate", date);
    out.line("CreatedBy", VendorLabel);
    out.line("ModificationTime", time);
    out.line("ModificationDate", date);
    out.line("ModifiedBy", VendorLabel);
  } else {
    out.line("FileName", "CANopen_to_J1939.eds");
    out.line("FileVersion", "1");
    out.line("FileRevision", "0");
    out.line("EDSVersion", "4.0");
    out.line("Description", "Gateway CANopen to NMEA2000");
    out.line("CreationTime", "11:33AM");
    out.line("CreationDate", "10-16-2008");
    out.line("CreatedBy", VendorContact);
    out.line("ModificationTime", "03:13PM");
    out.line("ModificationDate", "09-08-2010");
    out.line("ModifiedBy", VendorContact);
  }
  out.empty_line();
}

void write_device_info(EdsText& out, const Layout& layout) {
  out.section("DeviceInfo");
  out.line("VendorName", VendorLabel);
  if (layout.ethernet) {
    out.line("VendorNumber", "0");
    out.line("ProductName", "Converter NMEA2000 / CANopen");
    out.line("ProductNumber", EdsProductNumber);
    out.line("RevisionNumber", "0x0");
    out.line("OrderCode", EdsOrderCode);
  } else {
    out.line("VendorNumber", SerialVendorNumber);
    out.line("ProductName", "Gateway CANopen to NMEA2000");
    out.line("ProductNumber", SerialProductNumber);
    out.line("RevisionNumber", "0x0");
    out.line("OrderCode", SerialOrderCode);
  }
  out.line("BaudRate_10", "1");
  out.line("BaudRate_20", "1");
  out.line("BaudRate_50", "1");
  out.line("BaudRate_125", "1");
  out.line("BaudRate_250", "1");
  out.line("BaudRate_500", "1");
  out.line("BaudRate_800", "0");
  out.line("BaudRate_1000", "1");
  out.line("DynamicChannelsSupported", "0");
  out.line("GroupMessaging", "0");
  out.line("LSS_Supported", "0");
  out.line("Granularity", "0");
  out.line("SimpleBootUpSlave", "1");
  out.line("SimpleBootUpMaster", "0");
  // Counts the described PDOs, not the configured ones: the serial kind reports 10 of each even
  // when its tables are empty.
  out.line("NrOfRXPDO", layout.receive.size());
  out.line("NrOfTXPDO", layout.transmit.size());
  out.empty_line();
}

void write_object_lists(EdsText& out, const Layout& layout, const SdoObjectList* sdo_objects) {
  out.section("Comments");
  out.line("Lines", "0");
  out.empty_line();

  out.section("DummyUsage");
  for (const char* key : {"Dummy0001", "Dummy0002", "Dummy0003", "Dummy0004", "Dummy0005", "Dummy0006", "Dummy0007"}) {
    out.line(key, "0");
  }
  out.empty_line();

  out.section("MandatoryObjects");
  out.line("SupportedObjects", "3");
  out.listed_object(1, 0x1000);
  out.listed_object(2, 0x1001);
  out.listed_object(3, 0x1018);
  out.empty_line();

  const std::size_t r = layout.receive.size();
  const std::size_t t = layout.transmit.size();
  out.section("OptionalObjects");
  // Each PDO brings three objects, for communication, mapping and data, on top of the three fixed
  // ones. The ten and ten PDOs of the serial kind give 3 * 20 + 3 = 63, which must equal the last
  // number that list_range writes.
  out.line("SupportedObjects", 3 * (r + t) + 3);
  out.listed_object(1, 0x1008);
  out.listed_object(2, 0x1017);
  out.listed_object(3, 0x1280);
  // n runs on across all six calls, because the entries of one list are numbered without gaps. The
  // first three numbers are taken by the fixed objects above.
  std::size_t n = 4;
  const auto list_range = [&](std::uint32_t base, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out.listed_object(n++, base + static_cast<std::uint32_t>(i));
  };
  list_range(0x1400, r);
  list_range(0x1600, r);
  list_range(0x1800, t);
  list_range(0x1A00, t);
  list_range(layout.application_base, r);
  list_range(layout.application_base + 0x50, t);
  out.empty_line();

  out.section("ManufacturerObjects");
  // A null pointer means the kind has no SDO objects; the section is still written, with a count
  // of 0. Grouping by index matters here: each index is listed once, however many sub-objects it
  // has.
  const std::size_t m = sdo_objects != nullptr ? sdo_objects->entries().size() : 0;
  out.line("SupportedObjects", m);
  for (std::size_t i = 0; i < m; ++i) out.listed_object(i + 1, sdo_objects->entries()[i].Index);
  out.empty_line();
}

// ---------------------------------------------------------------------------
// Object sections

// A variable: ParameterName, ObjectType, DataType, AccessType, DefaultValue when
// there is one, PDOMapping.
struct Var {
  // Views only: the strings behind them must live until write_var has copied them into the text.
  std::string_view name;
  std::string_view object_type;
  std::string_view data_type;
  std::string_view access;
  std::string_view default_value;  // empty: no DefaultValue line
  std::string_view pdo_mapping;
};

void write_var(EdsText& out, const Var& var) {
  out.line("ParameterName", var.name);
  out.line("ObjectType", var.object_type);
  out.line("DataType", var.data_type);
  out.line("AccessType", var.access);
  if (!var.default_value.empty()) out.line("DefaultValue", var.default_value);
  out.line("PDOMapping", var.pdo_mapping);
  out.empty_line();
}

void write_var_object(EdsText& out, std::uint32_t index, const Var& var) {
  out.object_section(index);
  write_var(out, var);
}

void write_sub(EdsText& out, std::uint32_t index, std::uint32_t sub, const Var& var) {
  out.sub_section(index, sub);
  write_var(out, var);
}

// sub_number counts the sub-sections that follow, sub-index 0 included; the callers must then
// write exactly that many.
void write_header(EdsText& out, std::uint32_t index, std::size_t sub_number, std::string_view name,
                  std::string_view object_type) {
  out.object_section(index);
  out.line("SubNumber", sub_number);
  out.line("ParameterName", name);
  out.line("ObjectType", object_type);
  out.empty_line();
}

constexpr std::string_view kU8 = "0x0005";
constexpr std::string_view kU16 = "0x0006";
constexpr std::string_view kU32 = "0x0007";
constexpr std::string_view kVisibleString = "0x0009";

// These objects are the same for both kinds. Their indexes are listed in write_object_lists, so an
// object added here needs an entry and a higher count there.
void write_fixed_objects(EdsText& out) {
  write_var_object(out, 0x1000, {"Device Type", "0x07", kU32, "const", "0x00020191", "0"});
  write_var_object(out, 0x1001, {"Error Register", "0x07", kU8, "ro", "0x00", "0"});
  write_var_object(out, 0x1008, {"Manufacturer Device Name", "0x07", kVisibleString, "const", "s1", "0"});
  write_var_object(out, 0x1017, {"Producer Heartbeat Time", "0x07", kU16, "rw", "0x000003E8", "0"});

  // Five sub-sections, 0 to 4, while sub-index 0 itself holds 4, the highest one. The empty
  // defaults below leave out the DefaultValue line, so the file states no value for them.
  write_header(out, 0x1018, 5, "Identity Object", "0x09");
  write_sub(out, 0x1018, 0, {"number of entries", "0x07", kU8, "ro", "0x4", "0"});
  write_sub(out, 0x1018, 1, {"Vendor Id", "0x07", kU32, "ro", "", "0"});
  write_sub(out, 0x1018, 2, {"Product Code", "0x07", kU32, "ro", "", "0"});
  write_sub(out, 0x1018, 3, {"Revision number", "0x07", kU32, "ro", "", "0"});
  write_sub(out, 0x1018, 4, {"Serial number", "0x07", kU32, "ro", "", "0"});

  write_header(out, 0x1280, 4, "Client SDO Parameter 1", "0x09");
  write_sub(out, 0x1280, 0, {"Number of Entries", "0x07", kU8, "ro", "0x03", "0"});
  write_sub(out, 0x1280, 1, {"COB-ID Client -> Server", "0x07", kU32, "rw", "", "0"});
  write_sub(out, 0x1280, 2, {"COB-ID Server -> Client", "0x07", kU32, "rw", "", "0"});
  write_sub(out, 0x1280, 3, {"Node ID of the SDO Server", "0x07", kU8, "rw", "", "0"});
}

// "Receive PDO Communication Parameter", "... 2": the first receive PDO's
// parameters carry no number; every transmit PDO's do.
std::string pdo_parameter_name(std::string_view base, std::size_t i, bool number_first) {
  std::string name(base);
  if (i > 0 || number_first) name += " " + std::to_string(i + 1);
  return name;
}

void write_communication(EdsText& out, std::uint32_t index, const std::string& name, const std::string& cob_id) {
  write_header(out, index, 4, name, "0x09");
  write_sub(out, index, 0, {"Number of Entries", "0x07", kU8, "ro", "0x03", "0"});
  write_sub(out, index, 1, {"COB-ID", "0x07", kU32, "rw", cob_id, "0"});
  write_sub(out, index, 2, {"Transmission Type", "0x07", kU8, "rw", "0xFE", "0"});
  write_sub(out, index, 3, {"Inhibit Time", "0x07", kU16, "rw", "0x0", "0"});
}

void write_mapping(EdsText& out, std::uint32_t index, const std::string& name, int dimension, std::uint32_t target) {
  write_header(out, index, static_cast<std::size_t>(dimension) + 1, name, "0x09");
  // One digit is enough, since the dimension is at most 8. A PDO of dimension 0 gets sub-index 0
  // alone, with 0x00.
  const std::string count = "0x0" + std::to_string(dimension);
  write_sub(out, index, 0, {"Number of Entries", "0x07", kU8, "ro", count, "0"});
  for (int k = 1; k <= dimension; ++k) {
    // Application object, sub-index k, 8 bits.
    std::string entry = "0x";
    // For the first Ethernet receive PDO, k = 1 gives 0x70000108: object 7000, sub-index 01, 8
    // bits. This must point at a sub-section that write_application_objects writes, so both use
    // the same index and dimension.
    entry += hex_digits(target, 4);
    entry += hex_digits(static_cast<std::uint32_t>(k), 2);
    entry += "08";
    const std::string entry_name = "Mapping Entry " + std::to_string(k);
    write_sub(out, index, static_cast<std::uint32_t>(k), {entry_name, "0x07", kU32, "ro", entry, "0"});
  }
}

void write_pdo_objects(EdsText& out, const Layout& layout) {
  const std::uint32_t transmit_base = layout.application_base + 0x50;
  for (std::size_t i = 0; i < layout.receive.size(); ++i) {
    write_communication(out, 0x1400 + static_cast<std::uint32_t>(i),
                        pdo_parameter_name("Receive PDO Communication Parameter", i, false),
                        "0x" + hex_digits(layout.receive[i].cob_id, 8));
  }
  // The mappings come after the communication objects, so the sections follow the order of the
  // object list: 0x1400, 0x1600, 0x1800, 0x1A00.
  for (std::size_t i = 0; i < layout.receive.size(); ++i) {
    write_mapping(out, 0x1600 + static_cast<std::uint32_t>(i),
                  pdo_parameter_name("Receive PDO Mapping Parameter", i, false), layout.receive[i].dimension,
                  layout.application_base + static_cast<std::uint32_t>(i));
  }
  for (std::size_t i = 0; i < layout.transmit.size(); ++i) {
    // The Ethernet device sets bit 30: no remote request.
    const std::uint32_t cob_id = layout.transmit[i].cob_id;
    // The leading 4 takes the place of the top digit: 0x0181 becomes 0x40000181. Seven digits are
    // enough because an Ethernet COB-ID has at most 16 bits; the serial kind needs all eight for
    // 0x80000000.
    write_communication(out, 0x1800 + static_cast<std::uint32_t>(i),
                        pdo_parameter_name("Transmit PDO Communication Parameter", i, true),
                        layout.ethernet ? "0x4" + hex_digits(cob_id, 7) : "0x" + hex_digits(cob_id, 8));
  }
  for (std::size_t i = 0; i < layout.transmit.size(); ++i) {
    write_mapping(out, 0x1A00 + static_cast<std::uint32_t>(i),
                  pdo_parameter_name("Transmit PDO Mapping Parameter", i, true), layout.transmit[i].dimension,
                  transmit_base + static_cast<std::uint32_t>(i));
  }
}

void write_application_object(EdsText& out, const Layout& layout, std::uint32_t index, const std::string& name,
                              int dimension, std::string_view entries_access, std::string_view prefix,
                              std::string_view data_access) {
  write_header(out, index, static_cast<std::size_t>(dimension) + 1, name, "0x08");
  const std::string count = "0x" + std::to_string(dimension);
  // Sub-index 0 is marked as mappable only in the serial file; the values below are mappable in
  // both.
  write_sub(out, index, 0, {"Number of Entries", "0x07", kU8, entries_access, count, layout.ethernet ? "0" : "1"});
  for (int k = 1; k <= dimension; ++k) {
    const std::string value_name = std::string(prefix) + std::to_string(k);
    write_sub(out, index, static_cast<std::uint32_t>(k), {value_name, "0x07", kU8, data_access, "0x0", "1"});
  }
}

void write_application_objects(EdsText& out, const Layout& layout) {
  // i picks the section index, the name and the prefix together, which ties each RPDO to the
  // object its mapping names. In the Ethernet file, rww and rwr tell a tool in which direction a
  // value may be mapped.
  for (std::size_t i = 0; i < layout.receive.size(); ++i) {
    write_application_object(out, layout, layout.application_base + static_cast<std::uint32_t>(i),
                             "RPDO" + std::to_string(i + 1), layout.receive[i].dimension, i < 2 ? "ro" : "rw",
                             kReceivePrefixes[i], layout.ethernet ? "rww" : "rw");
  }
  for (std::size_t i = 0; i < layout.transmit.size(); ++i) {
    write_application_object(out, layout, layout.application_base + 0x50 + static_cast<std::uint32_t>(i),
                             "TPDO" + std::to_string(i + 1), layout.transmit[i].dimension, "rw", kTransmitPrefixes[i],
                             layout.ethernet ? "rwr" : "rw");
  }
}

struct SdoType {
  std::string_view data_type;
  std::string_view low;
  std::string_view high;
  std::string_view default_value;
};

const SdoType& sdo_type(std::uint8_t quantity) {
  static const SdoType kFourBytes{"0x0007", "0x00000000", "0xFFFFFFFF", "0x00000000"};
  static const SdoType kTwoBytes{"0x0006", "0x0000", "0xFFFF", "0x0000"};
  static const SdoType kOneByte{"0x0005", "0x00", "0xFF", "0x00"};
  switch (quantity) {
    case 1:
      return kTwoBytes;
    case 2:
      return kOneByte;
    default:
      return kFourBytes;  // 0, and any unknown code
  }
}

void write_sdo_objects(EdsText& out, const SdoObjectList& sdo_objects) {
  for (const SDO_Index& entry : sdo_objects.entries()) {
    const std::vector<SDO_Sub_Type>& subs = entry.Sub_Indexs;
    // Without a configured sub-index 0 the record gets one holding its largest sub-index.
    const bool generate_sub0 = subs.front().Sub != 0;
    write_header(out, entry.Index, subs.size() + (generate_sub0 ? 1 : 0), "App Vars", "0x9");
    if (generate_sub0) {
      const std::string largest = "0x" + hex_digits(subs.back().Sub, 2);
      write_sub(out, entry.Index, 0, {"Largest Sub-Index supported", "0x7", kU8, "ro", largest, "0"});
    }
    for (const SDO_Sub_Type& sub : subs) {
      const SdoType& type = sdo_type(sub.Quantity);
      // Written line by line rather than through write_sub, because these sections carry limits,
      // which Var has no place for.
      out.sub_section(entry.Index, sub.Sub);
      out.line("ParameterName", "Application Variable");
      out.line("ObjectType", "0x7");
      out.line("DataType", type.data_type);
      out.line("LowLimit", type.low);
      out.line("HighLimit", type.high);
      out.line("DefaultValue", type.default_value);
      out.line("AccessType", sub.Readonly ? "ro" : "rw");
      out.line("PDOMapping", "0");
      out.empty_line();
    }
  }
}

// Roughly what the text will take, so it is built without reallocating.
std::size_t expected_size(const Layout& layout, std::size_t sdo_objects, std::size_t sdo_indexes) {
  // Two PDOs of eight bytes each and no SDO objects give 6000 + 2400 + 4160 = 12560 characters. A
  // wrong estimate costs only memory or a reallocation.
  std::size_t values = 0;
  for (const auto& pdo : layout.receive) values += static_cast<std::size_t>(pdo.dimension);
  for (const auto& pdo : layout.transmit) values += static_cast<std::size_t>(pdo.dimension);
  const std::size_t pdos = layout.receive.size() + layout.transmit.size();
  return 6000 + pdos * 1200 + values * 260 + sdo_indexes * 220 + sdo_objects * 230;
}

// sdo_objects may be null, but when may be null for the serial layout only, because
// write_file_info reads it for the Ethernet one.
std::string write_document(const Layout& layout, const SdoObjectList* sdo_objects, const EdsDateTime* when) {
  EdsText out(expected_size(layout, sdo_objects ? sdo_objects->object_count() : 0,
                            sdo_objects ? sdo_objects->entries().size() : 0));
  write_file_info(out, layout, when);
  write_device_info(out, layout);
  write_object_lists(out, layout, sdo_objects);
  write_fixed_objects(out);
  write_pdo_objects(out, layout);
  write_application_objects(out, layout);
  if (sdo_objects != nullptr) write_sdo_objects(out, *sdo_objects);
  // The Ethernet device's file ends with one more empty line.
  if (layout.ethernet) out.empty_line();
  return out.take();
}

}  // namespace

// ---------------------------------------------------------------------------
// Date and time

EdsDateTime local_date_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  // The two platforms take the arguments in opposite order. Both forms fill local rather than a
  // shared buffer, so concurrent calls do not disturb each other.
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

// Turns a count of seconds since 1970 into a UTC date, unlike local_date_time, which uses the
// local zone. Only digits are accepted, so a sign, a blank or an empty text gives nothing. 90061
// is one day, one hour, one minute and one second: 1970-01-02 01:01, the seconds dropped.
std::optional<EdsDateTime> date_time_from_epoch_text(std::string_view text) {
  // 9999-12-31 23:59:59 UTC.
  constexpr std::int64_t kLast = 253402300799;
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Tested after every digit: value is then at most kLast before the next multiplication, which
    // cannot overflow 64 bits however long the text is.
    if (value > kLast) return std::nullopt;
  }
  namespace chrono = std::chrono;
  const chrono::sys_seconds moment{chrono::seconds{value}};
  const chrono::sys_days day = chrono::floor<chrono::days>(moment);
  const chrono::year_month_day date{day};
  const chrono::hh_mm_ss<chrono::seconds> time{moment - day};
  return EdsDateTime{static_cast<int>(date.year()), static_cast<int>(unsigned{date.month()}),
                     static_cast<int>(unsigned{date.day()}), static_cast<int>(time.hours().count()),
                     static_cast<int>(time.minutes().count())};
}

std::string format_eds_date(const EdsDateTime& when) {
  return two_digits(when.month) + "-" + two_digits(when.day) + "-" + std::to_string(when.year);
}

std::string format_eds_time(const EdsDateTime& when) {
  int hour = when.hour;
  const int minute = when.minute;
  const char* suffix = "AM";
  if (hour > 12) {
    hour -= 12;
    suffix = "PM";
  } else if (hour == 12 && minute > 0) {
    hour = 0;
    suffix = "PM";
  }
  return two_digits(hour) + ":" + two_digits(minute) + suffix;
}

// ---------------------------------------------------------------------------
// Writers

std::string Write_EDS_Ethernet(const PdoTables& tables, const SdoObjectList& sdo_objects, const EdsDateTime& when) {
  check_tables(tables);
  Layout layout;
  layout.ethernet = true;
  layout.application_base = 0x7000;
  for (const PdoEntry& entry : tables.Rpdo_Table) layout.receive.push_back({entry.cob_id, entry.dimension});
  for (const PdoEntry& entry : tables.Tpdo_Table) layout.transmit.push_back({entry.cob_id, entry.dimension});
  return write_document(layout, &sdo_objects, &when);
}

std::string Write_EDS_Serial(const PdoTables& tables) {
  check_tables(tables);
  Layout layout;
  layout.ethernet = false;
  layout.application_base = 0x6000;
  const auto fill = [](const std::vector<PdoEntry>& table, std::vector<PdoLine>& lines) {
    // The table supplies only COB-IDs here: every position gets 8 bytes whatever its Dimension
    // says, and positions after the last row get kPdoNotValid. Three rows give three COB-IDs and
    // seven times 0x80000000.
    for (std::size_t i = 0; i < kSerialPdos; ++i) {
      lines.push_back({i < table.size() ? table[i].cob_id : kPdoNotValid, kMaxPdoDimension});
    }
  };
  fill(tables.Rpdo_Table, layout.receive);
  fill(tables.Tpdo_Table, layout.transmit);
  return write_document(layout, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// From a configuration folder to a file

EdsKind eds_kind_for_device_type(int device_type) {
  // Every device type other than kEthernetDevice gets the serial description, unknown numbers
  // included.
  return device_type == kEthernetDevice ? EdsKind::Ethernet : EdsKind::Serial;
}

EdsSources read_eds_sources(const std::filesystem::path& conf_dir, EdsKind kind) {
  const auto bytes = [&](std::string_view name) {
    const std::filesystem::path path = conf_dir / utf8_path(name);
    FileRead file = read_whole_file(path);
    // A file that exists but cannot be read stops the work, while a missing one becomes nullopt,
    // which the loaders take as an empty table.
    if (file.unreadable()) throw EdsError(unreadable_file_message(path, file.reason));
    return file.read() ? std::optional<std::string>(std::move(file.bytes)) : std::nullopt;
  };
  EdsSources sources;
  sources.receive_pdos = bytes(files::kReceivePdos);
  sources.transmit_pdos = bytes(files::kTransmitPdos);
  // Only the Ethernet device describes server SDO objects.
  if (kind == EdsKind::Ethernet) {
    sources.sdo_read = bytes(files::kServerSdoRead);
    sources.sdo_write = bytes(files::kServerSdoWrite);
  }
  return sources;
}

std::string build_eds(EdsKind kind, const EdsSources& sources, const EdsClock& clock) {
  const PdoTables tables = Load_PDO_Tables(sources.receive_pdos, sources.transmit_pdos);
  if (kind == EdsKind::Serial) return Write_EDS_Serial(tables);

  SdoObjectList sdo_objects = Load_SDO_Objects(sources.sdo_read, sources.sdo_write);
  // Sorting comes before both users of the order: find_sdo_clashes compares neighbours, and
  // write_sdo_objects takes the last sub-object as the largest.
  Sort_SDO_Subs(sdo_objects);
  const std::vector<SdoPairClash> clashes = find_sdo_clashes(sdo_objects);
  if (!clashes.empty()) throw SdoClashError(clashes);
  // The clock is asked only here, after the checks have passed, and just once, so both times in
  // the file agree.
  return Write_EDS_Ethernet(tables, sdo_objects, clock());
}

EdsResult write_eds(const std::filesystem::path& conf_dir, const std::filesystem::path& out_file, const EdsClock& clock,
                    const FileSystem& file_system) {
  EdsResult result;
  const DeviceTypeRead device = read_device_type(conf_dir / utf8_path(files::kParGen), kEthernetDevice);
  // Set before the error test, so the caller learns the kind even when the call fails.
  result.kind = eds_kind_for_device_type(device.device_type);
  if (!device.error.empty()) {
    result.ok = false;
    result.error = device.error;
    return result;
  }
  std::string text;
  try {
    // The whole text exists before out_file is touched, so a failure up to here leaves an existing
    // file as it was.
    text = build_eds(result.kind, read_eds_sources(conf_dir, result.kind), clock);
  } catch (const SdoClashError& error) {
    // SdoClashError is an EdsError, so its handler must stand first; the other one would lose the
    // pairs.
    result.ok = false;
    result.error = error.what();
    result.clashes = error.clashes();
    return result;
  } catch (const EdsError& error) {
    result.ok = false;
    result.error = error.what();
    return result;
  }
  const WriteResult written = write_file_atomic(out_file, text, file_system);
  if (!written) {
    result.ok = false;
    result.error = written.error;
  }
  return result;
}

}  // namespace tessary::eds
