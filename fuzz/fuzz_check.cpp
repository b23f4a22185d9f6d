// tessary-cli check over a whole configuration folder. The input is split into
// the folder's files by the container of fuzz_support.h ("@@<digit>"
// sections), laid into a scratch folder reused by every input. The check only
// reads: every file must be unchanged afterwards, and the exit code is 0 or 1.

#include <sstream>

#include "cli/check_command.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessary;
  const fuzz::ConfigurationInput input = fuzz::split_configuration(fuzz::as_text(data, size));
  const std::filesystem::path conf = fuzz::lay_out_configuration(input);

  std::ostringstream out;
  std::ostringstream err;
  const int code = cli::run_check_command({"--json", path_utf8(conf)}, out, err);
  if (code != 0 && code != 1) fuzz::fail("check gave an exit code other than 0 or 1 for a folder");
  if ((code == 0) != (out.str() == "[]\n")) fuzz::fail("the exit code disagrees with the findings listed");

  for (std::size_t i = 0; i < files::kAll.size(); ++i) {
    if (read_file(conf / std::string(files::kAll[i])) != input.files[i]) fuzz::fail("check changed a file");
  }
  return 0;
}
