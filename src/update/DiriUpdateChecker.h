#pragma once
// The update checker: its settings, the skipped versions with their file, and one
// run (Execute): the redirect walk, the fetch of the signed update packet, its
// signature check, and the choice of the updates that apply to this copy, handed
// to the update window. The transfers run on a thread of their own (CheckTransfer),
// so the windows stay live while the server takes its time; the rest runs on the
// main thread. The outcome stays in Result; Ended tells when it is there.
#include "update/DiriCheckTransfer.h"
#include "update/DiriPacket.h"

#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

namespace Diri {

class UpdateInformation;
using UpdateList = QList<std::shared_ptr<UpdateInformation>>;

class UpdateChecker {
public:
    // The outcomes of a run.
    enum ResultType : qint64 {
        kNoRunYet = -9999,
        kWindowAlreadyOpen = -100,
        kPlatformNotSupported = -70,
        kNoWritePermission = -50,
        kErrorGaveUp = -1,
        kNoUpdate = 0,
        kUpdatesAllSkipped = 1,
        kUpdatesOffered = 2,
        kRequiredUpdateOffered = 3,
    };
    // AllowedInteraction bits.
    static constexpr qint64 kInteractionErrorDialog = 8;
    static constexpr qint64 kInteractionUpdateWindow = 128;
    // The packet is a few kilobytes; anything past this is refused unread.
    static constexpr qint64 kMaxPacketBytes = 1024 * 1024;
    // Why a run ended with kErrorGaveUp.
    enum class GaveUp {
        No,
        NoServer,        // no update server is set: nothing was asked
        NoKey,           // no usable server key is set: nothing was asked
        UserChoseLater,  // "Later" in the error dialog
        NoErrorDialog,   // an error, and the error dialog is not allowed
        Cancelled,       // Cancel stopped the transfer
        Failed,          // an unexpected failure (logged)
    };

    // preferenceFolder: the updater's working folder, which must exist; the
    // checker keeps its file preferenceFileName there (loaded here). Raises
    // DiriException when there is no such folder.
    UpdateChecker(const QString &preferenceFolder, const QString &preferenceFileName);
    // Writes the skipped versions once more.
    virtual ~UpdateChecker();
    UpdateChecker(const UpdateChecker &) = delete;
    UpdateChecker &operator=(const UpdateChecker &) = delete;

    // Starts one check and returns; Ended comes when it is over (before Execute
    // returns for a run that asks nobody). Each transfer takes at most its time-out,
    // the walk and the fetch together at most CheckTimeLimit; the error dialog waits
    // for its answer. While a transfer is under way a call does nothing.
    virtual void Execute();
    // Stops the transfer under way; the run then ends as given up (Cancelled),
    // without a word to the user.
    void Cancel();
    bool TransferUnderWay() const { return mTransfer != nullptr; }
    qint64 Result() const { return mResult; }
    GaveUp GaveUpWhy() const { return mGaveUp; }
    bool DryRun() const { return mDryRun; }
    // The last run asked no server: none, or no usable key, is set.
    bool NothingToAsk() const { return mGaveUp == GaveUp::NoServer || mGaveUp == GaveUp::NoKey; }
    // The choice of updates on a packet's data, neither fetched nor verified, every
    // entry counted as newer; again and again until it is finished.
    void TestUpdate(const QByteArray &updateList);
    bool IsAllowed(qint64 bits) const;
    // Shows the error dialog with message as its explanation; true for "Try Again".
    bool HandleError(const QString &message);

    // The choice of updates from verified data; false when the user asked to
    // fetch again after a failure.
    bool ProcessUpdateData(const QByteArray &data);

    // The skipped versions, written to the file at once.
    void IgnoreVersion(const QString &version);
    void ResetIgnored();
    const QStringList &ignoredVersions() const { return mIgnoreVersionsPref; }
    // A missing or damaged file leaves an empty list (the damage is logged and the
    // file written anew at the next save).
    void LoadPrefs();
    // Written whole to a new file that then replaces the old one; false on failure
    // (logged).
    bool SavePrefs() const;
    static QStringList JSONToStringArray(const QJsonArray &array);
    static QJsonArray StringArrayToJSON(const QStringList &list);

    QString preferenceFile() const { return mPreferenceFile; }

    bool AllowRedirection = false;
    QString ServerPublicRSAKey;
    QString UpdateURL;
    // A PEM file of the authorities to trust instead of the system's; empty: the
    // system's.
    QString CAFile;
    SignatureDigest Digest = SignatureDigest::Sha1;
    int TransferTimeoutSeconds = 5;
    // The redirect walk and the fetch of one attempt together.
    std::chrono::milliseconds CheckTimeLimit{std::chrono::seconds(15)};
    // The picture the update window shows for an update without one; none is set.
    QImage DefaultImage;
    bool DefaultUseTransparency = false;
    qint64 AllowedInteraction = 0;
    qint64 AllowedStage = 0;
    bool HonorIgnored = true;
    bool QuitOnCancelIfRequired = true;
    bool Allow32bitTo64bitUpdates = true;

    // What shows the chosen updates (non-empty, packet order) and lets the user
    // pick one; unset: the update window (ChooseUpdateInWindow). Returns at once.
    std::function<void(UpdateChecker &, UpdateList &)> ChooseUpdate;
    // Whether an update window is open; unset: whether the update window is.
    std::function<bool()> UpdateWindowIsOpen;
    // Told on the main thread when a run is over.
    std::function<void()> Ended;
    // Told when a transfer starts (true) and when it is over (false): what a
    // window that shows the check is checking needs.
    std::function<void(bool)> Transferring;

    // Opens the update window (or takes the open one) and hands it the updates; the
    // checker must live as long as the window.
    static void ChooseUpdateInWindow(UpdateChecker &checker, UpdateList &updates);

protected:
    void setResult(qint64 result) { mResult = result; }
    void giveUp(GaveUp why)
    {
        mGaveUp = why;
        mResult = kErrorGaveUp;
    }
    // The run is over: Ended is told.
    void endRun();

private:
    void startTransfer(bool walk);
    void transferEnded(const CheckTransfer::Outcome &outcome, bool walked);
    // The checks of a fetched packet; true when the run is finished.
    bool attempt(const FetchResult &fetched);
    bool transferFailed(const QString &why);

    QString mPreferenceFile;
    QStringList mIgnoreVersionsPref;
    bool mDryRun = false;
    GaveUp mGaveUp = GaveUp::No;
    qint64 mResult = kNoRunYet;
    // The address the attempts fetch (where the walk ended).
    QString mAddress;
    std::unique_ptr<CheckTransfer> mTransfer;
    std::unique_ptr<CheckTransfer> mSpentTransfer;
};

}  // namespace Diri
