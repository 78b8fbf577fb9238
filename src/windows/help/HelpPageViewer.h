#pragma once
// One of the help window's two page viewers, on QTextBrowser: the local one shows
// the help pages among the program's resources, the online one pages fetched over
// HTTPS off the main thread. Both report a page's loading as the window expects
// it: DocumentBegin, then DocumentProgressChanged with 100 and DocumentComplete once
// the page is shown, or Error instead (never from inside the call that asked).
//
// What a page may pull in is bounded: a page or style sheet of at most
// kMaxPageBytes, laid out as modRichTextBounds bounds it; a picture of at most
// kMaxPictureBytes, kMaxPicturePixels and kMaxPictureSide a side, and all the
// pictures of a page within kMaxPagePicturePixels (sizes read from the pictures'
// headers before anything is decoded); at most kMaxResourcesPerPage fetches a page.
// Pictures that arrive while others are on their way are laid out together. The
// local viewer follows links to files in its own folder only; the online one fetches
// https only (redirects included) and hands a plain http link to the desktop's
// browser. No page runs scripts.
#include "foundation/RichTextBounds.h"
#include "platform/net/HttpGet.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

namespace qvnet {
class HttpGetJob;
}

class HelpPageViewer : public QTextBrowser {
    Q_OBJECT
public:
    enum class Kind { Local, Online };

    // A page as long as the layout takes in: nothing of a help page is left out.
    static constexpr qint64 kMaxPageBytes = modRichTextBounds::kMaxCharacters;
    static constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxPicturePixels = 16LL * 1024 * 1024;
    static constexpr qint64 kMaxPagePicturePixels = 2 * kMaxPicturePixels;
    static constexpr int kMaxPictureSide = 8192;
    static constexpr int kMaxResourcesPerPage = 64;
    // How long pictures that arrived wait for the others on their way before the page
    // is laid out again with them.
    static constexpr std::chrono::milliseconds kPictureLayoutInterval{200};

    // How the online viewer fetches: time-out and the CA file to trust (empty: the
    // system's).
    struct Transfer {
        std::chrono::milliseconds timeout{std::chrono::seconds(10)};
        QString caFile;
    };

    HelpPageViewer(Kind kind, QWidget *parent = nullptr);
    ~HelpPageViewer() override;

    Kind kind() const { return mKind; }
    void setTransfer(const Transfer &transfer) { mTransfer = transfer; }
    // Tests lengthen it, so that only the last arrival lays the page out.
    void setPictureLayoutInterval(std::chrono::milliseconds interval) { mLayoutTimer.setInterval(interval); }

    // The local viewer: the folder whose files it may show (its pages' links stay in it).
    void setHomeFolder(const QString &folder);
    // Loads a local file (local viewer) or an address (online viewer).
    void LoadPage(const QString &file);
    void LoadURL(const QUrl &url);
    // Drops the page being fetched, if any: its answer is never shown or reported.
    void stop();
    void GoBack();
    void GoForward();
    bool CanGoBack() const { return isBackwardAvailable(); }
    bool CanGoForward() const { return isForwardAvailable(); }

    // The address of the page being loaded or shown.
    QUrl currentUrl() const { return mCurrentUrl; }
    // Pages loaded (shown) since the viewer was made; tests count reloads with it.
    int pagesLoaded() const { return mPagesLoaded; }
    // The page's picture and style sheet fetches still on their way.
    int pendingFetches() const { return static_cast<int>(mPendingResources.size()); }

    // Decodes a picture within the limits above and, when given, within *pixelsLeft
    // (which it then lessens); a null picture otherwise.
    static QImage decodeLimited(const QByteArray &bytes, qint64 *pixelsLeft = nullptr);

signals:
    void DocumentBegin(const QString &url);
    void DocumentComplete(const QString &url);
    void DocumentProgressChanged(const QString &url, int percent);
    // message: what happened, in words for the user.
    void Error(int number, const QString &message);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;
    // Alt+Left and Alt+Right walk the history as Back and Forward do (QTextBrowser's own
    // would step past the window's page events); Alt+Up, its jump home, is left out.
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Step { Open, Back, Forward };
    // The one path of every page change: checks the address, fetches it first when it
    // is online and not yet at hand, then shows it.
    void go(const QUrl &url, Step step);
    void showPage(const QUrl &url, Step step);
    // message for the user, logged for the log.
    void fail(int number, const QString &message, const QString &logged);
    void followLink(const QUrl &link);
    bool allowedLocal(const QUrl &url) const;
    QUrl absolute(const QUrl &name) const;
    void fetchResource(const QUrl &url, int type);
    void resourceArrived(const QUrl &url, int type, const qvnet::GetResult &result);
    // The picture the layout gets for name: decoded within the page's pixels, or the
    // refused picture (also while it is on its way: its arrival hands it over).
    QVariant picture(const QUrl &name);
    // A new page begins: its pictures start from nothing.
    void startPage();
    void layOutPictures();
    // Keeps an online answer, within the budget of all kept answers.
    void remember(const QUrl &url, const QByteArray &bytes);

    const Kind mKind;
    Transfer mTransfer;
    QString mHome;
    QUrl mCurrentUrl;
    // The page the document holds, without its fragment.
    QUrl mShownPage;
    int mPagesLoaded = 0;
    // Counts page changes: the answer of a superseded one is dropped.
    quint64 mGeneration = 0;
    bool mShowing = false;
    qvnet::HttpGetJob *mPageJob = nullptr;
    // Online answers kept for going back and forward and for the pages' pictures.
    QHash<QUrl, QByteArray> mFetched;
    qint64 mFetchedBytes = 0;
    QSet<QUrl> mPendingResources;
    int mResourceFetches = 0;
    // The names the page's pictures are asked for by, under each one's address.
    QHash<QUrl, QSet<QUrl>> mPictureNames;
    qint64 mPixelsLeft = kMaxPagePicturePixels;
    // Pictures have arrived that the layout has not taken in.
    bool mPicturesWaiting = false;
    QTimer mLayoutTimer;
};
