#pragma once
// Plain value records shared by nearly every part of the program; copied on assignment.
#include <array>
#include <cstdint>

namespace modV4Globals {

// A point in the page space of a PDF document (points).
struct vhPoint {
    double X = 0;
    double Y = 0;
    bool operator==(const vhPoint &) const = default;
};

// The choices for a results report. A record whose holdsValues is false holds no
// choice: readers start from the report's defaults instead.
struct vhExportSettings {
    bool includePDF1 = false;
    bool includePDF2 = false;
    bool includePDiff = false;
    bool includeSettings = false;
    int8_t layoutMode = 0;  // 0 "Quadrant", 1 "Stacked Vertically", 2 "Side-by-Side", 3 "Single"
    bool launchPDFafterCreation = false;
    bool holdsValues = false;
    bool operator==(const vhExportSettings &) const = default;
};

// The view state of one picture view, taken from one view and applied to another.
struct pdfViewParams {
    double scaleFactor = 0;
    int64_t hScrollValue = 0;
    int64_t vScrollValue = 0;
    int64_t hScrollMaximum = 0;
    int64_t vScrollMaximum = 0;
    bool pdfVisible = false;
    bool pdfBoxesVisible = false;
    std::array<uint8_t, 8> reserved{};  // always 0; never read
    bool operator==(const pdfViewParams &) const = default;
};

}  // namespace modV4Globals
