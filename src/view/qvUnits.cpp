/*
 * Turns lengths held in points into text in one of five units, and typed text back into points.
 * Showing goes through textOfValue, which has its own form for picas and otherwise divides by
 * pointsPerUnit and rounds to decimalPlaces. Reading goes through read, which splits the text into
 * a number, a unit word and a second number; readStrict and readLenient differ in how they treat
 * an unknown word. Nothing is stored between calls.
 */
#include "view/qvUnits.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qvUnits {

namespace {

constexpr double kHysteresisPoints = 1e-5;
// Beyond this many places a double has no more digits to show.
constexpr int kMostDecimals = 20;

// The number with `places` decimals, the separator given, no grouping and no sign.
QString unsignedNumber(double magnitude, int places, const QString &separator)
{
    QString s = QString::number(magnitude, 'f', places);
    if (separator != QLatin1String("."))
        s.replace(QLatin1Char('.'), separator);
    return s;
}

// A number part of a typed length; an empty or unreadable part gives 0.
double partValue(const QString &part, const QString &separator)
{
    if (part.isEmpty())
        return 0;
    bool ok = false;
    QLocale locale;
    // A caller may pass "," while the default locale groups digits with commas. Without this
    // option "1,000" would become 1000; with it the conversion fails and the second try reads 1.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    double v = locale.toDouble(part, &ok);
    if (!ok) {
        QString plain = part;
        if (separator != QLatin1String("."))
            plain.replace(separator, QLatin1String("."));
        v = QLocale::c().toDouble(plain, &ok);
    }
    if (!ok) {
        // Too long for the converter, or "-" / "." alone.
        const QString digits = QString(part).remove(QLatin1Char('-')).remove(separator).remove(QLatin1Char('.'));
        if (digits.isEmpty())
            return 0;
        // Infinity carries the failure out, since read refuses a result that is not finite. It
        // also catches "1,2,3" with "," as separator, which neither conversion accepts.
        return std::numeric_limits<double>::infinity();
    }
    return v;
}

std::optional<int64_t> unitOfWord(const QString &word)
{
    const QString w = word.toLower();
    if (w == QLatin1String("in") || w == QLatin1String("inches") || w == QLatin1String("\""))
        return Inches;
    if (w == QLatin1String("point") || w == QLatin1String("points") || w == QLatin1String("pt") ||
        w == QLatin1String("pts"))
        return Points;
    if (w == QLatin1String("pica") || w == QLatin1String("picas") || w == QLatin1String("p"))
        return Picas;
    if (w == QLatin1String("mm") || w == QLatin1String("millimeter") || w == QLatin1String("millimeters"))
        return Millimetres;
    if (w == QLatin1String("cm") || w == QLatin1String("centimeter") || w == QLatin1String("centimeters"))
        return Centimetres;
    return std::nullopt;
}

QString trimmedSpaces(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

std::optional<double> read(const QString &text, const ReadOptions &options, const QString &separator, bool strict)
{
    // 1. Leading spaces are skipped.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    // 2. First number, unit word, second number.
    const qsizetype firstStart = i;
    // The scans cut "1 p 6" into "1", "p" and "6": a space is not numeric, so it falls to the unit
    // word and is trimmed off there.
    while (i < text.size() && isCharacterNumeric(text.at(i), separator))
        ++i;
    const QString first = trimmedSpaces(text.mid(firstStart, i - firstStart));
    const qsizetype wordStart = i;
    while (i < text.size() && !isCharacterNumeric(text.at(i), separator))
        ++i;
    const QString word = trimmedSpaces(text.mid(wordStart, i - wordStart));
    const QString second = trimmedSpaces(text.mid(i));

    // 3. Sign and decimal rules on the first number.
    const int64_t minus = countSpecificChar(first, QLatin1Char('-'));
    if (!options.acceptNegatives && minus > 0)
        return std::nullopt;
    if (options.acceptNegatives && (minus > 1 || (minus == 1 && !first.startsWith(QLatin1Char('-')))))
        return std::nullopt;
    const int64_t points = countSpecificChar(first, QLatin1Char('.'));
    if ((!options.acceptDecimals && points > 0) || points > 1)
        return std::nullopt;

    // 4. The unit.
    int64_t unit = options.unit;
    if (!word.isEmpty()) {
        // Unfinished words must pass while the user types: on the way to "5cm" the lenient reading
        // takes "5c" as 5 of options.unit.
        if (const auto u = unitOfWord(word))
            unit = *u;
        else if (strict)
            return std::nullopt;
    }

    // 5. The second number belongs to picas only.
    if (!word.isEmpty() && !second.isEmpty()) {
        if (unit != Picas)
            return std::nullopt;
        // The second part is the whole rest of the text and may still hold letters: "1p6in" leaves
        // "6in", which is refused here.
        for (const QChar c : second)
            if (!isCharacterNumeric(c, separator))
                return std::nullopt;
        if (countSpecificChar(second, QLatin1Char('-')) > 0 || countSpecificChar(second, QLatin1Char('.')) > 1)
            return std::nullopt;
    }

    // 6. The value.
    const double a = partValue(first, separator);
    double value = 0;
    switch (unit) {
    case Points: value = a; break;
    case Picas: {
        const double b = word.isEmpty() ? 0 : partValue(second, separator);
        // The sign comes from the text, because in "-0p6" the number a is zero and cannot show it.
        // The minus covers both parts: "-1p6" gives -(12 x 1 + 6) = -18 points.
        value = first.startsWith(QLatin1Char('-')) ? -(12 * std::fabs(a) + b) : 12 * a + b;
        break;
    }
    case Inches: value = a * kPointsPerInch; break;
    case Millimetres: value = a * kPointsPerMillimetre; break;
    case Centimetres: value = a * kPointsPerCentimetre; break;
    default: value = 0; break;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

bool isValidUnit(int64_t unit) { return unit >= Points && unit <= Centimetres; }

double pointsPerUnit(int64_t unit)
{
    switch (unit) {
    case Points: return 1;
    case Picas: return kPointsPerPica;
    case Inches: return kPointsPerInch;
    case Millimetres: return kPointsPerMillimetre;
    case Centimetres: return kPointsPerCentimetre;
    default: return 0;
    }
}

QString decimalSeparator() { return QLocale().toString(2.5).mid(1, 1); }

int decimalPlaces(int64_t unit, const DisplayOptions &options)
{
    if (!options.acceptDecimals)
        return 0;
    if (options.numSigDigits == 0)
        return 1;
    // With the default of 3 digits, inches get 5 places, centimetres 4 and the other units 3. A
    // negative request ends at 1 place through the clamp.
    int64_t d = options.numSigDigits;
    if (unit == Inches)
        d += 2;
    else if (unit == Centimetres)
        d += 1;
    return static_cast<int>(std::clamp<int64_t>(d, 1, kMostDecimals));
}

QString textOfValue(double points, int64_t unit, const DisplayOptions &options)
{
    return textOfValue(points, unit, options, decimalSeparator());
}

QString textOfValue(double points, int64_t unit, const DisplayOptions &options, const QString &separator)
{
    // This must come before the division below, because pointsPerUnit answers 0 for an unknown
    // unit.
    if (!isValidUnit(unit) || !std::isfinite(points))
        return {};
    if (unit == Picas) {
        // For -18 points whole is -1 and rest is -18 + 12 = -6, shown as "-1p6". The minus is
        // taken from points, since at -6 points whole is zero and the text must be "-0p6".
        const double whole = std::trunc(std::trunc(points) / 12.0);
        const double rest = points - 12.0 * whole;
        const double restSize = std::fabs(rest);
        const bool restWhole = restSize == std::floor(restSize);
        QString s = points < 0 ? QStringLiteral("-") : QString();
        s += QString::number(std::fabs(whole), 'f', 0);
        s += QLatin1Char('p');
        s += unsignedNumber(restSize, restWhole ? 0 : 1, separator);
        return s;
    }
    const int places = decimalPlaces(unit, options);
    const double v = points / pointsPerUnit(unit);
    QString digits = unsignedNumber(std::fabs(v), places, separator);
    // A value that rounds to zero shows no sign.
    const bool showsZero = digits.count(QLatin1Char('0')) + (places > 0 ? separator.size() : 0) == digits.size();
    // At three places, -0.01 points in inches gives the digits "0.000": four zeros and one
    // separator make up all five characters, so no minus is added.
    if (options.acceptNegatives && v < 0 && !showsZero)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

std::optional<double> readStrict(const QString &text, const ReadOptions &options)
{
    return readStrict(text, options, decimalSeparator());
}

std::optional<double> readStrict(const QString &text, const ReadOptions &options, const QString &separator)
{
    return read(text, options, separator, true);
}

std::optional<double> readLenient(const QString &text, const ReadOptions &options, double current)
{
    return readLenient(text, options, current, decimalSeparator());
}

std::optional<double> readLenient(const QString &text, const ReadOptions &options, double current,
                                  const QString &separator)
{
    const auto v = read(text, options, separator, false);
    if (v && std::fabs(*v - current) < kHysteresisPoints)
        return current;
    return v;
}

int64_t countSpecificChar(const QString &text, QChar character) { return text.count(character); }

bool isCharacterNumeric(QChar character, const QString &separator)
{
    // With "," as separator a "." is not numeric, so read ends the number there: "1.5" splits into
    // "1", the word "." and "5", and the strict reading refuses it.
    return QStringLiteral("-0123456789").contains(character) || (!separator.isEmpty() && separator.contains(character));
}

}  // namespace qvUnits
