#pragma once

#include "model/messages.h"

namespace tessary::bench {

// Message boxes that nobody sees: questions are answered No.
class SilentMessages : public Messages {
 public:
  void error(const std::string&) override {}
  void warning(const std::string&) override {}
  void information(const std::string&) override {}
  bool ask(const std::string&) override { return false; }
};

}  // namespace tessary::bench
