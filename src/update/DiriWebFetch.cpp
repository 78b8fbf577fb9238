/*
 * Performs the update code's web requests: a single GET, and a walk along redirections by HEAD
 * requests. Both apply the same address rule and take each request's time from the shared limits
 * just before sending it. The GET follows no redirection itself, so a caller first walks to the
 * final address and then fetches that. Failures come back in the result, with flags telling a
 * raised stop and a passed deadline from other errors.
 */
#include "update/DiriWebFetch.h"

#include "platform/net/HttpGet.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace Diri {

namespace {

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

using Clock = std::chrono::steady_clock;

// The time the next request may take: its own time-out, or what is left before the
// deadline when that is less (cut: a time-out then is the deadline's); none when the
// deadline has passed.
struct RequestTime {
    std::chrono::milliseconds time;
    // Callers need this to tell a passed deadline from a server that was merely slow.
    bool cut = false;
};

std::optional<RequestTime> timeForNextRequest(const TransferLimits &limits)
{
    // A zero or negative time-out is raised to one millisecond.
    const auto own = std::max(std::chrono::milliseconds(1), limits.perRequest);
    if (limits.deadline == Clock::time_point::max())
        return RequestTime{own};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limits.deadline - Clock::now());
    // The cast drops fractions, so less than a millisecond left counts as none and no request
    // starts with a time-out of zero.
    if (left <= std::chrono::milliseconds(0))
        return std::nullopt;
    // With 5 s per request and 2 s left, the request gets 2 s and is marked cut.
    return left < own ? RequestTime{left, true} : RequestTime{own};
}

bool stopRaised(const TransferLimits &limits) { return limits.stop && limits.stop->load(); }

const QString kNoTimeLeft = QStringLiteral("no time is left for another request");

}  // namespace

TransferLimits TransferLimits::seconds(int perRequestSeconds)
{
    TransferLimits limits;
    limits.perRequest = std::chrono::seconds(std::max(1, perRequestSeconds));
    return limits;
}

bool isAllowedUpdateAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Credentials never travel in the clear, not even to this machine.
    return scheme == QLatin1String("http") && isLoopback(url.host()) && url.userInfo().isEmpty();
}

QString loggable(const QUrl &url) { return url.toString(QUrl::RemoveUserInfo); }

FetchResult getHTTPSynchWithCURL(const QString &address, int timeoutSeconds, const QString &caFile, qint64 maxBytes)
{
    return getHTTPSynchWithCURL(address, TransferLimits::seconds(timeoutSeconds), caFile, maxBytes);
}

FetchResult getHTTPSynchWithCURL(const QString &address, const TransferLimits &limits, const QString &caFile,
                                 qint64 maxBytes)
{
    FetchResult result;
    // Strict mode makes a malformed address invalid instead of repairing it, so it is refused
    // below.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isAllowedUpdateAddress(url)) {
        result.error = QStringLiteral("the address is not a secure web address: ") + loggable(url);
        return result;
    }
    const std::optional<RequestTime> time = timeForNextRequest(limits);
    if (!time) {
        result.outOfTime = true;
        result.error = kNoTimeLeft;
        return result;
    }
    qvnet::GetRequest request;
    request.url = url;
    request.timeout = time->time;
    request.maxBytes = maxBytes;
    request.caFile = caFile;
    // The redirections were walked, each target checked, before the fetch.
    request.maxRedirects = 0;
    const qvnet::GetResult got = qvnet::httpGet(request, limits.stop);
    // Copied before the failure test, so a failed result still carries the status.
    result.httpStatus = got.httpStatus;
    if (!got.ok) {
        // The flag is read as well, so a failure reported under another name still counts as
        // stopped once the stop is raised.
        result.stopped = got.failure == qvnet::GetResult::Failure::Cancelled || stopRaised(limits);
        // A time-out of the request's own limit is an ordinary failure; it means out of time only
        // when the deadline had shortened it.
        result.outOfTime = (got.failure == qvnet::GetResult::Failure::Timeout ||
                            got.failure == qvnet::GetResult::Failure::TooSlow) &&
                           time->cut;
        result.error = got.failure == qvnet::GetResult::Failure::TooLarge
                           ? QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes)
                           : got.error;
        return result;
    }
    // A redirect answer arrives as a successful transfer, but its body is not the document asked
    // for.
    if (got.httpStatus >= 300 && got.httpStatus < 400) {
        result.error = QStringLiteral("the server redirects further (HTTP %1)").arg(got.httpStatus);
        return result;
    }
    result.ok = true;
    result.body = got.body;
    return result;
}

RedirectResult GetRedirectAddress(const QString &address, int timeoutSeconds, int maxHops, const QString &caFile)
{
    return GetRedirectAddress(address, TransferLimits::seconds(timeoutSeconds), maxHops, caFile);
}

RedirectResult GetRedirectAddress(const QString &address, const TransferLimits &limits, int maxHops,
                                  const QString &caFile)
{
    RedirectResult result;
    // Set early so that failures return the starting address. It is replaced only at the end, so a
    // refusal at a later hop does not report how far the walk came.
    result.address = address.trimmed();
    if (result.address.isEmpty())
        return result;
    QUrl current(result.address, QUrl::StrictMode);
    if (!isAllowedUpdateAddress(current)) {
        result.error = QStringLiteral("the address is not a secure web address: ") + loggable(current);
        return result;
    }
    // With a maximum of 3, at most three HEADs are sent and the third one's target is returned
    // without being asked. With 0 or less, the guard at the end of the loop stops after 21
    // requests.
    for (int hop = 0; maxHops <= 0 || hop < maxHops; ++hop) {
        const std::optional<RequestTime> time = timeForNextRequest(limits);
        if (!time) {
            result.outOfTime = true;
            result.error = kNoTimeLeft;
            return result;
        }
        const qvnet::HeadResult head = qvnet::httpHead(current, time->time, caFile, limits.stop);
        // No answer at all: the fetch would wait as long again for the same failure.
        if (!head.ok) {
            result.stopped = stopRaised(limits);
            result.outOfTime = !result.stopped && time->cut && head.timedOut;
            result.error = QStringLiteral("no answer from ") + loggable(current) + QStringLiteral(": ") + head.error;
            return result;
        }
        // Stays true if a later hop fails, so a caller can tell that some server replied.
        result.answered = true;
        if (head.location.isEmpty())
            break;
        const QUrl target = current.resolved(QUrl(QString::fromUtf8(head.location), QUrl::StrictMode));
        // The address rule alone would accept plain http to a loopback host, so leaving https is
        // tested separately.
        const bool downgrade = current.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                               target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
        if (!target.isValid() || downgrade || !isAllowedUpdateAddress(target)) {
            // The target comes from the server, so its length in the message is limited.
            result.error = QStringLiteral("a redirection to an address that is not secure was refused: ") +
                           loggable(target).left(200);
            return result;
        }
        current = target;
        // A guard against an endless cycle when no maximum is given.
        if (maxHops <= 0 && hop >= 20)
            break;
    }
    // Reached without an error in three ways: no further "Location", the maximum used up, or the
    // cycle guard.
    result.address = current.toString().trimmed();
    return result;
}

}  // namespace Diri
