#pragma once
// What the transfers over libcurl share: the library's one-time set-up and how a
// failed transfer's code reads, to the program and to the user.
#include "platform/net/HttpGet.h"

#include <curl/curl.h>

#include <QString>
#include <QUrl>

namespace qvnet::detail {

// curl_global_init is not thread-safe itself; every transfer, on whatever thread,
// passes here first.
void initialiseCurlOnce();

// The kind of failure of the transfer on c that ended with code. A time-out after the
// connection was made and the request sent is TooSlow, one before it Timeout.
GetResult::Failure failureOf(CURLcode code, CURL *c);

// A failed transfer of url in words the person who asked for it can act on: what went
// wrong and, where it helps, what to do. Lower case and without a full stop, so that a
// caller can make it part of a sentence; libcurl's own text says less to a user.
QString failureInWords(CURLcode code, const QUrl &url);

// What every transfer sets the same way: the address, http(s) only, certificates and
// host names always checked (against caFile too when given), no signals (they would
// reach whichever thread libcurl runs on), the error text into message and our name.
// libcurl copies the strings.
void setAddressAndTrust(CURL *c, const QUrl &url, const QString &caFile, char (&message)[CURL_ERROR_SIZE]);

}  // namespace qvnet::detail
