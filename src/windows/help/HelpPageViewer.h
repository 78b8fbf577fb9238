#pragma once
// One of the help window's two page viewers, on QTextBrowser: the local one shows
// the help pages among the program's resources, the online one pages fetched over
// HTTPS off the main thread. Both report a page's loading as the window expects
// it: DocumentBegin, then DocumentProgressChanged with 100 and DocumentComplete once
// the page is shown, or Error instead (never from inside the call that asked).
//
// What a page may pull in is bounded: a page or resource of at most kMaxPageBytes,
// pictures of at most kMaxPicturePixels (and kMaxPictureSide a side), at most
// kMaxResourcesPerPage fetches a page. The local viewer follows links to files in
// its own folder only, the online one http(s) links only; no page runs scripts.
#include "platform/net/HttpGet.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBrowser>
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

    static constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxPicturePixels = 16LL * 1024 * 1024;
    static constexpr int kMaxPictureSide = 8192;
    static constexpr int kMaxResourcesPerPage = 64;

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

    // Decodes a picture within the limits above; a null picture otherwise.
    static QImage decodeLimited(const QByteArray &bytes);

signals:
    void DocumentBegin(const QString &url);
    void DocumentComplete(const QString &url);
    void DocumentProgressChanged(const QString &url, int percent);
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
    void fail(int number, const QString &message);
    void followLink(const QUrl &link);
    bool allowedLocal(const QUrl &url) const;
    QUrl absolute(const QUrl &name) const;
    void fetchResource(const QUrl &url, int type);
    // Keeps an online answer, within the budget of all kept answers.
    void remember(const QUrl &url, const QByteArray &bytes);

    const Kind mKind;
    Transfer mTransfer;
    QString mHome;
    QUrl mCurrentUrl;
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
};
