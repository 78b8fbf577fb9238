/*
 * Fetches an address into memory with httpGet, or just its status and Location with httpHead; both
 * block the caller inside curl_easy_perform. Each refuses an unfit address first, passes the
 * one-time set-up, and then lays its own options over those of setAddressAndTrust. While libcurl
 * runs, the callbacks enforce the size limit and watch the stop flag. Status, content type and
 * final address are read before httpGet judges the code, so a failed transfer can report them too.
 */
#include "platform/net/HttpGet.h"

#include "platform/net/CurlCommon.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace qvnet {

namespace {

// Handed to writeBody and progress as their user pointer. Both run inside curl_easy_perform on the
// calling thread, so the stop flag alone has to be atomic.
struct Transfer {
    QByteArray body;
    int64_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool> *cancel = nullptr;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // Counts bytes after decoding, so a small compressed answer that unpacks to a huge one is
    // caught here. With maxBytes 1000 and 990 held, a slice of 20 would make 1010 and is refused
    // whole.
    if (static_cast<int64_t>(t->body.size()) + static_cast<int64_t>(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // stops the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, static_cast<qsizetype>(n));
    return n;
}

// libcurl calls this about once a second even while nothing arrives, so a stop may take that long
// to be seen. A non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK, which becomes
// Cancelled.
int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *t = static_cast<const Transfer *>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

// A HEAD has no Transfer, so the user pointer is the stop flag itself.
int headProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *cancel = static_cast<const std::atomic<bool> *>(user);
    return cancel && cancel->load() ? 1 : 0;
}

// A refusal by writeBody comes back as CURLE_WRITE_ERROR, which the shared mapping calls Other;
// the flag therefore goes first.
GetResult::Failure failureOf(CURLcode code, CURL *c, const Transfer &t)
{
    return t.tooLarge ? GetResult::Failure::TooLarge : detail::failureOf(code, c);
}

// Claims the bytes as taken; without a write callback libcurl would send them to standard output.
size_t discardBody(char *, size_t size, size_t count, void *) { return size * count; }

size_t keepLocation(char *data, size_t size, size_t count, void *user)
{
    // libcurl passes one header line per call, line end included. "Location: /a/b" loses the 9
    // characters of the name and colon and then the blank, leaving "/a/b"; a relative address
    // stays relative.
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(n)).trimmed();
    static const QByteArray kName = "location:";
    // Each response of the exchange starts again (a 100 Continue, say).
    if (line.startsWith("HTTP/"))
        static_cast<QByteArray *>(user)->clear();
    else if (line.size() >= kName.size() && line.left(kName.size()).toLower() == kName)
        *static_cast<QByteArray *>(user) = line.mid(kName.size()).trimmed();
    return n;
}

}  // namespace

HeadResult httpHead(const QUrl &url, std::chrono::milliseconds timeout, const QString &caFile,
                    const std::atomic<bool> *cancel)
{
    HeadResult result;
    if (!isFetchable(url)) {
        result.error = QStringLiteral("not an http(s) address");
        return result;
    }
    detail::initialiseCurlOnce();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.error = QStringLiteral("curl_easy_init failed");
        return result;
    }
    char message[CURL_ERROR_SIZE] = {0};
    CURL *c = curl.get();
    detail::setAddressAndTrust(c, url, caFile, message);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    // Not following keeps the redirect answer itself as the result, with its 3xx status and its
    // location.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // libcurl takes a total time of 0 as no limit at all, so anything below 1 ms is raised to 1.
    const long ms = static_cast<long>(std::max<int64_t>(1, timeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &discardBody);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &keepLocation);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &result.location);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &headProgress);
    // The option wants a plain pointer; headProgress puts the const back and only reads the flag.
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(cancel));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, cancel ? 0L : 1L);
    const CURLcode code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    if (code != CURLE_OK) {
        // A location may have been stored before the transfer broke off; a failed result does not
        // pass it on.
        result.location.clear();
        result.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        result.error = code == CURLE_OPERATION_TIMEDOUT ? QStringLiteral("time-out after %1 ms").arg(ms)
                                                        : detail::failureInWords(code, url);
        return result;
    }
    // Means that an answer came, whatever its status: a 404 is ok here, while httpGet makes it a
    // failure.
    result.ok = true;
    return result;
}

bool isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool isSecure(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

GetResult httpGet(const GetRequest &request, const std::atomic<bool> *cancel)
{
    GetResult result;
    // Set first, so that a request refused before any transfer still says which address it was
    // about.
    result.finalUrl = request.url;
    if (!isFetchable(request.url) || (request.httpsOnly && !isSecure(request.url))) {
        result.failure = GetResult::Failure::BadUrl;
        result.error = (request.httpsOnly ? QStringLiteral("not an https address: ")
                                          : QStringLiteral("not an http(s) address: ")) +
                       request.url.toString();
        return result;
    }
    detail::initialiseCurlOnce();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.failure = GetResult::Failure::Other;
        result.error = QStringLiteral("curl_easy_init failed");
        return result;
    }
    Transfer t;
    t.maxBytes = std::max<int64_t>(0, request.maxBytes);
    t.cancel = cancel;
    char message[CURL_ERROR_SIZE] = {0};
    CURL *c = curl.get();
    detail::setAddressAndTrust(c, request.url, request.caFile, message);
    // Has to follow setAddressAndTrust, which also allows http; the later value wins.
    if (request.httpsOnly)
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, request.httpsOnly ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
    const long ms = static_cast<long>(std::max<int64_t>(1, request.timeout.count()));
    // Covers the whole exchange including the body, so a large answer on a slow line needs a
    // longer timeout.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // whatever libcurl can decode

    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.httpStatus = status;
    // This text and the effective address below belong to the handle and go with it, so both are
    // copied into the result.
    char *type = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        result.contentType = QString::fromLatin1(type);
    char *effective = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        result.finalUrl = QUrl::fromEncoded(QByteArray(effective));

    if (code != CURLE_OK) {
        // The address asked for is https: what libcurl would not follow is a redirection.
        if (code == CURLE_UNSUPPORTED_PROTOCOL && request.httpsOnly) {
            result.failure = GetResult::Failure::BadUrl;
            result.insecureRedirect = true;
            result.error = QStringLiteral("a redirection to an address that is not https was refused") +
                           (result.finalUrl != request.url
                                ? QStringLiteral(": ") + result.finalUrl.toString(QUrl::RemoveUserInfo).left(200)
                                : QString());
            return result;
        }
        result.failure = failureOf(code, c, t);
        // Asks for the kind, not the code, because both a refusal by writeBody and
        // CURLE_FILESIZE_EXCEEDED end as TooLarge.
        result.error = result.failure == GetResult::Failure::TooLarge
                           ? QStringLiteral("answer larger than %1 bytes").arg(t.maxBytes)
                       : code == CURLE_OPERATION_TIMEDOUT
                           ? QStringLiteral("time-out after %1 ms").arg(ms)
                           : QString::fromUtf8(message[0] ? message : curl_easy_strerror(code));
        return result;
    }
    // The body of an error page is dropped along with t. A 3xx passes as ok, which is what a
    // caller with maxRedirects 0 gets for a redirection.
    if (status >= 400) {
        result.failure = GetResult::Failure::HttpStatus;
        result.error = QStringLiteral("HTTP %1").arg(status);
        return result;
    }
    result.ok = true;
    // Moved only at this point, so no failed result carries part of a body.
    result.body = std::move(t.body);
    return result;
}

}  // namespace qvnet
