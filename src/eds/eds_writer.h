#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "eds/eds_tables.h"
#include "model/file_io.h"

namespace tessary::eds {

// A calendar date and time of day, as stamped into the Ethernet device's EDS.
struct EdsDateTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;   // 0 to 23
  int minute = 0;

  bool operator==(const EdsDateTime&) const = default;
};

// Where the writer takes its date and time from; read once per file.
using EdsClock = std::function<EdsDateTime()>;

// The system clock in local time.
EdsDateTime local_date_time();

// The UTC date and time of a count of seconds since 1970-01-01 00:00:00 UTC
// given as decimal digits (the SOURCE_DATE_EPOCH convention of reproducible
// builds). Nothing for anything else, or for a moment after the year 9999.
std::optional<EdsDateTime> date_time_from_epoch_text(std::string_view seconds);

// "03-07-2024": month, day, year.
std::string format_eds_date(const EdsDateTime& when);

// The 12-hour form the file has always carried: 14:05 gives "02:05PM", 09:45
// "09:45AM", 00:15 "00:15AM". Noon itself gives "12:00AM", and the rest of the
// twelfth hour counts from zero: 12:30 gives "00:30PM".
std::string format_eds_time(const EdsDateTime& when);

// The EDS of the Ethernet device: the PDOs of the tables (at most 16 of each, at
// most 8 bytes each), the SDO objects of the list (sub-objects sorted, no pair
// defined twice) and the given date and time. Lines end with CR LF and the text
// ends with one extra empty line.
std::string Write_EDS_Ethernet(const PdoTables& tables, const SdoObjectList& sdo_objects, const EdsDateTime& when);

// The fixed EDS of the serial device: ten receive and ten transmit PDOs of eight
// bytes; only the COB-IDs of the first ten entries of each table come from the
// configuration. Positions the tables do not fill carry 0x80000000 (PDO not valid).
std::string Write_EDS_Serial(const PdoTables& tables);

enum class EdsKind { Ethernet, Serial };

// The writer the main window chooses: the Ethernet device's for device type 1,
// the serial device's for every other value.
EdsKind eds_kind_for_device_type(int device_type);

// The bytes of the configuration files an EDS is built from; nothing for a file
// that does not exist.
struct EdsSources {
  std::optional<std::string> receive_pdos;   // pdoJ1939.xml
  std::optional<std::string> transmit_pdos;  // TpdoJ1939.xml
  std::optional<std::string> sdo_read;       // RInfoCob.xml
  std::optional<std::string> sdo_write;      // TInfoCob.xml
};

// Reads the files the given writer needs from a configuration folder. Throws
// EdsError naming a file that is there but cannot be read.
EdsSources read_eds_sources(const std::filesystem::path& conf_dir, EdsKind kind);

// The whole EDS text in memory. The clock is read only by the Ethernet writer.
// Throws EdsError when the configuration cannot be described.
std::string build_eds(EdsKind kind, const EdsSources& sources, const EdsClock& clock);

struct EdsResult {
  bool ok = true;
  std::string error;  // for the user, when !ok
  // When objects defined more than once stopped it: those, for a window to name
  // them in its language (error names them in English).
  std::vector<SdoPairClash> clashes;
  EdsKind kind = EdsKind::Ethernet;
  explicit operator bool() const { return ok; }
};

// Writes the EDS of a configuration folder to out_file, with the writer chosen by
// its device type (a missing ParGen.xml means the Ethernet device; one that is
// there but cannot be read stops the EDS). The text is
// built whole first; on any error nothing is written and a file already at
// out_file stays as it was.
EdsResult write_eds(const std::filesystem::path& conf_dir, const std::filesystem::path& out_file, const EdsClock& clock,
                    const FileSystem& file_system = real_file_system());

}  // namespace tessary::eds
