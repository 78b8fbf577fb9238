/*
 * Turns a failed page fetch or an unusable server setting into a sentence for the user. forPage
 * picks by the result's failure kind; kinds without wording of their own leave the switch and
 * share its last sentence, which quotes the transfer's error text. Advice to check the connection
 * is given only for the Connection and Timeout kinds.
 */
#include "windows/help/HelpFailureText.h"

#include "platform/net/SlowServerWords.h"

namespace modHelpFailureText {

namespace {

// Whole kilobytes, the remainder dropped: 1536 bytes reads as 1 KB.
QString kilobytes(qint64 bytes) { return QStringLiteral("%1 KB").arg(bytes / 1024); }

}  // namespace

const QString &checkConnection()
{
    // Built on the first call and then kept, so the returned reference outlives the call.
    static const QString text = QStringLiteral("Please check your internet connection.");
    return text;
}

QString notSecure() { return QStringLiteral("The help page's address is not a secure web address (https)."); }

QString forPage(const qvnet::GetResult &result, std::chrono::milliseconds timeout, qint64 maxBytes)
{
    using Failure = qvnet::GetResult::Failure;
    switch (result.failure) {
    case Failure::Connection:
        return checkConnection();
    case Failure::Timeout:
        return QStringLiteral("The help server did not answer within %1.").arg(qvnet::secondsInWords(timeout)) +
               QLatin1Char(' ') + checkConnection();
    case Failure::TooSlow:
        // It was reached: the connection is not what failed.
        return qvnet::tooSlowInWords(QStringLiteral("The help server"), QStringLiteral("the page"), timeout) +
               QStringLiteral(". Please try again later.");
    case Failure::TooLarge:
        return QStringLiteral("The help page is larger than %1.").arg(kilobytes(maxBytes));
    case Failure::HttpStatus:
        return QStringLiteral("The help server could not give the page (HTTP %1).").arg(result.httpStatus);
    case Failure::Certificate:
        return QStringLiteral("The help server's certificate could not be verified, so it was not trusted.");
    case Failure::BadUrl:
        // BadUrl has two causes: a redirect that was refused is told apart from an address that
        // was itself refused.
        if (result.insecureRedirect)
            return QStringLiteral("The help server sent the page on to an address that is not secure (not https); "
                                  "it was not followed.");
        return notSecure();
    case Failure::None:
    case Failure::Cancelled:
    case Failure::Other:
        break;
    }
    return QStringLiteral("The help page could not be loaded: %1.").arg(result.error);
}

QString forServerSetting(const QString &server)
{
    if (server.isEmpty())
        return QStringLiteral("No online help server is set.");
    // Quotes at most the first 200 characters, so a 5000-character setting cannot swell the
    // message.
    return QStringLiteral("The online help server that is set (\"%1\") is not a host name with an optional port.")
        .arg(server.left(200));
}

}  // namespace modHelpFailureText
