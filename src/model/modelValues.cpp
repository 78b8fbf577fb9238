/*
 * Turns text and QVariant values into integers, reals, booleans and a file name, keeping no state
 * between calls. leadingInteger measures the numeric prefix with numberLength, tries an exact
 * integer parse, then falls back to a double that truncatedInteger clamps to 64 bits. The variant
 * readers switch on the stored type instead and return nullopt where they have no conversion.
 */
#include "model/modelValues.h"

#include <QDomElement>
#include <QLocale>
#include <cmath>
#include <limits>

namespace modelValues {

namespace {

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Length of the longest number at position start: sign, digits, a fraction and
// an exponent; 0 when no digit is found before the first other character.
qsizetype numberLength(const QString &t, qsizetype start)
{
    qsizetype i = start;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(t[i])) {
        ++i;
        ++digits;
    }
    // The point is taken only with a digit on at least one side: "5." and ".5" both give length 2,
    // a lone "." gives 0.
    if (i < n && t[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < n && isDigit(t[j])) {
            ++j;
            ++fraction;
        }
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when it has a digit, so "3e+" stops after the 3 and the rest is left
    // as trailing text.
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            ++j;
        const qsizetype expStart = j;
        while (j < n && isDigit(t[j]))
            ++j;
        if (j > expStart)
            i = j;
    }
    return i - start;
}

std::optional<qint64> truncatedInteger(double v)
{
    if (std::isnan(v))
        return std::nullopt;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // Both ends are clamped before the cast, since converting an out-of-range double to an integer
    // is undefined behaviour. -2^63 itself fits and reaches the cast.
    if (v >= limit)
        return std::numeric_limits<qint64>::max();
    if (v < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(v));
}

}  // namespace

// "  12.9pt" gives start 2 and length 4, so "12.9" is parsed and 12 returned.
qint64 leadingInteger(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    const qsizetype len = numberLength(text, start);
    if (len == 0)
        return 0;
    const QString number = text.mid(start, len);
    // Plain digits are read exactly; only fractions and exponents go through a double,
    // so that large page numbers do not lose their last digits.
    bool ok = false;
    const qint64 exact = number.toLongLong(&ok);
    if (ok)
        return exact;
    // Plain digits too long for 64 bits also arrive here: "99999999999999999999" reads as 1e20 and
    // is clamped to the maximum.
    const double v = QLocale::c().toDouble(number, &ok);
    if (!ok) {
        // Too many digits for a double's range: the sign says which end it is.
        return number.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                   : std::numeric_limits<qint64>::max();
    }
    return truncatedInteger(v).value_or(0);
}

// A result of 0 does not tell an absent attribute from one that holds 0 or no number.
qint64 integerAttribute(const QDomElement &element, const QString &name)
{
    return leadingInteger(element.attribute(name));
}

std::optional<qint64> prefInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // Refused, because the cast below would turn a larger value negative.
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Out-of-range reals are refused here, not clamped as in leadingInteger; 12.9 gives 12 and
        // -12.9 gives -12.
        if (!std::isfinite(d) || std::fabs(d) >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<qint64>(std::trunc(d));
    }
    case QMetaType::QString: {
        bool ok = false;
        // The whole trimmed text must be an integer: " 42 " gives 42, while "42 pages" and "4.2"
        // are refused.
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return v;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> prefReal(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double v = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        if (ok)
            return v;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Numbers count as true when nonzero, but only as integers: a stored real and the text "1" are
// refused.
std::optional<bool> prefBool(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The width is a minimum: 12345678901 keeps its eleven digits.
QString thumbnailFileName(qint64 pageNumber)
{
    return QStringLiteral("%1.png").arg(pageNumber, 10, 10, QLatin1Char('0'));
}

}  // namespace modelValues
