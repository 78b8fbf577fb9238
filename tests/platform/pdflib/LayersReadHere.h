#pragma once
// For tests: every document with layers is read by the layer while one lives, however
// few its layers (PdfLayerRead.h); the library's bound again after.
#include "platform/pdflib/document/PdfLayerRead.h"

#include <cstdint>

class LayersReadHere {
public:
    LayersReadHere() : mWas(pdflib::detail::setLayerReadCompares(0)) {}
    ~LayersReadHere() { pdflib::detail::setLayerReadCompares(mWas); }
    LayersReadHere(const LayersReadHere &) = delete;
    LayersReadHere &operator=(const LayersReadHere &) = delete;

private:
    int64_t mWas;
};
