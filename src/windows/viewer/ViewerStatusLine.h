#pragma once
// The viewer's status line: the text and colour that tell the current page's
// difference, from the page number, the share of differing pixels and their count.
#include <QColor>
#include <QString>

namespace modViewerStatus {

inline constexpr char kRasterizing[] = "Rasterization in Progress";
// The cover over the picture view while the page shown is drawn (UTF-8), and after how
// long it says which page is still being drawn instead.
inline constexpr char kPleaseWait[] = "Please wait\u2026";
inline constexpr int kStillDrawingMs = 3000;

// What the cover says of a page still being drawn: that it is, and that another page
// can be shown meanwhile (rich text: a headline and a line of plain type).
QString stillDrawingText(qint64 page);

// "Page 3 - 25.6 % differences (640 pixels)", or "Page 3 - No differences detected"
// for a share of exactly 0.
QString statusText(qint64 page, double fraction, qint64 count);
// The share's colour; &h00A000 for exactly 0, a readable grey for small shares.
QColor statusColour(double fraction);
// When the difference could not be computed: no share to tell.
QString failedText(qint64 page);
// When a page picture could not be rendered: which documents' pages (1, 2 or both),
// or that the page is too large to render at the current resolution and scale; with
// the reason where one is known (a page that needs more memory or time than any real
// page does).
QString renderFailedText(qint64 page, bool pdf1, bool pdf2, bool tooLarge, const QString &why = QString());

}  // namespace modViewerStatus
