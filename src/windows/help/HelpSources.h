#pragma once
// Where the help pages come from: the local copy among the program's resources and
// the online guide on the server the preferences name.
#include <QString>
#include <QUrl>

namespace modHelpSources {

// The preference keys of the help window.
inline const QString kPlacementKey = QStringLiteral("winHelp");
inline const QString kUseLocalKey = QStringLiteral("winHelp_UseLocal");
// The server of the online guide: a host name with an optional port. None is set
// by default, so the online guide fails and the local copy is shown.
inline const QString kServerKey = QStringLiteral("winHelp_Server");
// A PEM file of the certificate authorities to trust for that server instead of the
// system's (a company's own server). Certificates are checked either way.
inline const QString kServerCAFileKey = QStringLiteral("winHelp_ServerCAFile");

inline const QString kOnlinePath = QStringLiteral("/downloads/QRVL_HELP/");

// The folder of the local pages and their first page, index.htm.
QString localFolder();
QString localIndexFile();

// https://<server>/downloads/QRVL_HELP/; an invalid address for an empty server or
// one that is more than a host and a port.
QUrl onlineGuideAddress(const QString &server);
// The same for the server the preferences name.
QUrl onlineGuideAddress();
// The server the preferences name, as written; empty when none.
QString serverSetting();
// The CA file the preferences name; empty when none.
QString serverCAFile();

}  // namespace modHelpSources
