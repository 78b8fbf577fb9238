#pragma once
// The pictures the control window paints for its settings: the colour well's swatch,
// the two "Set" pictures of the scale-and-rotation apply button and the brackets that
// join the scale fields to that button and the button to the rotation pop-ups.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>

class QPainter;

namespace modSettingsPictures {

// The swatch for a well of wellSize: 12 pixels smaller each way (16 x 16 for the
// 28 x 28 well), opaque, filled with the colour.
QImage wellSwatch(const QSize &wellSize, const QColor &color);
// The same filled with first, its lower-right half (the triangle bottom-left,
// top-right, bottom-right) with second: PDF 1's line-art colour upper left.
QImage wellSwatch(const QSize &wellSize, const QColor &first, const QColor &second);

struct SetButtonPictures {
    QImage red;   // an edit is pending: a faint &h990000 ground with "Set" solid on it
    QImage gray;  // nothing is pending: "Set" in &h777777 on a clear ground
};
// Both pictures 8 pixels wider than the button and as high, "Set" in the bold font.
SetButtonPictures createBBPics(const QSize &buttonSize, const QFont &font);

// The bracket from the two scale fields (on the left) to the apply button: open to
// the left, its stem at mid-height to the right edge.
void paintBracketToButton(QPainter &painter, int width, int height);
// Its mirror image from the apply button (on the left) to the two rotation pop-ups.
void paintBracketFromButton(QPainter &painter, int width, int height);
// The brackets' grey, in light and dark appearance alike.
QColor bracketColor();

}  // namespace modSettingsPictures
