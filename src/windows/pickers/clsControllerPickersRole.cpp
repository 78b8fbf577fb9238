#include "windows/pickers/clsControllerPickersRole.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "engine/geometry/AlignmentInputs.h"
#include "foundation/modDebug.h"
#include "windows/pickers/winPickMatchingPoints.h"
#include "windows/pickers/winPickRasterRect.h"

clsControllerPickersRole::clsControllerPickersRole(std::shared_ptr<clsRasterizationManager> manager)
    : mManager(std::move(manager))
{
}

bool clsControllerPickersRole::getComparisonRectOK(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2,
                                                   const QString &file1, const QString &file2, qint64 page1,
                                                   qint64 page2, clsPDFRasterParams &params)
{
    try {
        winPickRasterRect picker(manager());
        return picker.getComparisonRectOK(pdf1, pdf2, file1, file2, page1, page2, params);
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsControllerPickersRole.getComparisonRectOK - ") + QString::fromUtf8(e.what()));
        return false;
    }
}

std::shared_ptr<clsRasterizationManager> clsControllerPickersRole::manager() const
{
    return mManager ? mManager : modSingletonInstances::thePDFManager();
}

void clsControllerPickersRole::doCustomAlignment(CustomAlignment how)
{
    if (how == CustomAlignment::ByPoints)
        doCustomAlignmentByOnePoint();
    else
        ifControllerPickersRole::doCustomAlignment(how);
}

void clsControllerPickersRole::doCustomAlignmentByOnePoint()
{
    const std::shared_ptr<clsRasterizationManager> m = manager();
    if (!m->getPDFsValid())
        return;
    clsPDFRasterParams clone = m->getRasterParamsClone();
    const QString file1 = m->getPDF1FolderItem();
    const QString file2 = m->getPDF2FolderItem();
    const qint64 page1 = m->getActualPageNumPDF1(m->getCurrentPageNum());
    const qint64 page2 = m->getActualPageNumPDF2(m->getCurrentPageNum());
    QPointF pt1(clone.PDF1RefPt1().X, clone.PDF1RefPt1().Y);
    QPointF pt2(clone.PDF2RefPt1().X, clone.PDF2RefPt1().Y);
    if (const auto media = m->getPDF1()->GetBBox(kBoxMedia))
        modDebug::debugPropVal(QStringLiteral("PDF1Media"), *media);
    if (const auto media = m->getPDF2()->GetBBox(kBoxMedia))
        modDebug::debugPropVal(QStringLiteral("PDF2Media"), *media);

    winPickMatchingPoints picker(m);
    if (!picker.getPreciseCoordinates(file1, file2, page1, page2, pt1, pt2,
                                      QStringLiteral("Align by matching one point on each PDF:")))
        return;
    clone.setPDF1RefPt1({pt1.x(), pt1.y()});
    clone.setPDF2RefPt1({pt2.x(), pt2.y()});
    modDebug::debugPropVal(QStringLiteral("p.PDF1RefPt1.X"), clone.PDF1RefPt1().X);
    modDebug::debugPropVal(QStringLiteral("p.PDF1RefPt1.Y"), clone.PDF1RefPt1().Y);
    modDebug::debugPropVal(QStringLiteral("p.PDF2RefPt1.X"), clone.PDF2RefPt1().X);
    modDebug::debugPropVal(QStringLiteral("p.PDF2RefPt1.Y"), clone.PDF2RefPt1().Y);
    clone.setAlign2Box(modAlignmentGeometry::kAlignByReferencePoints);
    m->setRasterParams(clone, true);
}
