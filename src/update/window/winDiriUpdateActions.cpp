// What the window's buttons start: the installer's download, checked against the
// signed digest before it takes the chosen name, and its hand-over to the desktop;
// skipping a version; cancelling (which stops a transfer and quits for a required
// update); and the window manager's close.
#include "update/window/DiriUpdateWindow.h"

#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/roles/ifApplicationRole.h"
#include "update/DiriBinaryInformation.h"
#include "update/DiriCheckTransfer.h"
#include "update/DiriLocale.h"
#include "update/DiriUpdateInformation.h"
#include "update/DiriVersions.h"
#include "update/download/DiriDownloadRules.h"
#include "update/download/DiriInstallerDownload.h"
#include "update/download/DiriInstallerLaunch.h"
#include "update/download/DiriSaveLocation.h"
#include "update/window/DiriNotesViewer.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

const QString kDownloadName = QStringLiteral("urlConnectionObj1");
// The installer's redirect walk: at most this many hops, each HEAD waiting as long as
// the window's other requests (5 s), all of them together at most the window's time
// limit of an attempt (15 s).
constexpr int kRedirectHops = 5;

Diri::InstallerDownload *findDownload(const QObject &window)
{
    return window.findChild<Diri::InstallerDownload *>(kDownloadName, Qt::FindDirectChildrenOnly);
}

}  // namespace

void DiriUpdateWindow::HandleOKButton()
{
    switch (mCurrentStage) {
    case Stage::InstallerReady:
        Diri::LaunchInstallerAndQuit(mDownloadFile, this);
        return;
    case Stage::ChoosingUpdate:
        break;
    default:
        return;
    }
    mSelectedUpdate.reset();
    mSelectedBinary.reset();
    const std::shared_ptr<Diri::UpdateInformation> update = selectedRowUpdate();
    if (!update)
        return;
    const std::shared_ptr<Diri::BinaryInformation> binary = update->PlatformBinarySameBitness();
    if (!binary)
        return;
    if (update->RequiresPayment && !Diri::AskPaymentConsent(this))
        return;
    mSelectedUpdate = update;
    mSelectedBinary = binary;

    mOK->setEnabled(false);
    mCancel->setText(DiriLocale::kStopButton());
    mSkipVersion->hide();
    mProgress->setRange(0, 1);
    mProgress->setValue(0);
    mProgress->show();
    mInstallMessage->show();
    mUpdates->setEnabled(false);
    mCurrentStage = Stage::Downloading;
    mInstallMessage->setText(DiriLocale::kDownloadingMessage());

    const QString file =
        Diri::AskDownloadLocation(this, Diri::PlainFileName(binary->FileName(), update->AppName, update->Version));
    if (mCurrentStage != Stage::Downloading)
        return;  // cancelled while the dialog was open
    if (file.isEmpty()) {
        // Dismissing the dialog puts the window back to the choice, not into a
        // download that never starts.
        mSelectedUpdate.reset();
        mSelectedBinary.reset();
        mOK->setEnabled(true);
        mCancel->setText(DiriLocale::kRemindMeLaterButton());
        mSkipVersion->show();
        mProgress->hide();
        mInstallMessage->hide();
        mUpdates->setEnabled(true);
        mCurrentStage = Stage::ChoosingUpdate;
        return;
    }
    mDownloadFile = file;

    // The address is walked in the background: the window stays in use, and Stop ends
    // the walk as it ends the download. The bar is busy until bytes come.
    mProgress->setRange(0, 0);
    Diri::CheckTransfer::Request request;
    request.address = binary->URL;
    request.walk = true;
    request.fetch = false;
    request.maxHops = kRedirectHops;
    request.perRequest = std::chrono::seconds(transferTimeoutSeconds());
    request.timeLimit = transferTimeLimit();
    request.caFile = mChecker ? mChecker->CAFile : QString();
    mInstallerWalk = std::make_unique<Diri::CheckTransfer>(
        std::move(request), [this](const Diri::CheckTransfer::Outcome &outcome) {
            // The walk is telling from its own call: it is kept until the next one ends.
            mSpentInstallerWalk = std::move(mInstallerWalk);
            if (!outcome.stopped)
                installerWalkEnded(outcome.address, outcome.walkError, outcome.outOfTime && !outcome.tooSlow);
        });
}

void DiriUpdateWindow::installerWalkEnded(const QString &address, const QString &error, bool timedOut)
{
    if (mCurrentStage != Stage::Downloading)
        return;
    if (!error.isEmpty()) {
        modDebug::debug(QStringLiteral("DiriUpdateWindow.HandleOKButton - ") + error);
        // A server that takes the request and says nothing has timed out, as a stalled
        // transfer has; one that answered, but too slowly, is told so.
        ShowError(timedOut || error.contains(QLatin1String("time-out")) ? DiriLocale::kTimedOutMessage()
                                                                        : Diri::ErrorMessageWithReason(error));
        return;
    }
    mProgress->setRange(0, 1);
    mProgress->setValue(0);
    startInstallerDownload(address);
}

void DiriUpdateWindow::startInstallerDownload(const QString &address)
{
    Diri::InstallerDownload *download = findDownload(*this);
    if (!download) {
        download = new Diri::InstallerDownload(this);
        download->setObjectName(kDownloadName);
        download->useStallTimer(mTimeout);
        // Every outcome is looked at in the stage of its arrival: after Cancel nothing
        // of the transfer changes the window.
        connect(download, &Diri::InstallerDownload::progressed, this, [this](qint64 received, qint64 total) {
            if (mCurrentStage == Stage::Cancelled)
                return;
            const Diri::ProgressRange range = Diri::ScaleProgress(received, total);
            if (range.maximum <= 0) {
                // No announced length: the bar runs as a busy indicator.
                mProgress->setRange(0, 0);
                return;
            }
            mProgress->setRange(0, int(range.maximum));
            mProgress->setValue(int(std::min(range.value, range.maximum)));
        });
        connect(download, &Diri::InstallerDownload::ready, this, [this](const QString &) {
            if (mCurrentStage == Stage::Cancelled)
                return;
            mOK->setEnabled(true);
            mOK->setText(DiriLocale::kQuitButton());
            mCancel->show();
            mCancel->setText(DiriLocale::kCancelButton());
            mProgress->hide();
            mInstallMessage->show();
            mInstallMessage->setText(DiriLocale::kReadyMessage());
            mCurrentStage = Stage::InstallerReady;
        });
        connect(download, &Diri::InstallerDownload::failed, this, [this](const QString &message) {
            if (mCurrentStage == Stage::Cancelled)
                return;
            ShowError(message);
        });
    }
    download->connection().caFile = mChecker ? mChecker->CAFile : QString();
    download->start(address, mDownloadFile, mSelectedBinary ? mSelectedBinary->Hash : QString());
}

void DiriUpdateWindow::btnSkipVersion_Action()
{
    const std::shared_ptr<Diri::UpdateInformation> update = selectedRowUpdate();
    if (!update || !mChecker)
        return;
    if (!Diri::MaySkip(Diri::AppVersionString(), update->MinimumRequiredVersion)) {
        modV4Globals::showMessageBox(Diri::CannotSkipMessage(update->MinimumRequiredVersion));
        return;
    }
    mChecker->IgnoreVersion(update->Version);
    if (mUpdates->count() == 1) {
        mSelectedUpdate.reset();
        closeWindow();
        return;
    }
    {
        // The display follows once, for row 0, whichever row the removal selected.
        const QSignalBlocker quiet(mUpdates);
        mUpdates->removeItem(mUpdates->currentIndex());
        mUpdates->setCurrentIndex(0);
    }
    pumUpdates_Change();
}

void DiriUpdateWindow::Cancel()
{
    mCurrentStage = Stage::Cancelled;
    mSelectedUpdate.reset();
    // The transfer ends here and what it had written goes with it; a walk still under
    // way ends in the background and starts nothing.
    if (mInstallerWalk)
        mInstallerWalk->stop();
    if (Diri::InstallerDownload *download = findDownload(*this))
        download->stop();
    mTimeout->stop();
    if (mChecker && Diri::CancelQuitsProgram(*mChecker)) {
        // The quit closes the window with all the others.
        modRoles::get<ifApplicationRole>().quitApplication();
        return;
    }
    closeWindow();
}

void DiriUpdateWindow::CancelClose() { Cancel(); }

void DiriUpdateWindow::ShowError(const QString &message)
{
    const QString shown = message.trimmed().isEmpty() ? DiriLocale::kGenericErrorMessage() : message;
    modDebug::debug(QStringLiteral("DiriUpdateWindow.ShowError - ") + shown);
    mInstallMessage->show();
    mInstallMessage->setText(shown);
    // A message with its reason takes more than the status line's one line: the line
    // grows up over the progress bar and the Skip button, both hidden from now on, and
    // as far as the notes when it must.
    const QRect line = mInstallMessage->geometry();
    const int needed = mInstallMessage->heightForWidth(line.width());
    const int top = std::max(std::min(mProgress->y(), line.bottom() + 1 - needed), mNotes->geometry().bottom() + 5);
    mInstallMessage->setGeometry(line.left(), top, line.width(), line.bottom() + 1 - top);
    mProgress->hide();
    mOK->setEnabled(false);
    mCancel->setText(DiriLocale::kTryLaterButton());
    mSkipVersion->hide();
    mCurrentStage = Stage::Failed;
}

void DiriUpdateWindow::tmrTimeout_Action()
{
    if (mCurrentStage == Stage::Cancelled)
        return;
    if (Diri::InstallerDownload *download = findDownload(*this); download && download->isRunning())
        download->timedOut();
    else
        ShowError(DiriLocale::kTimedOutMessage());
}
