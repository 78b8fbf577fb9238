#pragma once
// Our own small layout of the formatted-text notation the data block is written in:
// "\LD[n]" line distance, "\FS[n]" font size, "\ul#" underline on/off, "\\" a
// backslash, tabs, line breaks and word wrap inside a text rectangle.
#include <QString>

#include <string>

namespace pdflib {
class Writer;
}

namespace ReportFormattedText {

struct Box {
    double x = 0;       // left edge
    double y = 0;       // top edge; the first line hangs from it
    double width = 0;
    double height = 0;  // lines whose baseline falls below y - height are left out
};

// The content operators that draw the text in the current fill colour, in a font of
// writer (a handle from its font() or unicodeFont()).
std::string layout(pdflib::Writer &writer, const std::string &fontHandle, double fontSize, const Box &box,
                   const QString &text);

}  // namespace ReportFormattedText
