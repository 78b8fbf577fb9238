#include "windows/help/HelpPageViewer.h"

#include "foundation/modDebug.h"
#include "foundation/modDesktopHandOver.h"
#include "platform/net/HttpGetJob.h"
#include "windows/help/HelpFailureText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QPixmap>

namespace {

// Online answers kept at most, pages and pictures together.
constexpr qint64 kMaxFetchedBytes = 64LL * 1024 * 1024;

// The page as the layout takes it in, what was changed logged.
QString laidOutPage(const QByteArray &bytes, const QUrl &url)
{
    modRichTextBounds::Bounded page = modRichTextBounds::boundedPage(bytes);
    if (page.changed())
        modDebug::debug(QStringLiteral("HelpPageViewer.loadResource - ") + page.summary() + QStringLiteral(": ") +
                        url.toString());
    return std::move(page.html);
}

QByteArray readLimited(const QString &path, qint64 limit)
{
    QFile file(path);
    if (file.size() > limit || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

}  // namespace

HelpPageViewer::HelpPageViewer(Kind kind, QWidget *parent) : QTextBrowser(parent), mKind(kind)
{
    // Links are ours to follow: QTextBrowser would hand some to the desktop.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpPageViewer::followLink);
    mLayoutTimer.setSingleShot(true);
    mLayoutTimer.setInterval(kPictureLayoutInterval);
    connect(&mLayoutTimer, &QTimer::timeout, this, &HelpPageViewer::layOutPictures);
}

HelpPageViewer::~HelpPageViewer()
{
    // All transfers are told to stop before the first one is waited for.
    for (qvnet::HttpGetJob *job : findChildren<qvnet::HttpGetJob *>(Qt::FindDirectChildrenOnly))
        job->cancel();
}

void HelpPageViewer::setHomeFolder(const QString &folder) { mHome = QFileInfo(folder).canonicalFilePath(); }

void HelpPageViewer::LoadPage(const QString &file)
{
    const QFileInfo info(file);
    if (mHome.isEmpty())
        setHomeFolder(info.absolutePath());
    go(QUrl::fromLocalFile(info.absoluteFilePath()), Step::Open);
}

void HelpPageViewer::LoadURL(const QUrl &url) { go(url, Step::Open); }

void HelpPageViewer::GoBack()
{
    if (CanGoBack())
        go(historyUrl(-1), Step::Back);
}

void HelpPageViewer::GoForward()
{
    if (CanGoForward())
        go(historyUrl(1), Step::Forward);
}

void HelpPageViewer::stop()
{
    ++mGeneration;
    if (mPageJob) {
        // The superseded transfer stops on its own thread; its answer is dropped.
        disconnect(mPageJob, nullptr, this, nullptr);
        connect(mPageJob, &qvnet::HttpGetJob::finished, mPageJob, &QObject::deleteLater);
        mPageJob = nullptr;
    }
    // The page's picture and style sheet fetches go with it.
    for (qvnet::HttpGetJob *job : findChildren<qvnet::HttpGetJob *>(Qt::FindDirectChildrenOnly))
        job->cancel();
    mPendingResources.clear();
    mResourceFetches = 0;
    mLayoutTimer.stop();
    mPicturesWaiting = false;
}

void HelpPageViewer::go(const QUrl &url, Step step)
{
    stop();
    const quint64 generation = mGeneration;
    mCurrentUrl = url;
    emit DocumentBegin(url.toString());

    if (mKind == Kind::Local) {
        const QFileInfo info(url.toLocalFile());
        if (!allowedLocal(url) || !info.isFile() || !info.isReadable())
            return fail(-1, QStringLiteral("There is no help page at %1.").arg(url.toLocalFile()),
                        QStringLiteral("no help page at ") + url.toString());
        if (info.size() > kMaxPageBytes)
            return fail(-2, QStringLiteral("The help page is larger than %1 KB.").arg(kMaxPageBytes / 1024),
                        QStringLiteral("help page larger than the limit: ") + url.toString());
        showPage(url, step);
        return;
    }
    if (!qvnet::isSecure(url))
        return fail(-1, modHelpFailureText::notSecure(),
                    QStringLiteral("not an https address: ") + url.toString());
    if (step != Step::Open && mFetched.contains(url)) {
        showPage(url, step);
        return;
    }
    qvnet::GetRequest request;
    request.url = url;
    request.timeout = mTransfer.timeout;
    request.caFile = mTransfer.caFile;
    request.maxBytes = kMaxPageBytes;
    request.httpsOnly = true;
    auto *job = new qvnet::HttpGetJob(request, this);
    mPageJob = job;
    connect(job, &qvnet::HttpGetJob::finished, this, [this, job, generation, step](const qvnet::GetResult &result) {
        job->deleteLater();
        if (mPageJob == job)
            mPageJob = nullptr;
        if (generation != mGeneration)
            return;
        if (!result.ok) {
            modDebug::debug(QStringLiteral("HelpPageViewer.go - ") + result.error + QStringLiteral(": ") +
                            mCurrentUrl.toString());
            emit Error(result.httpStatus ? static_cast<int>(result.httpStatus) : -static_cast<int>(result.failure),
                       modHelpFailureText::forPage(result, mTransfer.timeout, kMaxPageBytes));
            return;
        }
        // Keep it under the address asked for and, after redirects, under the one
        // that answered: links on the page are relative to that one.
        remember(mCurrentUrl, result.body);
        if (result.finalUrl.isValid() && result.finalUrl != mCurrentUrl)
            remember(result.finalUrl, result.body);
        // Back and Forward step through the history as it stands.
        if (step == Step::Open && result.finalUrl.isValid())
            mCurrentUrl = result.finalUrl;
        showPage(mCurrentUrl, step);
    });
}

void HelpPageViewer::remember(const QUrl &url, const QByteArray &bytes)
{
    const auto old = mFetched.constFind(url);
    if (old != mFetched.cend())
        mFetchedBytes -= old->size();
    if (mFetchedBytes + bytes.size() > kMaxFetchedBytes) {
        mFetched.clear();
        mFetchedBytes = 0;
    }
    mFetched.insert(url, bytes);
    mFetchedBytes += bytes.size();
}

void HelpPageViewer::showPage(const QUrl &url, Step step)
{
    mShowing = true;
    switch (step) {
    case Step::Open:
        doSetSource(url, QTextDocument::HtmlResource);
        break;
    case Step::Back:
        backward();
        break;
    case Step::Forward:
        forward();
        break;
    }
    mShowing = false;
    ++mPagesLoaded;
    emit DocumentProgressChanged(url.toString(), 100);
    emit DocumentComplete(url.toString());
}

void HelpPageViewer::fail(int number, const QString &message, const QString &logged)
{
    modDebug::debug(QStringLiteral("HelpPageViewer.go - ") + logged);
    // Never from inside the call that asked for the page: its caller is not done yet.
    const quint64 generation = mGeneration;
    QTimer::singleShot(0, this, [this, generation, number, message] {
        if (generation == mGeneration)
            emit Error(number, message);
    });
}

void HelpPageViewer::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    if (!mShowing) {
        go(absolute(name), Step::Open);
        return;
    }
    // Only a move within the shown page keeps what the page has (QTextBrowser just
    // scrolls then); any other address is read anew.
    const QUrl page = name.adjusted(QUrl::RemoveFragment);
    if (page != mShownPage) {
        startPage();
        mShownPage = page;
    }
    QTextBrowser::doSetSource(name, type);
}

void HelpPageViewer::startPage()
{
    // The pictures handed to the last page's layout go with it.
    document()->clear();
    mPictureNames.clear();
    mPixelsLeft = kMaxPagePicturePixels;
    mPicturesWaiting = false;
    mLayoutTimer.stop();
}

void HelpPageViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::AltModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
            event->accept();
            GoBack();
            return;
        case Qt::Key_Right:
            event->accept();
            GoForward();
            return;
        case Qt::Key_Up:
            event->accept();
            return;
        default:
            break;
        }
    }
    QTextBrowser::keyPressEvent(event);
}

void HelpPageViewer::followLink(const QUrl &link)
{
    const QUrl url = absolute(link);
    if (url.hasFragment() && url.adjusted(QUrl::RemoveFragment) == mCurrentUrl.adjusted(QUrl::RemoveFragment)) {
        scrollToAnchor(url.fragment());
        return;
    }
    if (mKind == Kind::Online && qvnet::isFetchable(url) && !qvnet::isSecure(url)) {
        // Never fetched in the clear: the user's browser may open it, and says so.
        modDebug::debug(QStringLiteral("HelpPageViewer.followLink - plain http, handed to the desktop: ") +
                        url.toString(QUrl::RemoveUserInfo));
        modDesktopHandOver::openWebPage(url.toString());
        return;
    }
    const bool followed = mKind == Kind::Local ? allowedLocal(url) : qvnet::isSecure(url);
    if (!followed) {
        modDebug::debug(QStringLiteral("HelpPageViewer.followLink - not followed: ") + url.toString());
        return;
    }
    go(url, Step::Open);
}

bool HelpPageViewer::allowedLocal(const QUrl &url) const
{
    if (!url.isLocalFile() || mHome.isEmpty())
        return false;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return !path.isEmpty() && path.startsWith(mHome + QLatin1Char('/'));
}

QUrl HelpPageViewer::absolute(const QUrl &name) const { return name.isRelative() ? mCurrentUrl.resolved(name) : name; }

void HelpPageViewer::fetchResource(const QUrl &url, int type)
{
    if (!qvnet::isSecure(url) || mPendingResources.contains(url) || mResourceFetches >= kMaxResourcesPerPage)
        return;
    mPendingResources.insert(url);
    ++mResourceFetches;
    qvnet::GetRequest request;
    request.url = url;
    request.timeout = mTransfer.timeout;
    request.caFile = mTransfer.caFile;
    request.maxBytes = type == QTextDocument::ImageResource ? kMaxPictureBytes : kMaxPageBytes;
    request.httpsOnly = true;
    auto *job = new qvnet::HttpGetJob(request, this);
    const quint64 generation = mGeneration;
    connect(job, &qvnet::HttpGetJob::finished, this, [this, job, url, type, generation](const qvnet::GetResult &result) {
        job->deleteLater();
        if (generation == mGeneration)
            resourceArrived(url, type, result);
    });
}

void HelpPageViewer::resourceArrived(const QUrl &url, int type, const qvnet::GetResult &result)
{
    mPendingResources.remove(url);
    if (!result.ok) {
        modDebug::debug(QStringLiteral("HelpPageViewer.fetchResource - ") + result.error + QStringLiteral(": ") +
                        url.toString());
    } else if (type == QTextDocument::StyleSheetResource) {
        remember(url, result.body);
        // A style sheet applies as the page is read: the page is read again.
        mShowing = true;
        mShownPage.clear();
        reload();
        mShowing = false;
        return;
    } else {
        remember(url, result.body);
        // The layout was given the refused picture for it and keeps that: the picture
        // is handed to the document under each name the page asked for it by.
        const QVariant shown = picture(url);
        for (const QUrl &name : mPictureNames.value(url))
            document()->addResource(QTextDocument::ImageResource, name, shown);
        mPicturesWaiting = true;
    }
    // One layout for the pictures that came while others were on their way.
    if (!mPicturesWaiting)
        return;
    if (mPendingResources.isEmpty())
        layOutPictures();
    else if (!mLayoutTimer.isActive())
        mLayoutTimer.start();
}

void HelpPageViewer::layOutPictures()
{
    mLayoutTimer.stop();
    if (!mPicturesWaiting)
        return;
    mPicturesWaiting = false;
    document()->markContentsDirty(0, document()->characterCount());
}

QVariant HelpPageViewer::picture(const QUrl &name)
{
    const QUrl url = absolute(name);
    QByteArray bytes;
    if (mKind == Kind::Local) {
        if (allowedLocal(url))
            bytes = readLimited(url.toLocalFile(), kMaxPictureBytes);
    } else if (const auto it = mFetched.constFind(url); it != mFetched.cend()) {
        bytes = *it;
    } else {
        mPictureNames[url].insert(name);
        fetchResource(url, QTextDocument::ImageResource);
        if (mPendingResources.contains(url))
            return modRichTextBounds::refusedPicture();
    }
    const QImage decoded = bytes.isEmpty() ? QImage() : decodeLimited(bytes, &mPixelsLeft);
    if (decoded.isNull()) {
        modDebug::debug(QStringLiteral("HelpPageViewer.loadResource - picture refused: ") + url.toString());
        return modRichTextBounds::refusedPicture();
    }
    // Once, here: the layout would turn a QImage into a pixmap at every use.
    return QPixmap::fromImage(decoded);
}

QVariant HelpPageViewer::loadResource(int type, const QUrl &name)
{
    if (type == QTextDocument::ImageResource)
        return picture(name);
    const QUrl url = absolute(name);
    QByteArray bytes;
    if (mKind == Kind::Local) {
        if (!allowedLocal(url))
            return {};
        bytes = readLimited(url.toLocalFile(), kMaxPageBytes);
    } else {
        const auto it = mFetched.constFind(url);
        if (it == mFetched.cend()) {
            if (type == QTextDocument::StyleSheetResource)
                fetchResource(url, type);
            return {};
        }
        bytes = *it;
    }
    switch (type) {
    case QTextDocument::HtmlResource:
        return laidOutPage(bytes, url);
    case QTextDocument::StyleSheetResource:
        return modRichTextBounds::boundedStyleSheet(QString::fromUtf8(bytes));
    default:
        return {};
    }
}

QImage HelpPageViewer::decodeLimited(const QByteArray &bytes, qint64 *pixelsLeft)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size from the picture's header: nothing is decoded past the limits.
    const QSize size = reader.size();
    const qint64 pixels = static_cast<qint64>(size.width()) * size.height();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
        pixels > kMaxPicturePixels || (pixelsLeft && pixels > *pixelsLeft))
        return {};
    QImage picture = reader.read();
    // A picture that decodes to another size than its header claimed is not trusted.
    if (picture.isNull() || picture.size() != size)
        return {};
    if (pixelsLeft)
        *pixelsLeft -= pixels;
    return picture;
}
