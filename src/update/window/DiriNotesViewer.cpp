#include "update/window/DiriNotesViewer.h"

#include "foundation/RichTextBounds.h"
#include "foundation/modDebug.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The anchors of a page whose target is a window other than the page's own.
QList<QUrl> newWindowLinksOf(const QString &html)
{
    static const QRegularExpression anchor(QStringLiteral("<a\\b([^>]*)>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression target(
        QStringLiteral("\\btarget\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto value = [](const QRegularExpressionMatch &m) {
        for (int i = 1; i <= 3; ++i)
            if (m.capturedStart(i) >= 0)
                return m.captured(i).trimmed();
        return QString();
    };
    QList<QUrl> links;
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
        const QString attributes = it.next().captured(1);
        const QRegularExpressionMatch t = target.match(attributes);
        const QRegularExpressionMatch h = href.match(attributes);
        if (!t.hasMatch() || !h.hasMatch())
            continue;
        const QString name = value(t).toLower();
        if (name.isEmpty() || name == QLatin1String("_self") || name == QLatin1String("_top") ||
            name == QLatin1String("_parent"))
            continue;
        links.append(QUrl(value(h)));
    }
    return links;
}

}  // namespace

DiriNotesViewer::DiriNotesViewer(QWidget *parent) : QTextBrowser(parent)
{
    // Every link goes through linkActivated, none is followed by the browser itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { linkActivated(url); });
}

bool DiriNotesViewer::LoadPage(const QString &html, const QString &baseFile)
{
    const QUrl base = QUrl::fromLocalFile(baseFile);
    if (CancelLoad && CancelLoad(base))
        return false;
    mBase = base;
    const modRichTextBounds::Bounded page = modRichTextBounds::bounded(html);
    if (page.changed())
        modDebug::debug(QStringLiteral("DiriNotesViewer.LoadPage - ") + page.summary());
    mNewWindowLinks = newWindowLinksOf(page.html);
    document()->setBaseUrl(base);
    setHtml(page.html);
    return true;
}

bool DiriNotesViewer::Navigate(const QUrl &url)
{
    if (CancelLoad && CancelLoad(url))
        return false;
    setSource(mBase.resolved(url));
    return true;
}

void DiriNotesViewer::linkActivated(const QUrl &url)
{
    if (mNewWindowLinks.contains(url)) {
        DiriNotesViewer *other = NewWindow ? NewWindow(url) : nullptr;
        if (other && other != this)
            other->Navigate(mBase.resolved(url));
        return;
    }
    Navigate(url);
}

QVariant DiriNotesViewer::loadResource(int type, const QUrl &name)
{
    // The page is nobody's signed text: it reaches no file but those beside its base
    // (a folder of the window's own), and nothing on the network. A picture it does
    // not get is handed over as refused: given nothing, the layout would look for it
    // itself (on the disk, in a data: address) at every layout.
    const QUrl resolved = mBase.resolved(name);
    const QString folder = QFileInfo(mBase.toLocalFile()).absolutePath();
    const bool beside = resolved.isLocalFile() && !mBase.isEmpty() &&
                        QFileInfo(resolved.toLocalFile()).absoluteFilePath().startsWith(folder + QLatin1Char('/'));
    const QVariant loaded = beside ? QTextBrowser::loadResource(type, resolved) : QVariant();
    if (type == QTextDocument::ImageResource && loaded.isNull())
        return modRichTextBounds::refusedPicture();
    if (type == QTextDocument::StyleSheetResource && !loaded.isNull())
        return modRichTextBounds::boundedStyleSheet(loaded.typeId() == QMetaType::QByteArray
                                                        ? QString::fromUtf8(loaded.toByteArray())
                                                        : loaded.toString());
    return loaded;
}
