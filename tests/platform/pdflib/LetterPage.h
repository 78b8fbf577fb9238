#pragma once
// A whole Letter page (612 x 792 points) drawn at `ppi`, as most fixtures' pages are.
#include "platform/pdflib/PdfRenderInto.h"

inline pdflib::RenderRequest wholeLetterPage(double ppi = 72)
{
    pdflib::RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = ppi / 72.0;
    return r;
}
