#pragma once
// What the help window tells the user when the online guide cannot be had: what
// happened, in words the user can act on.
#include "platform/net/HttpGet.h"

#include <QString>
#include <chrono>

namespace modHelpFailureText {

// The sentence for a page that did not come. Only a server that cannot be reached
// points at the internet connection; one that took the request and was slow to send
// the page is told apart from one that never answered.
QString forPage(const qvnet::GetResult &result, std::chrono::milliseconds timeout, qint64 maxBytes);

// The sentence for an address that is not https.
QString notSecure();

// The sentence for a help server setting that names no server, or one that is more
// than a host name with an optional port.
QString forServerSetting(const QString &server);

// "Please check your internet connection."
const QString &checkConnection();

}  // namespace modHelpFailureText
