#pragma once

// The preview's report: one self-contained HTML page (inline CSS and SVG, no
// scripts, no links out) with, per PDO and server SDO object, the PGN fields
// it carries and a small plot of each one's values over the replay, then the
// replay's summary.

#include <string>

#include "preview/value_plots.h"

namespace tessary::preview {

// What the page is about, all of it from outside the program: it is escaped.
struct ReportTitle {
  std::string configuration;  // the configuration folder's name
  std::string nmea_log;       // the NMEA 2000 log's file name
  std::string canopen_log;    // the CANopen log's file name; empty: none
};

// The page for the values a replay recorded and its summary (summary_text).
std::string preview_report_html(const ValueRecorder& values, const std::string& summary, const ReportTitle& title);

}  // namespace tessary::preview
