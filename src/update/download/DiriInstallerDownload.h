#pragma once
// The fetch of an installer into the place the user chose, checked before anything is
// left there: the transfer writes a partial file of its own beside it ("<name>.part",
// or a unique "<name>.XXXXXX.part" when that name is taken: a file of that name is
// never touched), and only a complete answer with status 200 whose MD5 digest equals
// the signed one is renamed to the chosen name (replacing a file the user agreed to
// replace). A mismatch, a failed or stalled transfer, a stop or the end of this object
// deletes the partial file it made, and nothing else. Each failure's text names its
// reason. The stall timer
// (5000 ms, single shot) is restarted by every progress report; when it fires the
// transfer is stopped. Every outcome is raised once, as ready or failed with the text
// the window shows; nothing is raised after stop().
#include "update/download/DiriURLConnectionObj.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace Diri {

class InstallerDownload final : public QObject {
    Q_OBJECT
public:
    static constexpr int kStallMilliseconds = 5000;
    static constexpr int kTransferTimeoutSeconds = 30;

    explicit InstallerDownload(QObject *parent = nullptr);
    ~InstallerDownload() override;

    // Starts fetching address for target, checked against expectedHash (hexadecimal
    // MD5, any letter case). A start that fails at once is raised as failed.
    void start(const QString &address, const QString &target, const QString &expectedHash);
    void stop();
    bool isRunning() const { return mRunning; }
    QString target() const { return mTarget; }

    // The partial file's name when it is free.
    static QString partialPath(const QString &target) { return target + QStringLiteral(".part"); }
    // The partial file of the transfer under way; empty when none.
    QString partialFile() const { return mPartial; }

    URLConnectionObj &connection() { return mConnection; }
    // The stall timer in use: the own one, or the one given to useStallTimer.
    QTimer &stallTimer() { return mTimer ? *mTimer : mStallTimer; }
    // Starts, restarts and stops timer instead of the own one; its owner calls
    // timedOut() when it fires.
    void useStallTimer(QTimer *timer);
    // The stall: the transfer is stopped and failed raised with the time-out text.
    void timedOut();

signals:
    void progressed(qint64 received, qint64 total);
    void ready(const QString &file);
    void failed(const QString &message);

private:
    void onProgress(qint64 received, qint64 total);
    void onFileReceived(const QString &url, qint64 status, const QString &file);
    void onError(qint64 number, const QString &message);
    void fail(const QString &message);
    void removePartial();

    URLConnectionObj mConnection;
    QTimer mStallTimer;
    // Gone with its owner, possibly before this object: the own timer then serves.
    QPointer<QTimer> mTimer;
    QString mTarget;
    QString mPartial;
    QString mExpectedHash;
    bool mRunning = false;
};

}  // namespace Diri
