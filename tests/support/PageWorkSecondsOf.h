#pragma once
// The limit a page's work may take, set for one test (made small, so that a page that
// never ends fails within seconds), and the one before it back after. Measured by its
// looks (pdflib::WorkClock::Looks), a page reaches the limit after the same work on any
// machine at any load, which a processor's clock does not promise: the choice for a
// test of where a page ends. The processor clock stays the default, for pages whose
// looks are sparse (one long library loop between two) and tests of the real limit.
#include "platform/pdflib/PdfWorkLimit.h"

class PageWorkSecondsOf {
public:
    explicit PageWorkSecondsOf(double seconds, pdflib::WorkClock clock = pdflib::WorkClock::ProcessorTime)
        : mBefore(pdflib::pageWorkSeconds()), mClockBefore(pdflib::workClock())
    {
        pdflib::setPageWorkSeconds(seconds);
        pdflib::setWorkClock(clock);
    }
    ~PageWorkSecondsOf()
    {
        pdflib::setPageWorkSeconds(mBefore);
        pdflib::setWorkClock(mClockBefore);
    }
    PageWorkSecondsOf(const PageWorkSecondsOf &) = delete;
    PageWorkSecondsOf &operator=(const PageWorkSecondsOf &) = delete;

private:
    const double mBefore;
    const pdflib::WorkClock mClockBefore;
};
