#include "update/download/DiriInstallerDownload.h"

#include "foundation/modDebug.h"
#include "update/DiriLocale.h"
#include "update/download/DiriDownloadRules.h"

#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace Diri {
namespace {

// A file of the download's own beside target, made where no file was: the preferred
// name when it is free, else a unique one. Empty, with why, when none can be made.
QString makePartialFile(const QString &target, QString &why)
{
    QFile preferred(InstallerDownload::partialPath(target));
    if (preferred.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return preferred.fileName();
    QTemporaryFile unique(target + QStringLiteral(".XXXXXX.part"));
    if (!unique.open()) {
        why = QStringLiteral("the file \u201C%1\u201D could not be written: %2").arg(preferred.fileName(), unique.errorString());
        return {};
    }
    unique.setAutoRemove(false);
    return unique.fileName();
}

}  // namespace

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
    QString why;
    mPartial = makePartialFile(target, why);
    if (mPartial.isEmpty()) {
        modDebug::debug(QStringLiteral("Diri.InstallerDownload.start - ") + why);
        fail(TransferErrorMessage(kWriteErrorNumber, why));
        return;
    }
    try {
        mConnection.GetAsyncronous(address, mPartial, kTransferTimeoutSeconds);
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("Diri.InstallerDownload.start - %1").arg(QString::fromUtf8(e.what())));
        fail(ErrorMessageWithReason(QString::fromUtf8(e.what())));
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
        fail(ErrorMessageWithReason(StatusReason(status)));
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
        const QString why = QStringLiteral("the installer could not be put at \u201C%1\u201D: %2")
                                .arg(mTarget, QString::fromLocal8Bit(std::strerror(number)));
        modDebug::debug(QStringLiteral("Diri.InstallerDownload.onFileReceived - ") + why);
        fail(TransferErrorMessage(kWriteErrorNumber, why));
        return;
    }
    mPartial.clear();  // it is the installer now
    mRunning = false;
    emit ready(mTarget);
}

void InstallerDownload::onError(qint64 number, const QString &message)
{
    if (!mRunning)
        return;
    stallTimer().stop();
    fail(number == kTimedOutErrorNumber ? DiriLocale::kTimedOutMessage() : TransferErrorMessage(number, message));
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
    if (!mPartial.isEmpty() && QFile::exists(mPartial) && !QFile::remove(mPartial))
        modDebug::debug(QStringLiteral("Diri.InstallerDownload.removePartial - cannot delete %1").arg(mPartial));
    mPartial.clear();
}

}  // namespace Diri
