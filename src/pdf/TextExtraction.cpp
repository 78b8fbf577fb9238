/*
 * Turns text records into the runs of a page text object. ParsePage fills the record stack, from
 * the open document or from the records given to the constructor, and ParseText steps through it,
 * handing each record to AddText. AddText places the record on the page, drops it when it lies
 * outside the crop box, and compares it with the record before to decide whether it starts a new
 * run. That comparison rests on the LastText fields and LastFontName, so records must be taken in
 * stack order.
 */
#include "pdf/TextExtraction.h"

#include "foundation/modV4TextHelpers.h"
#include "pdf/clsDynaPDFMBS.h"

#include <algorithm>

TextExtraction::TextExtraction(clsDynaPDFMBS &document, bool limitToCropBox)
    : mPDFText(std::make_shared<clsPageText>()), mPdf(&document)
{
    if (limitToCropBox)
        mCropBox = mPdf->GetBBox(kBoxCrop);
}

TextExtraction::TextExtraction(std::vector<pdflib::TextRecord> records, const std::optional<PdfRect> &cropBox)
    : mCropBox(cropBox), mPDFText(std::make_shared<clsPageText>()), mRecords(std::move(records))
{
}

PdfMatrix TextExtraction::MulMatrix(const PdfMatrix &m1, const PdfMatrix &m2)
{
    PdfMatrix r;
    // With m1 scaling by 2 and m2 shifting by (10, 0), r.x is 20: the shift is scaled as well.
    r.a = m2.a * m1.a + m2.b * m1.c;
    r.b = m2.a * m1.b + m2.b * m1.d;
    r.c = m2.c * m1.a + m2.d * m1.c;
    r.d = m2.c * m1.b + m2.d * m1.d;
    r.x = m2.x * m1.a + m2.y * m1.c + m1.x;
    r.y = m2.x * m1.b + m2.y * m1.d + m1.y;
    return r;
}

void TextExtraction::Transform(const PdfMatrix &m, double &x, double &y)
{
    // Both results are computed before either is stored, as ny still needs the old x.
    const double nx = m.a * x + m.c * y + m.x;
    const double ny = m.b * x + m.d * y + m.y;
    x = nx;
    y = ny;
}

bool TextExtraction::IsPointOnLine(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // A segment of length 0 gives t = 0, so the distance is then measured to A.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double qx = ax + t * dx, qy = ay + t * dy;
    return (px - qx) * (px - qx) + (py - qy) * (py - qy) < 4.0;
}

TextExtraction::TextDirection TextExtraction::directionOf(double sx, double sy, double tx, double ty)
{
    // An S and T of equal height mean text turned by a quarter; font size 0 also lands here, as
    // tdDown.
    if (sy == ty)
        return sx > tx ? tdUp : tdDown;
    return sy < ty ? tdUpright : tdUpsideDown;
}

QString TextExtraction::cleanText(QString text, bool trim)
{
    // Breaks go first, so that a CR LF pair, by now two spaces, shrinks to one below.
    text.replace(QChar(13), QLatin1Char(' '));
    text.replace(QChar(10), QLatin1Char(' '));
    text.replace(QLatin1String("  "), QLatin1String(" "));  // one pass, left to right
    text.replace(QChar(9), QChar(0x2326));
    return trim ? text.trimmed() : text;
}

bool TextExtraction::pointsWithinCropBox(double x1, double y1, double x2, double y2) const
{
    if (!mCropBox)
        return true;
    const PdfRect &c = *mCropBox;
    // Points on the edge count as inside, and one point inside is enough.
    auto inside = [&](double x, double y) { return c.Left <= x && x <= c.Right && c.Bottom <= y && y <= c.Top; };
    return inside(x1, y1) || inside(x2, y2);
}

void TextExtraction::ParsePage()
{
    if (!mPdf)
        mStack.setRecords(std::move(mRecords));
    else if (!mPdf->InitStack(mStack))
        return;
    // The zeros are never compared: tdNone differs from every direction directionOf gives.
    LastTextEndX = LastTextEndY = LastTextInfX = LastTextInfY = 0;
    LastTextDir = tdNone;
    ParseText();
    if (mPdf)
        ParseTemplates();
}

bool TextExtraction::nextRecord() { return mPdf ? mPdf->GetPageText(mStack) : mStack.next(); }

void TextExtraction::ParseText()
{
    const bool first = nextRecord();
    // A false answer with a TextLen other than 0 still leaves one record to add.
    if (!first && mStack.TextLen == 0)
        return;
    AddText();
    if (!first)
        return;
    while (nextRecord())
        AddText();
}

void TextExtraction::ParseTemplates()
{
    clsDynaPDFMBS &pdf = *mPdf;
    const qint64 n = pdf.GetTemplCount();
    for (qint64 i = 0; i < n; ++i) {
        if (!pdf.EditTemplate(i))
            return;
        if (!pdf.InitStack(mStack)) {
            pdf.EndTemplate();
            return;
        }
        ParseText();
        if (pdf.GetTemplCount() > 0)
            ParseTemplates();
        pdf.EndTemplate();
    }
}

void TextExtraction::AddText()
{
    const double fontSize = mStack.FontSize;
    const QString fontName = mStack.FontName;
    const PdfMatrix m = MulMatrix(mStack.ctm, mStack.tm);
    // S is the start of the baseline, T the point one font size above it.
    double sx = 0, sy = 0, tx = 0, ty = fontSize;
    Transform(m, sx, sy);
    Transform(m, tx, ty);
    if (!pointsWithinCropBox(sx, sy, tx, ty))
        return;
    const TextDirection d = directionOf(sx, sy, tx, ty);
    const bool fontChanged = fontName.compare(LastFontName, Qt::CaseInsensitive) != 0;
    bool newRun;
    if (d == LastTextDir && IsPointOnLine(sx, sy, LastTextEndX, LastTextEndY, LastTextInfX, LastTextInfY)) {
        newRun = fontChanged;
    } else {
        // The line is drawn on to a point 1,000,000 text units along the baseline, and kept while
        // later records continue it.
        LastTextInfX = 1000000;
        LastTextInfY = 0;
        Transform(m, LastTextInfX, LastTextInfY);
        newRun = fontChanged || LastTextDir != tdNone;
    }

    QString text;
    for (qint64 i = 0; i < mStack.KerningCount(); ++i) {
        const QString piece = mStack.KerningText(i);
        if (clsDynaPDFMBS::IsBidiText(piece) >= 0) {
            text += modV4ClassExtenders::reverseString(piece);
            mPreviousTextWasBidi = true;
        } else if (mPreviousTextWasBidi) {
            // The first piece after right-to-left text is set off by breaks, which cleanText turns
            // into spaces. The flag outlives the record.
            mPreviousTextWasBidi = false;
            text += QLatin1Char('\n') + piece + QLatin1Char('\n');
        } else {
            text += piece;
        }
    }

    // Half a space is taken back so that a record starting slightly early still continues the
    // line: width 50 and space 4 give 48.
    LastTextEndX = mStack.TextWidth - 0.5 * mStack.SpaceWidth;
    LastTextEndY = 0;
    Transform(m, LastTextEndX, LastTextEndY);
    LastTextDir = d;
    LastFontName = fontName;

    text = cleanText(text, newRun);

    auto piece = std::make_shared<clsPDFTextAttributes>(text, qint64(sx), qint64(ty), qint64(LastTextEndX),
                                                        qint64(sy), fontName);
    // mCurrLen is still the length before this text, so it is raised only afterwards.
    mPDFText->addTextRecord(piece, mCurrLen, newRun);
    mCurrLen += text.size();
}
