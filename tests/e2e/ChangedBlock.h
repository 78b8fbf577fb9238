#pragma once
// The page pairs of the program runs: a changed block the difference shows in solid
// red, and a moved square.
#include "fixtures/PdfFixtures.h"

#include <QImage>
#include <QRect>
#include <utility>

namespace e2e {

inline bool isRed(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 70 && qBlue(c) < 70;
}

// The red that fills an area, leaving out the rulers' one-pixel red mouse marks.
inline QRect solidRedArea(const QImage &shot)
{
    QRect area;
    for (int y = 0; y + 1 < shot.height(); ++y)
        for (int x = 0; x + 1 < shot.width(); ++x)
            if (isRed(shot.pixel(x, y)) && isRed(shot.pixel(x + 1, y)) && isRed(shot.pixel(x, y + 1)) &&
                isRed(shot.pixel(x + 1, y + 1)))
                area |= QRect(x, y, 2, 2);
    return area;
}

// A Letter page with a line of text; the second document adds a 100 x 50 pt block
// whose top-left corner is at (300, 392) from the page's top-left corner. pages such
// pages each.
inline void writeChangedBlockPair(const QString &a, const QString &b, int pages = 1)
{
    PdfFixture::Page page;
    page.texts.push_back({"Helvetica", 24, 72, 700, "Page one"});
    PdfFixture::writeFixture(a, std::vector<PdfFixture::Page>(pages, page));
    page.rects.push_back({PdfRect(300, 400, 400, 350)});
    PdfFixture::writeFixture(b, std::vector<PdfFixture::Page>(pages, page));
}

// A Letter page with a line of text and a blue 100 pt square at (100, 300) in page
// space, which the second document moves 40 pt right.
inline void writeMovedSquarePair(const QString &a, const QString &b)
{
    for (const auto &[path, x] : {std::pair{a, 100.0}, std::pair{b, 140.0}}) {
        PdfFixture::Page page;
        page.texts.push_back({"Helvetica", 24, 72, 700, "Proof"});
        page.rects.push_back({PdfRect(x, 400, x + 100, 300), 0x2040C0});
        PdfFixture::writeFixture(path, {page});
    }
}

}  // namespace e2e
