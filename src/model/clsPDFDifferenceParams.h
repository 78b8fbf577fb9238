#pragma once
// How differences between the two page pictures are found and shown.
#include <QColor>
#include <QtGlobal>

class tqXMLPrefs;

class clsPDFDifferenceParams {
public:
    // Accepted ranges for values read from files; the setters themselves store anything.
    static constexpr double kMaxBlurAmount = 248.0;  // the blur kernel's largest radius

    clsPDFDifferenceParams();

    // A new record with every field of this one.
    clsPDFDifferenceParams Clone() const;

    // 0 when every field is equal, 1 otherwise (also for no record). Reals compare
    // exactly, so a tolerance that is not a number differs even from itself.
    qint64 operator_compare(const clsPDFDifferenceParams *other) const;
    qint64 operator_compare(const clsPDFDifferenceParams &other) const { return operator_compare(&other); }
    bool operator==(const clsPDFDifferenceParams &other) const { return operator_compare(other) == 0; }

    // Every field from the store, or its default when its key is absent or unusable.
    void restorePrefs(const tqXMLPrefs *prefs);
    void savePrefs(tqXMLPrefs *prefs) const;

    // Checks for values that come from files (the preferences or a settings file).
    static bool isValidComparisonMode(qint64 mode) { return mode >= 0 && mode <= 2; }
    static bool isValidTolerance(double t) { return t >= 0.0 && t <= 1.0; }  // false for NaN
    static bool isValidBlurAmount(double r) { return r >= 0.0 && r <= kMaxBlurAmount; }
    static bool isValidColorComponent(qint64 c) { return c >= 0 && c <= 255; }

    qint64 comparisonMode() const { return mcomparisonMode; }
    void setComparisonMode(qint64 v) { mcomparisonMode = v; }
    QColor diffHilite() const { return mdiffHilite; }
    void setDiffHilite(const QColor &v) { mdiffHilite = v; }
    bool doFlagDifferences() const { return mdoFlagDifferences; }
    void setDoFlagDifferences(bool v) { mdoFlagDifferences = v; }
    bool doGaussianBlurTreatment() const { return mdoGaussianBlurTreatment; }
    void setDoGaussianBlurTreatment(bool v) { mdoGaussianBlurTreatment = v; }
    double gaussianBlurAmount() const { return mgaussianBlurAmount; }
    void setGaussianBlurAmount(double v) { mgaussianBlurAmount = v; }
    QColor LineArtColor1() const { return mLineArtColor1; }
    void setLineArtColor1(const QColor &v) { mLineArtColor1 = v; }
    QColor LineArtColor2() const { return mLineArtColor2; }
    void setLineArtColor2(const QColor &v) { mLineArtColor2 = v; }
    double toleranceValue() const { return mtoleranceValue; }
    void setToleranceValue(double v) { mtoleranceValue = v; }

    static QColor defaultDiffHilite() { return QColor(0xFF, 0x00, 0x00); }
    static QColor defaultLineArtColor1() { return QColor(0xFF, 0x00, 0x00); }
    static QColor defaultLineArtColor2() { return QColor(0x00, 0x00, 0xFF); }

private:
    qint64 mcomparisonMode = 1;
    QColor mdiffHilite = defaultDiffHilite();
    bool mdoFlagDifferences = false;
    bool mdoGaussianBlurTreatment = false;
    double mgaussianBlurAmount = 4.0;
    QColor mLineArtColor1 = defaultLineArtColor1();
    QColor mLineArtColor2 = defaultLineArtColor2();
    double mtoleranceValue = 0.15;
};
