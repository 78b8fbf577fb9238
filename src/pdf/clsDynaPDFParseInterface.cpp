/*
 * The private overrides called through the content handler forward to the public event methods,
 * which add to two public lists. Nothing empties those lists after construction, so a reused
 * object would mix pages.
 */
#include "pdf/clsDynaPDFParseInterface.h"

#include <algorithm>
#include <array>

clsDynaPDFParseInterface::clsDynaPDFParseInterface(bool convertOverprint) : mConvertOverprint(convertOverprint)
{
    mMyLayerIndices.clear();
}

bool clsDynaPDFParseInterface::IsEventImplemented(const QString &eventName) const
{
    static const std::array<const char *, 9> handled = {
        "BeginLayer",    "BeginPattern", "BeginTemplate",  "EndLayer",      "MulMatrix",
        "Rectangle",     "SetExtGState", "ShowTextArrayA", "ShowTextArrayW"};
    return std::any_of(handled.begin(), handled.end(), [&](const char *n) { return eventName == QLatin1String(n); });
}

qint64 clsDynaPDFParseInterface::Rectangle(qint64, double x, double y, double width, double height)
{
    // Corners are not reordered: x 10, y 20, width 30, height 5 gives (10, 25, 40, 20).
    mMyRects->push_back(PdfRect(x, y + height, x + width, y));
    return 0;
}

qint64 clsDynaPDFParseInterface::BeginLayer(qint64 handle, bool)
{
    // Must precede the mask, which would turn -1 into the layer 0x0FFFFFFF.
    if (handle == -1)
        return 0;
    // 0x20000005 and 5 both become 5, hence one entry.
    const qint64 h = handle & 0x0FFFFFFF;
    if (std::find(mMyLayerIndices.begin(), mMyLayerIndices.end(), h) == mMyLayerIndices.end())
        mMyLayerIndices.push_back(h);
    return 0;
}

// Layers are recorded on entry, so leaving one changes nothing.
void clsDynaPDFParseInterface::EndLayer(qint64, bool) {}

void clsDynaPDFParseInterface::rectangle(double x, double y, double width, double height)
{
    Rectangle(0, x, y, width, height);
}

void clsDynaPDFParseInterface::beginLayer(int64_t handle) { BeginLayer(handle, false); }

void clsDynaPDFParseInterface::endLayer() { EndLayer(-1, false); }
