#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace tessary::options {

// One HTTP GET. Any failure (no connection, an error status, a time-out, a body
// larger than max_bytes) gives an empty body: the version check never reports
// its failures.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual std::string get(const std::string& url, std::chrono::milliseconds timeout, std::size_t max_bytes) = 0;
};

// The windows do not respond while the query runs, so it may take this long at most.
inline constexpr std::chrono::milliseconds kVersionQueryTimeout{5000};
// The answer is one short line; anything longer is not an answer.
inline constexpr std::size_t kVersionAnswerMaxBytes = 4096;

// The maker's site, which answers the version query and holds the download
// page. TESSARY_UPDATE_URL replaces it (tests, private mirrors).
inline constexpr std::string_view kDefaultUpdateSite = "https://tessary.example";

// The site to ask: the override when it is set and not empty, without a final "/".
std::string update_site(const char* override_url);

std::string version_query_url(std::string_view site);  // .../GetversionSW.asp?nomesw=XS73958
std::string download_page_url(std::string_view site);  // .../download.asp#XH73958

// A version text as an integer: the part after the first blank, trimmed; its
// characters 1, 3, 4 and 5 (the point is skipped). -1 when it is shorter than
// five characters or those four are not a number. "VER. 2.010" gives 2010.
int Conv_Version(std::string_view text);

// True when the answer of the version query names a version newer than the
// program's own. An empty answer or "VER. 0.000" (any case) means none is known.
bool is_newer_version(std::string_view answer, std::string_view own_version);

// Asks the site and compares; failures count as no newer version.
bool Check_Version(HttpClient& http, std::string_view site, std::chrono::milliseconds timeout = kVersionQueryTimeout);

}  // namespace tessary::options
