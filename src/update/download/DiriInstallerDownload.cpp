#include "update/download/DiriInstallerDownload.h"

#include "foundation/modDebug.h"
#include "update/DiriLocale.h"
#include "update/download/DiriDownloadRules.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace Diri {

InstallerDownload::InstallerDownload(QObject *parent) : QObject(parent)
{
    mStallTimer.setSingleShot(true);
    mStallTimer.setInterval(kStallMilliseconds);
    connect(&mStallTimer, &QTimer::timeout, this, &InstallerDownload::timedOut);
    connect(&mConnection, &URLConnectionObj::ReceivingProgressed, this, &InstallerDownload::onProgress);
    connect(&mConnection, &URLConnectionObj::fileReceived, this, &InstallerDownload::onFileReceived);
    connect(&mConnection, &URLConnectionObj::error, this, &InstallerDownload::onError);
}

InstallerDownload::~InstallerDownload() { stop(); }

void InstallerDownload::start(const QString &address, const QString &target, const QString &expectedHash)
{
    stop();
    mTarget = target;
    mExpectedHash = expectedHash.trimmed();
    mRunning = true;
    try {
        mConnection.GetAsyncronous(address, partialPath(target), kTransferTimeoutSeconds);
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("Diri.InstallerDownload.start - %1").arg(QString::fromUtf8(e.what())));
        fail(DiriLocale::kGenericErrorMessage());
        return;
    }
    stallTimer().start();
}

void InstallerDownload::stop()
{
    stallTimer().stop();
    mConnection.Disconnect();
    if (mRunning)
        removePartial();
    mRunning = false;
}

void InstallerDownload::onProgress(qint64 received, qint64 total)
{
    if (!mRunning)
        return;
    if (stallTimer().isActive())
        stallTimer().start();
    emit progressed(received, total);
}

void InstallerDownload::onFileReceived(const QString &, qint64 status, const QString &file)
{
    if (!mRunning)
        return;
    stallTimer().stop();
    if (status != 200) {
        modDebug::debug(QStringLiteral("Diri.InstallerDownload.onFileReceived - HTTP %1").arg(status));
        fail(DiriLocale::kGenericErrorMessage());
        return;
    }
    if (!DigestsMatch(mConnection.receivedDigest(), mExpectedHash)) {
        modDebug::debug(QStringLiteral("Diri.InstallerDownload.onFileReceived - digest %1, expected %2")
                            .arg(mConnection.receivedDigest(), mExpectedHash));
        fail(DiriLocale::kBadDownloadMessage());
        return;
    }
    // rename(2) replaces the target in one step: the user's old file stays whole until
    // the checked one takes its place.
    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(mTarget).constData()) != 0) {
        const int number = errno;
        modDebug::debug(QStringLiteral("Diri.InstallerDownload.onFileReceived - cannot rename to %1: %2")
                            .arg(mTarget, QString::fromLocal8Bit(std::strerror(number))));
        fail(TransferErrorMessage(kWriteErrorNumber));
        return;
    }
    mRunning = false;
    emit ready(mTarget);
}

void InstallerDownload::onError(qint64 number, const QString &)
{
    if (!mRunning)
        return;
    stallTimer().stop();
    fail(number == kTimedOutErrorNumber ? DiriLocale::kTimedOutMessage() : TransferErrorMessage(number));
}

void InstallerDownload::useStallTimer(QTimer *timer)
{
    mStallTimer.stop();
    mTimer = timer;
}

void InstallerDownload::timedOut()
{
    if (!mRunning)
        return;
    modDebug::debug(QStringLiteral("Diri.InstallerDownload.timedOut - nothing received for %1 ms").arg(stallTimer().interval()));
    fail(DiriLocale::kTimedOutMessage());
}

void InstallerDownload::fail(const QString &message)
{
    stop();
    emit failed(message);
}

void InstallerDownload::removePartial()
{
    const QString part = partialPath(mTarget);
    if (!mTarget.isEmpty() && QFile::exists(part) && !QFile::remove(part))
        modDebug::debug(QStringLiteral("Diri.InstallerDownload.removePartial - cannot delete %1").arg(part));
}

}  // namespace Diri
