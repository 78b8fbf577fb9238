#include "update/window/DiriReleaseNotes.h"

#include "foundation/modDebug.h"
#include "update/DiriLocale.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace Diri {

namespace {

void log(const QString &message)
{
    modDebug::debug(QStringLiteral("Diri.ProcessReleaseNotes - ") + message);
}

// The branch reset (?| gives both forms the same group number. A bare address needs a line break
// after it: notes that are an address alone, with no break, do not match and are shown as text.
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
    // Latin-1 maps each byte to one character, so the declaration can be searched for before the
    // real character set is known.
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

ReleaseNotesPage ReadReleaseNotes(const QString &notes)
{
    ReleaseNotesPage page;
    page.standIn = notes;
    const QRegularExpressionMatch m = urlSplitter().match(notes);
    if (m.hasMatch()) {
        page.address = m.captured(1).trimmed();
        page.standIn = m.captured(2).trimmed();
    }
    // Covers blank notes and also an address with nothing after it.
    if (page.standIn.trimmed().isEmpty())
        page.standIn = noInfoHTML();
    return page;
}

QString ProcessReleaseNotes(const ReleaseNotesPage &notes, const CheckTransfer::Outcome &fetched)
{
    if (notes.address.isEmpty() || fetched.stopped)
        return notes.standIn;
    if (!fetched.walkError.isEmpty()) {
        log(fetched.walkError);
        return notes.standIn;
    }
    if (!fetched.fetched.ok) {
        log(QStringLiteral("the notes page cannot be had, its address's text stands in: ") + fetched.fetched.error);
        return notes.standIn;
    }
    const QString page = decodePage(fetched.fetched.body);
    // A page of white space alone counts as no page; any other is returned untrimmed.
    return page.trimmed().isEmpty() ? notes.standIn : page;
}

}  // namespace Diri
