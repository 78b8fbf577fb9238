#pragma once
// The text of the control window's scale fields: a scale factor shown as a percentage
// with two decimals ("###0.00": no digit grouping) and read back in the same locale.
// The fields take at most four digits, a decimal separator and two digits.
#include <QLocale>
#include <QString>
#include <QValidator>
#include <optional>

namespace modScaleText {

// factor x 100 with exactly two decimals in the locale's decimal separator; empty for
// a factor that is not a number.
QString formatScalePercent(double factor, const QLocale &locale = QLocale());

// The scale factor a field's text asks for: its number / 100. Either '.' or ',' is
// taken as the decimal separator (the fields never group digits). None for a blank
// text, one that is not a number, and a scale of 0 or less or beyond the largest the
// comparison accepts: such a field keeps the scale in force.
std::optional<double> readScaleFactor(const QString &text, const QLocale &locale = QLocale());

// Whether a field holds a scale other than the stored one (by more than 1e-5); a field
// that asks for no usable scale holds no change.
bool isScalePending(const QString &text, double storedFactor, const QLocale &locale = QLocale());

// Lets the user type what the fields can hold: up to four digits, then optionally a
// decimal separator ('.' or ',') and up to two digits.
class ScaleValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

}  // namespace modScaleText
