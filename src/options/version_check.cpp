/*
 * Decides whether the site offers a newer version. Check_Version queries the URL built from the
 * site, and is_newer_version turns both version texts into integers and compares them. A text that
 * cannot be read counts as no newer version.
 */
#include "options/version_check.h"

#include <cctype>
#include <string>

#include "model/product.h"
#include "model/text_util.h"

namespace tessary::options {

std::string update_site(const char* override_url) {
  // The override may be null. Final slashes are removed because both URL builders add their own.
  std::string site =
      (override_url != nullptr && *override_url != '\0') ? std::string(override_url) : std::string(kDefaultUpdateSite);
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site;
}

std::string version_query_url(std::string_view site) {
  return std::string(site) + "/home/download/GetversionSW.asp?nomesw=" + product::kProductCode;
}

std::string download_page_url(std::string_view site) {
  return std::string(site) + "/Home/download/download.asp#" + product::kHardwareCode;
}

int Conv_Version(std::string_view text) {
  const std::size_t blank = text.find(' ');
  // Without a blank the whole text is taken. "2.10" has only four characters and gives -1; of
  // "2.0105" the last one is ignored, giving 2010.
  const std::string_view t = trim(blank == std::string_view::npos ? text : text.substr(blank + 1));
  if (t.size() < 5) return -1;
  const std::string digits{t[0], t[2], t[3], t[4]};
  // Only plain decimal digits count: "$" or "0x" forms are not versions.
  for (const char c : digits) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return -1;
  }
  return std::stoi(digits);
}

bool is_newer_version(std::string_view answer, std::string_view own_version) {
  // Conv_Version cuts at the first blank, so a leading one must go before it is called.
  const std::string_view trimmed = trim(answer);
  const std::string upper = to_upper_ascii(trimmed);
  if (upper.empty() || upper == "VER. 0.000") return false;
  const int local = Conv_Version(own_version);
  const int remote = Conv_Version(trimmed);
  // -1 is below each real version, so an unreadable own version would otherwise make every
  // readable answer newer.
  return local != -1 && remote != -1 && remote > local;
}

bool Check_Version(HttpClient& http, std::string_view site, std::chrono::milliseconds timeout) {
  const std::string answer = http.get(version_query_url(site), timeout, kVersionAnswerMaxBytes);
  return is_newer_version(answer, product::kVersion);
}

}  // namespace tessary::options
