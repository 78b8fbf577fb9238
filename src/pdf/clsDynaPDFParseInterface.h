#pragma once
// Collects what the content of a document's current page draws: its rectangles and
// the layers it uses. One object serves one parse.
#include "platform/pdflib/PdfContent.h"
#include "platform/pdflib/PdfTypes.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

class clsDynaPDFMBS;

class clsDynaPDFParseInterface : public pdflib::ContentHandler {
public:
    // The flag (overprint turned into multiply) changes nothing: the parse reads only.
    explicit clsDynaPDFParseInterface(bool convertOverprint = false);

    clsDynaPDFMBS *pdf = nullptr;  // the document whose page is parsed; set by the caller
    // One rectangle per Rectangle event, in drawing order, as the library hands it over.
    std::shared_ptr<std::vector<PdfRect>> mMyRects = std::make_shared<std::vector<PdfRect>>();
    // Distinct layer handles with their top four bits cleared, in order of first use.
    std::vector<qint64> mMyLayerIndices;

    // True for the events this object handles.
    bool IsEventImplemented(const QString &eventName) const;

    // The events; each that answers a number answers 0.
    qint64 Rectangle(qint64 unused, double x, double y, double width, double height);
    qint64 BeginLayer(qint64 handle, bool unused);
    void EndLayer(qint64 handle, bool unused);

private:
    void rectangle(double x, double y, double width, double height) override;
    void beginLayer(int64_t handle) override;
    void endLayer() override;

    [[maybe_unused]] bool mConvertOverprint;
};
