#pragma once
// Private to the PDF layer: the page load's scan for blending and overprint, answered
// within bounds before the library's own scan starts.
//
// Loading a page, the library asks whether its resources use a blend mode, a
// transparency group or overprint, following every form, pattern and graphics state
// they name as deep as they nest. At every level it compares the object against each
// level above it, so forms nested 20,000 deep cost a billion and a half instructions
// and every level's objects read, in each context that loads the page. It keeps each
// resource dictionary's answer on the dictionary (its memo) and asks the memo first:
// answerPageScans asks the same questions with the same walk, bounded, and leaves the
// answers there, so the library's scan returns at once.
//
// The bounds: the walk goes no deeper than kScanLevels levels (no drawing reaches a
// form nested deeper than the library's stack of tries, 256, holds), and no further
// than kScanWalks resource dictionaries (the shared ones, remembered, count once). A
// walk cut short by either, or by the library's work being made to leave (a stop, a
// refused allocation: the library reads what it left as null), never leaves "no": a
// dictionary whose answer was cut short is not remembered, so a shallower path to it
// walks it again, and a page's answer cut short is "uses it", which is safe (a page
// taken for blending is drawn as a group, which draws the same when nothing blends).
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace pdflib::detail {

constexpr int kScanLevels = 256;
constexpr int kScanWalks = 100000;

// Answers the page's scans (page `index` of doc) ahead of its load: call before
// pdf_load_page. Plain library calls: runs inside the library's try.
void answerPageScans(fz_context *ctx, pdf_document *doc, int index);

}  // namespace pdflib::detail
