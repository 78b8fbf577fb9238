/*
 * Builds the preferences store by trying a primary file and then an older copy, and writes the
 * dictionary back to the primary path alone. Construction runs before the log is set up, so it
 * only gathers findings and a notice, which tellWhatWasFound later hands out. A reason left in
 * mCannotSave at construction stays for the life of the store and makes savePrefsOK refuse every
 * time. For links, the identity remembered at reading is compared again at saving.
 */
#include "foundation/tqXMLPrefs.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace {

// An empty folder gives an empty path, which the callers take as "no such place" and do not try to
// read.
QString fileIn(const QString &folder, const QString &baseName)
{
    return folder.isEmpty() ? QString() : QDir(folder).filePath(baseName + QStringLiteral(".plist"));
}

QString quoted(const QString &path)
{
    return QStringLiteral("“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
}

}  // namespace

QString tqXMLPrefs::userPrefsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString tqXMLPrefs::olderPrefsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
}

QString tqXMLPrefs::sharedPrefsFolder()
{
    // Qt lists the user's own writable folder first, so a list of one entry names no shared folder
    // and the fixed path is used.
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    return all.size() > 1 ? all.last() : QStringLiteral("/etc/xdg");
}

tqXMLPrefs::tqXMLPrefs(bool shared) : tqXMLPrefs(kDefaultBaseName, shared) {}

tqXMLPrefs::tqXMLPrefs(const QString &baseName, bool shared)
{
    if (shared)
        makeMe(sharedPrefsFolder(), QString(), baseName);
    else
        makeMe(userPrefsFolder(), olderPrefsFolder(), baseName);
}

tqXMLPrefs::tqXMLPrefs(const QString &primaryFolder, const QString &olderFolder, const QString &baseName)
{
    makeMe(primaryFolder, olderFolder, baseName);
}

// Reads the primary file and, unless that succeeds, the older copy. A primary file that is simply
// absent adds no finding, so a first start is silent.
void tqXMLPrefs::makeMe(const QString &primaryFolder, const QString &olderFolder, const QString &baseName)
{
    using PrefsFileReading::Outcome;
    mPrefsFile = fileIn(primaryFolder, baseName);
    const Outcome primary = mPrefsFile.isEmpty() ? Outcome{} : PrefsFileReading::readInto(mPrefsDict, mPrefsFile);
    if (primary.kind == Outcome::Read) {
        // Kept for savePrefsOK. Values taken from the older copy leave these two unset, so a link
        // under the primary name is then refused.
        mReadLink = primary.link;
        mReadId = primary.id;
        return;
    }
    const QString name = quoted(mPrefsFile);
    QString keptAs;
    switch (primary.kind) {
    case Outcome::Empty:
        mFindings << name + QStringLiteral(" is empty; the next save replaces it");
        break;
    case Outcome::NotPreferences: {
        QString why;
        keptAs = PrefsFileReading::setAside(mPrefsFile, why);
        // An empty keptAs means the rename failed and the file still stands under the name, so
        // saving is blocked. After a successful rename the name is free and mCannotSave stays
        // empty.
        if (keptAs.isEmpty())
            mCannotSave = name + QLatin1Char(' ') + primary.why + QStringLiteral(", and it could not be kept aside (") +
                          why + QStringLiteral("); it is left as it is");
        else
            mFindings << name + QLatin1Char(' ') + primary.why + QStringLiteral("; kept as ") + quoted(keptAs);
        break;
    }
    case Outcome::Unreadable:
        mCannotSave = name + QLatin1Char(' ') + primary.why;
        break;
    default:
        break;
    }

    // A copy found only in the older place is taken over; it is never written.
    const QString older = fileIn(olderFolder, baseName);
    bool olderRead = false;
    // When both folders give the same path, a second read would only repeat the first outcome.
    if (!older.isEmpty() && older != mPrefsFile) {
        const Outcome o = PrefsFileReading::readInto(mPrefsDict, older);
        olderRead = o.kind == Outcome::Read;
        if (o.kind != Outcome::Read && o.kind != Outcome::Nothing)
            mFindings << QStringLiteral("the older copy ") + quoted(older) + QLatin1Char(' ') + o.why +
                             QStringLiteral("; it is not read");
    }
    const QString nowUsed = olderRead ? QStringLiteral("the preferences in ") + quoted(older) + QStringLiteral(" are used")
                                     : QStringLiteral("the program starts with its default settings");
    // At most one of mCannotSave and keptAs is set here. An empty primary file or a bad older copy
    // sets neither, so it reaches the log but raises no alert.
    if (!mCannotSave.isEmpty()) {
        mFindings << mCannotSave + QStringLiteral("; ") + nowUsed + QStringLiteral(" and nothing is saved");
        mNoticeMessage = QStringLiteral("The preferences cannot be saved.");
        mNoticeExplanation = mCannotSave + QStringLiteral(". Now ") + nowUsed +
                             QStringLiteral("; changes to them will not be kept when the program quits.");
    } else if (!keptAs.isEmpty()) {
        mNoticeMessage = QStringLiteral("The preferences file could not be read.");
        mNoticeExplanation = name + QLatin1Char(' ') + primary.why + QStringLiteral(". It has been kept as ") +
                             quoted(keptAs) + QStringLiteral(", and ") + nowUsed + QLatin1Char('.');
    }
}

QVariant tqXMLPrefs::getPref(const QString &key) const { return mPrefsDict.value(key); }

bool tqXMLPrefs::hasPref(const QString &key) const { return mPrefsDict.hasKey(key); }

void tqXMLPrefs::putPref(const QString &key, const QVariant &value) { mPrefsDict.setValue(key, value); }

void tqXMLPrefs::putIntegerPref(const QString &key, int64_t value)
{
    // Going through unsigned types cuts the value modulo 2^32 before the sign is applied:
    // 4294967295 is stored as -1, and 4294967301 as 5.
    const auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu));
    mPrefsDict.setValue(key, QVariant::fromValue<int>(low));
}

bool tqXMLPrefs::loadPreferencesOK()
{
    if (mPrefsFile.isEmpty())
        return false;
    return PrefsFileReading::readInto(mPrefsDict, mPrefsFile).kind == PrefsFileReading::Outcome::Read;
}

void tqXMLPrefs::tellWhatWasFound()
{
    // Taking the list out leaves it empty, so a second call logs nothing.
    for (const QString &line : std::exchange(mFindings, {}))
        modDebug::debug(QStringLiteral("tqXMLPrefs.makeMe - ") + line);
    if (mNoticeMessage.isEmpty())
        return;
    modV4Globals::doErrorAlert(std::exchange(mNoticeMessage, {}), std::exchange(mNoticeExplanation, {}));
    // The alert has already given the reason, so later refusals are only logged. mCannotSave
    // itself is kept, because savePrefsOK still needs it.
    if (!mCannotSave.isEmpty())
        mToldSaveFailure = true;
}

// Logs every refusal but alerts only on the first. It always returns false, so savePrefsOK can
// return its result directly.
bool tqXMLPrefs::refuseSaving(const QString &explanation)
{
    modDebug::debug(QStringLiteral("tqXMLPrefs.savePrefsOK - not saved: ") + explanation);
    if (!std::exchange(mToldSaveFailure, true))
        modV4Globals::doErrorAlert(QStringLiteral("Could not save prefs"), explanation + QLatin1Char('.'));
    return false;
}

bool tqXMLPrefs::savePrefsOK()
{
    if (mPrefsFile.isEmpty()) {
        modV4Globals::showMessageBox(QStringLiteral("Prefs file is NIL!!!"));
        return false;
    }
    if (!mCannotSave.isEmpty())
        return refuseSaving(mCannotSave);
    QString target = mPrefsFile;
    // Looked up afresh at each save, since the name may have become a link, or lead elsewhere,
    // after the file was read.
    const PrefsFileReading::Standing now = PrefsFileReading::lookAt(mPrefsFile);
    if (now.link) {
        if (!mReadLink || !now.resolves || !(now.id == mReadId))
            return refuseSaving(quoted(mPrefsFile) +
                                QStringLiteral(" is a link to a file that was not read as preferences; it is left as it is"));
        // Saving replaces the file at the path it is given; the resolved path makes that the
        // linked file and leaves the link in place.
        target = QFileInfo(mPrefsFile).canonicalFilePath();
    }
    QString why;
    if (tqXMLDictionary::SaveXML(mPrefsDict, target, true, &why))
        return true;
    return refuseSaving(quoted(target) + QStringLiteral(": ") + why);
}
