/*
 * Converts between a scale factor and the percentage text of a scale field, and tells whether the
 * text differs from the stored factor. Writing and reading share one ungrouped locale, so a
 * written text can be read back. The validator checks only the shape of the text; the reader
 * decides whether its value is a usable scale.
 */
#include "windows/controller/settings/ScaleText.h"

#include "model/clsPDFRasterParams.h"

#include <QRegularExpression>
#include <cmath>

namespace modScaleText {

namespace {

// Measured on factors, not percentages: against a stored 1.0, "100.00" is no change, while
// "100.01" is 0.0001 away and pending.
constexpr double kPendingTolerance = 0.00001;

QLocale ungrouped(const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

}  // namespace

QString formatScalePercent(double factor, const QLocale &locale)
{
    if (!std::isfinite(factor))
        return {};
    return ungrouped(locale).toString(factor * 100.0, 'f', 2);
}

std::optional<double> readScaleFactor(const QString &text, const QLocale &locale)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale l = ungrouped(locale);
    // Where the decimal separator is a comma, "12.5" becomes "12,5" and yields 0.125. A text with
    // both separators, such as "1,234.5", ends up with two decimal points and is refused.
    const QString point = l.decimalPoint();
    // Whichever separator the user typed stands for the locale's own.
    for (const QChar c : {QChar('.'), QChar(',')})
        if (QString(c) != point)
            t.replace(c, point);
    bool ok = false;
    const double percent = l.toDouble(t, &ok);
    if (!ok || !std::isfinite(percent))
        return std::nullopt;
    const double factor = percent / 100.0;
    if (!clsPDFRasterParams::isValidScale(factor))
        return std::nullopt;
    return factor;
}

bool isScalePending(const QString &text, double storedFactor, const QLocale &locale)
{
    const std::optional<double> factor = readScaleFactor(text, locale);
    return factor && std::fabs(*factor - storedFactor) > kPendingTolerance;
}

QValidator::State ScaleValidator::validate(QString &input, int &) const
{
    // An empty text matches too, so a field can be cleared before a new number is typed.
    static const QRegularExpression allowed(QStringLiteral("^\\s*\\d{0,4}([.,]\\d{0,2})?\\s*$"));
    return allowed.match(input).hasMatch() ? Acceptable : Invalid;
}

}  // namespace modScaleText
