#pragma once
// The ring a control that draws itself shows while it has the keyboard focus. As
// with Qt's own controls it appears once the keyboard moved the focus in the window
// (Tab), not after a click; drawn in the palette's highlight colour, so it shows on
// light and dark windows alike.
class QPainter;
class QRectF;
class QWidget;

namespace FocusRing {

// Whether the widget should show its ring now.
bool shows(const QWidget *widget);

// A ring of two pixels just inside the area (the widget's own rectangle if null).
void paint(QPainter &painter, const QWidget *widget);
void paint(QPainter &painter, const QWidget *widget, const QRectF &area);

}  // namespace FocusRing
