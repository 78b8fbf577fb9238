#pragma once
// One HTTP(S) GET over libcurl. Only http and https are fetched, redirects included;
// the server's certificate and host name are always checked (a private CA can be
// named, never the check turned off). Blocks the calling thread: call it from a
// worker (HttpGetJob and the update code's CheckTransfer do).
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace qvnet {

struct GetRequest {
    QUrl url;
    // The whole transfer, connection and redirects included.
    std::chrono::milliseconds timeout{std::chrono::seconds(10)};
    // A longer answer is an error, stopped as soon as it grows past the limit.
    int64_t maxBytes = 4 * 1024 * 1024;
    // A PEM file of the certificate authorities to trust instead of the system's
    // (a private server, a test's own CA); empty: the system's.
    QString caFile;
    int maxRedirects = 5;
    // Only https: a plain http address, asked for or redirected to, is refused
    // (failure BadUrl) before anything is sent to it.
    bool httpsOnly = false;
};

struct GetResult {
    bool ok = false;
    long httpStatus = 0;   // the last response's status; 0 when none came
    QByteArray body;       // the answer when ok
    QString contentType;   // as the server named it, may be empty
    QUrl finalUrl;         // where redirects ended
    // Why it failed, for the log: "HTTP 404", "time-out", a libcurl message.
    QString error;
    // The kind of failure, for callers that tell them apart. Timeout: no connection
    // within the time-out; TooSlow: the server took the request, but its answer did
    // not come (whole) within the time-out. The numbers are kept (the help viewer
    // reports them): a new kind goes last.
    enum class Failure {
        None,
        BadUrl,
        Connection,
        Timeout,
        Certificate,
        HttpStatus,
        TooLarge,
        Cancelled,
        Other,
        TooSlow
    };
    Failure failure = Failure::None;
    // With httpsOnly: the failure is a redirection to an address that is not https.
    bool insecureRedirect = false;
};

// Fetches the request's URL. A status of 400 or above is a failure (its body is
// dropped). cancel, when given, stops the transfer soon after it turns true.
GetResult httpGet(const GetRequest &request, const std::atomic<bool> *cancel = nullptr);

// One HEAD request, redirects not followed: the status and the "Location" header
// exactly as the server sent it (empty when none). ok is false when no answer came
// (time-out, refused, certificate, a header longer than libcurl takes, or cancel
// turned true, which stops it soon after).
struct HeadResult {
    bool ok = false;
    long httpStatus = 0;
    QByteArray location;
    QString error;
    bool timedOut = false;  // no answer within the time-out
};
HeadResult httpHead(const QUrl &url, std::chrono::milliseconds timeout, const QString &caFile = {},
                    const std::atomic<bool> *cancel = nullptr);

// True for the schemes httpGet fetches (http, https) with a host.
bool isFetchable(const QUrl &url);
// True for an https address with a host.
bool isSecure(const QUrl &url);

}  // namespace qvnet

Q_DECLARE_METATYPE(qvnet::GetResult)
