/*
 * Writes the page maps of two PDFs under one "page_maps" element and reads them back. Reading goes
 * from the bytes to the root, then to the first two elements below "page_maps", builds a map from
 * each and sorts the two by their own PDF number. The finished maps reach the result only after
 * every check has passed, so a caller gets both or neither.
 */
#include "report/formats/PageMapFile.h"

#include "foundation/modV4TextHelpers.h"

#include <QDomElement>
#include <exception>

namespace modJobFiles {

QDomDocument pageMapDocument(const clsPageMap &pdf1Map, const clsPageMap &pdf2Map)
{
    QDomDocument doc = newJobDocument();
    QDomElement root = appendRoot(doc);
    QDomElement maps = doc.createElement(QStringLiteral("page_maps"));
    root.appendChild(maps);
    pdf1Map.appendXML(maps);
    pdf2Map.appendXML(maps);
    return doc;
}

PageMapContents readPageMaps(const QByteArray &bytes, qint64 pdf1PageCount, qint64 pdf2PageCount)
{
    PageMapContents out;
    QDomDocument doc;
    const QDomElement root = jobFileRoot(bytes, doc, out.alert, pageMapLimits(pdf1PageCount, pdf2PageCount), JobFileKind::PageMap);
    // jobFileRoot has been handed out.alert, so this return carries its reason along.
    if (root.isNull())
        return out;
    const QDomElement maps = modV4Globals::getChildElementFromElement(root, QStringLiteral("page_maps"));
    if (maps.isNull())
        return out;

    // The first two element children, by position whatever their names.
    const QDomElement first = maps.firstChildElement();
    const QDomElement second = first.isNull() ? QDomElement() : first.nextSiblingElement();
    if (second.isNull()) {
        out.alert = readFailure(QStringLiteral("The file holds fewer than two page maps."), JobFileKind::PageMap);
        return out;
    }
    clsPageMapPtr candidate1, candidate2;
    try {
        for (const QDomElement &e : {first, second}) {
            auto map = std::make_shared<clsPageMap>(e);
            // The map's own number decides, not its place, so PDF 2's map may come first. Every
            // number but 1 counts as PDF 2. Two maps for PDF 1 leave the later one in candidate1
            // and candidate2 empty, which a check below reports as a missing map for PDF 2.
            if (map->getPDFNum() == 1)
                candidate1 = std::move(map);
            else
                candidate2 = std::move(map);
        }
    } catch (const std::exception &e) {
        out.alert = readFailure(QString::fromUtf8(e.what()), JobFileKind::PageMap);
        return out;
    }
    const ReadAlert countsDiffer{QStringLiteral("Oops. The PDF page counts in this file do not match the current PDFs."),
                                 QStringLiteral("Page mapping in settings ignored.")};
    if (!candidate1) {
        out.alert = readFailure(QStringLiteral("The file holds no page map for PDF 1."), JobFileKind::PageMap);
        return out;
    }
    // Must follow the null check above, since the count is read through the pointer.
    if (candidate1->getOriginalPageCount() != pdf1PageCount) {
        out.alert = countsDiffer;
        return out;
    }
    if (!candidate2) {
        out.alert = readFailure(QStringLiteral("The file holds no page map for PDF 2."), JobFileKind::PageMap);
        return out;
    }
    if (candidate2->getOriginalPageCount() != pdf2PageCount) {
        out.alert = countsDiffer;
        return out;
    }
    // Maps without a pair would leave nothing to compare and the old pictures shown.
    if (candidate1->getMappedPageCount() < 1 || candidate2->getMappedPageCount() < 1) {
        out.alert = readFailure(QStringLiteral("The file maps no pages to compare."), JobFileKind::PageMap);
        return out;
    }
    out.pdf1Map = std::move(candidate1);
    out.pdf2Map = std::move(candidate2);
    return out;
}

}  // namespace modJobFiles
