// The form of "Select Matching Rectangles": the window, its controls in the order
// they are made, the handlers bound to them, and the opening sequence.
#include "controls/containerOKCancel.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modV4WindowPlacement.h"
#include "view/PictureViewContainer.h"
#include "windows/pickers/PickerControls.h"
#include "windows/pickers/winPickMatchingRects.h"

#include <QLabel>

namespace {
using E = ViewerEdgeLocks;
constexpr const char *kZoomTitles[] = {"Fit", "25%", "50%", "75%", "100%", "150%", "200%", "300%"};
}  // namespace

void winPickMatchingRects::Layout()
{
    setObjectName("winPickMatchingRects");
    setWindowTitle(QStringLiteral("Select Matching Rectangles"));
    setModal(true);
    // No close box: the dialog is left through OK or Cancel (or Escape).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(450, 400);
    setMaximumSize(32000, 32000);
    resize(966, 468);
}

void winPickMatchingRects::CreateControls()
{
    mOKCancel = new containerOKCancel(this);
    mOKCancel->setObjectName("containerOKCancel1");
    mOKCancel->okText = QStringLiteral("OK");
    mOKCancel->cancelText = QStringLiteral("Cancel");
    mLocks.add(mOKCancel, QRect(770, 429, 176, 23), E::Right | E::Bottom);
    connect(mOKCancel, &containerOKCancel::okPushed, this, [this] { containerOKCancel1_okPushed(); });
    connect(mOKCancel, &containerOKCancel::cancelPushed, this, [this] { containerOKCancel1_cancelPushed(); });

    mLabel1 = newPickerLabel(this, "Label1", QRect(),
                             QStringLiteral("Click on a corresponding rectangle in both views below. Press 'OK' or "
                                            "'Cancel' when done."),
                             Qt::AlignHCenter | Qt::AlignVCenter);
    mLocks.add(mLabel1, QRect(22, 45, 922, 20), E::Left | E::Right | E::Top);
    mLabelPrompt = newPickerLabel(this, "labelPrompt", QRect(), QString(), Qt::AlignHCenter | Qt::AlignVCenter);
    mLabelPrompt->setWordWrap(true);
    mLocks.add(mLabelPrompt, QRect(20, 14, 924, 31), E::Left | E::Right | E::Top);
    mLabelCoords1 = newPickerLabel(this, "labelCoords1", QRect(), QString());
    mLocks.add(mLabelCoords1, QRect(20, 399, 298, 20), E::Left | E::Bottom);
    mLabelCoords2 = newPickerLabel(this, "labelCoords2", QRect(), QString());
    mLocks.add(mLabelCoords2, QRect(648, 399, 298, 20), E::Right | E::Bottom);

    mSegments = new clsSegmentedControl(this);
    mSegments->setObjectName("SegmentedControl1");
    for (int i = 0; i < 8; ++i)
        mSegments->addSegment(QString::fromLatin1(kZoomTitles[i]), 54, i == 0);
    mSegments->sizeToFit();
    mLocks.add(mSegments, QRect(29, 429, 434, 24), E::Left | E::Bottom);
    // Bound last, so making the segments calls no handler.
    mSegments->setActionHandler([this](int index) { SegmentedControl1_Action(index); });

    const auto newView = [this](const char *name, const QRect &frame, int edges) {
        auto *view = new PictureViewContainer(this);
        view->setObjectName(name);
        view->setCoordinator(mManager.get());
        view->SetMode(1);
        view->setDoShowRectangles(false);
        // A new view draws no page picture until told: the user picks the rectangles on
        // the pages themselves, not on bare outlines.
        view->setPDFVisible(true);
        mLocks.add(view, frame, edges);
        view->installEventFilter(this);
        return view;
    };
    mView1 = newView("PictureViewContainer1", QRect(20, 80, 456, 334), E::Left | E::Top | E::Bottom);
    connect(mView1, &PictureViewContainer::selectedRectChanged, this,
            &winPickMatchingRects::PictureViewContainer1_selectedRectChanged);
    connect(mView1, &PictureViewContainer::containerScrollEvent, this,
            &winPickMatchingRects::PictureViewContainer1_containerScrollEvent);
    mView2 = newView("PictureViewContainer2", QRect(490, 80, 456, 334), E::Right | E::Top | E::Bottom);
    connect(mView2, &PictureViewContainer::selectedRectChanged, this,
            &winPickMatchingRects::PictureViewContainer2_selectedRectChanged);
    connect(mView2, &PictureViewContainer::containerScrollEvent, this,
            &winPickMatchingRects::PictureViewContainer2_containerScrollEvent);
}

void winPickMatchingRects::Open()
{
    mView1->ensureOpened();
    mView2->ensureOpened();
    mOKCancel->ensureOpened();
    modV4ClassExtenders::adjustControls(this);
    mManager->subscribe(this);
    mSubscribed = true;
    renderChanged();
    // "Fit" is applied when the dialog shows (showEvent): only then are the views laid out.
}
