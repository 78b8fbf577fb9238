// The observers and every notification, each in its order of delivery.
#include "engine/coordinator/clsRasterizationManager.h"

#include <algorithm>

void clsRasterizationManager::subscribe(ifPDFRasterizationObserver *observer)
{
    if (!observer || std::find(mSubscribers.begin(), mSubscribers.end(), observer) != mSubscribers.end())
        return;
    mSubscribers.push_back(observer);
}

void clsRasterizationManager::unSubscribe(ifPDFRasterizationObserver *observer)
{
    const auto it = std::find(mSubscribers.begin(), mSubscribers.end(), observer);
    if (it != mSubscribers.end())
        mSubscribers.erase(it);
}

namespace {
// Last to first over the count taken at the start; a receiver that leaves the list
// while it is told leaves the positions of those before it as they were.
template <typename Call>
void lastToFirst(const std::vector<ifPDFRasterizationObserver *> &list, Call call)
{
    const size_t n = list.size();
    for (size_t step = 0; step < n; ++step) {
        const size_t i = n - 1 - step;
        if (i < list.size())
            call(*list[i]);
    }
}

// First to last over the count taken at the start.
template <typename Call>
void firstToLast(const std::vector<ifPDFRasterizationObserver *> &list, Call call)
{
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i)
        call(*list[i]);
}
}  // namespace

void clsRasterizationManager::notifyListenersRasterizationBegun()
{
    lastToFirst(mSubscribers, [](ifPDFRasterizationObserver &o) { o.rasterizationBegun(); });
}

void clsRasterizationManager::notifyListenersPDFLoaded(qint64 pdfNum)
{
    clsDynaPDFMBS *const pdf = pdfNum == 1 ? mPDF1.get() : mPDF2.get();
    lastToFirst(mSubscribers, [&](ifPDFRasterizationObserver &o) { o.pdfLoaded(pdfNum, pdf); });
}

void clsRasterizationManager::notifyListenersNewPage()
{
    lastToFirst(mSubscribers, [](ifPDFRasterizationObserver &o) { o.newPage(); });
}

void clsRasterizationManager::notifyListenersParamsChanged()
{
    firstToLast(mSubscribers, [](ifPDFRasterizationObserver &o) { o.paramsChanged(); });
}

void clsRasterizationManager::notifyListeners2Refresh()
{
    lastToFirst(mSubscribers, [](ifPDFRasterizationObserver &o) { o.refresh(); });
}

void clsRasterizationManager::notifyListenersNewUOM()
{
    firstToLast(mSubscribers, [this](ifPDFRasterizationObserver &o) { o.uomChanged(mUOM); });
}

void clsRasterizationManager::notifyListenersPageMappingChanged()
{
    lastToFirst(mSubscribers, [](ifPDFRasterizationObserver &o) { o.updatePageMapping(); });
}

void clsRasterizationManager::notifyListenersClearRequested()
{
    lastToFirst(mSubscribers, [](ifPDFRasterizationObserver &o) { o.clear(); });
}

void clsRasterizationManager::notifyListenersAutoCheckProgress()
{
    mAutoCheckInProgress = true;
    lastToFirst(mSubscribers, [this](ifPDFRasterizationObserver &o) {
        const qint64 page = mCurrentAutoCheckPageNum;
        const auto percent = mAutoCheckResultsDict.find(page);
        const auto count = mAutoCheckPixelResultsDict.find(page);
        if (percent == mAutoCheckResultsDict.end() || count == mAutoCheckPixelResultsDict.end())
            throw std::out_of_range("clsRasterizationManager.notifyListenersAutoCheckProgress - no result for the page");
        o.autoCheckProgress(getNumPages(), page, percent->second, count->second, 0);
    });
}

void clsRasterizationManager::notifyListenersAutoCheckComplete()
{
    mAutoCheckInProgress = false;
    mAutocheckRasterParams.reset();
    lastToFirst(mSubscribers, [this](ifPDFRasterizationObserver &o) { o.autoCheckComplete(mAutoCheckResults); });
}

void clsRasterizationManager::notifyListenersAutoCheckCancelled(bool clearList)
{
    mAutoCheckInProgress = false;
    mAutocheckRasterParams.reset();
    lastToFirst(mSubscribers, [clearList](ifPDFRasterizationObserver &o) { o.autoCheckCancelled(clearList); });
}

void clsRasterizationManager::notifyListeners2HighlightBBox(const PdfRect &rect, qint64 pdfNum)
{
    lastToFirst(mSubscribers, [&](ifPDFRasterizationObserver &o) { o.hiliteBBox(pdfNum, rect); });
}

void clsRasterizationManager::notifyListeners2ClearHighlightedBBox()
{
    lastToFirst(mSubscribers, [](ifPDFRasterizationObserver &o) { o.clearHilitedBBox(); });
}

void clsRasterizationManager::notifyListeners2HighlightAnnotation(const DynaPDFAnnotationExRef &annotation,
                                                                  qint64 pdfNum)
{
    lastToFirst(mSubscribers,
                [&](ifPDFRasterizationObserver &o) { o.mouseCorrdinatesChanged(-1.0f, -1.0f, annotation, pdfNum); });
}

void clsRasterizationManager::notifyListeners2SelectAnnotation(const DynaPDFAnnotationExRef &annotation,
                                                               qint64 pdfNum, bool zoomTo)
{
    lastToFirst(mSubscribers,
                [&](ifPDFRasterizationObserver &o) { o.selectAnnotation(annotation, pdfNum, zoomTo); });
}

void clsRasterizationManager::notifyListenersMouseClickedAtPointInDoc(double x, double y)
{
    lastToFirst(mSubscribers, [&](ifPDFRasterizationObserver &o) { o.mouseClickedAtPointInDoc(x, y); });
}

void clsRasterizationManager::notifyListenersDiffHighlightChanged()
{
    firstToLast(mSubscribers, [](ifPDFRasterizationObserver &o) { o.diffHighlightChanged(); });
}
