#pragma once
// One text record of a page: a run of glyphs of one font placed one after the other
// along one baseline, as the text device of the layer finds them.
#include "platform/pdflib/PdfTypes.h"

#include <string>
#include <vector>

namespace pdflib {

struct TextRecord {
    std::string fontName;   // as the PDF names it, subset prefix included
    double fontSize = 0;    // in text space
    // Text space (font size not applied) -> the space of the content stream, with
    // its origin at the record's first glyph.
    PdfMatrix tm;
    // The content stream's space -> PDF user space.
    PdfMatrix ctm;
    // The record's text in pieces: right-to-left runs apart from the rest. UTF-32.
    std::vector<std::u32string> pieces;
    double textWidth = 0;   // along the baseline in text space, first glyph to the end of the last
    double spaceWidth = 0;  // the font's space at this size, in text space
    int textLen = 0;        // characters in all pieces
};

}  // namespace pdflib
