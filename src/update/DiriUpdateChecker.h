#pragma once
// The update checker: its settings, and one run (Execute) that leaves its outcome
// in Result.
#include <QString>
#include <QtGlobal>

namespace Diri {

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

    // preferenceFolder: the updater's working folder, which must exist; the
    // checker keeps its file preferenceFileName there. Raises DiriException
    // when there is no such folder.
    UpdateChecker(const QString &preferenceFolder, const QString &preferenceFileName);
    virtual ~UpdateChecker() = default;
    UpdateChecker(const UpdateChecker &) = delete;
    UpdateChecker &operator=(const UpdateChecker &) = delete;

    // One check: fetches and verifies the update information and, when updates
    // are found, opens the update window; blocks until that is done.
    virtual void Execute();
    qint64 Result() const { return mResult; }

    QString preferenceFile() const { return mPreferenceFile; }

    bool AllowRedirection = false;
    QString ServerPublicRSAKey;
    QString UpdateURL;
    bool DefaultUseTransparency = false;
    qint64 AllowedInteraction = 0;
    qint64 AllowedStage = 0;
    bool HonorIgnored = true;
    bool QuitOnCancelIfRequired = true;
    bool Allow32bitTo64bitUpdates = true;

protected:
    void setResult(qint64 result) { mResult = result; }

private:
    QString mPreferenceFile;
    qint64 mResult = kNoRunYet;
};

}  // namespace Diri
