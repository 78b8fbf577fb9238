#pragma once
// What a picture view tells the window that holds it: after every zoom to a point
// (zoom clicks and keys, the marquee, fitting a rectangle or an annotation) the new
// factor, before the view asks to be scrolled. The viewer window and the
// comparison-rectangle picker implement it; the view finds it on its window.
class ifPDFViewWindow {
public:
    virtual ~ifPDFViewWindow() = default;
    virtual void userDraggedMarqueeEvent(double scaleFactor) = 0;
};
