/*
 * Puts a BuildFailure into words, adding file, row and attribute only as far as they are set.
 */
#include "image/build_failure.h"

namespace tessary {

std::string build_failure_detail(const BuildFailure& failure) {
  if (!failure.attribute) return failure.reason;
  const char* kind = failure.row ? "attribute" : "element";
  return std::string(kind) + " \"" + *failure.attribute + "\" " + failure.reason;
}

std::string format_build_failure(const BuildFailure& failure) {
  if (failure.file.empty()) return failure.reason;
  // Tested before the attribute alone, because a failure with both would otherwise lose its row
  // number.
  if (failure.row) return failure.file + ", row " + std::to_string(*failure.row) + ": " + build_failure_detail(failure);
  if (failure.attribute) return failure.file + ": " + build_failure_detail(failure);
  // A statement about the whole file, its name as the subject.
  return failure.file + " " + failure.reason;
}

}  // namespace tessary
