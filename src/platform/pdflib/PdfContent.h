#pragma once
// Receiver of what a page's content draws, for the content parser of the layer.
#include <cstdint>

namespace pdflib {

class ContentHandler {
public:
    virtual ~ContentHandler() = default;
    // A `re` rectangle in PDF user space: the current transformation is applied, so
    // rectangles under q/cm and inside form XObjects land where they are drawn. Under
    // a turning transformation the rectangle's bounding box is given. Width and height
    // keep their sign under scaling and translation.
    virtual void rectangle(double x, double y, double width, double height)
    {
        (void)x, (void)y, (void)width, (void)height;
    }
    // Content marked with an optional-content group begins (BDC /OC, or a form or a
    // picture with /OC; a picture's mark ends right after it): the group's index in
    // /OCProperties/OCGs, or -1 when it names none. A membership dictionary reports
    // each group it lists, or else each group its visibility expression names.
    virtual void beginLayer(int64_t handle) { (void)handle; }
    virtual void endLayer() {}
};

}  // namespace pdflib
