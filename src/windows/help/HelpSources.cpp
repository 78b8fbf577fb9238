/*
 * Locates the help guide's two sources: a folder among the program's resources, and an https
 * address built from the server preference, which is read again at each call.
 */
#include "windows/help/HelpSources.h"

#include "foundation/modResources.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"

#include <QDir>

namespace modHelpSources {

namespace {

QString stringPref(const QString &key)
{
    // Missing preferences, an unknown key and a value that is not a string all give an empty
    // string, so callers need only test for that.
    const auto &prefs = modV4Globals::gThePrefs;
    if (!prefs || !prefs->hasPref(key))
        return {};
    const QVariant v = prefs->getPref(key);
    return v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString();
}

}  // namespace

QString localFolder() { return QDir(modResources::resourcesFolder()).filePath(QStringLiteral("HTML")); }

QString localIndexFile() { return QDir(localFolder()).filePath(QStringLiteral("index.htm")); }

QUrl onlineGuideAddress(const QString &server)
{
    if (server.isEmpty())
        return {};
    // Only a host and a port: the scheme and the path are the guide's own.
    const QUrl url(QStringLiteral("https://") + server + kOnlinePath, QUrl::StrictMode);
    // The parsed path must equal kOnlinePath exactly: "example.org:8443" passes, while
    // "example.org/x" lengthens the path and gives an empty address.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.path() != kOnlinePath ||
        url.hasQuery() || url.hasFragment())
        return {};
    return url;
}

QUrl onlineGuideAddress() { return onlineGuideAddress(serverSetting()); }

QString serverSetting() { return stringPref(kServerKey); }

QString serverCAFile() { return stringPref(kServerCAFileKey); }

}  // namespace modHelpSources
