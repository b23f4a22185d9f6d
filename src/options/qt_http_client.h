#pragma once

#include "options/version_check.h"

namespace tessary::options {

// The version query over Qt Network. The request blocks the caller as the design
// wants, but runs a local event loop without user input meanwhile, so windows
// still repaint; it ends at the latest after the time-out.
class QtHttpClient : public HttpClient {
 public:
  std::string get(const std::string& url, std::chrono::milliseconds timeout, std::size_t max_bytes) override;

  // True while a query runs; a timer tick that comes meanwhile waits for it.
  bool busy() const { return busy_; }

 private:
  bool busy_ = false;
};

}  // namespace tessary::options
