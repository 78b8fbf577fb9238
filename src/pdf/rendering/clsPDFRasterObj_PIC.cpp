#include "pdf/rendering/clsPDFRasterObj_PIC.h"

#include "foundation/modDebug.h"
#include "pdf/NilObjectException.h"

namespace {
const char *const kWhere = "clsPDFRasterObj_PIC.doRenderPic - ";
}

clsPDFRasterObj_PIC::clsPDFRasterObj_PIC(const QString &id) : mMyID(id) {}

void clsPDFRasterObj_PIC::setProps(qint64 type, clsDynaPDFMBSPtr pdf, qint64 page, const clsPDFRasterParams &params)
{
    mIn.setProps(type, std::move(pdf), page, params);
}

void clsPDFRasterObj_PIC::handBack(const std::shared_ptr<Group2D> &outlines,
                                   const modRenderPlan::VectorCenter &centre,
                                   std::chrono::steady_clock::time_point start)
{
    clsRasterizationResult result(mIn.type, mPic, mMyID, modSyncRender::microsecondsSince(start), outlines, 0.0, 0);
    result.mVectorCenterX = centre.x;
    result.mVectorCenterY = centre.y;
    modSyncRender::handBack(mIn, result);
}

void clsPDFRasterObj_PIC::doRenderPic()
{
    const auto start = std::chrono::steady_clock::now();
    if (!mIn.pdf)
        throw NilObjectException(std::string(kWhere) + "no document");
    if (!mIn.params)
        throw NilObjectException(std::string(kWhere) + "no raster parameters");
    const auto page = mIn.pdf->GetPage(1);
    if (!page) {
        handBack(nullptr, {}, start);
        return;
    }
    const modRenderPlan::DocumentSelection sel = modRenderPlan::selectByType(mIn.type, *mIn.params);
    const qint64 a = modRenderPlan::foldRotation(sel.rotation);
    if (!modRenderPlan::isQuarterTurn(a))
        throw std::invalid_argument(std::string(kWhere) + "a page cannot be turned by " +
                                    std::to_string(sel.rotation) + " degrees");
    const double f = mIn.params->rasterizeFactor();
    const modSyncRender::PageGeometry g = modSyncRender::takeGeometry(*mIn.pdf, *page, a, kWhere);
    const modRenderPlan::PicturePlan plan = modRenderPlan::planPicture(g.media, g.box, a, f, sel.scale);
    const std::shared_ptr<Group2D> outlines = modSyncRender::outlines(mIn, sel.pdfNum, a, sel.scale, kWhere);

    try {
        if (!plan.target || !plan.render)
            throw modRenderCore::RenderRefused("the picture size is not a number");
        QImage target = modRenderCore::newWhitePicture(*plan.target);
        if (plan.emptyClip) {
            handBack(outlines, plan.centre, start);
            return;
        }
        mIn.pdf->SetBBox(kBoxCrop, plan.clip.Left, plan.clip.Bottom, plan.clip.Right, plan.clip.Top);
        modRenderServices::ColorTransform color;
        if (mIn.params->doColorManage())
            color = mColor ? *mColor : modRenderServices::colorTransform();
        QImage rendered = modRenderCore::renderClip(modSyncRender::workingPage(*mIn.pdf), plan.clip, a,
                                                    f * sel.scale, *plan.render);
        if (color)
            color(rendered);
        modRenderCore::drawAt(target, rendered, plan.drawX, plan.drawY);
        mPic = target;
    } catch (const modRenderCore::RenderRefused &e) {
        modDebug::debug(QString::fromUtf8(kWhere) + QString::fromUtf8(e.what()));
        modSyncRender::handBack(mIn, clsRasterizationResult::failure(mIn.type, mMyID, 0));
        return;
    }
    handBack(outlines, plan.centre, start);
}
