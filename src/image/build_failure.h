#pragma once

#include <optional>
#include <string>

namespace tessary {

// Why an image build stopped: the file, row and value at fault and what is
// wrong with it. The settings file has no rows: a value at fault there is one
// of its elements.
struct BuildFailure {
  std::string file;                      // empty when about the image as a whole
  std::optional<int> row;                // the row of a table file, from 1
  std::optional<std::string> attribute;  // the row's attribute, or the settings element, at fault
  std::string reason;                    // e.g. "is missing", or "has 300 rows; ..." about the whole file

  bool operator==(const BuildFailure&) const = default;
};

// What is wrong, without where: "attribute \"X\" is missing" for a row,
// "element \"X\" is missing" for a settings element, else the reason alone.
std::string build_failure_detail(const BuildFailure& failure);

// The message the programs show: "FILE, row N: attribute \"X\" is missing",
// "FILE: element \"X\" is missing", "FILE has 300 rows; ..." or, about the
// image as a whole, the reason alone.
std::string format_build_failure(const BuildFailure& failure);

}  // namespace tessary
