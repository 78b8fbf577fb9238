#pragma once
// The dialogs the control window's settings open that belong to other parts of the
// program: the matching-points alignment, the comparison-rectangle picker and the
// page-map editor. Until those are installed the stand-ins log that they are missing
// and answer as a cancelled dialog would.
#include "model/clsPDFRasterParams.h"
#include "pdf/clsDynaPDFMBS.h"
#include "windows/controller/settings/PageMapEdit.h"

#include <QString>

class ifControllerPickersRole {
public:
    virtual ~ifControllerPickersRole() = default;

    // Custom alignment: by one matching point on each page (also the "Custom..." row
    // of "Align to Box") or by matching objects, with or without the second document's
    // scale; the picker and the hand-over of its result to the coordinator. Called
    // only while both documents are loaded.
    enum class CustomAlignment { ByPoints, ByObjects, ByPointsWithScale, ByObjectsWithScale };
    virtual void doCustomAlignment(CustomAlignment how);

    // winPickRasterRect.getComparisonRectOK: shows the current page pair for a
    // rectangle to be drawn; on confirmation the rectangle is stored in the document
    // it was drawn on and params' box code is 5 (PDF 1) or 15 (PDF 2), and the answer
    // is true.
    virtual bool getComparisonRectOK(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2, const QString &file1,
                                     const QString &file2, qint64 page1, qint64 page2, clsPDFRasterParams &params);

    // winPageMapping.getPageMapping: the page-map editor, modal. Both edited maps
    // (PDF 1's first) when the user confirmed a change, else none, with the documents
    // they were made for.
    virtual PageMapEdit getPageMapping();
};
