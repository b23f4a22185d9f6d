#pragma once

#include "model/messages.h"

namespace tessary {

class TextTable;

// Message boxes as modal Qt message boxes over the active window. Their
// buttons read OK, Yes and No in the language of texts, at the moment each box
// is shown; texts must outlive this object.
class QtMessages : public Messages {
 public:
  explicit QtMessages(const TextTable& texts) : texts_(texts) {}

  void error(const std::string& text) override;
  void warning(const std::string& text) override;
  void information(const std::string& text) override;
  bool ask(const std::string& text) override;

 private:
  const TextTable& texts_;
};

// The captions of the message box buttons in the text table.
inline constexpr int kTextButtonOk = 1458;
inline constexpr int kTextButtonYes = 1459;
inline constexpr int kTextButtonNo = 1460;

}  // namespace tessary
