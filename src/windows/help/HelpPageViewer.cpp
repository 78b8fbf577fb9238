#include "windows/help/HelpPageViewer.h"

#include "foundation/modDebug.h"
#include "platform/net/HttpGetJob.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QStringDecoder>
#include <QTimer>

namespace {

// Online answers kept at most, pages and pictures together.
constexpr qint64 kMaxFetchedBytes = 64LL * 1024 * 1024;

QString decodeHtml(const QByteArray &bytes)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder(bytes);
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
            return fail(-1, QStringLiteral("no help page at ") + url.toString());
        if (info.size() > kMaxPageBytes)
            return fail(-2, QStringLiteral("help page larger than the limit: ") + url.toString());
        showPage(url, step);
        return;
    }
    if (!qvnet::isFetchable(url))
        return fail(-1, QStringLiteral("not an http(s) address: ") + url.toString());
    if (step != Step::Open && mFetched.contains(url)) {
        showPage(url, step);
        return;
    }
    qvnet::GetRequest request;
    request.url = url;
    request.timeout = mTransfer.timeout;
    request.caFile = mTransfer.caFile;
    request.maxBytes = kMaxPageBytes;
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
                       result.error);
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
        QTextBrowser::doSetSource(url, QTextDocument::HtmlResource);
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

void HelpPageViewer::fail(int number, const QString &message)
{
    modDebug::debug(QStringLiteral("HelpPageViewer.go - ") + message);
    // Never from inside the call that asked for the page: its caller is not done yet.
    const quint64 generation = mGeneration;
    QTimer::singleShot(0, this, [this, generation, number, message] {
        if (generation == mGeneration)
            emit Error(number, message);
    });
}

void HelpPageViewer::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    if (mShowing)
        QTextBrowser::doSetSource(name, type);
    else
        go(absolute(name), Step::Open);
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
    const bool followed = mKind == Kind::Local ? allowedLocal(url) : qvnet::isFetchable(url);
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
    if (!qvnet::isFetchable(url) || mPendingResources.contains(url) || mResourceFetches >= kMaxResourcesPerPage)
        return;
    mPendingResources.insert(url);
    ++mResourceFetches;
    qvnet::GetRequest request;
    request.url = url;
    request.timeout = mTransfer.timeout;
    request.caFile = mTransfer.caFile;
    request.maxBytes = kMaxPageBytes;
    auto *job = new qvnet::HttpGetJob(request, this);
    const quint64 generation = mGeneration;
    connect(job, &qvnet::HttpGetJob::finished, this, [this, job, url, type, generation](const qvnet::GetResult &result) {
        job->deleteLater();
        if (generation != mGeneration)
            return;
        mPendingResources.remove(url);
        if (!result.ok) {
            modDebug::debug(QStringLiteral("HelpPageViewer.fetchResource - ") + result.error + QStringLiteral(": ") +
                            url.toString());
            return;
        }
        remember(url, result.body);
        if (type == QTextDocument::StyleSheetResource) {
            // A style sheet applies as the page is read: the page is read again.
            mShowing = true;
            reload();
            mShowing = false;
        } else {
            // Laid out again, the page asks for the picture once more and now gets it.
            document()->markContentsDirty(0, document()->characterCount());
        }
    });
}

QVariant HelpPageViewer::loadResource(int type, const QUrl &name)
{
    const QUrl url = absolute(name);
    QByteArray bytes;
    if (mKind == Kind::Local) {
        if (!allowedLocal(url))
            return {};
        bytes = readLimited(url.toLocalFile(), kMaxPageBytes);
    } else {
        const auto it = mFetched.constFind(url);
        if (it == mFetched.cend()) {
            if (type != QTextDocument::HtmlResource)
                fetchResource(url, type);
            return {};
        }
        bytes = *it;
    }
    switch (type) {
    case QTextDocument::HtmlResource:
        return decodeHtml(bytes);
    case QTextDocument::StyleSheetResource:
        return QString::fromUtf8(bytes);
    case QTextDocument::ImageResource: {
        const QImage picture = decodeLimited(bytes);
        if (picture.isNull()) {
            modDebug::debug(QStringLiteral("HelpPageViewer.loadResource - picture refused: ") + url.toString());
            return {};
        }
        return picture;
    }
    default:
        return {};
    }
}

QImage HelpPageViewer::decodeLimited(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
        static_cast<qint64>(size.width()) * size.height() > kMaxPicturePixels)
        return {};
    return reader.read();
}
