// The current page pair, navigation, and the overlay operations over the current pages.
#include "engine/coordinator/clsRasterizationManager.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"
#include "platform/pdflib/PdfMainThreadReads.h"

#include <algorithm>

namespace {
void logLine(const char *method, const QString &message)
{
    modDebug::debug(QStringLiteral("clsRasterizationManager.") + QLatin1String(method) + QStringLiteral(" - ") +
                    message);
}
}  // namespace

bool clsRasterizationManager::importPage(clsDynaPDFMBS &pdf, qint64 originalPage)
{
    // The page's frame and annotations alone, whatever it draws with: its content and
    // resources stay in the file, where the render threads and the readers read them.
    const pdflib::MainThreadReadAllowed allowed("the frames and annotations of the shown pair's pages");
    while (pdf.GetPageCount() > 0)
        if (!pdf.DeletePage(1))
            break;
    pdf.SetOrientation(0);
    pdf.Append();
    const bool imported = originalPage >= 1 && pdf.ImportPageEx(originalPage, 1.0, 1.0);
    pdf.initLayers();
    return imported;
}

void clsRasterizationManager::setPage(qint64 page)
{
    if (!mPDF1 || !mPDF2)
        return;
    // Page data read from a file that has changed meanwhile would not match the
    // pictures rendered from it: the file is opened again, then the page is shown.
    if (reloadChangedDocuments("setPage")) {
        if (page != 1)
            setPage(page);
        return;
    }
    // A number outside the page maps (shorter maps were loaded, a caller's slip) is
    // brought into them rather than importing a page that does not exist.
    const qint64 count = getNumPages();
    if (count < 1) {
        // Maps without a pair leave nothing to compare: the pictures and figures of the
        // pair shown before must not stand for them.
        logLine("setPage", QStringLiteral("no page pair to show"));
        mPic1 = QImage();
        mPic2 = QImage();
        mDiffOutputs = clsDifferenceOutputs();
        mPDF1DisplayedPageBoxes.reset();
        mPDF2DisplayedPageBoxes.reset();
        dropInteractiveRounds();
        notifyListenersClearRequested();
        return;
    }
    if (page < 1 || page > count) {
        logLine("setPage", QStringLiteral("page %1 is not among the %2 page pairs").arg(page).arg(count));
        page = std::clamp<qint64>(page, 1, count);
    }

    mCurrentPageNum = page;
    mPic1 = QImage();
    mPic2 = QImage();
    mPic1Failed = mPic2Failed = false;
    mPic1Failure.clear();
    mPic2Failure.clear();
    // Nothing of the page before stands for this one, also when it cannot be shown.
    mDiffOutputs.dropPDiff();
    mDifferenceFailed = false;
    dropInteractiveRounds();

    const bool imported1 = importPage(*mPDF1, getActualPageNumPDF1(page));
    mPDF1PageObj = imported1 ? mPDF1->GetPage(1) : nullptr;
    notifyListenersPDFLoaded(1);
    const bool imported2 = importPage(*mPDF2, getActualPageNumPDF2(page));
    mPDF2PageObj = imported2 ? mPDF2->GetPage(1) : nullptr;
    notifyListenersPDFLoaded(2);

    if (!mPDF1PageObj || !mPDF2PageObj) {
        // The pair cannot be shown: the views are cleared and told the render failed,
        // so no picture of another page stands for this one.
        logLine("setPage", QStringLiteral("page pair %1 could not be imported").arg(page));
        const qint64 generation = nextGeneration();
        mCurrentRenderGeneration = generation;
        notifyListenersRasterizationBegun();
        handOffFailure(ResultType::kPDF1Page, QString(), generation, QStringLiteral("no page of PDF 1"));
        handOffFailure(ResultType::kPDF2Page, QString(), generation, QStringLiteral("no page of PDF 2"));
        notifyListenersNewPage();
        return;
    }

    startContentRects();

    const qint64 r1 = mPDF1->GetOrientation();
    const qint64 r2 = mPDF2->GetOrientation();
    bool changed = false;
    if (r1 != mRasterParams->PDF1RotAngle() || r2 != mRasterParams->PDF2RotAngle()) {
        mRasterParams->setPDF1RotAngle(r1);
        mRasterParams->setPDF2RotAngle(r2);
        changed = true;
    }
    if (const auto g = mContentRects.PDF1RectGraphics())
        g->setRotation(modV4Globals::degreesToRadians(double(r1)));
    if (const auto g = mContentRects.PDF2RectGraphics())
        g->setRotation(modV4Globals::degreesToRadians(double(r2)));

    applyBoxFallbacks(changed);
    // One notice for the new rotations and a box that fell back to the media box, so
    // the settings shown are the ones in use.
    if (changed)
        notifyListenersParamsChanged();

    DoRasterize();
    notifyListenersNewPage();
}

void clsRasterizationManager::applyBoxFallbacks(bool &changed)
{
    using namespace modAlignmentGeometry;
    const BoxFlags flags = getBoxBoolsForBothPDFs();
    const auto present = [&](qint64 code) {
        switch (code) {
        case kBoxBleed: return flags[kFlagBleed];
        case kBoxCrop: return flags[kFlagCrop];
        case kBoxTrim: return flags[kFlagTrim];
        default: return true;
        }
    };

    const qint64 align = mRasterParams->Align2Box();
    if (align != clsPDFRasterParams::kAlignByRefPoints && align != kBoxMedia) {
        const bool keep = (align >= kBoxBleed && align <= kBoxTrim) && present(align);
        if (!keep) {
            mRasterParams->setAlign2Box(kBoxMedia);
            changed = true;
        }
    }

    const qint64 box = mRasterParams->pdfBox2Rasterize();
    const qint64 plain = box > 10 ? box - 10 : box;
    if (plain >= kBoxBleed && plain <= kBoxTrim && !present(plain)) {
        mRasterParams->setPdfBox2Rasterize(kBoxMedia);
        changed = true;
    }
}

void clsRasterizationManager::moveFirst()
{
    if (getNumPages() > 0)
        setPage(1);
}

void clsRasterizationManager::moveLast()
{
    const qint64 count = getNumPages();
    if (count > 0)
        setPage(count);
}

void clsRasterizationManager::moveNext()
{
    if (mCurrentPageNum >= getNumPages())
        return;
    setPage(mCurrentPageNum + 1);
}

void clsRasterizationManager::movePrevious()
{
    if (mCurrentPageNum >= 2)
        setPage(mCurrentPageNum - 1);
}

// --- overlays over the current pages --------------------------------------------------

modOverlays::RectListRef clsRasterizationManager::getPDFRectangles(qint64 pdfNum) const
{
    const clsDynaPDFMBSPtr &pdf = pdfNum == 1 ? mPDF1 : mPDF2;
    if (!pdf)
        throw NilObjectException("clsRasterizationManager.getPDFRectangles - no document");
    return modOverlays::getPDFRectangles(*pdf);
}

void clsRasterizationManager::getAllPDFRectGraphics(const std::shared_ptr<Group2D> &g1,
                                                    const std::shared_ptr<Group2D> &g2)
{
    mContentRects.getAllPDFRectGraphics(g1, g2, mPDF1.get(), mPDF2.get());
}

std::optional<PdfRect> clsRasterizationManager::getDynaPDFRectForRectShapeIndex(qint64 pdfNum, qint64 index) const
{
    return mContentRects.getDynaPDFRectForRectShapeIndex(pdfNum, index);
}

std::optional<modOverlays::AnnotationList> clsRasterizationManager::getAnnotationsPDF1() const
{
    return modOverlays::getAnnotationsPDF1(*mOverlaySource);
}

std::optional<modOverlays::AnnotationList> clsRasterizationManager::getAnnotationsPDF2() const
{
    return modOverlays::getAnnotationsPDF2(*mOverlaySource);
}

DynaPDFAnnotationExRef clsRasterizationManager::getAnnotationAtPoint(qint64 pdfNum, double x, double y) const
{
    return modOverlays::getAnnotationAtPoint(*mOverlaySource, pdfNum, x, y);
}

void clsRasterizationManager::mouseCorrdinatesChanged(float x, float y, qint64 displayedPDF)
{
    modOverlays::mouseCorrdinatesChanged(*mOverlaySource, x, y, displayedPDF);
}

void clsRasterizationManager::selectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomTo)
{
    modOverlays::selectAnnotation(*mOverlaySource, annotation, pdfNum, zoomTo);
}

void clsRasterizationManager::setAnnotation2Highlight(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum)
{
    modOverlays::setAnnotation2Highlight(*mOverlaySource, annotation, pdfNum);
}
