/*
 * Turns a time limit in milliseconds into the words a user reads.
 */
#include "platform/net/SlowServerWords.h"

#include <QLocale>

namespace qvnet {

QString secondsInWords(std::chrono::milliseconds time)
{
    const double s = static_cast<double>(time.count()) / 1000.0;
    // Three significant digits: 400 ms gives "0.4 seconds", 1234 ms "1.23 seconds". The C locale
    // keeps the decimal point whatever the system's language.
    return s == 1.0 ? QStringLiteral("1 second") : QLocale::c().toString(s, 'g', 3) + QStringLiteral(" seconds");
}

QString tooSlowInWords(const QString &server, const QString &what, std::chrono::milliseconds within)
{
    return QStringLiteral("%1 was too slow: %2 did not come within %3").arg(server, what, secondsInWords(within));
}

}  // namespace qvnet
