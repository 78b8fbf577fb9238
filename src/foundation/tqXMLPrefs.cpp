#include "foundation/tqXMLPrefs.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString fileIn(const QString &folder, const QString &baseName)
{
    if (folder.isEmpty())
        return QString();
    // The named child, following a link of that name to its target.
    const QString path = QDir(folder).filePath(baseName + QStringLiteral(".plist"));
    const QFileInfo info(path);
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        return info.symLinkTarget();
    return path;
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

void tqXMLPrefs::makeMe(const QString &primaryFolder, const QString &olderFolder, const QString &baseName)
{
    const QString primary = fileIn(primaryFolder, baseName);
    mPrefsFile = primary;
    if (loadPreferencesOK() || olderFolder.isEmpty())
        return;
    // A copy found only in the older place is taken over; it is never written.
    mPrefsFile = fileIn(olderFolder, baseName);
    if (mPrefsFile != primary)
        loadPreferencesOK();
    mPrefsFile = primary;
}

QVariant tqXMLPrefs::getPref(const QString &key) const { return mPrefsDict.value(key); }

bool tqXMLPrefs::hasPref(const QString &key) const { return mPrefsDict.hasKey(key); }

void tqXMLPrefs::putPref(const QString &key, const QVariant &value) { mPrefsDict.setValue(key, value); }

void tqXMLPrefs::putIntegerPref(const QString &key, int64_t value)
{
    const auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu));
    mPrefsDict.setValue(key, QVariant::fromValue<int>(low));
}

bool tqXMLPrefs::loadPreferencesOK()
{
    if (mPrefsFile.isEmpty() || !QFileInfo::exists(mPrefsFile))
        return false;
    const bool ok = tqXMLDictionary::LoadXML(mPrefsDict, mPrefsFile);
    if (!ok)
        modDebug::debug(QStringLiteral("tqXMLPrefs.loadPreferencesOK - could not read ") + mPrefsFile);
    return ok;
}

bool tqXMLPrefs::savePrefsOK()
{
    if (mPrefsFile.isEmpty()) {
        modV4Globals::showMessageBox(QStringLiteral("Prefs file is NIL!!!"));
        return false;
    }
    if (tqXMLDictionary::SaveXML(mPrefsDict, mPrefsFile, true))
        return true;
    modV4Globals::showMessageBox(QStringLiteral("Could not save prefs"));
    return false;
}
