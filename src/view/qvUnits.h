#pragma once
// Lengths in the program's five units of measure. Values are always held in points
// (1/72 inch); these functions show them in a unit and read typed lengths back.
// Pure functions, callable anywhere; the decimal separator is the user's (the default
// QLocale) unless one is passed.
#include <QString>
#include <cstdint>
#include <optional>

namespace qvUnits {

enum Unit : int64_t { Points = 0, Picas = 1, Inches = 2, Millimetres = 3, Centimetres = 4 };

// Points per unit as the units field converts them. The millimetre and centimetre
// factors are these constants exactly (neither 72/25.4 nor ten times each other).
constexpr double kPointsPerPica = 12.0;
constexpr double kPointsPerInch = 72.0;
constexpr double kPointsPerMillimetre = 2.834645222890516;
constexpr double kPointsPerCentimetre = 28.34645222890516;

bool isValidUnit(int64_t unit);
// Points per unit; 0 for a code outside 0 to 4.
double pointsPerUnit(int64_t unit);

// The second character of 2.5 as the locale writes it.
QString decimalSeparator();

struct DisplayOptions {
    bool acceptNegatives = false;
    bool acceptDecimals = true;
    int64_t numSigDigits = 3;
};

// Decimal places shown for the unit (picas have their own form).
int decimalPlaces(int64_t unit, const DisplayOptions &options);

// The text that shows a value in the unit: "1p6" for 18 points in picas, "0.250"
// for 18 points in inches with one significant digit. Empty for an unknown unit or
// a value that is not finite.
QString textOfValue(double points, int64_t unit, const DisplayOptions &options);
QString textOfValue(double points, int64_t unit, const DisplayOptions &options, const QString &separator);

struct ReadOptions {
    bool acceptNegatives = false;
    bool acceptDecimals = true;
    int64_t unit = Points;  // for numbers typed without a unit word
};

// The strict reading (committing a value): an unknown unit word makes the text bad.
// The lenient reading (while typing) ignores an unknown unit word and keeps
// `current` itself when the new value lies within 1e-5 points of it.
// Both give nothing for a bad text; the empty text reads as 0. A text whose value
// is not a finite number (a run of thousands of digits) is bad.
std::optional<double> readStrict(const QString &text, const ReadOptions &options);
std::optional<double> readStrict(const QString &text, const ReadOptions &options, const QString &separator);
std::optional<double> readLenient(const QString &text, const ReadOptions &options, double current);
std::optional<double> readLenient(const QString &text, const ReadOptions &options, double current,
                                  const QString &separator);

// How often the character occurs in the text.
int64_t countSpecificChar(const QString &text, QChar character);
// True when the character is one of "-0123456789" or the separator.
bool isCharacterNumeric(QChar character, const QString &separator);

}  // namespace qvUnits
