#pragma once
// The processor time a page may take, set for one test (made small, so that a page that
// never ends fails within seconds), and the one before it back after.
#include "platform/pdflib/PdfWorkLimit.h"

class PageWorkSecondsOf {
public:
    explicit PageWorkSecondsOf(double seconds) : mBefore(pdflib::pageWorkSeconds())
    {
        pdflib::setPageWorkSeconds(seconds);
    }
    ~PageWorkSecondsOf() { pdflib::setPageWorkSeconds(mBefore); }
    PageWorkSecondsOf(const PageWorkSecondsOf &) = delete;
    PageWorkSecondsOf &operator=(const PageWorkSecondsOf &) = delete;

private:
    const double mBefore;
};
