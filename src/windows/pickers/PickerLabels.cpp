/*
 * Formats a page point for the read-outs in the chosen unit. labelText joins two converted values
 * with their suffixes; picas take a path of their own, while the other units are one division and
 * a fixed number of decimals. An unknown unit gives empty text and no error.
 */
#include "windows/pickers/PickerLabels.h"

#include <cmath>

namespace modPickerLabels {

namespace {

constexpr double kPointsPerMillimetre = 2.834645222890516;
constexpr double kPointsPerCentimetre = 28.34645222890516;

// The value with that many decimals: a minus sign for a negative value that does not
// round to 0, the whole part without grouping, the locale's decimal separator.
QString fixed(double value, int decimals, const QLocale &locale, bool sign = true)
{
    QString text = QString::number(std::abs(value), 'f', decimals);
    // True when all characters but the decimal point are zeros: -0.0004 at 3 decimals becomes
    // "0.000", 4 zeros out of 5 characters, and so gets no minus sign.
    const bool zero = text.count(QLatin1Char('0')) == text.size() - (decimals > 0 ? 1 : 0);
    if (decimals > 0)
        text.replace(QLatin1Char('.'), locale.decimalPoint());
    if (sign && value < 0 && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString picas(double points, const QLocale &locale)
{
    // 30.5 points: whole is 30, p is 2, rest is 6.5, giving "2p6.5"; 30 points give "2p6".
    const auto whole = static_cast<long long>(std::trunc(points));
    const long long p = whole / 12;  // truncates toward zero
    const double rest = points - 12.0 * double(p);
    const QString restText = std::floor(rest) == rest ? fixed(rest, 0, locale, false) : fixed(rest, 1, locale, false);
    return QString::number(p) + QLatin1Char('p') + restText;
}

}  // namespace

QString getUOMSpecificStringFromValue(double points, qint64 uom, const QLocale &locale)
{
    switch (uom) {
    case 0: return fixed(points, 3, locale);
    case 1: return picas(points, locale);
    case 2: return fixed(points / 72.0, 5, locale);
    // 100 points read 35.278 in millimetres and 3.5278 in centimetres.
    case 3: return fixed(points / kPointsPerMillimetre, 3, locale);
    case 4: return fixed(points / kPointsPerCentimetre, 4, locale);
    default: return {};
    }
}

QString unitSuffix(qint64 uom)
{
    // Unit 1 has no case here because picas carry their "p" inside the number.
    switch (uom) {
    case 0: return QStringLiteral(" pts");
    case 2: return QStringLiteral(" in");
    case 3: return QStringLiteral(" mm");
    case 4: return QStringLiteral(" cm");
    default: return {};
    }
}

QString labelText(QPointF point, qint64 uom, const QLocale &locale)
{
    const QString suffix = unitSuffix(uom);
    return QStringLiteral("X: ") + getUOMSpecificStringFromValue(point.x(), uom, locale) + suffix +
           QStringLiteral("   Y: ") + getUOMSpecificStringFromValue(point.y(), uom, locale) + suffix;
}

QString promptText(const QString &prompt)
{
    // Works on a copy, as replace edits in place; "A && B" becomes "A & B".
    return QString(prompt).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

}  // namespace modPickerLabels
