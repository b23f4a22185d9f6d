/*
 * Builds the HTML page as one growing string: heading, replay times, contents, a section for each
 * kind of object that occurs, and the summary. Every object gets a table with a row per carried
 * field, holding either an inline SVG plot or a note on why there is none. For a plot, the time
 * buckets of a series are first thinned to pixel columns, then drawn as a filled band from lowest
 * to highest value and a stepped line of the held value. Names, units and other text from outside
 * go through html_escape as they enter the page, and the recorder is only read.
 */
#include "preview/preview_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/integer_text.h"
#include "model/text_util.h"

namespace tessary::preview {
namespace {

constexpr double kMicrosecondsPerSecond = 1e6;

// The plot: its size and the place of its drawing area; values are labelled
// on the left, times below.
constexpr int kPlotWidth = 360;
constexpr int kPlotHeight = 80;
constexpr double kAreaLeft = 84;
constexpr double kAreaRight = 356;
constexpr double kAreaTop = 4;
constexpr double kAreaBottom = 62;
constexpr double kAreaInset = 3;  // keeps the extreme values off the frame
constexpr int kStepsPerSubpath = 100;

// std::to_chars ignores the locale, so the decimal sign is a point everywhere; a decimal comma
// would break the SVG path data. It writes no terminating null, which is why the string's end is
// taken from result.ptr.
std::string number_text(double value, std::chars_format format, int precision) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
  return std::string(buffer.data(), result.ptr);
}

// A value for people: six significant digits.
std::string value_text(double value) { return number_text(value, std::chars_format::general, 6); }
// A coordinate of the plot: tenths of a pixel.
std::string coordinate(double value) { return number_text(value, std::chars_format::fixed, 1); }
// A time of the log in seconds, to the millisecond.
std::string seconds_text(Microseconds time) {
  // Rounds to the millisecond: 1,234,567 microseconds give "1.235".
  return number_text(static_cast<double>(time) / kMicrosecondsPerSecond, std::chars_format::fixed, 3);
}

std::string hex(std::uint32_t value) { return "0x" + hex_at_least(value, 1); }

std::string with_unit(const std::string& value, const std::string& unit) {
  return unit.empty() ? value : value + " " + unit;
}

// "bytes 3-6", "byte 2"; for bytes picked out of order "bytes 4, 3, 2, 1".
std::string bytes_text(const std::vector<int>& bytes) {
  if (bytes.empty()) return "no byte";
  if (bytes.size() == 1) return "byte " + std::to_string(bytes.front());
  bool in_order = true;
  // In order means each byte is exactly one more than the byte before it: 3, 4, 5, 6 become "bytes
  // 3-6", while 3, 5 or 4, 3 are listed one by one.
  for (std::size_t i = 1; i < bytes.size(); ++i) in_order = in_order && bytes[i] == bytes[i - 1] + 1;
  if (in_order) return "bytes " + std::to_string(bytes.front()) + "-" + std::to_string(bytes.back());
  return "bytes " + number_list(bytes);
}

// ---- The plot of one series ----

// Buckets as the plot draws them: at most one per pixel column.
struct Column {
  // Horizontal positions in the plot, in pixels and not in time; a column that takes in further
  // buckets keeps its left edge and only moves its right one.
  double left = 0;
  double right = 0;
  ValueBucket bucket;
};

// Places the written buckets between kAreaLeft and kAreaRight and merges those that start in the
// same whole pixel. The area is 356 - 84 = 272 pixels wide, so over a replay of 272 seconds a
// pixel is one second, and the four 250 ms buckets of the first second, at 84, 84.25, 84.5 and
// 84.75, become one column.
std::vector<Column> columns(const ValueSeries& series, Microseconds first, Microseconds last) {
  // At least one microsecond, so that a replay whose first and last time are equal does not divide
  // by zero.
  const double span = static_cast<double>(std::max<Microseconds>(last - first, 1));
  auto x_of = [&](Microseconds time) {
    // The clamp holds a bucket that starts before the first time or ends after the last one inside
    // the drawing area.
    const double share = std::clamp(static_cast<double>(time - first) / span, 0.0, 1.0);
    return kAreaLeft + share * (kAreaRight - kAreaLeft);
  };
  std::vector<Column> result;
  const std::vector<ValueBucket>& buckets = series.buckets();
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    // A bucket without a write makes no column, so the line of the held value runs on across it.
    // Its index still counts for the time of the buckets after it.
    if (!buckets[i].written) continue;
    const Microseconds start = series.anchor() + static_cast<Microseconds>(i) * series.bucket_span();
    const double left = x_of(start);
    const double right = x_of(start + series.bucket_span());
    // The left edge compared is that of the column's first bucket, and buckets come in time order,
    // so looking at the last column is enough to find the one for this pixel.
    if (!result.empty() && std::floor(result.back().left) == std::floor(left)) {
      result.back().right = right;
      result.back().bucket.merge(buckets[i]);
    } else {
      result.push_back({left, right, buckets[i]});
    }
  }
  return result;
}

// The band of each column's values from min to max, and the line of the value
// the converter holds (its last one) from each column on; "no data" breaks it.
std::string value_plot_svg(const ValueSeries& series, Microseconds first, Microseconds last, const std::string& unit,
                           const std::string& name) {
  const std::vector<Column> drawn = columns(series, first, last);
  double low = series.min();
  double high = series.max();
  // A constant series would make y_of divide by zero. The padding puts its line at mid-height
  // instead: a constant 50 is drawn on a scale from 45 to 55, a constant 0 on one from -1 to 1.
  if (high - low <= 0) {
    const double pad = high == 0 ? 1.0 : std::abs(high) * 0.1;
    low -= pad;
    high += pad;
  }
  auto y_of = [&](double value) {
    // SVG's y grows downwards, so the share is taken off the bottom edge. With the inset, the low
    // end lies at 62 - 3 = 59 and the high end at 59 - 52 = 7.
    const double share = (value - low) / (high - low);
    return kAreaBottom - kAreaInset - share * (kAreaBottom - kAreaTop - 2 * kAreaInset);
  };

  std::string band;
  std::string line;
  std::string held_y;  // where the line is; empty while there is no value
  int steps = 0;       // of the line since its last move
  for (const Column& column : drawn) {
    const ValueBucket& bucket = column.bucket;
    const std::string left = coordinate(column.left);
    if (bucket.values > 0) {
      // At least one pixel wide so that a short bucket can be seen, but not past the frame: a
      // column that starts at 355.6 ends at 356.
      const double right = std::min(std::max(column.right, column.left + 1), kAreaRight);
      double top = y_of(bucket.max);
      double bottom = y_of(bucket.min);
      // A band flatter than a pixel, as when all values of the column are equal, grows by half a
      // pixel each way: one at y 33 is drawn from 32.5 to 33.5.
      if (bottom - top < 1) {
        top -= 0.5;
        bottom += 0.5;
      }
      band +=
          "M" + left + " " + coordinate(top) + "H" + coordinate(right) + "V" + coordinate(bottom) + "H" + left + "Z";
    }
    // The value held so far runs up to this column.
    if (!held_y.empty()) line += "H" + left;
    // Clearing held_y is what breaks the line: the next column with a value starts with a move,
    // not a vertical step, and the stretch between stays blank. This comes after the band and the
    // horizontal run, so the values of this column are still drawn and the line still reaches its
    // left edge.
    if (bucket.ends_in_gap || bucket.values == 0) {
      held_y.clear();
      continue;
    }
    // The line takes only the last value of a column; what happened inside the column shows in the
    // band alone.
    const std::string y = coordinate(y_of(bucket.last));
    if (held_y.empty()) {
      line += "M" + left + " " + y;
      steps = 0;
    } else {
      // ImageMagick's renderer closes a very long subpath: start a new one now and then.
      if (++steps >= kStepsPerSubpath) {
        // Moves to the point the line has just reached, so the new subpath goes on without a
        // visible break.
        line += "M" + left + " " + held_y;
        steps = 0;
      }
      line += "V" + y;
    }
    held_y = y;
  }
  // The last value is held to the end of the replay.
  if (!held_y.empty()) line += "H" + coordinate(kAreaRight);

  std::string svg = "<svg width=\"" + std::to_string(kPlotWidth) + "\" height=\"" + std::to_string(kPlotHeight) +
                    "\" viewBox=\"0 0 " + std::to_string(kPlotWidth) + " " + std::to_string(kPlotHeight) +
                    "\" role=\"img\" aria-label=\"" + html_escape(name) + " over the replay\">";
  svg += "<rect x=\"" + coordinate(kAreaLeft) + "\" y=\"" + coordinate(kAreaTop) + "\" width=\"" +
         coordinate(kAreaRight - kAreaLeft) + "\" height=\"" + coordinate(kAreaBottom - kAreaTop) +
         "\" fill=\"#f7f9fc\" stroke=\"#c8d0da\"/>";
  // SVG paints in document order: the frame's fill has to come first, then the band, then the line
  // on top of it. A series that leaves a path empty gets no element for it.
  if (!band.empty()) svg += "<path d=\"" + band + "\" fill=\"#b8d0ee\" stroke=\"none\"/>";
  if (!line.empty()) svg += "<path d=\"" + line + "\" fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"1.2\"/>";
  auto label = [&](double x, double y, const char* anchor, const std::string& text) {
    svg += "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" text-anchor=\"" + anchor +
           "\" font-size=\"9\" fill=\"#444\">" + html_escape(text) + "</text>";
  };
  // The labels take the minimum and maximum of the series and not low and high, which may be
  // padded. The y of an SVG text is its baseline, so the 8 pixels put the upper label just under
  // the top edge.
  label(kAreaLeft - 4, kAreaTop + 8, "end", with_unit(value_text(series.max()), unit));
  label(kAreaLeft - 4, kAreaBottom, "end", with_unit(value_text(series.min()), unit));
  label(kAreaLeft, kPlotHeight - 4, "start", seconds_text(first) + " s");
  label(kAreaRight, kPlotHeight - 4, "end", seconds_text(last) + " s");
  svg += "</svg>";
  return svg;
}

// ---- The page ----

// A section of the page per kind of object, in the order of MappedKind.
struct Section {
  MappedKind kind;
  const char* id;
  const char* title;
};
// section_of uses the number of a MappedKind as the index into this table, so a new kind needs its
// row at the matching place. The counts in preview_report_html are sized and indexed the same way.
constexpr std::array<Section, 4> kSections = {{
    {MappedKind::TransmitPdo, "transmit-pdos", "Transmit PDOs"},
    {MappedKind::ReceivePdo, "receive-pdos", "Receive PDOs"},
    {MappedKind::SdoRead, "sdo-read", "Server SDO read objects"},
    {MappedKind::SdoWrite, "sdo-write", "Server SDO write objects"},
}};
const Section& section_of(MappedKind kind) { return kSections[static_cast<std::size_t>(kind)]; }

// "Transmit PDO 0x181, row 1 · receive row 2 · PGN 129025 Position, Rapid Update · single frame · 8 bytes".
std::string object_title(const ValueRecorder& values, const MappedObject& object) {
  const ConverterSetup& setup = values.setup();
  std::string title;
  std::string frame;
  // The kind decides which lists object.index and object.frame point into: transmit PDOs and SDO
  // read objects go with receive rows, receive PDOs and SDO write objects with transmit frames.
  // Both indexes have to belong to this same setup.
  switch (object.kind) {
    case MappedKind::TransmitPdo: {
      const TransmitPdo& pdo = setup.transmit_pdos[object.index];
      title = "Transmit PDO " + hex(pdo.cob_id) + ", row " + std::to_string(pdo.file_row);
      frame = "receive row " + std::to_string(setup.receive_rows[object.frame].file_row);
      break;
    }
    case MappedKind::ReceivePdo: {
      const ReceivePdo& pdo = setup.receive_pdos[object.index];
      title = "Receive PDO " + hex(pdo.cob_id) + ", row " + std::to_string(pdo.file_row);
      frame = "transmit row " + std::to_string(setup.transmit_frames[object.frame].file_row);
      break;
    }
    case MappedKind::SdoRead:
    case MappedKind::SdoWrite: {
      const bool read = object.kind == MappedKind::SdoRead;
      const SdoObject& sdo = read ? setup.sdo_read[object.index] : setup.sdo_write[object.index];
      title = std::string(read ? "SDO read object " : "SDO write object ") + hex(sdo.index) + " sub " +
              std::to_string(sdo.sub_index) + ", row " + std::to_string(sdo.file_row);
      frame = read ? "receive row " + std::to_string(setup.receive_rows[object.frame].file_row)
                   : "transmit row " + std::to_string(setup.transmit_frames[object.frame].file_row);
      break;
    }
  }
  // Without a database entry only the number of the PGN is known, so the title shows that alone.
  const std::string pgn =
      object.entry ? "PGN " + pgn::summary_line(*object.entry) : "PGN " + std::to_string(object.pgn);
  return title + " \xC2\xB7 " + frame + " \xC2\xB7 " + pgn;
}

std::string bytes_line(const MappedObject& object) {
  const bool sdo = object.kind == MappedKind::SdoRead || object.kind == MappedKind::SdoWrite;
  std::string text = "Carries the PGN's " + bytes_text(object.pgn_bytes);
  // The order of value bytes is told only for SDO objects with more than one: four bytes give "B1
  // (most significant) to B4". A single byte has no order to explain.
  if (sdo && object.pgn_bytes.size() > 1) {
    text += " as its value bytes B1 (most significant) to B" + std::to_string(object.pgn_bytes.size());
  }
  if (object.past_pgn) text += "; some lie past the PGN's length";
  return text + ".";
}

// What stands in a field's plot cell when there is no plot.
std::string no_plot_text(const CarriedField& carried, const std::vector<ValueSeries>& series) {
  // The order of the tests counts: the series may be looked up only once the field is known to
  // have one. The caller comes here for a field without a series or with a series of no values, so
  // at the end the gaps alone tell "no data" from never written.
  if (carried.split) return "split: the object carries only part of it, so it is not plotted";
  if (!carried.series) return "not plotted (" + carried.field->type_text() + ")";
  const ValueSeries& values = series[*carried.series];
  if (values.gaps() > 0) return "only \xE2\x80\x9Cno data\xE2\x80\x9D during the replay";
  return "not written during the replay";
}

std::string counts_text(const ValueSeries& series) {
  std::string text = std::to_string(series.values()) + (series.values() == 1 ? " value" : " values");
  // A hex escape runs on for as long as hex digits follow. The text after the opening quote may
  // start with "n", but a word starting with a digit or a letter from a to f would need a split
  // literal.
  if (series.gaps() > 0) text += ", " + std::to_string(series.gaps()) + " \xE2\x80\x9Cno data\xE2\x80\x9D";
  return text;
}

// `number` counts the objects of one kind from 1 and keeps the ids apart: the second transmit PDO
// gets "transmit-pdos-2", while the bare "transmit-pdos" belongs to the heading that the contents
// link to.
void write_object(std::string& out, const ValueRecorder& values, const MappedObject& object, std::size_t number) {
  out += "<section class=\"object\" id=\"" + std::string(section_of(object.kind).id) + "-" + std::to_string(number) +
         "\">\n<h3>" + html_escape(object_title(values, object)) + "</h3>\n<p class=\"bytes\">" +
         html_escape(bytes_line(object)) + "</p>\n";
  // The reasons for having no table go from the general to the particular, so the reader gets the
  // one that explains the others. Each early return closes the section element itself, and a new
  // one has to do the same.
  if (!values.has_database()) {
    out += "<p class=\"note\">Fields unknown: there is no PGN database.</p>\n</section>\n";
    return;
  }
  if (!object.entry) {
    out += "<p class=\"note\">Fields unknown: the PGN database does not know this PGN.</p>\n</section>\n";
    return;
  }
  if (object.fields.empty()) {
    out += "<p class=\"note\">No field of the PGN lies in these bytes.</p>\n</section>\n";
    return;
  }
  out += "<table class=\"fields\">\n<tr><th>Field</th><th>Type</th><th>Place in the PGN</th><th>Values</th></tr>\n";
  for (const CarriedField& carried : object.fields) {
    const pgn::Field& field = *carried.field;
    out += std::string(carried.split ? "<tr class=\"split\">" : "<tr>") + "<td class=\"name\">" +
           html_escape(field.name) + "</td><td>" + html_escape(field.description()) + "</td><td>" +
           html_escape(field.position_text()) + "</td><td class=\"plot\">";
    // A series that holds nothing but gaps has no values to scale a plot by and gets the note
    // instead. The first test also guards the access through the optional.
    if (carried.series && values.series()[*carried.series].values() > 0) {
      const ValueSeries& series = values.series()[*carried.series];
      // Every plot gets the same first and last time, so the same horizontal place means the same
      // moment all down the page.
      out += value_plot_svg(series, values.first_time(), values.last_time(), field.unit, field.name) +
             "<div class=\"counts\">" + html_escape(counts_text(series)) + "</div>";
    } else {
      out += "<span class=\"note\">" + html_escape(no_plot_text(carried, values.series())) + "</span>";
    }
    out += "</td></tr>\n";
  }
  out += "</table>\n</section>\n";
}

// The selectors name the classes that write_object and preview_report_html put on their elements,
// so a class renamed there has to be renamed here. The text goes into the style element unescaped.
constexpr std::string_view kStyle =
    "body { font-family: sans-serif; font-size: 13px; color: #222; margin: 16px 24px; max-width: 1100px; }\n"
    "h1 { font-size: 20px; margin: 0 0 6px; }\n"
    "h2 { font-size: 16px; margin: 26px 0 8px; padding-bottom: 3px; border-bottom: 1px solid #c8d0da; }\n"
    "h3 { font-size: 13px; margin: 0 0 3px; padding: 4px 6px; background: #eef2f7; }\n"
    "p { margin: 3px 0; }\n"
    "nav ul { margin: 6px 0; padding-left: 18px; }\n"
    "section.object { margin: 0 0 14px; }\n"
    "table.fields { border-collapse: collapse; margin-top: 2px; }\n"
    "table.fields th { text-align: left; font-weight: normal; color: #666; padding: 2px 10px 2px 6px; }\n"
    "table.fields td { padding: 2px 10px 2px 6px; border-top: 1px solid #e3e7ec; vertical-align: middle; }\n"
    "td.name { font-weight: bold; }\n"
    "tr.split td.name { color: #b03030; }\n"
    "td.plot svg { display: block; }\n"
    ".counts, .note, p.bytes { color: #666; }\n"
    ".warning { color: #b03030; }\n"
    "pre.summary { background: #f4f6f8; padding: 8px 10px; overflow-x: auto; }\n";

}  // namespace

std::string preview_report_html(const ValueRecorder& values, const std::string& summary, const ReportTitle& title) {
  const std::string heading = "Converter preview: " + title.configuration;
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                    html_escape(heading) + "</title>\n<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  out += "<h1>" + html_escape(heading) + "</h1>\n";
  out += "<p>NMEA 2000 log: " + html_escape(title.nmea_log) + "</p>\n";
  if (!title.canopen_log.empty()) out += "<p>CANopen log: " + html_escape(title.canopen_log) + "</p>\n";
  const ConverterSetup& setup = values.setup();
  out += "<p>" + std::string(setup.ethernet ? "Ethernet" : "Serial") + " device, node " +
         std::to_string(setup.node_id) + ". ";
  // The recorder's first and last time are used for the text only when it has seen a time;
  // otherwise the sentence begun above ends with a plain note.
  if (values.time_seen()) {
    out += "Replay from " + seconds_text(values.first_time()) + " s to " + seconds_text(values.last_time()) + " s (" +
           number_text(static_cast<double>(values.last_time() - values.first_time()) / kMicrosecondsPerSecond,
                       std::chars_format::fixed, 3) +
           " s); each plot shows a field's values over that time: the band from the lowest to the highest value, "
           "the line, the value the converter holds.</p>\n";
  } else {
    out += "The replay had no traffic.</p>\n";
  }
  if (!values.has_database()) {
    out +=
        "<p class=\"warning\">There is no PGN database: the fields each object carries are unknown and no value "
        "is plotted.</p>\n";
  }

  // Contents, then a section per kind of object.
  std::array<std::size_t, 4> counts{};
  // Counted before anything is written, because the contents come ahead of the sections. A kind
  // without objects is left out of both, so each contents link has its heading.
  for (const MappedObject& object : values.objects()) ++counts[static_cast<std::size_t>(object.kind)];
  out += "<nav><ul>\n";
  for (const Section& section : kSections) {
    const std::size_t count = counts[static_cast<std::size_t>(section.kind)];
    if (count == 0) continue;
    out += "<li><a href=\"#" + std::string(section.id) + "\">" + section.title + "</a> (" + std::to_string(count) +
           ")</li>\n";
  }
  out += "<li><a href=\"#summary\">Summary</a></li>\n</ul></nav>\n";
  for (const Section& section : kSections) {
    if (counts[static_cast<std::size_t>(section.kind)] == 0) continue;
    out += "<h2 id=\"" + std::string(section.id) + "\">" + section.title + "</h2>\n";
    // Starts again for each kind, since write_object joins it to the id of the kind's section. The
    // inner loop passes over all objects once per kind and so keeps the recorder's order within a
    // section.
    std::size_t number = 0;
    for (const MappedObject& object : values.objects()) {
      if (object.kind == section.kind) write_object(out, values, object, ++number);
    }
  }
  if (values.objects().empty()) out += "<p>The configuration has no PDO or server SDO object.</p>\n";
  // Written even when there are no objects, as the contents link to it in any case. The pre
  // element keeps the line breaks of the summary.
  out +=
      "<h2 id=\"summary\">Summary</h2>\n<pre class=\"summary\">" + html_escape(summary) + "</pre>\n</body>\n</html>\n";
  return out;
}

}  // namespace tessary::preview
