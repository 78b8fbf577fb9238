// The viewer's animation: PDF 1, PDF 2 (and the difference) in turn at the speed of
// the slider, and the animated picture on the animation button.
#include "windows/viewer/winPDFviewer.h"
#include "windows/viewer/ViewerAnimationIcons.h"

#include "controls/myBevelButton.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "view/PictureViewContainer.h"

#include <QAction>
#include <QCheckBox>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cmath>

int winPDFviewer::animationPeriod(qint64 speed)
{
    // A stored speed outside the slider's range would give a period of 0 or less.
    const qint64 s = std::clamp<qint64>(speed, 0, 100);
    // Speed 0 gives 3300 ms, 50 gives 1800 ms and 100 gives 300 ms. The 1.1 keeps the period above
    // zero at full speed.
    return int(std::trunc((1.1 - double(s) / 100.0) * 3000.0));
}

void winPDFviewer::rebuildAnimateMenu(const QStringList &rows)
{
    // addrow() appends, so the old rows have to go first.
    mBbAnimate->deleteAllRows();
    for (const QString &row : rows)
        mBbAnimate->addrow(row);
}

void winPDFviewer::bbAnimate_Open()
{
    rebuildAnimateMenu({QStringLiteral("Animate 1"), QStringLiteral("Animate 2")});
    mBbAnimate->setListIndex(-1);
    mBbAnimate->setCaption(QStringLiteral("Animation"));
}

void winPDFviewer::bbAnimate_MenuAction(QAction *item)
{
    if (!item)
        return;
    // The text is copied before the rows are deleted, so nothing below depends on the item still
    // existing.
    const QString text = item->text();
    mBbAnimate->deleteAllRows();
    if (text == QLatin1String("Stop")) {
        // This call also puts the two start rows back, so the branch does not rebuild the menu
        // itself.
        turnAnimationOnOff(false);
        mBbAnimate->setCaption(QStringLiteral("Animation"));
    } else if (text == QLatin1String("Animate 1") || text == QLatin1String("Animate 2")) {
        const bool first = text == QLatin1String("Animate 1");
        mAnimateMode = first ? 1 : 2;
        turnAnimationOnOff(true);
        // While one mode runs, the menu offers stopping or changing to the other mode.
        rebuildAnimateMenu({QStringLiteral("Stop"), first ? QStringLiteral("Animate 2") : QStringLiteral("Animate 1")});
        mBbAnimate->setCaption(text);
    }
}

// Starts or stops both timers together: Timer1 changes the picture, Timer3 turns the button's
// icon. Calling it with true while the animation runs, as a change of mode does, restarts both
// intervals.
void winPDFviewer::turnAnimationOnOff(bool on)
{
    if (on) {
        mTimer1->start();
        mTimer3->start();
        mSlidAnimSpeed->setEnabled(true);
        return;
    }
    mTimer1->stop();
    mTimer3->stop();
    setAnimateSegmentIcon(-1);
    rebuildAnimateMenu({QStringLiteral("Animate 1"), QStringLiteral("Animate 2")});
    mBbAnimate->setListIndex(-1);
    mBbAnimate->setCaption(QStringLiteral("Animation"));
    // Timer1_Action() changes the picture without touching the display pop-up. Setting the current
    // code again brings the pop-up, title and toolbar buttons in line with the picture the
    // animation stopped on.
    setPDFbeingDisplayed(mPDFBeingDisplayed);
    mSlidAnimSpeed->setEnabled(false);
}

// Advances one picture per tick. Mode 1 goes 0, 1, then 2 or 3, and back to 0; mode 2 alternates
// between 0 and 1. A difference on show when mode 2 starts is followed by PDF 1.
void winPDFviewer::Timer1_Action()
{
    qint64 next = mPDFBeingDisplayed;
    QString title = mTheTitle;
    switch (mPDFBeingDisplayed) {
    case 0:
        next = 1;
        title = QStringLiteral("PDF 2");
        break;
    case 1:
        if (mAnimateMode == 1) {
            // The difference has two codes, 2 with the PDF check box on and 3 with it off, so the
            // box is read again on each round.
            next = mCbPDF->isChecked() ? 2 : 3;
            title = QStringLiteral("Difference");
        } else {
            next = 0;
            title = QStringLiteral("PDF 1");
        }
        break;
    case 2:
    case 3:
        next = 0;
        title = QStringLiteral("PDF 1");
        break;
    // An unknown code keeps its picture and title.
    default:
        break;
    }
    mPDFBeingDisplayed = next;
    mTheTitle = title;
    mPictureViewContainer1->setDisplayPic(mPDFBeingDisplayed);
    mPictureViewContainer1->setTitle(mTheTitle);
    titleSelf();
}

void winPDFviewer::Timer3_Action()
{
    setAnimateSegmentIcon(mAnimatedIconPosition);
    // The position runs 0 to 7 and wraps. Stopping does not reset it, so the next run goes on from
    // the step it had reached.
    mAnimatedIconPosition = mAnimatedIconPosition >= 7 ? 0 : mAnimatedIconPosition + 1;
}

void winPDFviewer::setAnimateSegmentIcon(qint64 position)
{
    // -1 (used only by the window itself) is the idle picture.
    if (position == -1 || (position >= 0 && position <= 7))
        mBbAnimate->setIconPicture(modViewerAnimationIcons::icon(position));
    mBbAnimate->Invalidate(false);
}

void winPDFviewer::slidAnimSpeed_ValueChanged()
{
    const qint64 speed = mSlidAnimSpeed->value();
    // On a running timer Qt starts the wait afresh with the new interval.
    mTimer1->setInterval(animationPeriod(speed));
    modRoles::get<ifWindowRegistryRole>().saveWindowAnimSpeed(this, speed);
}

void winPDFviewer::setAnimVal(qint64 speed)
{
    const qint64 s = std::clamp<qint64>(speed, 0, 100);
    mSlidAnimSpeed->setValue(int(s));
    // The interval is set here as well, because a slider already standing at this value reports no
    // change.
    mTimer1->setInterval(animationPeriod(s));
}
