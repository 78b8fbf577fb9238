// The content rectangles of the current pair, collected on the render threads.
#include "engine/coordinator/clsRasterizationManager.h"

#include "foundation/QueuedCall.h"
#include "foundation/modDebug.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "pdf/rendering/clsRenderWorkerPool.h"


void clsRasterizationManager::startContentRects()
{
    const qint64 round = ++mContentRectsRound;
    // The earlier page's reads would be dropped: a page that would never be read must
    // not hold the threads.
    mContentRectsStop->stop();
    mContentRectsStop = std::make_shared<pdflib::RenderStop>();
    const std::shared_ptr<pdflib::RenderStop> stop = mContentRectsStop;
    auto media = [](const clsDynaPDFMBSPtr &pdf) { return pdf ? pdf->GetBBox(kBoxMedia) : std::nullopt; };
    const std::optional<PdfRect> media1 = media(mPDF1), media2 = media(mPDF2);
    if (!media1 || !media2)
        modDebug::debug(QStringLiteral("clsRasterizationManager.getAllPDFRectGraphics - the page has no media box"));
    mContentRects.beginPage(Group2D::create(), Group2D::create(), media1, media2);

    clsRenderWorkerPool &pool = mPool ? *mPool : clsRenderWorkerPool::shared();
    for (const qint64 docNum : {qint64(1), qint64(2)}) {
        const clsDynaPDFMBSPtr &pdf = docNum == 1 ? mPDF1 : mPDF2;
        const qint64 page = docNum == 1 ? getActualPageNumPDF1(mCurrentPageNum) : getActualPageNumPDF2(mCurrentPageNum);
        if (!pdf || page < 1 || !(docNum == 1 ? media1 : media2))
            continue;
        const QString path = pdf->importFilePath();
        const std::optional<FileStamp> stamp = stampFor(pdf);
        QObject *target = &mainThreadTarget();
        clsRenderWorkerPool::Job task;
        task.stop = stop;
        task.costly = clsRenderWorkerPool::costlyOf({stamp});
        task.run = [this, target, round, docNum, path, page, stamp] {
            modOverlays::RectListRef rects;
            try {
                const pdflib::Document &doc = RenderDocumentCache::forThisThread().document(path, {}, stamp);
                if (page > doc.pageCount())
                    throw std::runtime_error("page " + std::to_string(page) + " is not in the file");
                rects = modOverlays::getSortedRectangles(doc, int(page - 1));
            } catch (const std::exception &e) {
                modDebug::debug(QStringLiteral("clsRasterizationManager.getPDFRectangles - ") +
                                QString::fromUtf8(e.what()));
                return;
            }
            // The coordinator outlives the render threads' tasks (it shuts them down
            // before it goes), and the target dies with it; a task written off may
            // come back after both.
            if (!modWrittenOffWork::mayHandBack())
                return;
            qv::postQueued(
                target,
                [this, round, docNum, rects] {
                    if (round != mContentRectsRound || mShuttingDown)
                        return;  // a later page change owns the groups now
                    mContentRects.takeRects(docNum, rects);
                    notifyListeners2Refresh();
                });
        };
        pool.submit(std::move(task));
    }
}
