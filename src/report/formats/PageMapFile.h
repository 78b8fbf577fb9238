#pragma once
// The page-map file (".qrvlm"): the page maps of both documents. This half knows the
// format only; applying a file to the coordinator is CoordinatorJobFiles.
#include "model/clsPageMap.h"
#include "report/formats/JobFileXml.h"

#include <QByteArray>
#include <optional>

namespace modJobFiles {

// The document for PDF 1's and PDF 2's maps, in that order.
QDomDocument pageMapDocument(const clsPageMap &pdf1Map, const clsPageMap &pdf2Map);

struct PageMapContents {
    // Both set when the file fits documents of these page counts.
    clsPageMapPtr pdf1Map, pdf2Map;
    // Set when the reader asks for an alert; neither set nor alert: the file holds no
    // page maps (a log line said so) and nothing changes.
    std::optional<ReadAlert> alert;
    bool fits() const { return pdf1Map && pdf2Map; }
};

// Reads both maps and checks them against the open documents' page counts. Every page
// of a map lies within its document and every side is one the comparison knows (the
// map refuses others), so a map that is returned can be used as it stands. Maps that
// leave no page pair to compare are refused too.
PageMapContents readPageMaps(const QByteArray &bytes, qint64 pdf1PageCount, qint64 pdf2PageCount);

}  // namespace modJobFiles
