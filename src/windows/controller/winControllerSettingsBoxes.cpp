// The box pop-ups ("Align to Box", "Crop to Box"), the custom crop and the custom
// alignment buttons. The pickers these open belong to other parts and are reached
// through ifControllerPickersRole.
#include "windows/controller/winController.h"

#include "controls/myBevelButton.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modRoles.h"
#include "windows/controller/settings/SettingsRows.h"
#include "windows/controller/settings/UIUpdateGuard.h"
#include "windows/controller/settings/ifControllerPickersRole.h"

#include <QAction>
#include <functional>

namespace {

// A row tag that stands for an action and not for a box. It must not reach setAlign2Box, so the
// handler tests for it first.
constexpr qint64 kAlignByRefPoints = 100;

// Two different tags lead to the custom crop. Both are caught before the tag would be stored as
// the box to rasterize.
bool isCustomCrop(qint64 tag) { return tag == 5 || tag == 15; }

// The custom-alignment buttons' menus: "By points" and "By objects"; the check mark
// stays on the method used last.
void fillCustomAlignmentRows(myBevelButton &button)
{
    // Kept aside because changing rows and current row can change what the button shows.
    const QString caption = button.caption();
    // The rows are built anew at each opening; without clearing, they would pile up.
    button.deleteAllRows();
    button.addrow(QStringLiteral("By points"));
    button.addrow(QStringLiteral("By objects"));
    button.setListIndex(-1);
    button.setCaption(caption);
}

// A method chosen from a custom-alignment button: the mark stays on it, the alignment
// runs, and the button shows its own caption again with no current row.
void chooseCustomAlignment(myBevelButton &button, QAction *item, const std::function<void()> &byPoints,
                           const std::function<void()> &byObjects)
{
    const QString caption = button.caption();
    button.setListIndexToMenuItem(item);
    // The index follows the row order in fillCustomAlignmentRows: 0 is "By points", 1 is "By
    // objects". Changing the order there means changing it here. With any other index nothing
    // runs, but the caption is still restored.
    const int64_t method = button.getListIndex();
    if (method == 0)
        byPoints();
    else if (method == 1)
        byObjects();
    button.setListIndex(-1);
    button.setCaption(caption);
}

void clearCheckMarks(myBevelButton &button)
{
    for (int64_t i = 0; i < button.menuItemCount(); ++i)
        if (QAction *item = button.menuItem(i))
            item->setChecked(false);
}

}  // namespace

void winController::buildBoxesPopUps()
{
    // Held until the end of the function. Handlers set off by filling the rows see the flag and
    // return, so a rebuild does not write a box choice back to the manager.
    const UIUpdateGuard writing(mUIUpdateInProgress);
    clsRasterizationManager &m = *manager();
    const modAlignmentGeometry::BoxFlags pdf1 = m.getBoxBoolsForOnePDF(1);
    const modAlignmentGeometry::BoxFlags pdf2 = m.getBoxBoolsForOnePDF(2);
    const modAlignmentGeometry::BoxFlags both = m.getBoxBoolsForBothPDFs();
    modSettingsRows::buildBoxRows(*mmyBBAlign2Box, *mmyBBBox2Rasterize, pdf1, pdf2, both);
}

void winController::myBBAlign2Box_MenuAction(QAction *item)
{
    // The clicked item must become the current row first, since both the index and the tag below
    // are read from the current row.
    mmyBBAlign2Box->setListIndexToMenuItem(item);
    const int64_t position = mmyBBAlign2Box->getListIndex();
    // No row, or a change made by the window's own refresh: neither is a choice by the user.
    if (position < 0 || mUIUpdateInProgress)
        return;
    const std::optional<qint64> tag = modSettingsRows::currentTag(*mmyBBAlign2Box);
    if (!tag)
        return;
    if (*tag == kAlignByRefPoints) {
        doCustomAlignment();
    } else {
        // The change is made on a copy and handed over whole, so the other raster settings keep
        // their values.
        clsPDFRasterParams clone = manager()->getRasterParamsClone();
        clone.setAlign2Box(*tag);
        // Choosing a box ends custom alignment: no method stays marked as the last used.
        clearCheckMarks(*mbbAlignByPoints);
        clearCheckMarks(*mbbAlignAndScaleByPoints);
        manager()->setRasterParams(clone, true);
    }
    // Reached after a box as well as after a custom alignment, even one that was abandoned, but
    // not after the early returns above.
    mLastSelectedStandardCrop2BoxListIndex = position;
}

void winController::myBBBox2Rasterize_MenuAction(QAction *item)
{
    mmyBBBox2Rasterize->setListIndexToMenuItem(item);
    if (mmyBBBox2Rasterize->getListIndex() < 0 || mUIUpdateInProgress)
        return;
    const std::optional<qint64> tag = modSettingsRows::currentTag(*mmyBBBox2Rasterize);
    if (!tag)
        return;
    if (isCustomCrop(*tag)) {
        doCustomCrop();
        // The custom tag itself is not stored. doCustomCrop sets the parameters, and only if the
        // user accepts a rectangle.
        return;
    }
    clsPDFRasterParams clone = manager()->getRasterParamsClone();
    clone.setPdfBox2Rasterize(*tag);
    manager()->setRasterParams(clone, true);
}

void winController::bbManualCrop_Action() { doCustomCrop(); }

void winController::doCustomCrop()
{
    clsRasterizationManager &m = *manager();
    // The picker needs pages from both documents, so without two valid PDFs the request ends
    // silently.
    if (!m.getPDFsValid())
        return;
    clsPDFRasterParams clone = m.getRasterParamsClone();
    const clsDynaPDFMBSPtr pdf1 = m.getPDF1(), pdf2 = m.getPDF2();
    const QString file1 = m.getPDF1FolderItem(), file2 = m.getPDF2FolderItem();
    // The pages being compared, through each document's page map.
    const qint64 page1 = m.getActualPageNumPDF1(m.getCurrentPageNum());
    const qint64 page2 = m.getActualPageNumPDF2(m.getCurrentPageNum());
    // The picker works on the clone. If it answers false, the clone is dropped and the manager's
    // parameters stay as they were.
    if (modRoles::get<ifControllerPickersRole>().getComparisonRectOK(pdf1, pdf2, file1, file2, page1, page2, clone))
        m.setRasterParams(clone, true);
}

void winController::bbAlignByPoints_Open() { fillCustomAlignmentRows(*mbbAlignByPoints); }

void winController::bbAlignAndScaleByPoints_Open() { fillCustomAlignmentRows(*mbbAlignAndScaleByPoints); }

void winController::bbAlignByPoints_MenuAction(QAction *item)
{
    chooseCustomAlignment(*mbbAlignByPoints, item, [this] { doCustomAlignment(); },
                          [this] { doCustomAlignmentWithRects(); });
}

void winController::bbAlignAndScaleByPoints_MenuAction(QAction *item)
{
    // The same sequence as for the button without scaling; only the two actions differ, each being
    // the variant that also scales.
    chooseCustomAlignment(*mbbAlignAndScaleByPoints, item, [this] { doCustomAlignAndScale(); },
                          [this] { doCustomAlignAndScaleWithRects(); });
}

namespace {
// The common gate for the four custom alignments: the PDF check stands here once, and the callers
// differ only in the method they name. Unlike the custom crop, no parameters are set here
// afterwards; the role is left to deal with the result.
void customAlignment(clsRasterizationManager &m, ifControllerPickersRole::CustomAlignment how)
{
    if (!m.getPDFsValid())
        return;
    modRoles::get<ifControllerPickersRole>().doCustomAlignment(how);
}
}  // namespace

void winController::doCustomAlignment()
{
    customAlignment(*manager(), ifControllerPickersRole::CustomAlignment::ByPoints);
}

void winController::doCustomAlignmentWithRects()
{
    customAlignment(*manager(), ifControllerPickersRole::CustomAlignment::ByObjects);
}

void winController::doCustomAlignAndScale()
{
    customAlignment(*manager(), ifControllerPickersRole::CustomAlignment::ByPointsWithScale);
}

void winController::doCustomAlignAndScaleWithRects()
{
    customAlignment(*manager(), ifControllerPickersRole::CustomAlignment::ByObjectsWithScale);
}
