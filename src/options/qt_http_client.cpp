/*
 * Fetches one URL synchronously on top of Qt's asynchronous network classes. A call starts the
 * request, then runs a local event loop that ends when the reply finishes by itself or is aborted
 * for size or time. Both abort paths set a flag, and only a 2xx answer without error and within
 * the limit comes back as text.
 */
#include "options/qt_http_client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace tessary::options {

namespace {

// Clears the flag on each way out of get, an exception included.
struct BusyFlag {
  explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyFlag() { flag_ = false; }
  bool& flag_;
};

}  // namespace

std::string QtHttpClient::get(const std::string& url, std::chrono::milliseconds timeout, std::size_t max_bytes) {
  // The local loop below still handles timers, so get can be entered again; the inner call then
  // gives the empty body of a failure.
  if (busy_) return {};
  BusyFlag busy(busy_);

  // A manager of its own for each query: no cookies, no cached connection.
  QNetworkAccessManager manager;
  QNetworkRequest request(QUrl(QString::fromUtf8(url.c_str())));
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setRawHeader("Connection", "close");
  request.setTransferTimeout(static_cast<int>(timeout.count()));

  QNetworkReply* reply = manager.get(request);
  QByteArray body;
  bool too_large = false;
  bool timed_out = false;
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    body += reply->readAll();
    if (static_cast<std::size_t>(body.size()) > max_bytes) {
      too_large = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // The transfer time-out restarts with every byte; this one bounds the whole query.
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    timed_out = true;
    reply->abort();
  });
  deadline.start(static_cast<int>(timeout.count()));
  // A quit sent before exec has no effect, so a reply that has already finished must not start the
  // loop.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  deadline.stop();

  if (!too_large && !timed_out && reply->isOpen()) body += reply->readAll();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool ok = reply->error() == QNetworkReply::NoError && !too_large && !timed_out && status >= 200 &&
                  status < 300 && static_cast<std::size_t>(body.size()) <= max_bytes;
  return ok ? body.toStdString() : std::string();
}

}  // namespace tessary::options
