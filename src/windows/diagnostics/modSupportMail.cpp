/*
 * Writes the support messages and packs them into mailto URLs. Each body is laid out as plain text
 * first and percent-encoded only in mailtoUrl, so lengths have to be judged by their encoded size.
 * errorReportUrl does that for an error report and shortens the error text when the URL grows past
 * kUrlLimit. handOver passes a finished URL on, and emailBugReport runs the whole path for a bug
 * report.
 */
#include "windows/diagnostics/modSupportMail.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4TextHelpers.h"
#include "foundation/tqXMLPrefs.h"
#include "windows/diagnostics/MailOpener.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace modSupportMail {

namespace {

const QString kEol = QStringLiteral("\n");
const QString kLongDashes(79, QLatin1Char('-'));
const QString kShortDashes(30, QLatin1Char('-'));
const QString kShortenedNote =
    QStringLiteral("[The program state is shortened here; \"Copy to Clipboard\" in the report window copies it whole.]");

// The five lines both messages end with; nothing follows the last.
QString closingBlock(const QString &address)
{
    return QStringLiteral("Feel free to attach problematic PDFs (up to a total of ~15 MB) to this email.") + kEol +
           QStringLiteral("If you have larger files to send, let us know (") + address +
           QStringLiteral("), and we'll send you log-in instructions for our ftp server.") + kEol + kEol +
           QStringLiteral("Thanks so much for taking the time to complete this report.") + kEol +
           QStringLiteral("We value your input.");
}

// Encodes the UTF-8 bytes of everything but ASCII letters, digits and "-._~", so a "&" or "#" in a
// message cannot end its field. A line end becomes "%0A", three bytes.
QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

// The bytes a text takes in the URL.
qsizetype encodedSize(const QString &text)
{
    return encoded(text).size();
}

// The longest head of the text whose encoding fits the budget, ending at a line end
// when one fits (one long line is cut where the room ends).
QString headWithin(const QString &text, qsizetype budget)
{
    // Adds up the encoded size without encoding, so the byte counts below have to agree with
    // encoded(). With a budget of 7, "ab\ncdef" uses 1 + 1 + 3 + 1 + 1 up to "d"; "e" no longer
    // fits, and the cut goes back to the line end, giving "ab".
    qsizetype used = 0;
    qsizetype lastLineEnd = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar c = text[end];
        // A surrogate pair is counted and stepped over as one, so a cut never splits it.
        const bool pair = c.isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        // Each UTF-8 byte is written as "%XX", three characters. Three bytes is the case for code
        // units from 0x800 up; the branches below handle pairs, ASCII and two-byte characters.
        qsizetype bytes = 3 * 3;
        if (pair)
            bytes = 4 * 3;
        else if (c.unicode() < 0x80)
            bytes = c.isLetterOrNumber() || QStringLiteral("-._~").contains(c) ? 1 : 3;
        else if (c.unicode() < 0x800)
            bytes = 2 * 3;
        if (used + bytes > budget)
            break;
        used += bytes;
        // Holds the index of the line end itself, so the head returned leaves it out.
        if (c == QLatin1Char('\n'))
            lastLineEnd = end;
        end += pair ? 2 : 1;
    }
    // A text that fits whole is returned unchanged, with its last line end if it has one.
    return text.left(end == text.size() ? end : (lastLineEnd > 0 ? lastLineEnd : end));
}

}  // namespace

QString supportAddress()
{
    // mailtoUrl puts the address into the URL unencoded, so characters with a meaning there, such
    // as "?", "&" and "%", are not accepted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._~-]+@[A-Za-z0-9.-]+$"));
    if (!modV4Globals::gThePrefs || !modV4Globals::gThePrefs->hasPref(kSupportAddressKey))
        return kDefaultSupportAddress;
    const QString stored = modV4Globals::gThePrefs->getPref(kSupportAddressKey).toString().trimmed();
    if (plain.match(stored).hasMatch())
        return stored;
    modDebug::debug(QStringLiteral("modSupportMail.supportAddress - not a plain address, the default is used: ") +
                    stored);
    return kDefaultSupportAddress;
}

QString bugReportBody(const QString &systemInformation, const QString &address)
{
    return QStringLiteral("Please describe your problem (including steps to reproduce) or enter your comment or "
                          "feature request:") +
           kEol + kLongDashes + kEol + kEol + kEol + kEol + kLongDashes + kEol +
           QStringLiteral("My system information:") + kEol + kLongDashes + kEol + systemInformation + kEol +
           kLongDashes + kEol + kEol + closingBlock(address);
}

QString errorReportBody(const ErrorReport &report)
{
    // Only the comments are trimmed; error text and system information go in as given.
    return QStringLiteral("Varnholt Systems Quorvel 4 Version: ") + report.shortVersion + kEol + kEol +
           QStringLiteral("Application State:") + kEol + report.errorText + kEol + kEol +
           QStringLiteral("My Comments:") + kEol + kShortDashes + kEol + report.comments.trimmed() + kEol + kEol +
           QStringLiteral("My system information:") + kEol + kLongDashes + kEol + report.systemInformation + kEol +
           kLongDashes + kEol + kEol + closingBlock(report.address);
}

QByteArray mailtoUrl(const QString &address, const QString &body)
{
    return QByteArray("mailto:") + address.toUtf8() + QByteArray("?subject=") + encoded(kSubject) +
           QByteArray("&body=") + encoded(body);
}

QByteArray errorReportUrl(const ErrorReport &report)
{
    QByteArray url = mailtoUrl(report.address, errorReportBody(report));
    // A URL of exactly kUrlLimit bytes still goes out whole.
    if (url.size() <= kUrlLimit)
        return url;
    ErrorReport shortened = report;
    shortened.errorText = kShortenedNote;
    // The URL is measured with the note alone as error text; what is left, less the encoded line
    // end that will join head and note, is the room for the head. If 500 bytes are left, the head
    // may take 497.
    const qsizetype room = kUrlLimit - mailtoUrl(report.address, errorReportBody(shortened)).size() -
                           encodedSize(kEol);
    // Comments and system information are not cut, so the room can come out negative; it then
    // counts as 0, the head is empty and the note stands alone, without a line end before it.
    shortened.errorText = headWithin(report.errorText, std::max<qsizetype>(0, room));
    shortened.errorText += (shortened.errorText.isEmpty() ? QString() : kEol) + kShortenedNote;
    return mailtoUrl(report.address, errorReportBody(shortened));
}

void handOver(const QByteArray &url)
{
    // Tests catch the URL with a handler of Qt's and never start a desktop program.
    if (qEnvironmentVariable("QUORVEL_TEST") == QLatin1String("1")) {
        QDesktopServices::openUrl(QUrl::fromEncoded(url, QUrl::StrictMode));
        return;
    }
    modMailOpener::openWith(modMailOpener::desktopMailer(), url, supportAddress());
}

void emailBugReport()
{
    // Looked up once for both uses, so the recipient and the address named in the closing lines
    // agree.
    const QString address = supportAddress();
    handOver(mailtoUrl(address, bugReportBody(modV4Globals::getSysInformation(), address)));
}

}  // namespace modSupportMail
