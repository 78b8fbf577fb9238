#pragma once
// The update code's transfers: one synchronous GET of a small document and the
// walk along a server's redirections. Only https is used, but for a loopback host
// (a local test server), where plain http is allowed; certificates are always
// checked, against the system's authorities or the CA file given.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>

namespace Diri {

// What bounds a run of transfers: each request its own time-out, all of them one
// deadline, and a stop another thread may raise.
struct TransferLimits {
    std::chrono::milliseconds perRequest{std::chrono::seconds(5)};
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    const std::atomic<bool> *stop = nullptr;

    static TransferLimits seconds(int perRequestSeconds);
};

struct FetchResult {
    bool ok = false;       // an answer came and it is no error page
    long httpStatus = 0;   // 0 when no answer came
    QByteArray body;
    QString error;         // why not ok, for the user and the log (no credentials)
    bool stopped = false;    // the stop was raised
    bool outOfTime = false;  // the deadline passed before the answer came
};

// At most maxBytes of the body; a longer one, a redirect answer or a status of 400
// or more is no success. Never raises.
FetchResult getHTTPSynchWithCURL(const QString &address, int timeoutSeconds, const QString &caFile = {},
                                 qint64 maxBytes = 1024 * 1024);
FetchResult getHTTPSynchWithCURL(const QString &address, const TransferLimits &limits, const QString &caFile,
                                 qint64 maxBytes);

struct RedirectResult {
    QString address;  // where the walk ended, trimmed
    QString error;    // empty unless a hop was refused (an unsafe target) or had no answer
    bool stopped = false;
    bool outOfTime = false;
    bool answered = false;  // a hop was answered: the server is there, however slow
};

// Follows the "Location" of HEAD answers from address, at most maxHops of them
// (each HEAD limited to timeoutSeconds). A relative target is resolved against the
// address it came from; a move from https to http, or to a scheme or host that may
// not be fetched, is refused. A HEAD without an answer (time-out, refused, a
// certificate not trusted) ends the walk with its error; an answer without a
// "Location" ends it where it is.
RedirectResult GetRedirectAddress(const QString &address, int timeoutSeconds, int maxHops, const QString &caFile = {});
RedirectResult GetRedirectAddress(const QString &address, const TransferLimits &limits, int maxHops,
                                  const QString &caFile);

// https with a host, or http to a loopback host; credentials only over https.
bool isAllowedUpdateAddress(const QUrl &url);
// The address as it may be logged: without user name and password.
QString loggable(const QUrl &url);

}  // namespace Diri
