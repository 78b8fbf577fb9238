#pragma once
// The update manager: decides when an automatic check is due, runs a check on
// request, turns the checker's result into a log line (and, for "no update" asked
// for by the user, an alert), and keeps the last completed check and the chosen
// schedule in the preferences store. A check runs in the background: its call
// returns at once, its result is handled when the run is over; while a check the
// user asked for waits for the server, a dialog says so and offers Cancel. It
// plays the update role; the program has one, installed at start-up. Main thread
// only.
#include "foundation/roles/ifUpdateRole.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace Diri {
class UpdateChecker;

// What would replace the program in place after it quits; the manager only
// withdraws it.
class ifPendingUpdate {
public:
    virtual ~ifPendingUpdate() = default;
    virtual void Cancel() = 0;
};
}  // namespace Diri

class DiriCheckingDialog;
class winDiriPrefs;

class clsDiriUpdateManager : public ifUpdateRole {
public:
    // The preference keys.
    static inline const QString kLastCheckKey = QStringLiteral("DiriLastCheck");
    static inline const QString kFrequencyKey = QStringLiteral("DiriFrequency");
    // The maker's download server (a host with an optional port) and the update
    // server's RSA public key (hexadecimal DER): settings of the deployment, none
    // by default.
    static inline const QString kServerKey = QStringLiteral("DiriUpdateServer");
    static inline const QString kPublicKeyKey = QStringLiteral("DiriServerPublicRSAKey");
    // A PEM file of the authorities the update server's certificate is checked
    // against instead of the system's (a private server), and "SHA-256" when the
    // server signs with that digest (else SHA-1).
    static inline const QString kCAFileKey = QStringLiteral("DiriUpdateCAFile");
    static inline const QString kSignatureDigestKey = QStringLiteral("DiriSignatureDigest");
    static inline const QString kUpdatePath = QStringLiteral("/downloads/QRVL4/UpdateInformation.html");
    static inline const QString kPreferenceFileName = QStringLiteral("Diri_Preferences");

    clsDiriUpdateManager();
    ~clsDiriUpdateManager() override;
    clsDiriUpdateManager(const clsDiriUpdateManager &) = delete;
    clsDiriUpdateManager &operator=(const clsDiriUpdateManager &) = delete;

    // The installed manager; none while another plays the update role.
    static clsDiriUpdateManager *getSingletonInstance();

    // The update role. A check asked for while one runs joins it (asked for by the
    // user, the running one then shows its dialog and its up-to-date alert).
    void checkForUpdatesIfNecessary() override;
    void doCheckForUpdate(bool silent) override;
    bool checkUnderWay() const { return mCheckUnderWay; }
    // The dialog of a check the user asked for, while one is shown; none else.
    DiriCheckingDialog *checkingDialog() const;
    void savePrefs() override;
    bool doUpdatePrefsUI() override;

    // lastChecked: when the last check ended with result 0, 1 or 2; invalid while
    // none is known.
    QDateTime lastChecked();
    void setLastChecked(const QDateTime &when) { mLastChecked = when; }
    // 0 off, 1 weekly, 2 monthly; other values are kept as they are.
    qint64 updateCheckFrequency();
    // The user's own choice (the schedule dialog): an explicit off stays off.
    void setUpdateCheckFrequency(qint64 frequency);
    // The checker, made on first use on the updater's working folder (raises
    // DiriException when there is none).
    std::shared_ptr<Diri::UpdateChecker> updateChecker();
    void setUpdateChecker(std::shared_ptr<Diri::UpdateChecker> checker) { mUpdateChecker = std::move(checker); }

    std::shared_ptr<Diri::ifPendingUpdate> UpdateInitiater;
    // Cancels and drops UpdateInitiater when one is held.
    void cancelPendingUpdate();

    // The current local date-time; tests give their own clock.
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock) { mClock = std::move(clock); }
    // The address the checker fetches from, for a server ("" gives "").
    static QString updateURLFor(const QString &server);

private:
    void runEnded();
    void transferring(bool underWay);
    void ensurePrefsLoaded();
    void loadPrefs();
    std::shared_ptr<Diri::UpdateChecker> makeChecker() const;
    QDateTime now() const { return mClock ? mClock() : QDateTime::currentDateTime(); }

    QDateTime mLastChecked;
    qint64 mUpdateCheckFrequency = 0;
    bool mFrequencyChosen = false;
    bool mPrefsLoaded = false;
    std::shared_ptr<Diri::UpdateChecker> mUpdateChecker;
    std::unique_ptr<winDiriPrefs> mPrefsDialog;
    std::unique_ptr<DiriCheckingDialog> mCheckingDialog;
    bool mCheckUnderWay = false;
    bool mCheckSilent = true;
    Clock mClock;
};
