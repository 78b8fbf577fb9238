#pragma once
// The editor's measures: the two columns of lists across the window's width, the
// lists' heights with and without the ignored-page lists, where a thumbnail sits in
// its cell, and the placeholder shown while a page has no thumbnail.
#include <QImage>
#include <QRectF>
#include <QSizeF>

namespace modPageMapGeometry {

constexpr int kRowHeight = 102;
constexpr int kPictureColumnWidth = 102;

// Every list's width and the left edge of PDF 2's lists for a window W wide.
struct Columns {
    int width = 0;
    int left2 = 0;
};
Columns resizeLBWidths(int windowWidth);

// With the check box's top at checkBoxTop: a shown ignored-page list's top and the
// page list's height; hidden, only the page list's height changes.
struct IgnoredLayout {
    int ignoredTop = 0;
    int pageListHeight = 0;
};
IgnoredLayout showIgnored(int checkBoxTop, int ignoredHeight);
int pageListHeightHidden(int checkBoxTop);

// The rectangle a picture is drawn in: fitted into the square of side rowHeight - d,
// centred, offset by 1 across and v down.
QRectF thumbnailRect(QSizeF picture, int rowHeight, int d, int v);

// "Thumbnail" over "Not Available" on a pale red square with a red frame, 100 x 100.
QImage thumbnailNotAvailablePic();

}  // namespace modPageMapGeometry
