/*
 * Takes the place of the program's message boxes in tests: each message or question lands in one
 * public list in call order, so a test queues its answers before the action that asks and reads
 * the list afterwards.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "model/messages.h"

namespace tessary::testing {

// Records every message box and answers questions from a queue (No when empty).
class RecordingMessages : public Messages {
 public:
  enum class Kind { Error, Information, Question, Warning };
  struct Shown {
    Kind kind;
    std::string text;
  };

  void error(const std::string& text) override { shown.push_back({Kind::Error, text}); }
  void warning(const std::string& text) override { shown.push_back({Kind::Warning, text}); }
  void information(const std::string& text) override { shown.push_back({Kind::Information, text}); }
  bool ask(const std::string& text) override {
    // Recorded before the answer is looked up, so a question with no queued answer still shows in
    // the list.
    shown.push_back({Kind::Question, text});
    if (answers.empty()) return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> result;
    for (const auto& s : shown) result.push_back(s.text);
    return result;
  }

  std::vector<Shown> shown;
  std::deque<bool> answers;
};

}  // namespace tessary::testing
