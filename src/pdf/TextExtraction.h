#pragma once
// Reads the text of the page open in a document, or the text records read from a page
// elsewhere, into a page text record: one run per line and font, optionally only text
// starting or topping inside the crop box.
#include "pdf/clsPDFTextStack.h"
#include "pdf/clsPageText.h"
#include "platform/pdflib/PdfTypes.h"

#include <optional>
#include <vector>

class clsDynaPDFMBS;

class TextExtraction {
public:
    // Direction of a record from its start point S and top point T.
    enum TextDirection : qint64 { tdNone = -1, tdDown = 0, tdUp = 1, tdUpright = 2, tdUpsideDown = 4 };

    TextExtraction(clsDynaPDFMBS &pdf, bool limitToCropBox);
    // The page's records as pdflib::Document::textRecords reads them, and its crop box
    // when only the text inside it is wanted.
    TextExtraction(std::vector<pdflib::TextRecord> records, const std::optional<PdfRect> &cropBox);

    void ParsePage();
    clsPageTextPtr getPageText() const { return mPDFText; }

    // R = m2 followed by m1.
    static PdfMatrix MulMatrix(const PdfMatrix &m1, const PdfMatrix &m2);
    static void Transform(const PdfMatrix &m, double &x, double &y);
    // True when P lies less than 2 units from the segment AB.
    static bool IsPointOnLine(double px, double py, double ax, double ay, double bx, double by);
    // Line breaks become spaces, double spaces single ones (one pass: three give two),
    // tabs "\u2326"; trimmed when the text starts a run.
    static QString cleanText(QString text, bool trim);
    static TextDirection directionOf(double sx, double sy, double tx, double ty);

private:
    bool nextRecord();
    void ParseText();
    void ParseTemplates();
    void AddText();
    bool pointsWithinCropBox(double x1, double y1, double x2, double y2) const;

    QString LastFontName;
    TextDirection LastTextDir = tdNone;
    double LastTextEndX = 0, LastTextEndY = 0;
    double LastTextInfX = 0, LastTextInfY = 0;
    std::optional<PdfRect> mCropBox;
    qint64 mCurrLen = 0;
    clsPageTextPtr mPDFText;
    bool mPreviousTextWasBidi = false;
    clsPDFTextStack mStack;
    clsDynaPDFMBS *mPdf = nullptr;  // none: the records are given
    std::vector<pdflib::TextRecord> mRecords;
};
