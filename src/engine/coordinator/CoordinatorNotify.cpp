// The observers and every notification, each in its order of delivery.
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/CoordinatorAutoCheck.h"

#include <algorithm>
#include <limits>

// Takes the observer out of each manager it still follows, so none keeps a pointer to a destroyed
// object. A manager that has already cut the link is no longer in mSubscribedTo and is not
// touched.
ifPDFRasterizationObserver::~ifPDFRasterizationObserver()
{
    // unSubscribe edits the list: work on a copy.
    const std::vector<clsRasterizationManager *> managers = mSubscribedTo;
    for (clsRasterizationManager *manager : managers)
        manager->unSubscribe(this);
}

// Links both sides: the manager's list holds the observer with its sequence number, and the
// observer's mSubscribedTo holds the manager so that its destructor can undo the link. Whatever
// ends a subscription has to cut both ends.
void clsRasterizationManager::subscribe(ifPDFRasterizationObserver *observer)
{
    if (!observer)
        return;
    // Subscribing twice changes nothing: the observer keeps its number and its place in the order.
    const auto found = std::find_if(mSubscribers.begin(), mSubscribers.end(),
                                    [observer](const Subscription &s) { return s.observer == observer; });
    if (found != mSubscribers.end())
        return;
    // Numbers only grow, new entries go to the end and erasing keeps the order, so mSubscribers
    // stays sorted by seq. Both tell loops rely on this when they take the first match as the
    // nearest one.
    mSubscribers.push_back({observer, mNextSubscriptionSeq++});
    observer->mSubscribedTo.push_back(this);
}

void clsRasterizationManager::unSubscribe(ifPDFRasterizationObserver *observer)
{
    // The pointer is only compared here, so an observer that is not in the list, or a null one, is
    // left at the next test before anything is read through it.
    const auto found = std::find_if(mSubscribers.begin(), mSubscribers.end(),
                                    [observer](const Subscription &s) { return s.observer == observer; });
    if (found == mSubscribers.end())
        return;
    mSubscribers.erase(found);
    auto &links = observer->mSubscribedTo;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
}

void clsRasterizationManager::dropAllSubscribers()
{
    // The observers' ends are cut first; otherwise their destructors would later call unSubscribe
    // on a manager that may be gone.
    for (const Subscription &s : mSubscribers) {
        auto &links = s.observer->mSubscribedTo;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    mSubscribers.clear();
}

// Notifications survive what observers do while they are told: each step looks the
// next subscription up by its seq in the list as it is now. So an observer that
// unsubscribes (itself or another) skips nobody, one that leaves is not called
// afterwards, and nobody is told twice, also when it leaves and subscribes again.

// First to last. includeNewcomers: observers that subscribe meanwhile are told too.
template <typename Call>
void clsRasterizationManager::tellFirstToLast(bool includeNewcomers, Call call)
{
    // Newcomers get numbers from mNextSubscriptionSeq upwards, so stopping there leaves them out.
    // With 3, 5 and 8 subscribed and 9 the next to be given, an observer that joins during the
    // round gets 9 and is passed over; with includeNewcomers it is reached after 8.
    const quint64 limit = includeNewcomers ? std::numeric_limits<quint64>::max() : mNextSubscriptionSeq;
    quint64 next = 0;
    for (;;) {
        const auto it = std::find_if(mSubscribers.begin(), mSubscribers.end(),
                                     [next](const Subscription &s) { return s.seq >= next; });
        if (it == mSubscribers.end() || it->seq >= limit)
            return;
        // Moved on before the call: the observer may change mSubscribers, and the iterator must
        // not be used after that.
        next = it->seq + 1;
        call(*it->observer);
    }
}

// Last to first, over those subscribed when the notification began.
template <typename Call>
void clsRasterizationManager::tellLastToFirst(Call call)
{
    // Starts just above the highest number given out. With 3, 5 and 8 subscribed and 9 as the
    // start, 8 is told first; if it unsubscribes 5, the next number below 8 is 3. One that joins
    // meanwhile gets 9 or more and never falls below the mark.
    quint64 below = mNextSubscriptionSeq;
    for (;;) {
        const auto it = std::find_if(mSubscribers.rbegin(), mSubscribers.rend(),
                                     [below](const Subscription &s) { return s.seq < below; });
        if (it == mSubscribers.rend())
            return;
        below = it->seq;
        call(*it->observer);
    }
}

void clsRasterizationManager::deliverPicReady(const clsRasterizationResult &result)
{
    // An observer that subscribes while the result is handed round receives it too.
    tellFirstToLast(true, [&](ifPDFRasterizationObserver &o) { o.picReady(result); });
}

void clsRasterizationManager::notifyListenersRasterizationBegun()
{
    tellLastToFirst([](ifPDFRasterizationObserver &o) { o.rasterizationBegun(); });
}

void clsRasterizationManager::notifyListenersPDFLoaded(qint64 pdfNum)
{
    // Any pdfNum other than 1 selects the second document. The pointer is taken once, so the whole
    // round is given the same one, null when no document is held.
    clsDynaPDFMBS *const pdf = pdfNum == 1 ? mPDF1.get() : mPDF2.get();
    tellLastToFirst([&](ifPDFRasterizationObserver &o) { o.pdfLoaded(pdfNum, pdf); });
}

void clsRasterizationManager::notifyListenersPDFOpened(qint64 pdfNum)
{
    tellLastToFirst([&](ifPDFRasterizationObserver &o) { o.pdfOpened(pdfNum); });
}

void clsRasterizationManager::notifyListenersNewPage()
{
    tellLastToFirst([](ifPDFRasterizationObserver &o) { o.newPage(); });
}

void clsRasterizationManager::notifyListenersParamsChanged()
{
    tellFirstToLast(false, [](ifPDFRasterizationObserver &o) { o.paramsChanged(); });
}

void clsRasterizationManager::notifyListeners2Refresh()
{
    tellLastToFirst([](ifPDFRasterizationObserver &o) { o.refresh(); });
}

void clsRasterizationManager::notifyListenersNewUOM()
{
    // mUOM is read at each call, so if an observer sets another unit during the round, those after
    // it are given the new one.
    tellFirstToLast(false, [this](ifPDFRasterizationObserver &o) { o.uomChanged(mUOM); });
}

void clsRasterizationManager::notifyListenersPageMappingChanged()
{
    tellLastToFirst([](ifPDFRasterizationObserver &o) { o.updatePageMapping(); });
}

void clsRasterizationManager::notifyListenersClearRequested()
{
    tellLastToFirst([](ifPDFRasterizationObserver &o) { o.clear(); });
}

void clsRasterizationManager::notifyListenersAutoCheckProgress()
{
    mCheck->mAutoCheckInProgress = true;
    tellLastToFirst([this](ifPDFRasterizationObserver &o) {
        // Page and result are looked up again for each observer. A page without a result throws,
        // which ends the round for those not yet told; with no observers nothing is looked up.
        const qint64 page = mCheck->mCurrentAutoCheckPageNum;
        const std::optional<CheckPairResults::Result> result = mCheck->mAutoCheckPairResults.find(page);
        if (!result)
            throw std::out_of_range("clsRasterizationManager.notifyListenersAutoCheckProgress - no result for the page");
        o.autoCheckProgress(getNumPages(), page, result->percent, result->count, 0);
    });
}

void clsRasterizationManager::notifyListenersAutoCheckComplete()
{
    // The state is put back before anyone is told: an observer that asks finds the check ended,
    // and one that starts another check from its callback does not have it reset afterwards.
    mCheck->mAutoCheckInProgress = false;
    mCheck->mAutocheckRasterParams.reset();
    tellLastToFirst([this](ifPDFRasterizationObserver &o) { o.autoCheckComplete(mCheck->mAutoCheckResults); });
}

void clsRasterizationManager::notifyListenersAutoCheckCancelled(bool clearList)
{
    mCheck->mAutoCheckInProgress = false;
    mCheck->mAutocheckRasterParams.reset();
    tellLastToFirst([clearList](ifPDFRasterizationObserver &o) { o.autoCheckCancelled(clearList); });
}

void clsRasterizationManager::notifyListeners2HighlightBBox(const PdfRect &rect, qint64 pdfNum)
{
    tellLastToFirst([&](ifPDFRasterizationObserver &o) { o.hiliteBBox(pdfNum, rect); });
}

void clsRasterizationManager::notifyListeners2ClearHighlightedBBox()
{
    tellLastToFirst([](ifPDFRasterizationObserver &o) { o.clearHilitedBBox(); });
}

void clsRasterizationManager::notifyListeners2HighlightAnnotation(const DynaPDFAnnotationExRef &annotation,
                                                                  qint64 pdfNum)
{
    // Shares the observers' mouse callback; the fixed -1, -1 means that no pointer position comes
    // with the annotation.
    tellLastToFirst(
                [&](ifPDFRasterizationObserver &o) { o.mouseCorrdinatesChanged(-1.0f, -1.0f, annotation, pdfNum); });
}

void clsRasterizationManager::notifyListeners2SelectAnnotation(const DynaPDFAnnotationExRef &annotation,
                                                               qint64 pdfNum, bool zoomTo)
{
    tellLastToFirst(
                [&](ifPDFRasterizationObserver &o) { o.selectAnnotation(annotation, pdfNum, zoomTo); });
}

void clsRasterizationManager::notifyListenersMouseClickedAtPointInDoc(double x, double y)
{
    tellLastToFirst([&](ifPDFRasterizationObserver &o) { o.mouseClickedAtPointInDoc(x, y); });
}

void clsRasterizationManager::notifyListenersDiffHighlightChanged()
{
    tellFirstToLast(false, [](ifPDFRasterizationObserver &o) { o.diffHighlightChanged(); });
}
