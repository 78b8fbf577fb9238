// Optional content layers of the current pages, and the page text for the text
// comparison (read on the windows' own thread from what pageTextSource names).
#include "engine/coordinator/clsRasterizationManager.h"

#include "foundation/modDebug.h"
#include "pdf/TextExtraction.h"
#include "pdf/clsDynaPDFParseInterface.h"

std::vector<clsDynaPDFOCG> clsRasterizationManager::getPDFLayersUsed(qint64 pdfNum) const
{
    const clsDynaPDFMBSPtr &pdf = pdfNum == 1 ? mPDF1 : mPDF2;
    if (!pdf)
        throw NilObjectException("clsRasterizationManager.getPDFLayersUsed - no document");
    clsDynaPDFParseInterface parser(false);
    parser.pdf = pdf.get();
    pdf->ParseContent(parser, 0);
    // The viewer addresses a listed layer by its position, which is its index in the
    // document: as many layers as the page opens, from index 0.
    std::vector<clsDynaPDFOCG> layers;
    const qint64 k = static_cast<qint64>(parser.mMyLayerIndices.size());
    for (qint64 i = 0; i < k; ++i)
        if (const auto ocg = pdf->GetOCG(i))
            layers.push_back(*ocg);
    return layers;
}

void clsRasterizationManager::setLayerVisibility(const std::vector<bool> &pdf1Layers,
                                                 const std::vector<bool> &pdf2Layers)
{
    bool changed = false;
    // Only the visibilities are looked at, all in one call: a layer's other properties
    // (whether it has content) are read from the pages' content.
    const auto apply = [&changed](const clsDynaPDFMBSPtr &pdf, const std::vector<bool> &choice) {
        if (choice.empty())
            return;
        if (!pdf)
            throw NilObjectException("clsRasterizationManager.setLayerVisibility - no document");
        if (qint64(choice.size()) > pdf->GetOCGCount())
            throw NilObjectException("clsRasterizationManager.setLayerVisibility - no such layer");
        changed = pdf->setLayerVisibilities(choice) || changed;
    };
    apply(mPDF1, pdf1Layers);
    apply(mPDF2, pdf2Layers);
    if (!changed)
        return;
    mPic2 = QImage();
    mPic1 = QImage();
    mDiffOutputs.dropPDiff();
    DoRasterize();
}

void clsRasterizationManager::setLayerVisibility(clsDynaPDFMBS *target, const clsDynaPDFMBS *source) const
{
    if (!target || !source)
        throw NilObjectException("clsRasterizationManager.setLayerVisibility - no document");
    // The visibilities alone: the source's layer objects would read its page's content
    // to tell whether each layer has any.
    try {
        target->setLayerVisibilities(source->layerVisibilities());
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsRasterizationManager.setLayerVisibility - ") + QString::fromUtf8(e.what()));
    }
}

clsPageTextPtr clsRasterizationManager::getPageTextForPDF(qint64 pdfNum, bool limitToCrop)
{
    const clsDynaPDFMBSPtr &pdf = pdfNum == 1 ? mPDF1 : mPDF2;
    if (!pdf)
        return nullptr;
    // The PDF library carries its character maps built in: there is no folder to set.
    TextExtraction extraction(*pdf, limitToCrop);
    extraction.ParsePage();
    return extraction.getPageText();
}

std::optional<PageTextReader::Page> clsRasterizationManager::pageTextSource(qint64 pdfNum, bool withVisibilities) const
{
    const clsDynaPDFMBSPtr &pdf = pdfNum == 1 ? mPDF1 : mPDF2;
    if (!pdf || pdf->importFilePath().isEmpty())
        return std::nullopt;
    PageTextReader::Page page;
    page.path = pdf->importFilePath();
    page.stamp = stampFor(pdf);
    page.page = pdfNum == 1 ? getActualPageNumPDF1(mCurrentPageNum) : getActualPageNumPDF2(mCurrentPageNum);
    if (withVisibilities)
        page.layers = pdf->layerVisibilities();
    return page;
}
