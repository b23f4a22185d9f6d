// Checks the structural rules a CANopen tool applies when it loads an EDS, on the
// output of both writers: line form, unique sections, object lists against
// object sections, sub-object counts, data types and values, PDO mappings and
// PDO counts.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "eds/eds_test_support.h"
#include "eds/eds_writer.h"

namespace tessary::eds {
namespace {

using namespace test_support;

// One section as parsed, with its name kept as spelled and its keys folded to upper case.
// structure_problems fills it line by line and later keeps pointers to it, so the vector that owns
// the sections must not grow once those pointers are taken.
struct Section {
  std::string name;
  std::map<std::string, std::string> keys;  // upper-case key -> value

  // Folds the asked key in the same way as the stored ones, so "SubNumber" finds SUBNUMBER. The
  // pointer is null when the key is absent and otherwise points into the map, so it is valid as
  // long as the section.
  const std::string* get(std::string_view key) const {
    std::string upper(key);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto it = keys.find(upper);
    return it == keys.end() ? nullptr : &it->second;
  }
};

// Reads a decimal number or, after 0x or 0X, a hexadecimal one. Empty text, a sign, a blank, a
// stray character and a value above 32 bits give nothing. A bare "0x" is too short for the prefix
// branch, is read as decimal and fails at the x.
std::optional<std::uint64_t> number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Checking after each digit keeps value within 32 bits before the next multiplication, so the
    // 64-bit arithmetic cannot wrap however long the text is.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return value;
}

// Lower-case digits fail here although number() takes them, so this is what enforces the spelling
// of section names and data types. Empty text is false as well; the loop alone would accept it.
bool is_hex_upper(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return !text.empty();
}

// Object 0xIIII for "IIII", sub-object (0xIIII, s) for "IIIIsubS".
struct ObjectName {
  std::uint32_t index = 0;
  // Unset for the object's own section, which is not the same as 0: "2000" leaves it empty and
  // "2000sub0" sets it to 0.
  std::optional<std::uint32_t> sub;
};

// Splits a section name into index and sub-index, or returns nothing if it has another form.
// "1A00sub8" gives 0x1A00 and 8, "2002subFF" gives 0x2002 and 255, while "2000sub0A" and
// "2000suba" are refused.
std::optional<ObjectName> object_name(std::string_view name) {
  if (name.size() < 4 || !is_hex_upper(name.substr(0, 4))) return std::nullopt;
  // The result of number() needs no test: is_hex_upper has just accepted these four digits, and
  // four hexadecimal digits fit in 32 bits.
  ObjectName object{static_cast<std::uint32_t>(*number("0x" + std::string(name.substr(0, 4)))), {}};
  if (name.size() == 4) return object;
  const std::string_view rest = name.substr(4);
  if (!rest.starts_with("sub") || rest.size() < 4 || rest.size() > 5) return std::nullopt;
  const std::string_view sub = rest.substr(3);
  // No leading zeros, upper-case digits.
  if (!is_hex_upper(sub) || (sub.size() > 1 && sub[0] == '0')) return std::nullopt;
  object.sub = static_cast<std::uint32_t>(*number("0x" + std::string(sub)));
  return object;
}

// Bits of the integer data types; nothing for others.
std::optional<int> integer_bits(std::string_view data_type) {
  const auto code = number(data_type);
  if (!code) return std::nullopt;
  switch (*code) {
    case 0x0001:
      return 1;
    case 0x0002:
    case 0x0005:
      return 8;
    case 0x0003:
    case 0x0006:
      return 16;
    case 0x0004:
    case 0x0007:
      return 32;
    default:
      return std::nullopt;
  }
}

// Every rule the file breaks; empty for a loadable file.
std::vector<std::string> structure_problems(const std::string& eds) {
  // Problems are collected instead of stopping at the first, so one run can report several faults.
  // The steps build on each other: lines become sections, sections are sorted into objects and
  // sub-objects, and the later rules work on those maps.
  std::vector<std::string> problems;
  const auto fail = [&](std::string text) { problems.push_back(std::move(text)); };

  // Line form.
  for (std::size_t i = 0; i < eds.size(); ++i) {
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise be reported as a
    // negative number.
    const unsigned char c = static_cast<unsigned char>(eds[i]);
    if (c == '\r') {
      if (i + 1 >= eds.size() || eds[i + 1] != '\n') fail("CR without LF at " + std::to_string(i));
    } else if (c == '\n') {
      if (i == 0 || eds[i - 1] != '\r') fail("LF without CR at " + std::to_string(i));
    } else if (c < 0x20 || c > 0x7E) {
      fail("byte " + std::to_string(c) + " is not printable ASCII at " + std::to_string(i));
    }
  }
  if (!eds.ends_with("\r\n")) fail("the last line has no CR LF");

  std::vector<Section> sections;
  std::map<std::string, int> section_count;
  // The line before the current one, which tells the loop whether a section is still open: if it
  // is empty, the section has ended or nothing has been read yet.
  std::string previous = "";
  std::size_t pos = 0;
  int line_number = 0;
  while (pos < eds.size()) {
    std::size_t end = eds.find("\r\n", pos);
    // A last line without CR LF runs to the end of the text; pos then lands beyond the size and
    // the loop stops.
    if (end == std::string::npos) end = eds.size();
    const std::string line = eds.substr(pos, end - pos);
    pos = end + 2;
    ++line_number;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (!line.empty() && (line.front() == ' ' || line.back() == ' ')) fail(where + "blanks at an end");
    if (line.empty()) {
      // fine anywhere
    } else if (line.front() == '[') {
      if (line.back() != ']') fail(where + "unclosed section name");
      if (line_number > 1 && !previous.empty()) fail(where + "no empty line before the section");
      Section& section = sections.emplace_back();
      // An unclosed name has been reported by now but still opens a section, so the keys that
      // follow are not reported as lying outside one.
      section.name = line.substr(1, line.size() - 2);
      std::string upper = section.name;
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      // Counted in upper case, so [1a00] and [1A00] clash. Testing for exactly 2 reports a name
      // once even if it occurs three times.
      if (++section_count[upper] == 2) fail("section [" + section.name + "] appears twice");
    } else {
      const std::size_t eq = line.find('=');
      if (eq == std::string::npos || eq == 0) {
        fail(where + "not a key line: " + line);
      } else if (sections.empty()) {
        fail(where + "key before the first section");
      } else if (previous.empty()) {
        fail(where + "key after the empty line that ended its section");
      } else {
        std::string key = line.substr(0, eq);
        // eq is at least 1 in this branch, so key has a last character to look at. A line that
        // ends in '=' has nothing after it, hence the length test.
        if (key.back() == ' ' || (eq + 1 < line.size() && line[eq + 1] == ' ')) {
          fail(where + "blank around '='");
        }
        for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // emplace leaves an existing key alone, so the first value of a repeated key is the one
        // the later rules see.
        if (!sections.back().keys.emplace(key, line.substr(eq + 1)).second) {
          fail(where + "key " + key + " twice in [" + sections.back().name + "]");
        }
      }
    }
    previous = line;
  }
  // previous now holds the last line of the file. A text ending in "PDOMapping=1\r\n\r\n" has an
  // empty one and passes; with a single CR LF the last line would be the key itself.
  if (!previous.empty()) fail("the last section is not followed by an empty line");

  // The pointers refer to elements of sections, which is complete by now. For a repeated name the
  // first section stays in the map, and names are matched here with their exact case.
  std::map<std::string, const Section*> by_name;
  for (const Section& section : sections) by_name.emplace(section.name, &section);
  const auto section = [&](const std::string& name) -> const Section* {
    const auto it = by_name.find(name);
    return it == by_name.end() ? nullptr : it->second;
  };

  // Header sections.
  const std::map<std::string, std::vector<std::string>> required = {
      {"FileInfo",
       {"FileName", "FileVersion", "FileRevision", "EDSVersion", "Description", "CreationTime", "CreationDate",
        "CreatedBy", "ModificationTime", "ModificationDate", "ModifiedBy"}},
      {"DeviceInfo", {"VendorName",        "VendorNumber",   "ProductName",
                      "ProductNumber",     "RevisionNumber", "OrderCode",
                      "BaudRate_10",       "BaudRate_20",    "BaudRate_50",
                      "BaudRate_125",      "BaudRate_250",   "BaudRate_500",
                      "BaudRate_800",      "BaudRate_1000",  "SimpleBootUpMaster",
                      "SimpleBootUpSlave", "Granularity",    "DynamicChannelsSupported",
                      "GroupMessaging",    "NrOfRXPDO",      "NrOfTXPDO",
                      "LSS_Supported"}},
      {"DummyUsage", {"Dummy0001", "Dummy0002", "Dummy0003", "Dummy0004", "Dummy0005", "Dummy0006", "Dummy0007"}},
  };
  // The section name must match exactly, while get() ignores the case of the keys. A key with an
  // empty value satisfies the rule.
  for (const auto& [name, keys] : required) {
    const Section* s = section(name);
    if (s == nullptr) {
      fail("no [" + name + "]");
      continue;
    }
    for (const std::string& key : keys) {
      if (s->get(key) == nullptr) fail("[" + name + "] has no " + key);
    }
  }
  if (const Section* info = section("FileInfo");
      info != nullptr && info->get("EDSVersion") != nullptr && *info->get("EDSVersion") != "4.0") {
    fail("EDSVersion is not 4.0");
  }

  // Object lists against object sections.
  std::map<std::uint32_t, std::string> listed;  // index -> list
  struct ListRule {
    const char* name;
    std::uint32_t low, high;  // where the list's objects may lie
  };
  for (const ListRule& rule :
       {ListRule{"MandatoryObjects", 0x1000, 0xFFFF}, ListRule{"OptionalObjects", 0x1000, 0xFFFF},
        ListRule{"ManufacturerObjects", 0x2000, 0x5FFF}}) {
    const Section* list = section(rule.name);
    if (list == nullptr) {
      fail(std::string("no [") + rule.name + "]");
      continue;
    }
    const std::string* count_text = list->get("SupportedObjects");
    const auto count = count_text ? number(*count_text) : std::nullopt;
    if (!count) {
      fail(std::string("[") + rule.name + "] has no SupportedObjects count");
      continue;
    }
    // The extra one is the SupportedObjects key itself: a count of 3 with entries 1, 2 and 3 makes
    // four keys. Together with the loop below this demands the numbers 1 to count and no other
    // key.
    if (list->keys.size() != *count + 1) {
      fail(std::string("[") + rule.name + "] SupportedObjects=" + *count_text + " but " +
           std::to_string(list->keys.size() - 1) + " entries");
    }
    for (std::uint64_t n = 1; n <= *count; ++n) {
      const std::string* value = list->get(std::to_string(n));
      if (value == nullptr) {
        fail(std::string("[") + rule.name + "] has no entry " + std::to_string(n));
        continue;
      }
      const auto index = number(*value);
      // number() alone would also take decimal or shorter forms, so prefix and length are tested
      // apart: 0x1008 passes, 4104 and 0x108 do not.
      if (!index || !value->starts_with("0x") || value->size() != 6) {
        fail(std::string("[") + rule.name + "] entry " + *value + " is not 0x and four digits");
        continue;
      }
      const auto idx = static_cast<std::uint32_t>(*index);
      // The two lists that start at 0x1000 span the whole upper range except 0x2000 to 0x5FFF,
      // which is left to the manufacturer list: 0x7000 may be optional, 0x2000 may not.
      if (idx < rule.low || idx > rule.high || (rule.low == 0x1000 && idx >= 0x2000 && idx <= 0x5FFF)) {
        fail(std::string("[") + rule.name + "] lists " + *value + " outside its range");
      }
      // listed spans the three lists, so an index named in both the optional and the manufacturer
      // list is reported just like one named twice in the same list.
      if (!listed.emplace(idx, rule.name).second) fail(*value + " is listed twice");
    }
  }
  for (std::uint32_t mandatory : {0x1000u, 0x1001u, 0x1018u}) {
    // The count test must come first, because operator[] would insert a missing index with an
    // empty list name, and the loop over listed further down would then treat it as a listed
    // object.
    if (listed.count(mandatory) == 0 || listed[mandatory] != "MandatoryObjects") {
      fail("mandatory object missing from [MandatoryObjects]");
    }
  }

  std::map<std::uint32_t, const Section*> objects;
  std::map<std::uint32_t, std::map<std::uint32_t, const Section*>> subs;
  const std::set<std::string> header_sections = {
      "FileInfo", "DeviceInfo", "Comments", "DummyUsage", "MandatoryObjects", "OptionalObjects", "ManufacturerObjects"};
  for (const Section& s : sections) {
    // [Comments] is tolerated but not demanded: it is in this set and absent from the required
    // sections above.
    if (header_sections.count(s.name) != 0) continue;
    const auto name = object_name(s.name);
    if (!name) {
      fail("[" + s.name + "] is neither a header section nor an object");
    } else if (name->sub) {
      // The inner map is ordered by sub-index, which lets its last element serve as the largest
      // one further down.
      subs[name->index][*name->sub] = &s;
    } else {
      objects[name->index] = &s;
    }
  }
  // Lists and sections are compared in both directions, first a list entry without a section, then
  // a section that no list names. Sub-objects are not listed themselves, so they are held against
  // their object section instead.
  for (const auto& [index, list] : listed) {
    if (objects.count(index) == 0) fail("listed object " + std::to_string(index) + " has no section");
  }
  for (const auto& [index, s] : objects) {
    if (listed.count(index) == 0) fail("[" + s->name + "] is not listed");
  }
  for (const auto& [index, its_subs] : subs) {
    if (objects.count(index) == 0) {
      fail("sub-objects of " + std::to_string(index) + " without their object section");
    }
  }

  const std::set<std::string> access_types = {"ro", "wo", "rw", "rwr", "rww", "const"};
  // Checks one section that holds a value, be it a plain variable or a sub-object of an array or
  // record. A missing key is reported once at the top and passed over by the tests below it.
  const auto check_variable = [&](const Section& s) {
    for (const char* key : {"ParameterName", "ObjectType", "DataType", "AccessType", "PDOMapping"}) {
      if (s.get(key) == nullptr) fail("[" + s.name + "] has no " + key);
    }
    if (s.get("SubNumber") != nullptr) fail("[" + s.name + "] is a variable with SubNumber");
    // An empty optional compares as different from 7, so a text that is no number fails too.
    if (s.get("ObjectType") && number(*s.get("ObjectType")) != 7u) fail("[" + s.name + "] ObjectType is not 7");
    if (s.get("AccessType") && access_types.count(*s.get("AccessType")) == 0) {
      fail("[" + s.name + "] AccessType " + *s.get("AccessType"));
    }
    if (s.get("PDOMapping") && *s.get("PDOMapping") != "0" && *s.get("PDOMapping") != "1") {
      fail("[" + s.name + "] PDOMapping " + *s.get("PDOMapping"));
    }
    const std::string* data_type = s.get("DataType");
    if (data_type == nullptr) return;
    if (!data_type->starts_with("0x") || data_type->size() != 6 || !is_hex_upper(data_type->substr(2))) {
      fail("[" + s.name + "] DataType " + *data_type);
    }
    const auto bits = integer_bits(*data_type);
    if (!bits) {
      // 0x0009, the visible string of CANopen, is the one type accepted without a bit size. Its
      // values are text, so the numeric checks below are left out for it.
      if (number(*data_type) != 0x0009u) fail("[" + s.name + "] unexpected DataType " + *data_type);
      return;
    }
    // The shift is done in 64 bits because a 32-bit type needs a shift by 32. For 8 bits this
    // gives 256 - 1 = 255, for 32 bits 0xFFFFFFFF.
    const std::uint64_t max = (std::uint64_t{1} << *bits) - 1;
    std::optional<std::uint64_t> low, high;
    // DefaultValue must stay last: the limits are stored as they are met, and the default can be
    // compared only with limits already read. A missing or faulty limit sets no bound.
    for (const char* key : {"LowLimit", "HighLimit", "DefaultValue"}) {
      const std::string* text = s.get(key);
      if (text == nullptr) continue;
      const auto value = number(*text);
      if (!value) {
        fail("[" + s.name + "] " + key + " " + *text + " is not a number");
      } else if (*value > max) {
        fail("[" + s.name + "] " + key + " " + *text + " does not fit its type");
      } else if (std::string_view(key) == "LowLimit") {
        low = value;
      } else if (std::string_view(key) == "HighLimit") {
        high = value;
      } else if ((low && *value < *low) || (high && *value > *high)) {
        fail("[" + s.name + "] DefaultValue outside its limits");
      }
    }
  };

  for (const auto& [index, s] : objects) {
    const auto object_type = s->get("ObjectType") ? number(*s->get("ObjectType")) : std::nullopt;
    if (!object_type) {
      fail("[" + s->name + "] has no ObjectType");
      continue;
    }
    if (*object_type == 7) {
      check_variable(*s);
      if (subs.count(index) != 0) fail("variable [" + s->name + "] has sub-objects");
      continue;
    }
    // In CANopen 8 is an array and 9 a record. Both keep their values in sub-objects, so what
    // follows applies to the two alike.
    if (*object_type != 8 && *object_type != 9) {
      fail("[" + s->name + "] ObjectType " + *s->get("ObjectType"));
      continue;
    }
    if (s->keys.size() != 3 || !s->get("SubNumber") || !s->get("ParameterName")) {
      fail("[" + s->name + "] is not SubNumber, ParameterName, ObjectType");
    }
    // operator[] adds an empty map for an object without sub-objects, so SubNumber is then
    // compared with 0 and the missing sub-object 0 is reported.
    const auto& its_subs = subs[index];
    const auto sub_number = s->get("SubNumber") ? number(*s->get("SubNumber")) : std::nullopt;
    // Sub-object 0 is counted too: [1400] with sub-indexes 0 to 3 needs SubNumber=4, although its
    // sub-object 0 holds 3.
    if (!sub_number || *sub_number != its_subs.size()) {
      fail("[" + s->name + "] SubNumber does not count its " + std::to_string(its_subs.size()) + " sub-objects");
    }
    if (its_subs.count(0) == 0) {
      fail("[" + s->name + "] has no sub-object 0");
      continue;
    }
    for (const auto& [sub, sub_section] : its_subs) check_variable(*sub_section);
    // Sub-object 0 holds the largest sub-index, unless the configuration itself
    // defines an application variable there.
    const Section& sub0 = *its_subs.at(0);
    if (sub0.get("ParameterName") && *sub0.get("ParameterName") != "Application Variable") {
      if (!sub0.get("DataType") || number(*sub0.get("DataType")) != 0x0005u) {
        fail("[" + sub0.name + "] is not UNSIGNED8");
      }
      const std::string* value = sub0.get("DefaultValue");
      // The last key of the ordered map is the largest sub-index. With sub-indexes 0, 3 and 10 the
      // value must be 10, not the count of 3.
      if (value == nullptr || number(*value) != its_subs.rbegin()->first) {
        fail("[" + sub0.name + "] does not give the largest sub-index");
      }
    }
  }

  // PDOs: communication and mapping parameters pair up, and match the counts.
  std::size_t counts[4] = {0, 0, 0, 0};  // 0x14xx, 0x16xx, 0x18xx, 0x1Axx
  for (const auto& [index, s] : objects) {
    // Each group spans 0x200 indexes: 0x1600 falls into slot 0x200 / 0x200 = 1 and 0x1A05 into
    // slot 0x605 / 0x200 = 3.
    if (index >= 0x1400 && index < 0x1C00) ++counts[(index - 0x1400) / 0x200];
  }
  if (counts[0] != counts[1]) fail("receive communication and mapping parameters differ in number");
  if (counts[2] != counts[3]) fail("transmit communication and mapping parameters differ in number");
  if (const Section* info = section("DeviceInfo"); info != nullptr) {
    if (!info->get("NrOfRXPDO") || number(*info->get("NrOfRXPDO")) != counts[0]) fail("NrOfRXPDO");
    if (!info->get("NrOfTXPDO") || number(*info->get("NrOfTXPDO")) != counts[2]) fail("NrOfTXPDO");
  }
  for (const auto& [index, s] : objects) {
    const bool receive = index >= 0x1600 && index < 0x1800;
    const bool transmit = index >= 0x1A00 && index < 0x1C00;
    if (receive || transmit) {
      // Partners lie 0x200 apart, so the mapping at 0x1602 belongs to the communication parameter
      // at 0x1402.
      if (objects.count(index - 0x200) == 0) fail("[" + s->name + "] without communication parameter");
      const auto& its_subs = subs[index];
      const auto entries = its_subs.count(0) && its_subs.at(0)->get("DefaultValue")
                               ? number(*its_subs.at(0)->get("DefaultValue"))
                               : std::nullopt;
      // A PDO holds at most 8 bytes and each entry here maps one byte, so 8 entries are the limit.
      // A count of 0 is allowed and walks no entries.
      if (!entries || *entries > 8) {
        fail("[" + s->name + "] mapping count");
        continue;
      }
      for (std::uint32_t k = 1; k <= *entries; ++k) {
        const auto it = its_subs.find(k);
        const std::string* value = it == its_subs.end() ? nullptr : it->second->get("DefaultValue");
        const auto mapping = value ? number(*value) : std::nullopt;
        if (!mapping) {
          fail("[" + s->name + "] mapping entry " + std::to_string(k) + " missing");
          continue;
        }
        // 0x70000208 splits into index 0x7000, sub-index 2 and a length of 8 bits.
        const auto target_index = static_cast<std::uint32_t>(*mapping >> 16);
        const auto target_sub = static_cast<std::uint32_t>((*mapping >> 8) & 0xFF);
        const auto length = static_cast<std::uint32_t>(*mapping & 0xFF);
        // The search covers sub-objects only, so an entry that points at a plain variable counts
        // as missing. find() avoids adding an empty object to the map.
        const auto target_object = subs.find(target_index);
        const Section* target = nullptr;
        if (target_object != subs.end() && target_object->second.count(target_sub) != 0) {
          target = target_object->second.at(target_sub);
        }
        if (target == nullptr) {
          fail("[" + s->name + "] maps " + *value + ", which does not exist");
          continue;
        }
        if (length != 8 || !target->get("DataType") || number(*target->get("DataType")) != 0x0005u) {
          fail("[" + s->name + "] maps " + *value + " with a length that is not its one byte");
        }
        if (!target->get("PDOMapping") || *target->get("PDOMapping") != "1") {
          fail("[" + s->name + "] maps " + *value + ", which may not be mapped");
        }
        const std::string access = target->get("AccessType") ? *target->get("AccessType") : "";
        // A receive PDO writes its target, so the target must be writable. rww passes here and rwr
        // does not; for the transmit direction below it is the other way round.
        if (receive && access != "rw" && access != "rww" && access != "wo") {
          fail("[" + s->name + "] maps " + *value + ", which cannot be written");
        }
        if (transmit && access != "rw" && access != "rwr" && access != "ro") {
          fail("[" + s->name + "] maps " + *value + ", which cannot be read");
        }
      }
    }
    if ((index >= 0x1400 && index < 0x1600) || (index >= 0x1800 && index < 0x1A00)) {
      if (objects.count(index + 0x200) == 0) fail("[" + s->name + "] without mapping parameter");
      const auto it = subs[index].find(1);
      if (it == subs[index].end() || it->second->get("DefaultValue") == nullptr) {
        fail("[" + s->name + "] has no COB-ID");
      }
    }
  }
  return problems;
}

std::string joined(const std::vector<std::string>& problems) {
  std::string text;
  // At most 20 problems are printed, which bounds the output when one fault repeats across many
  // objects.
  for (std::size_t i = 0; i < problems.size() && i < 20; ++i) text += problems[i] + "\n";
  return text;
}

struct Configuration {
  const char* name;
  EdsSources sources;
};

std::vector<Configuration> configurations() {
  std::vector<Configuration> list;
  // All four sources are unset here, so the fixed part of each file is checked alone.
  list.push_back({"empty", {}});

  EdsSources small;
  // The sizes differ and the sub-indexes leave gaps: 0x2003 ends up with 0, 3 and 10. 0x5FFF with
  // 255 is the upper edge of both the manufacturer range and the sub-indexes.
  small.receive_pdos = pdo_file({{"0x201", "2"}, {"0x202", "1"}, {"0x203", "4"}});
  small.transmit_pdos = pdo_file({{"0x181", "8"}, {"0x182", "3"}});
  small.sdo_read = sdo_read_file({{"0x2000", "1", "1"}, {"0x2000", "2", "2"}, {"0x2003", "3", "0"}});
  small.sdo_write = sdo_write_file({{"0x2001", "0", "0"}, {"0x2003", "10", "2"}, {"0x5FFF", "255", "1"}});
  list.push_back({"small", small});

  // A configured sub-index 0 beside others, and an object with only sub-index 0.
  EdsSources own_sub0;
  own_sub0.sdo_read = sdo_read_file({{"0x2100", "0", "2"}, {"0x2100", "1", "2"}});
  own_sub0.sdo_write = sdo_write_file({{"0x2200", "0", "0"}});
  list.push_back({"configured sub-index 0", own_sub0});

  EdsSources full;
  full.receive_pdos = pdo_file(16, 8, 0x201);
  full.transmit_pdos = pdo_file(16, 8, 0x181);
  std::vector<SdoRow> read, write;
  for (int i = 0; i < 256; ++i) {
    // Reads fill 0x2000 to 0x2007 with sub-indexes 1 to 32. Writes fill 0x3000 to 0x3003 from 255
    // down to 192, so the writer has to sort them. Indexes are passed as decimal text, and the
    // write size codes run to 3, one past the codes 0 to 2.
    read.push_back({std::to_string(0x2000 + i / 32), std::to_string(i % 32 + 1), std::to_string(i % 3)});
    write.push_back({std::to_string(0x3000 + i / 64), std::to_string(255 - i % 64), std::to_string(i % 4)});
  }
  full.sdo_read = sdo_read_file(read);
  full.sdo_write = sdo_write_file(write);
  list.push_back({"16 + 16 PDOs and 512 SDO objects", full});

  EdsSources odd_sizes;
  // A PDO of 0 bytes still needs its mapping object, whose sub-object 0 must then say 0.
  odd_sizes.receive_pdos = pdo_file({{"0x201", "0"}, {"0x202", "1"}, {"0x203", "7"}});
  odd_sizes.transmit_pdos = pdo_file({{"0x181", "5"}});
  list.push_back({"PDOs of 0, 1, 7 and 5 bytes", odd_sizes});
  return list;
}

// ethernet_eds() throws for sources it refuses, which would end the test, so the configurations
// must stay free of repeated index and sub-index pairs.
TEST(EdsStructureTest, EthernetFilesFollowTheStructuralRules) {
  for (const Configuration& c : configurations()) {
    const std::vector<std::string> problems = structure_problems(ethernet_eds(c.sources));
    EXPECT_TRUE(problems.empty()) << c.name << ":\n" << joined(problems);
  }
}

TEST(EdsStructureTest, SerialFilesFollowTheStructuralRules) {
  for (const Configuration& c : configurations()) {
    const std::vector<std::string> problems = structure_problems(serial_eds(c.sources));
    EXPECT_TRUE(problems.empty()) << c.name << ":\n" << joined(problems);
  }
}

// The checker itself catches each kind of fault it is there for.
TEST(EdsStructureTest, TheCheckerFindsBrokenFiles) {
  // One PDO in each direction gives nine optional objects, of which 0x7050 is the ninth. The
  // replacements below are spelled for exactly this file, so changing these rows means changing
  // them too.
  EdsSources s;
  s.receive_pdos = pdo_file({{"0x201", "2"}});
  s.transmit_pdos = pdo_file({{"0x181", "2"}});
  s.sdo_read = sdo_read_file({{"0x2000", "1", "1"}});
  const std::string good = ethernet_eds(s);
  // The unbroken file must pass first; otherwise a case below could be reported for a fault it did
  // not introduce.
  ASSERT_TRUE(structure_problems(good).empty()) << joined(structure_problems(good));

  // Returns a copy of the good file with the first occurrence of from exchanged. If from is not
  // there, the expectation fails and names it.
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // This holds the whole section [7050sub2] with its header and closing empty line, so appending
  // it repeats a section without disturbing the line form.
  const std::string sub1_of_7050 = section_of(good, "7050sub2");
  struct Case {
    const char* fault;
    std::string text;
  };
  // 0x70000308 points at sub-index 3 of a two-byte PDO, 0x70500110 claims 0x10 = 16 bits, 0x1FE is
  // 510 in an 8-bit type, and 0x1FFF lies just below the manufacturer range. The last case
  // includes [2000sub1] in the searched text so that it hits sub-object 0 of 0x2000 and no earlier
  // one.
  const Case cases[] = {
      {"LF line end", replaced("Lines=0\r\n", "Lines=0\n")},
      {"non-ASCII", replaced("App Vars", "App V\xC3\xA4rs")},
      {"SupportedObjects count", replaced("SupportedObjects=9", "SupportedObjects=8")},
      {"unlisted object", replaced("9=0x7050", "9=0x7051")},
      {"duplicate section", good + sub1_of_7050},
      {"SubNumber", replaced("SubNumber=3\r\nParameterName=Receive PDO Mapping",
                             "SubNumber=4\r\nParameterName=Receive PDO Mapping")},
      {"mapping to a missing sub-object", replaced("DefaultValue=0x70000208", "DefaultValue=0x70000308")},
      {"mapping length", replaced("DefaultValue=0x70500108", "DefaultValue=0x70500110")},
      {"NrOfRXPDO", replaced("NrOfRXPDO=1", "NrOfRXPDO=2")},
      {"value beyond its type", replaced("DefaultValue=0xFE", "DefaultValue=0x1FE")},
      {"manufacturer object out of range", replaced("1=0x2000", "1=0x1FFF")},
      {"blank around =", replaced("Lines=0", "Lines= 0")},
      {"generated sub-index 0", replaced("DefaultValue=0x01\r\nPDOMapping=0\r\n\r\n[2000sub1]",
                                         "DefaultValue=0x02\r\nPDOMapping=0\r\n\r\n[2000sub1]")},
  };
  for (const Case& c : cases) {
    // This asks that something is reported, not which rule reported it. Replacing 9=0x7050, for
    // example, breaks two at once: a listed object has no section, and a section is not listed.
    EXPECT_FALSE(structure_problems(c.text).empty()) << c.fault;
  }
}

}  // namespace
}  // namespace tessary::eds
