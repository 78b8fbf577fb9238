#pragma once
// Version texts and the numbers they are compared by. A number is
// ((major x 1000) + minor) x 1000 + bug, plus 0, 0.1, 0.2 or 0.4 for development,
// alpha, beta or final, plus the non-release number / 10000; so parts of 1000 or
// more run into the next part (1.1000.0 equals 2.0.0).
#include <QString>
#include <QtGlobal>

namespace Diri {

// "4.0.47b3", "4.0.47 (12)" or "4.0.47"; stage 0 d, 1 a, 2 b, 3 final.
QString VersionStringFor(qint64 major, qint64 minor, qint64 bug, qint64 stage, qint64 nonRelease);
// The running program's version text, from the application's version record.
QString AppVersionString();
// 0 for an empty text; raises DiriException for a text that is no version text.
double VersionToDouble(const QString &version);

}  // namespace Diri
