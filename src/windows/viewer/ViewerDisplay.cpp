// The viewer's displayed picture (the display code), its display pop-up, the option
// check boxes and the window title.
#include "windows/viewer/winPDFviewer.h"

#include "controls/myBevelButton.h"
#include "controls/zoomCtrl2.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "view/PictureViewContainer.h"

#include <QCheckBox>
#include <QFileInfo>

// Makes a code the displayed picture and brings title, pop-up, toolbar buttons and rendering in
// line with it. Code 0 is PDF 1, 1 is PDF 2, and 2 and 3 are the difference with and without the
// PDF. Nothing is saved here, so a highlight request or the end of an animation leaves the stored
// window properties alone.
void winPDFviewer::setPDFbeingDisplayed(qint64 code)
{
    mPDFBeingDisplayed = code;
    mTheTitle = code >= 2 ? QStringLiteral("Difference") : code == 1 ? QStringLiteral("PDF 2") : QStringLiteral("PDF 1");
    // The flag makes myBBDisplayPDF_MenuAction() ignore a row change that comes from here, not
    // from the user.
    mSelfUpdateInProgress = true;
    mMyBBDisplayPDF->setListIndex(code);
    mSelfUpdateInProgress = false;
    titleSelf();
    enableToolBarButtons();
    renderChanged();
}

void winPDFviewer::myBBDisplayPDF_Open()
{
    mMyBBDisplayPDF->addrow(QStringLiteral("PDF 1"));
    // The tag is the display code of the row. The menu handler and hiliteBBox() read the code from
    // it, so rows and tags must keep matching.
    mMyBBDisplayPDF->setRowTag(0, qint64(0));
    mMyBBDisplayPDF->addrow(QStringLiteral("PDF 2"));
    mMyBBDisplayPDF->setRowTag(1, qint64(1));
    mMyBBDisplayPDF->addrow(QStringLiteral("Difference"));
    mMyBBDisplayPDF->setRowTag(2, qint64(2));
}

void winPDFviewer::myBBDisplayPDF_MenuAction(QAction *item)
{
    if (mSelfUpdateInProgress)
        return;
    mMyBBDisplayPDF->setListIndexToMenuItem(item);
    const qint64 row = mMyBBDisplayPDF->getListIndex();
    // No current row means no code to show, and nothing is saved.
    if (row < 0)
        return;
    setPDFbeingDisplayed(mMyBBDisplayPDF->getRowTag(row).toLongLong());
    mMyBBDisplayPDF->setCaption(mMyBBDisplayPDF->getCaptionForListIndex(mMyBBDisplayPDF->getListIndex()));
    // The user's own choice is saved, once the new code is in place.
    modRoles::get<ifWindowRegistryRole>().saveWindowProps(this);
}

void winPDFviewer::choosePDFbeingDisplayed(qint64 code)
{
    // For a choice that comes as a code instead of a menu row; it is saved in the same way.
    setPDFbeingDisplayed(code);
    modRoles::get<ifWindowRegistryRole>().saveWindowProps(this);
}

void winPDFviewer::cbPDF_Action()
{
    const bool v = mCbPDF->isChecked();
    // Only the difference depends on the box: ticking it turns code 3 into 2, clearing it turns 2
    // into 3. Codes 0 and 1 stay.
    if (v && mPDFBeingDisplayed == 3)
        setPDFbeingDisplayed(2);
    else if (!v && mPDFBeingDisplayed == 2)
        setPDFbeingDisplayed(3);
    mPictureViewContainer1->setPDFVisible(v);
    // Needed for codes 0 and 1, where neither branch above has asked for a new rendering.
    renderChanged();
}

void winPDFviewer::cbBoxes_Action()
{
    mPictureViewContainer1->setPDFBoxesVisible(mCbBoxes->isChecked());
}

void winPDFviewer::cbShowAnnotations_Action()
{
    // paramsChanged() ticks this box from the coordinator's values; without the test that would be
    // sent back as if the user had clicked.
    if (!mSelfUpdateInProgress)
        mManager->setShowAnnotations(mCbShowAnnotations->isChecked());
}

void winPDFviewer::cbShowTextDiffs_Action()
{
    if (!mSelfUpdateInProgress)
        mManager->setShowTextDiffs(mCbShowTextDiffs->isChecked());
}

void winPDFviewer::paramsChanged()
{
    const clsPDFRasterParams &params = mManager->getRasterParams();
    // setChecked() emits signals when the state changes, so the flag must be up before the first
    // box is set and stay up until after the second.
    mSelfUpdateInProgress = true;
    mCbShowAnnotations->setChecked(params.showAnnotations());
    mCbShowTextDiffs->setChecked(params.showTextDiffs());
    mSelfUpdateInProgress = false;
}

void winPDFviewer::titleSelf()
{
    // Without a valid pair there are no names to show, so the title is emptied.
    if (!mManager->getPDFsValid()) {
        setWindowTitle(QString());
        return;
    }
    // Two viewers of one pair would otherwise bear one title: the later ones add the
    // name of their View menu entry after the pair, and still end with their zoom.
    const QString view = mViewNumber > 1 ? QStringLiteral(" (View %1)").arg(mViewNumber) : QString();
    // For "plan.v2.pdf" and "new.pdf" in view 2 at 100 this gives "plan.v2 / new (View 2) @ 100
    // %": completeBaseName() cuts just the last suffix.
    setWindowTitle(QFileInfo(mManager->getPDF1FolderItem()).completeBaseName() + QStringLiteral(" / ") +
                   QFileInfo(mManager->getPDF2FolderItem()).completeBaseName() + view + QStringLiteral(" @ ") +
                   QString::number(mZoomCtrl1->getCurrentVal()) + QStringLiteral(" %"));
}

void winPDFviewer::setViewNumber(qint64 number)
{
    mViewNumber = number;
    titleSelf();
}
