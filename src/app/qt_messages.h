#pragma once


#include "app/messages.h"

namespace tessary {

// Message boxes as modal Qt message boxes over the active window.
class QtMessages : public Messages {
 public:
  void error(const std::string& text) override;
  void warning(const std::string& text) override;
  void information(const std::string& text) override;
  bool ask(const std::string& text) override;
};

}  // namespace tessary
