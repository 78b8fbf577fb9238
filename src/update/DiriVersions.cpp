/*
 * Converts between version texts and numbers. Separate parts, or the running application's record,
 * become a display text; a text becomes one double, so that versions compare with ordinary
 * operators. The stage letter and non-release number form the fraction.
 */
#include "update/DiriVersions.h"

#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "update/DiriException.h"

#include <QRegularExpression>
#include <QStringList>

namespace Diri {

QString VersionStringFor(qint64 major, qint64 minor, qint64 bug, qint64 stage, qint64 nonRelease)
{
    QString text = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(bug);
    switch (stage) {
    case 0:
        return text + QLatin1Char('d') + QString::number(nonRelease);
    case 1:
        return text + QLatin1Char('a') + QString::number(nonRelease);
    case 2:
        return text + QLatin1Char('b') + QString::number(nonRelease);
    // A final version shows its number only when positive, whereas a stage letter is followed by
    // its number even when that is 0, as in "4.0.47b0".
    default:
        if (nonRelease > 0)
            text += QStringLiteral(" (%1)").arg(nonRelease);
        return text;
    }
}

QString AppVersionString()
{
    // The short version is "major.minor.bug.non-release".
    ifApplicationRole &app = modRoles::get<ifApplicationRole>();
    const QStringList parts = app.appShortVersion().split(QLatin1Char('.'));
    // Missing or non-numeric parts count as 0, so "4.1" reads as 4, 1, 0 and 0.
    const auto part = [&parts](int i) { return i < parts.size() ? parts.at(i).toLongLong() : 0; };
    return VersionStringFor(part(0), part(1), part(2), app.appStageCode(), part(3));
}

double VersionToDouble(const QString &version)
{
    if (version.isEmpty())
        return 0;
    // The branch reset group gives both suffix forms the same group numbers: "1.2b4" captures "b"
    // and "4", "1.3.4 (232)" a space and "232". The space matches no stage below and so counts as
    // final.
    static const QRegularExpression pattern(QStringLiteral(R"((?mi-Us)^([\d.]+)(?|([dab])(\d+)|( )\((\d+)\))?$)"));
    const QRegularExpressionMatch match = pattern.match(version);
    if (!match.hasMatch())
        throw DiriException(QStringLiteral("Version is not properly formatted: ") + version,
                            QStringLiteral("Diri.VersionToDouble"));

    QString mark;
    QString digits;
    if (match.lastCapturedIndex() >= 2) {
        mark = match.captured(2).toLower();
        digits = match.captured(3);
    }
    QStringList items = match.captured(1).split(QLatin1Char('.'));
    // Padding makes items.at(i) valid for three parts; an empty part converts to 0, and parts
    // after the third are ignored.
    while (items.size() < 3)
        items.append(QString());
    // Digits beyond what a 64-bit integer holds still give a (large) number.
    double value = 0;
    for (int i = 0; i < 3; ++i)
        value = value * 1000 + items.at(i).toDouble();
    // "4.0.47b3" gives 4000047 + 0.2 + 0.0003. Stages stay in order while this number is below
    // 1000.
    const double n = digits.toDouble();
    if (mark == QLatin1String("d"))
        return value + n / 10000;
    if (mark == QLatin1String("a"))
        return (value + 0.1) + n / 10000;
    if (mark == QLatin1String("b"))
        return (value + 0.2) + n / 10000;
    return (value + 0.4) + n / 10000;
}

}  // namespace Diri
