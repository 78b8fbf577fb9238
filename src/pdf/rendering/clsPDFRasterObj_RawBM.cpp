#include "pdf/rendering/clsPDFRasterObj_RawBM.h"

#include "foundation/modDebug.h"
#include "pdf/NilObjectException.h"
#include "platform/rawbitmap/RawBitmapConverter.h"

#include <exception>

namespace {
const char *const kWhere = "clsPDFRasterObj_RawBM.doRenderPic - ";
}

clsPDFRasterObj_RawBM::clsPDFRasterObj_RawBM(const QString &id) : mMyID(id) {}

clsPDFRasterObj_RawBM::~clsPDFRasterObj_RawBM()
{
    mPicRB.reset();  // before the buffer it lies over
}

void clsPDFRasterObj_RawBM::setProps(qint64 type, clsDynaPDFMBSPtr pdf, qint64 page,
                                     const clsPDFRasterParams &params)
{
    mIn.setProps(type, std::move(pdf), page, params);
}

void clsPDFRasterObj_RawBM::handBack(const std::shared_ptr<Group2D> &outlines,
                                     const modRenderPlan::VectorCenter &centre,
                                     std::chrono::steady_clock::time_point start)
{
    const double elapsed = modSyncRender::microsecondsSince(start);
    // A copy for the result: the bitmap stays with the renderer.
    const QImage picture = mPicRB ? qv::RawBitmapConverter::ToPicture(*mPicRB, false) : QImage();
    if (mPicRB && picture.isNull())
        throw std::runtime_error("the bitmap cannot be made into a picture");
    clsRasterizationResult result(mIn.type, picture, mMyID, elapsed, outlines, 0.0, 0);
    result.mVectorCenterX = centre.x;
    result.mVectorCenterY = centre.y;
    modSyncRender::handBack(mIn, result);
}

void clsPDFRasterObj_RawBM::doRenderPic()
{
    const auto start = std::chrono::steady_clock::now();
    clsRasterizationResult failure = clsRasterizationResult::failure(mIn.type, mMyID, 0);
    try {
        if (!mIn.pdf)
            throw NilObjectException("no document");
        if (!mIn.params)
            throw NilObjectException("no raster parameters");
        const auto page = mIn.pdf->GetPage(1);
        if (!page) {
            handBack(nullptr, {}, start);
            return;
        }
        const modRenderPlan::DocumentSelection sel = modRenderPlan::selectByType(mIn.type, *mIn.params);
        const qint64 a = modRenderPlan::foldRotation(sel.rotation);
        const double f = mIn.params->rasterizeFactor();
        const modSyncRender::PageGeometry g = modSyncRender::takeGeometry(*mIn.pdf, *page, a, "");
        const modRenderPlan::RawBitmapPlan plan = modRenderPlan::planRawBitmap(g.media, g.box, a, f, sel.scale);
        const std::shared_ptr<Group2D> outlines = modSyncRender::outlines(mIn, sel.pdfNum, a, sel.scale, "");
        if (!modRenderPlan::isQuarterTurn(a))
            throw std::invalid_argument("a page cannot be turned by " + std::to_string(sel.rotation) + " degrees");
        if (plan.emptyClip) {
            handBack(outlines, plan.centre, start);
            return;
        }
        if (!plan.render)
            throw modRenderCore::RenderRefused("the picture size is not a number");
        mIn.pdf->SetBBox(kBoxCrop, plan.clip.Left, plan.clip.Bottom, plan.clip.Right, plan.clip.Top);
        QImage rendered = modRenderCore::renderClip(modSyncRender::workingPage(*mIn.pdf), plan.clip, a,
                                                    f * sel.scale, *plan.render);
        mPicRB.reset();
        mBuffer = std::move(rendered);
        std::string error;
        mPicRB = qv::RawBitmapConverter::Borrow(mBuffer, &error);
        if (!mPicRB)
            throw std::runtime_error(error);
        handBack(outlines, plan.centre, start);
    } catch (const std::exception &e) {
        // A failed render leaves no bitmap: the one of an earlier render would stand
        // for a page that was not drawn.
        mPicRB.reset();
        mBuffer = QImage();
        modDebug::debug(QString::fromUtf8(kWhere) + QString::fromUtf8(e.what()));
        try {
            modSyncRender::handBack(mIn, failure);
        } catch (...) {
        }
    }
}
