#pragma once
// One page render as a plain description: everything a render thread needs, taken on
// the main thread when the job is made, so nothing the main thread does afterwards
// can change it. The thread renders the page from the source file with PDF library
// state of its own.
#include "model/clsPDFRasterParams.h"
#include "pdf/FileStamp.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfTypes.h"
#include "platform/shapes/Group2D.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

class clsDynaPDFMBS;
class ifDisplayedPageSource;

struct clsPageRenderJob {
    // What comes back.
    qint64 type = 0;        // result type code
    QString id;             // job identifier, copied into the result
    qint64 generation = 0;  // the round the job belongs to
    std::shared_ptr<pdflib::RenderStop> stop;  // told when the round is given up; may be none
    int threads = 0;        // the render pool's first threads it keeps to; 0: any
    bool keepToLane = false;  // only the pool's threads of its document render it
    double place = -1.0;      // where the page lies in the stretch being checked (0 to 1), or -1

    // The page.
    QString sourcePath;     // the file the page is rendered from
    std::optional<FileStamp> sourceStamp;  // the version of it the page data came from
    qint64 sourcePage = 0;  // its number in that file, from 1
    std::vector<bool> layers;  // layer visibilities by index

    // The geometry, in the page's own PDF coordinates.
    std::optional<PdfRect> mediaBox;      // M
    std::optional<PdfRect> renderingBox;  // B, the rendering box of the document
    std::optional<PdfRect> rasterRect;    // R, the raster rectangle
    qint64 rotation = 0;                  // degrees, chosen by the type code
    double scale = 1.0;                   // the document's scale, chosen by the type code
    double factor = 1.0;                  // pixels per point at scale 1

    std::shared_ptr<const clsPDFRasterParams> params;  // a clone, for whoever reads more

    // The page-box outlines, made on the main thread, turned and scaled with the page.
    // None (with the reason) when they could not be had.
    std::shared_ptr<Group2D> outlines;
    QString outlinesError;

    // A failure while the job was made; the job then renders nothing.
    QString setupError;
};

// Makes the job of a page render from the document wrapper on the main thread:
// its import file, the media box of its working page 1, its rendering box
// (getCustomRenderingRect) and layer visibilities; the scale and rotation the type
// selects from a clone of params; the outlines from the coordinator (`pages`, may be
// null: then there are none). Never throws: a failure is kept in setupError.
clsPageRenderJob makePageRenderJob(qint64 type, const QString &id, qint64 generation, const clsDynaPDFMBS *pdf,
                                   qint64 sourcePage, const clsPDFRasterParams &params,
                                   const std::optional<PdfRect> &rasterRect, const ifDisplayedPageSource *pages);
