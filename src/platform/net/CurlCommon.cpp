/*
 * Gives the transfers one common set-up and two readings of a CURLcode: a coarse kind for the
 * program and a sentence for the user. initialiseCurlOnce comes before a handle is made, and
 * setAddressAndTrust before the caller's own options, since a later value of the same option
 * replaces the earlier one. The two switches are independent, so a code added to one needs a look
 * at the other.
 */
#include "platform/net/CurlCommon.h"

#include <mutex>

namespace qvnet::detail {

void initialiseCurlOnce()
{
    // A second thread arriving during the set-up waits in call_once until it is done, so none goes
    // on with libcurl half ready.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// True once the connection (the secure one for https) was made and the request went out.
bool requestWasSent(CURL *c)
{
    // Stays 0 when the transfer never got as far as sending, so a successful query alone proves
    // nothing. A null handle counts as not sent, and its time-out reads as Timeout.
    curl_off_t sentAfter = 0;
    return c && curl_easy_getinfo(c, CURLINFO_PRETRANSFER_TIME_T, &sentAfter) == CURLE_OK && sentAfter > 0;
}

}  // namespace

GetResult::Failure failureOf(CURLcode code, CURL *c)
{
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return GetResult::Failure::Cancelled;
    case CURLE_OPERATION_TIMEDOUT:
        // libcurl has one code for both: a server that took the request and was slow
        // to answer is no connection that failed.
        return requestWasSent(c) ? GetResult::Failure::TooSlow : GetResult::Failure::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
        return GetResult::Failure::TooLarge;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return GetResult::Failure::Connection;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return GetResult::Failure::Certificate;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return GetResult::Failure::BadUrl;
    // CURLE_WRITE_ERROR lands here too. libcurl also gives it when a write callback refuses data,
    // so callers look at their own flags before they ask this function.
    default:
        return GetResult::Failure::Other;
    }
}

QString failureInWords(CURLcode code, const QUrl &url)
{
    const QString host = QStringLiteral("\u201C%1\u201D").arg(url.host());
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        // User name and password are taken out before the address is shown, and 200 characters are
        // the most a message gets of it.
        return QStringLiteral("\u201C%1\u201D is not a web address that can be fetched")
            .arg(url.toString(QUrl::RemoveUserInfo).left(200));
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("the proxy server could not be found; check the proxy settings");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("the server %1 could not be found; check the address and the network connection").arg(host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("the server %1 could not be reached; check the network connection, or try again later")
            .arg(host);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("the server %1 did not answer in time; try again later").arg(host);
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("the connection ended before the whole file had arrived; try again later");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("the connection to the server %1 broke off; try again later").arg(host);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return QStringLiteral("the server %1 could not prove who it is (its certificate is not trusted), so nothing "
                              "was taken from it")
            .arg(host);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("no secure connection to the server %1 could be made").arg(host);
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("the server %1 redirects too many times").arg(host);
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("the answer is larger than allowed");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("the answer could not be written");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("the transfer was stopped");
    default:
        return QStringLiteral("the transfer failed: %1").arg(QString::fromUtf8(curl_easy_strerror(code)));
    }
}

void setAddressAndTrust(CURL *c, const QUrl &url, const QString &caFile, char (&message)[CURL_ERROR_SIZE])
{
    curl_easy_setopt(c, CURLOPT_URL, url.toEncoded().constData());
    // Without this limit libcurl would accept other schemes it was built with, such as file or
    // ftp.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate names the host; the peer check alone would accept a valid
    // certificate issued to another server.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.toLocal8Bit().constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Not copied, unlike the strings: libcurl writes into the caller's array while the transfer
    // runs.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Quorvel");
}

}  // namespace qvnet::detail
