#pragma once
// How the current page pair is rendered and lined up.
#include "foundation/modV4Records.h"

#include <QtGlobal>

class tqXMLPrefs;

class clsPDFRasterParams {
public:
    // Ranges accepted from files; the setters themselves store anything (bar 0 -> 4).
    static constexpr double kMaxRasterizeFactor = 100.0;  // 7200 pixels per inch
    static constexpr double kMaxScale = 100.0;            // 10000 %
    static constexpr qint64 kAlignByRefPoints = 100;

    clsPDFRasterParams();

    // A new record with every field of this one.
    clsPDFRasterParams Clone() const;

    // 0 when every field is equal, 1 otherwise (also for no record).
    qint64 operator_compare(const clsPDFRasterParams *other) const;
    qint64 operator_compare(const clsPDFRasterParams &other) const { return operator_compare(&other); }
    bool operator==(const clsPDFRasterParams &other) const { return operator_compare(other) == 0; }

    // Every field from the store; an absent or unusable key gives the default,
    // except that the reference points keep their coordinates.
    void restorePrefs(const tqXMLPrefs *prefs);
    void savePrefs(tqXMLPrefs *prefs) const;

    // Checks for values that come from files (the preferences or a settings file).
    static bool isValidBoxCode(qint64 code);        // 1..5, 11..15
    static bool isValidAlignBox(qint64 code);       // 1..4, 100
    static bool isValidAnchor(qint64 code) { return code >= 0 && code <= 8; }
    static bool isValidRotation(qint64 degrees);    // a multiple of 90 from -360 to 360
    static bool isValidRasterizeFactor(double f) { return f > 0.0 && f <= kMaxRasterizeFactor; }
    static bool isValidScale(double s) { return s > 0.0 && s <= kMaxScale; }
    static bool isValidCoordinate(double c);        // finite

    qint64 Align2Anchor() const { return mAlign2Anchor; }
    void setAlign2Anchor(qint64 v) { mAlign2Anchor = v; }
    qint64 Align2Box() const { return mAlign2Box; }
    void setAlign2Box(qint64 v) { mAlign2Box = (v == 0) ? 4 : v; }
    bool doColorManage() const { return mdoColorManage; }
    void setDoColorManage(bool v) { mdoColorManage = v; }
    modV4Globals::vhPoint PDF1RefPt1() const { return mPDF1RefPt1; }
    void setPDF1RefPt1(const modV4Globals::vhPoint &v) { mPDF1RefPt1 = v; }
    modV4Globals::vhPoint PDF1RefPt2() const { return mPDF1RefPt2; }
    void setPDF1RefPt2(const modV4Globals::vhPoint &v) { mPDF1RefPt2 = v; }
    qint64 PDF1RotAngle() const { return mPDF1RotAngle; }
    void setPDF1RotAngle(qint64 v) { mPDF1RotAngle = v; }
    double PDF1Scale() const { return mPDF1Scale; }
    void setPDF1Scale(double v) { mPDF1Scale = v; }
    modV4Globals::vhPoint PDF2RefPt1() const { return mPDF2RefPt1; }
    void setPDF2RefPt1(const modV4Globals::vhPoint &v) { mPDF2RefPt1 = v; }
    modV4Globals::vhPoint PDF2RefPt2() const { return mPDF2RefPt2; }
    void setPDF2RefPt2(const modV4Globals::vhPoint &v) { mPDF2RefPt2 = v; }
    qint64 PDF2RotAngle() const { return mPDF2RotAngle; }
    void setPDF2RotAngle(qint64 v) { mPDF2RotAngle = v; }
    double PDF2Scale() const { return mPDF2Scale; }
    void setPDF2Scale(double v) { mPDF2Scale = v; }
    qint64 pdfBox2Rasterize() const { return mpdfBox2Rasterize; }
    void setPdfBox2Rasterize(qint64 v) { mpdfBox2Rasterize = (v == 0) ? 4 : v; }
    double rasterizeFactor() const { return mrasterizeFactor; }
    void setRasterizeFactor(double v) { mrasterizeFactor = v; }
    bool showAnnotations() const { return mshowAnnotations; }
    void setShowAnnotations(bool v) { mshowAnnotations = v; }
    bool showTextDiffs() const { return mshowTextDiffs; }
    void setShowTextDiffs(bool v) { mshowTextDiffs = v; }

private:
    qint64 mAlign2Anchor = 0;
    qint64 mAlign2Box = 4;
    bool mdoColorManage = true;
    modV4Globals::vhPoint mPDF1RefPt1{};
    modV4Globals::vhPoint mPDF1RefPt2{};
    qint64 mPDF1RotAngle = 0;
    double mPDF1Scale = 1.0;
    modV4Globals::vhPoint mPDF2RefPt1{};
    modV4Globals::vhPoint mPDF2RefPt2{};
    qint64 mPDF2RotAngle = 0;
    double mPDF2Scale = 1.0;
    qint64 mpdfBox2Rasterize = 4;
    double mrasterizeFactor = 1.0;
    bool mshowAnnotations = false;
    bool mshowTextDiffs = false;
};
