#include "update/clsDiriUpdateManager.h"

#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/tqXMLPrefs.h"
#include "update/DiriCheckingDialog.h"
#include "update/DiriUpdateChecker.h"
#include "update/winDiriPrefs.h"

#include <QUrl>

clsDiriUpdateManager::clsDiriUpdateManager() = default;

clsDiriUpdateManager::~clsDiriUpdateManager()
{
    // A checker someone else still holds tells this manager nothing more.
    if (mUpdateChecker) {
        mUpdateChecker->Ended = {};
        mUpdateChecker->Transferring = {};
        mUpdateChecker->Cancel();
    }
}

DiriCheckingDialog *clsDiriUpdateManager::checkingDialog() const
{
    return mCheckingDialog && mCheckingDialog->isVisible() ? mCheckingDialog.get() : nullptr;
}

clsDiriUpdateManager *clsDiriUpdateManager::getSingletonInstance()
{
    return dynamic_cast<clsDiriUpdateManager *>(&modRoles::get<ifUpdateRole>());
}

QDateTime clsDiriUpdateManager::lastChecked()
{
    ensurePrefsLoaded();
    return mLastChecked;
}

qint64 clsDiriUpdateManager::updateCheckFrequency()
{
    ensurePrefsLoaded();
    return mUpdateCheckFrequency;
}

void clsDiriUpdateManager::setUpdateCheckFrequency(qint64 frequency)
{
    ensurePrefsLoaded();
    mUpdateCheckFrequency = frequency;
    mFrequencyChosen = true;
}

std::shared_ptr<Diri::UpdateChecker> clsDiriUpdateManager::updateChecker()
{
    if (!mUpdateChecker)
        mUpdateChecker = makeChecker();
    return mUpdateChecker;
}

QString clsDiriUpdateManager::updateURLFor(const QString &server)
{
    const QString host = server.trimmed();
    if (host.isEmpty())
        return {};
    const QUrl url(QStringLiteral("https://") + host + kUpdatePath, QUrl::StrictMode);
    return url.isValid() && url.path() == kUpdatePath ? url.toString() : QString();
}

std::shared_ptr<Diri::UpdateChecker> clsDiriUpdateManager::makeChecker() const
{
    const QString folder = modRoles::get<ifApplicationRole>().appPrefFolder();
    auto checker = std::make_shared<Diri::UpdateChecker>(folder, kPreferenceFileName);
    const auto &prefs = modV4Globals::gThePrefs;
    const auto setting = [&prefs](const QString &key) {
        return prefs && prefs->hasPref(key) ? prefs->getPref(key).toString().trimmed() : QString();
    };
    checker->AllowRedirection = true;
    checker->ServerPublicRSAKey = setting(kPublicKeyKey);
    checker->UpdateURL = updateURLFor(setting(kServerKey));
    checker->CAFile = setting(kCAFileKey);
    checker->Digest = setting(kSignatureDigestKey).compare(QStringLiteral("SHA-256"), Qt::CaseInsensitive) == 0
                          ? Diri::SignatureDigest::Sha256
                          : Diri::SignatureDigest::Sha1;
    checker->DefaultUseTransparency = true;
    checker->AllowedInteraction = 0xFFFF;
    return checker;
}

void clsDiriUpdateManager::ensurePrefsLoaded()
{
    // Until the preferences store exists there is nothing to read; the next use
    // tries again, so quitting early never writes built-in values over stored ones.
    if (mPrefsLoaded || !modV4Globals::gThePrefs)
        return;
    mPrefsLoaded = true;
    loadPrefs();
}

namespace {

bool isIntegerType(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}  // namespace

void clsDiriUpdateManager::loadPrefs()
{
    const auto &prefs = modV4Globals::gThePrefs;
    if (!prefs)
        return;
    if (prefs->hasPref(kLastCheckKey)) {
        const QVariant v = prefs->getPref(kLastCheckKey);
        // The store writes an empty value as false; it reads back as no last check.
        const bool empty = !v.isValid() || (v.metaType().id() == QMetaType::Bool && !v.toBool()) ||
                           (v.metaType().id() == QMetaType::QDateTime && !v.toDateTime().isValid());
        if (v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid()) {
            mLastChecked = v.toDateTime().toLocalTime();
        } else if (empty) {
            mLastChecked = {};
        } else {
            mLastChecked = now().addYears(-10);
            modDebug::debug(QStringLiteral("clsDiriUpdateManager.loadPrefs - the last check is no date: ") +
                            v.toString());
        }
    }
    if (prefs->hasPref(kFrequencyKey)) {
        const QVariant v = prefs->getPref(kFrequencyKey);
        bool ok = isIntegerType(v);
        qint64 frequency = ok ? v.toLongLong() : 0;
        if (!ok && v.metaType().id() == QMetaType::QString)
            frequency = v.toString().trimmed().toLongLong(&ok);
        mUpdateCheckFrequency = ok ? frequency : 0;
        mFrequencyChosen = ok;
        if (!ok)
            modDebug::debug(QStringLiteral("clsDiriUpdateManager.loadPrefs - the schedule is no number: ") +
                            v.toString());
    }
}

void clsDiriUpdateManager::savePrefs()
{
    ensurePrefsLoaded();
    const auto &prefs = modV4Globals::gThePrefs;
    if (!prefs)
        return;
    prefs->putPref(kLastCheckKey, mLastChecked.isValid() ? QVariant(mLastChecked) : QVariant());
    prefs->putIntegerPref(kFrequencyKey, mUpdateCheckFrequency);
    if (mUpdateChecker)
        mUpdateChecker->SavePrefs();
}

void clsDiriUpdateManager::checkForUpdatesIfNecessary()
{
    ensurePrefsLoaded();
    QDateTime moment = now();
    QDateTime last = mLastChecked;
    if (!last.isValid()) {
        last = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        // A first start checks weekly; a schedule the user turned off stays off.
        if (!mFrequencyChosen)
            mUpdateCheckFrequency = 1;
    }
    const auto notDue = [&](const QString &why) {
        modDebug::debug(QStringLiteral("clsDiriUpdateManager.checkForUpdatesIfNecessary - no check: ") + why);
    };
    switch (mUpdateCheckFrequency) {
    case 0:
        notDue(QStringLiteral("automatic checks are off"));
        return;
    case 1:
        moment = moment.addSecs(-604800);
        break;
    case 2: {
        const QDate d = moment.date();
        const int year = d.month() == 1 ? d.year() - 1 : d.year();
        const int month = d.month() == 1 ? 12 : d.month() - 1;
        // A day the earlier month lacks (the 31st) becomes its last day.
        const QDate earlier(year, month, std::min(d.day(), QDate(year, month, 1).daysInMonth()));
        moment = QDateTime(earlier, moment.time());
        break;
    }
    default:
        break;
    }
    if (moment < last) {
        notDue(QStringLiteral("not due, the last check was ") + last.toString(Qt::ISODate) +
               QStringLiteral(" (schedule %1)").arg(mUpdateCheckFrequency));
        return;
    }
    // An automatic check never stops its caller (start-up): what goes wrong is logged.
    try {
        doCheckForUpdate(true);
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsDiriUpdateManager.checkForUpdatesIfNecessary - the check failed: ") +
                        QString::fromUtf8(e.what()));
    }
}

void clsDiriUpdateManager::doCheckForUpdate(bool silent)
{
    ensurePrefsLoaded();
    if (mCheckUnderWay) {
        modDebug::debug(QStringLiteral("clsDiriUpdateManager.doCheckForUpdate - a check is under way: this one joins it"));
        if (!silent && mCheckSilent) {
            mCheckSilent = false;
            if (mUpdateChecker && mUpdateChecker->TransferUnderWay())
                transferring(true);
        }
        return;
    }
    const std::shared_ptr<Diri::UpdateChecker> checker = updateChecker();
    mCheckUnderWay = true;
    mCheckSilent = silent;
    checker->Ended = [this] { runEnded(); };
    checker->Transferring = [this](bool underWay) { transferring(underWay); };
    try {
        checker->Execute();
    } catch (...) {
        mCheckUnderWay = false;
        transferring(false);
        throw;
    }
}

void clsDiriUpdateManager::transferring(bool underWay)
{
    if (!underWay || mCheckSilent) {
        if (mCheckingDialog)
            mCheckingDialog->hideChecking();
        return;
    }
    if (!mCheckingDialog)
        mCheckingDialog = std::make_unique<DiriCheckingDialog>([this] {
            modDebug::debug(QStringLiteral("clsDiriUpdateManager.doCheckForUpdate - the user cancelled the check"));
            if (mUpdateChecker)
                mUpdateChecker->Cancel();
        });
    mCheckingDialog->showChecking();
}

namespace {

// What a check given up did, for the log.
QString gaveUpLine(Diri::UpdateChecker::GaveUp why)
{
    using GaveUp = Diri::UpdateChecker::GaveUp;
    switch (why) {
    case GaveUp::NoServer:
        return QStringLiteral("No update check: no update server is set");
    case GaveUp::NoKey:
        return QStringLiteral("No update check: no usable update server key is set");
    case GaveUp::UserChoseLater:
        return QStringLiteral("Error, user chose to try later");
    case GaveUp::NoErrorDialog:
        return QStringLiteral("Error, the check gave up (no error dialog allowed)");
    case GaveUp::Cancelled:
        return QStringLiteral("The user cancelled the check");
    case GaveUp::Failed:
        return QStringLiteral("Error, the check failed");
    case GaveUp::No:
        break;
    }
    return QStringLiteral("Error, the check gave up");
}

}  // namespace

void clsDiriUpdateManager::runEnded()
{
    mCheckUnderWay = false;
    if (mCheckingDialog)
        mCheckingDialog->hideChecking();
    const bool silent = mCheckSilent;
    const std::shared_ptr<Diri::UpdateChecker> checker = mUpdateChecker;
    if (!checker)
        return;
    // Asked for by the user, a check that could ask nobody says so rather than
    // ending without a word (the silent start-up check stays quiet).
    if (!silent && checker->NothingToAsk())
        modV4Globals::doInfoAlert(QStringLiteral("Quorvel cannot check for updates"),
                                  QStringLiteral("No update server is set in the preferences."), QStringLiteral("OK"),
                                  QString());
    switch (checker->Result()) {
    case Diri::UpdateChecker::kNoUpdate:
        modDebug::debug(QStringLiteral("No updates available"));
        if (!silent)
            modV4Globals::doInfoAlert(QStringLiteral("This copy of Quorvel is up to date"),
                                      QStringLiteral("There are no updates available"), QStringLiteral("OK"), QString());
        mLastChecked = now();
        break;
    case Diri::UpdateChecker::kUpdatesAllSkipped:
        modDebug::debug(QStringLiteral("Updates available, but ignored"));
        mLastChecked = now();
        break;
    case Diri::UpdateChecker::kUpdatesOffered:
        modDebug::debug(QStringLiteral("Updates available"));
        mLastChecked = now();
        break;
    case Diri::UpdateChecker::kRequiredUpdateOffered:
        modDebug::debug(QStringLiteral("Required update available"));
        break;
    case Diri::UpdateChecker::kWindowAlreadyOpen:
        modDebug::debug(QStringLiteral("Update already in progress"));
        break;
    case Diri::UpdateChecker::kPlatformNotSupported:
        modDebug::debug(QStringLiteral("This OS is not supported (missing required tools)"));
        break;
    case Diri::UpdateChecker::kNoWritePermission:
        modDebug::debug(QStringLiteral("Aborted (no write permission)"));
        break;
    case Diri::UpdateChecker::kErrorGaveUp:
        modDebug::debug(gaveUpLine(checker->GaveUpWhy()));
        break;
    default:
        modDebug::debug(QStringLiteral("UNKNOWN RESULT"));
        break;
    }
}

bool clsDiriUpdateManager::doUpdatePrefsUI()
{
    if (!mPrefsDialog)
        mPrefsDialog = std::make_unique<winDiriPrefs>();
    return mPrefsDialog->doUpdatePrefsUI(*this);
}

void clsDiriUpdateManager::cancelPendingUpdate()
{
    if (!UpdateInitiater)
        return;
    UpdateInitiater->Cancel();
    UpdateInitiater.reset();
}
