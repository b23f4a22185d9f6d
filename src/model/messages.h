#pragma once

#include <string>

namespace tessary {

// Every message box the program shows goes through this interface, so that
// core logic and tests can show and answer them without a screen. Texts are
// shown as they stand (plain text, never markup): they often quote file
// contents and folder names.
class Messages {
 public:
  virtual ~Messages() = default;

  // Error icon and an OK button.
  virtual void error(const std::string& text) = 0;
  // Warning icon and an OK button.
  virtual void warning(const std::string& text) = 0;
  // Information icon and an OK button.
  virtual void information(const std::string& text) = 0;
  // Question with Yes and No; true for Yes.
  virtual bool ask(const std::string& text) = 0;
};

}  // namespace tessary
