#include "update/window/DiriReleaseNotes.h"

#include "foundation/modDebug.h"
#include "update/DiriLocale.h"
#include "update/DiriWebFetch.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace Diri {

namespace {

void log(const QString &message)
{
    modDebug::debug(QStringLiteral("Diri.ProcessReleaseNotes - ") + message);
}

const QRegularExpression &urlSplitter()
{
    // Group 1 the address in either form, group 2 the rest.
    static const QRegularExpression rx(
        QStringLiteral("\\A\\x20*(?|(?:(http[^\\s]+)\\x20*\\R)|(?:<!--\\s*(http[^\\s]*)\\s*-->))([\\s\\S]*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return rx;
}

const QRegularExpression &charSetFinder()
{
    static const QRegularExpression rx(QStringLiteral("<meta charset *= *[\"']([^\"']+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return rx;
}

QString decodePage(const QByteArray &page)
{
    const QRegularExpressionMatch m = charSetFinder().match(QString::fromLatin1(page));
    if (m.hasMatch()) {
        const QString name = m.captured(1).trimmed();
        QStringDecoder decoder(name.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(page);
        log(QStringLiteral("unknown character set, read as UTF-8: ") + name.left(60));
    }
    return QString::fromUtf8(page);
}

}  // namespace

const QString &noInfoHTML()
{
    static const QString html = QStringLiteral("<b>") + DiriLocale::kNoUpdateInfoMessage() + QStringLiteral("</b>");
    return html;
}

QString ProcessReleaseNotes(const QString &notes, const ReleaseNotesSource &source)
{
    QString result = notes;
    const QRegularExpressionMatch m = urlSplitter().match(notes);
    if (m.hasMatch()) {
        const QString address = m.captured(1).trimmed();
        const QString rest = m.captured(2).trimmed();
        result = rest;
        const int timeout = std::max(1, source.timeoutSeconds);
        const RedirectResult walk = GetRedirectAddress(address, timeout, 5, source.caFile);
        if (!walk.error.isEmpty()) {
            log(walk.error);
        } else {
            const FetchResult got = getHTTPSynchWithCURL(walk.address, timeout, source.caFile, kMaxReleaseNotesBytes);
            if (!got.ok)
                log(QStringLiteral("the notes page cannot be had, its address's text stands in: ") + got.error);
            else if (!got.body.trimmed().isEmpty())
                result = decodePage(got.body);
        }
    }
    if (result.trimmed().isEmpty())
        return noInfoHTML();
    return result;
}

}  // namespace Diri
