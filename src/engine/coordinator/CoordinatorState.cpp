// Creation, services, quit, clearing and the plain accessors of the coordinator.
#include "engine/coordinator/CoordinatorOverlaySource.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/CoordinatorAutoCheck.h"

#include "engine/coordinator/CheckPairInputs.h"
#include "engine/coordinator/SlotOpen.h"
#include "engine/coordinator/modColorProfiles.h"

#include "engine/difference/clsRenderDifferenceThread.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"
#include "model/modThumbnailFolders.h"
#include "pdf/rendering/clsPDFRasterThread.h"
#include "pdf/rendering/clsRasterizationManagerTimer.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "pdf/rendering/clsThumbnailFolders.h"
#include "pdf/rendering/modRenderServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

clsRasterizationManager::clsRasterizationManager() : mCheck(std::make_unique<AutoCheck>(*this))
{
    mResultsTimer = std::make_unique<clsRasterizationManagerTimer>(
        [this](const clsRasterizationResult &result) { handleResult(result); });
    mResultsTimer->setDrainStartHandler([this] {
        mDifferenceHandledInDrain = false;
        // So that a viewer receives what this drain delivers.
        if (mResultsTimer->pending() > 0 && !mShuttingDown && modRoles::get<ifWindowRegistryRole>().getViewerWindowCount() == 0 &&
            !modRoles::get<ifApplicationRole>().IsQuiting())
            modRoles::get<ifWindowRegistryRole>().makeNewViewerWindow();
    });

    mRasterParams = std::make_shared<clsPDFRasterParams>();
    mDifferenceParams = std::make_shared<clsPDFDifferenceParams>();
    if (modV4Globals::gThePrefs) {
        mRasterParams->restorePrefs(modV4Globals::gThePrefs.get());
        mDifferenceParams->restorePrefs(modV4Globals::gThePrefs.get());
    }

    // Empties (or makes) both thumbnail folders, so nothing of an earlier run is shown.
    mThumbnails = std::make_unique<clsThumbnailFolders>();
    mOverlaySource = std::make_unique<CoordinatorOverlaySource>(*this);
    mCheck->mAutoCheckResults.assign(1, 0.0);
    mCheck->mAutoCheckPixelResults.assign(1, 0.0);
}

clsRasterizationManager::~clsRasterizationManager()
{
    // Nobody is told anything any more, and no result is taken; the workers that
    // still run must end before the objects they report to go.
    dropAllSubscribers();
    mShuttingDown = true;
    giveUpSlotOpens();
    mPairInputs.reset();
    if (mThumbnails)
        mThumbnails->stopAll();
    // After cancelAndJoinWorkers nothing runs any more (and at exit the shared pool
    // may already be gone).
    if (!mJoined) {
        (mPool ? *mPool : clsRenderWorkerPool::shared()).waitIdle();
        clsRenderDifferenceThread::waitForAll();
    }
    if (mInstalled) {
        modRenderServices::setResultSink({});
        modRenderServices::setDisplayedPageSource(nullptr);
        modRenderServices::setColorProfiles({});
        modThumbnailFolders::setLookup({});
    }
}

std::shared_ptr<clsRasterizationManager> clsRasterizationManager::getSingletonInstance()
{
    // At exit statics die in the reverse order of their making, and the instance
    // dies then. What its destructor reaches (the render services, the thumbnail
    // lookup, the shared render pool, the difference workers) is made before the
    // holder below, so it is still there when the coordinator goes.
    static const bool reachedFirst = [] {
        modRenderServices::setResultSink({});
        modThumbnailFolders::setLookup({});
        clsRenderWorkerPool::shared();
        clsRenderDifferenceThread::waitForAll(0);
        return true;
    }();
    (void)reachedFirst;
    // Stored only once the constructor has returned; a constructor that throws is
    // tried again on the next call.
    static std::shared_ptr<clsRasterizationManager> myInstance;
    if (!myInstance) {
        auto made = std::make_shared<clsRasterizationManager>();
        made->installProgramServices();
        myInstance = std::move(made);
        // Its thumbnail workers write pictures through Qt's image plug-ins, which go
        // with the application object, long before the statics: the workers stop
        // first, however the program ends (a test program's end included).
        qAddPostRoutine([] {
            if (myInstance && !myInstance->mJoined)
                myInstance->cancelAndJoinWorkers();
        });
    }
    return myInstance;
}

void clsRasterizationManager::installProgramServices()
{
    mInstalled = true;
    modRenderServices::setResultSink([this](const clsRasterizationResult &result) { picReady(result); });
    modRenderServices::setDisplayedPageSource(mOverlaySource.get());
    modThumbnailFolders::setLookup([this](qint64 pdfNum) { return getThumbnailFolder(pdfNum); });
    modRenderServices::setColorProfiles([this]() -> modRenderServices::ColorTransform {
        if (!mRasterParams->doColorManage())
            return {};
        return modColorProfiles::colorTransformFor(CMProfilesEX());
    });
}

void clsRasterizationManager::cancelAndJoinWorkers()
{
    if (mCheck->mAutoCheckInProgress)
        cancelAutoCheck(true);
    mShuttingDown = true;
    // Every worker is told before any is waited for: the graces of work that does not
    // end (written off after them) run side by side.
    if (mPairInputs)
        mPairInputs->requestStop();
    if (mThumbnails)
        mThumbnails->requestStopAll();
    for (const std::unique_ptr<SlotOpen> &open : mSlotOpens)
        if (open)
            open->opening->cancel();
    (mPool ? *mPool : clsRenderWorkerPool::shared()).shutdown();
    giveUpSlotOpens();
    mPairInputs.reset();
    if (mThumbnails)
        mThumbnails->stopAll();
    clsRenderDifferenceThread::waitForAll();
    mJoined = true;
    dropInteractiveRounds();
    endAutoCheckRound();
}

void clsRasterizationManager::clear(bool closeDocuments)
{
    mPic1 = QImage();
    mPic2 = QImage();
    mPDF1DisplayedPageBoxes.reset();
    mPDF2DisplayedPageBoxes.reset();
    // Whatever the workers of the cleared pair still deliver is not shown.
    dropInteractiveRounds();
    if (closeDocuments) {
        giveUpSlotOpens();  // nothing read before the clear lands after it
        if (mPDF1)
            mPDF1->CloseImportFile();
        if (mPDF2)
            mPDF2->CloseImportFile();
        mPDF1.reset();
        mPDF2.reset();
        mPDF1File.clear();
        mPDF2File.clear();
        mPDF1PageObj.reset();
        mPDF2PageObj.reset();
    }
    if (mCheck->mAutoCheckInProgress)
        cancelAutoCheck(true);
    notifyListenersClearRequested();
}

void clsRasterizationManager::dropInteractiveRounds()
{
    mCurrentRenderGeneration = -1;
    mCurrentDiffGeneration = -1;
    // What the round's workers still draw would be dropped as stale.
    mViewerRoundStop->stop();
    mViewerRoundStop = std::make_shared<pdflib::RenderStop>();
}

void clsRasterizationManager::endAutoCheckRound()
{
    mCheck->mAutoCheckGeneration = -1;
    if (mPairInputs)
        mPairInputs->dropAsked();
    mCheckRoundStop->stop();
    mCheckRoundStop = std::make_shared<pdflib::RenderStop>();
}

std::shared_ptr<pdflib::RenderStop> clsRasterizationManager::roundStopFor(qint64 type) const
{
    switch (type) {
    case ResultType::kPDF1Page:
    case ResultType::kPDF2Page:
        return mViewerRoundStop;
    case ResultType::kCheckPDF1Page:
    case ResultType::kCheckPDF2Page:
    case ResultType::kCheckDifference:
        return mCheckRoundStop;
    default:
        return nullptr;  // the pickers wait for their own results
    }
}

ifOverlaySource &clsRasterizationManager::overlaySource() const { return *mOverlaySource; }

// --- accessors -------------------------------------------------------------------------

qint64 clsRasterizationManager::getPDF1MappedPageCount() const
{
    const clsPageMapPtr map = getPDF1PageMap();
    return map ? map->getMappedPageCount() : 0;
}

qint64 clsRasterizationManager::getPDF2MappedPageCount() const
{
    const clsPageMapPtr map = getPDF2PageMap();
    return map ? map->getMappedPageCount() : 0;
}

qint64 clsRasterizationManager::getNumPages() const
{
    return std::min(getPDF1MappedPageCount(), getPDF2MappedPageCount());
}

namespace {
qint64 actualPageNum(const clsDynaPDFMBSPtr &pdf, qint64 page, const char *which)
{
    if (!pdf)
        throw NilObjectException(std::string("clsRasterizationManager.getActualPageNum") + which + " - no document");
    const clsPageMapPtr map = pdf->getPageMap();
    if (!map)
        throw NilObjectException(std::string("clsRasterizationManager.getActualPageNum") + which + " - no page map");
    return map->getOriginalPageNumber(page);
}
}  // namespace

qint64 clsRasterizationManager::getActualPageNumPDF1(qint64 page) const { return actualPageNum(mPDF1, page, "PDF1"); }

qint64 clsRasterizationManager::getActualPageNumPDF2(qint64 page) const { return actualPageNum(mPDF2, page, "PDF2"); }

QString clsRasterizationManager::getPDF1ParentDirectory() const
{
    return mPDF1File.isEmpty() ? QString() : QFileInfo(mPDF1File).absolutePath();
}

clsVirtualPageListPtr clsRasterizationManager::getPDF1VirtualPagesClone() const
{
    if (!mPDF1)
        return nullptr;
    const clsPageMapPtr map = mPDF1->getPageMap();
    if (!map)
        throw NilObjectException("clsRasterizationManager.getPDF1VirtualPagesClone - no page map");
    return map->getVirtualPagesClone();
}

clsVirtualPageListPtr clsRasterizationManager::getPDF2VirtualPagesClone() const
{
    if (!mPDF2)
        return nullptr;
    const clsPageMapPtr map = mPDF2->getPageMap();
    if (!map)
        throw NilObjectException("clsRasterizationManager.getPDF2VirtualPagesClone - no page map");
    return map->getVirtualPagesClone();
}

clsVirtualPageListPtr clsRasterizationManager::getPDF1VirtualPagesHiddenClone() const
{
    if (!mPDF1)
        return nullptr;
    const clsPageMapPtr map = mPDF1->getPageMap();
    if (!map)
        throw NilObjectException("clsRasterizationManager.getPDF1VirtualPagesHiddenClone - no page map");
    return map->getVirtualPagesHiddenClone();
}

clsVirtualPageListPtr clsRasterizationManager::getPDF2VirtualPagesHiddenClone() const
{
    if (!mPDF2)
        return nullptr;
    const clsPageMapPtr map = mPDF2->getPageMap();
    if (!map)
        throw NilObjectException("clsRasterizationManager.getPDF2VirtualPagesHiddenClone - no page map");
    return map->getVirtualPagesHiddenClone();
}

// The library's page objects are snapshots; the page as it is turned now is read
// afresh once a page pair has been imported.
std::shared_ptr<const PdfPageBoxes> clsRasterizationManager::getPDF1PageObject() const
{
    if (!mPDF1 || !mPDF1PageObj)
        return nullptr;
    const auto now = mPDF1->GetPage(1);
    return now ? now : mPDF1PageObj;
}

std::shared_ptr<const PdfPageBoxes> clsRasterizationManager::getPDF2PageObject() const
{
    if (!mPDF2 || !mPDF2PageObj)
        return nullptr;
    const auto now = mPDF2->GetPage(1);
    return now ? now : mPDF2PageObj;
}
