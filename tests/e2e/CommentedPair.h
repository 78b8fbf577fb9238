#pragma once
// The pair of the runs that place windows beside comment marks: pages with a line of
// text and a red square comment, at x 300 in the first document and moved to x 420 in
// the second.
#include "fixtures/PdfFixtures.h"

#include <vector>

namespace e2e {

inline void writeCommentedPair(const QString &a, const QString &b, int pages = 1)
{
    const auto document = [pages](double x, const char *contents) {
        pdflib::AnnotationSpec c;
        c.subtype = "Square";
        c.rect = PdfRect(x, 700, x + 120, 660);
        c.color = 0xCC0000;
        c.contents = contents;
        c.author = "Cy";
        c.modDate = "D:20240131143000Z";
        PdfFixture::Page p;
        p.texts.push_back({"Helvetica", 18, 72, 600, "A page with comments"});
        p.annotations = {c};
        return std::vector<PdfFixture::Page>(pages, p);
    };
    PdfFixture::writeFixture(a, document(300, "A box"));
    PdfFixture::writeFixture(b, document(420, "The box moved"));
}

}  // namespace e2e
