// The adopt-button set of the text differences window, and the connector canvas's
// questions the window answers: where a line's edge lies, and where the markers of
// a drawn difference go.
#include "windows/textdiffs/DiffWin.h"
#include "windows/textdiffs/DiffWinAdoptBtn.h"

#include "platform/widgets/CustomScrollableEditField.h"
#include "textdiff/WexDiffCanvas.h"

#include <algorithm>

namespace {

// Member 0's place and size in the form, in window coordinates.
const QRect kTemplateGeometry(323, 43, 14, 15);

}  // namespace

DiffWinAdoptBtn::DiffWinAdoptBtn(int64_t index, QWidget *canvas) : DirectionalButton(canvas), mIndex(index)
{
    applyFormSettings();
    // The form's place is in the window; the canvas is the parent.
    if (canvas)
        move(kTemplateGeometry.topLeft() - canvas->pos());
}

DiffWinAdoptBtn::DiffWinAdoptBtn(DiffWin &window) : DirectionalButton(&window.DiffCanvas())
{
    applyFormSettings();
    if (const DiffWinAdoptBtn *templateBtn = window.adoptBtn(0))
        setGeometry(templateBtn->geometry());
    else
        move(kTemplateGeometry.topLeft() - window.DiffCanvas().pos());
    Action = [&window](DirectionalButton &button) { window.adoptBtn_Action(button); };
    mIndex = 0;
    mIndex = window.registerAdoptBtn(*this);
}

void DiffWinAdoptBtn::applyFormSettings()
{
    setObjectName(QStringLiteral("adoptBtn"));
    resize(kTemplateGeometry.size());
    setVisible(false);
    setEnabled(false);
    mToLeft = false;
    mColor = QColor(0x00, 0x00, 0x00);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QString());
}

DiffWinAdoptBtn *DiffWin::adoptBtn(int64_t index) const
{
    const auto found = mAdoptBtns.find(index);
    return found == mAdoptBtns.end() ? nullptr : found->second.data();
}

int64_t DiffWin::registerAdoptBtn(DiffWinAdoptBtn &member)
{
    const int64_t index = mAdoptBtns.empty() ? 0 : mAdoptBtns.rbegin()->first + 1;
    mAdoptBtns[index] = &member;
    return index;
}

void DiffWin::adoptBtn_Action(DirectionalButton &) {}

void DiffWin::createAdoptBtnTemplate()
{
    auto *member0 = new DiffWinAdoptBtn(0, mDiffCanvas);
    mAdoptBtns[0] = member0;
    member0->Action = [this](DirectionalButton &button) { adoptBtn_Action(button); };
}

void DiffWin::closeAdoptBtns()
{
    // Highest index first; the template stays.
    while (mMaxAdoptBtnIdx > 0) {
        const auto found = mAdoptBtns.find(mMaxAdoptBtnIdx);
        if (found != mAdoptBtns.end()) {
            delete found->second.data();
            mAdoptBtns.erase(found);
        }
        --mMaxAdoptBtnIdx;
    }
}

void DiffWin::addAdoptBtn(int64_t y, WexDiff::Side side, const WexDiff::Difference &difference)
{
    auto *button = new DiffWinAdoptBtn(*this);
    mMaxAdoptBtnIdx = button->Index();
    // Window coordinates, as for every control of the window; the canvas is the parent.
    const QRect canvas = mDiffCanvas->geometry();
    int left = 0;
    if (side == WexDiff::Side::Left) {
        left = canvas.left() + 2;
        button->mToLeft = true;
    } else {
        left = canvas.left() + canvas.width() - button->width() - 2;
        button->mToLeft = false;
    }
    button->mUserInfo = difference;
    const int top = int(y) + canvas.top() - button->height() / 2;
    button->move(left - canvas.left(), top - canvas.top());
    button->setVisible(true);
}

void DiffWin::DiffCanvas_PaintMarker(QPainter &, const WexDiff::Difference &difference, int64_t leftTop,
                                     int64_t leftBottom, int64_t rightTop, int64_t rightBottom)
{
    // The picture drawn into has the canvas's size.
    const int64_t drawingHeight = mDiffCanvas->height();
    const int64_t leftMid = leftTop + (leftBottom - leftTop) / 2;
    const int64_t rightMid = rightTop + (rightBottom - rightTop) / 2;
    if (leftMid < 0 || rightMid < 0 || leftMid > drawingHeight || rightMid > drawingHeight)
        return;
    const DiffWinAdoptBtn *templateBtn = adoptBtn(0);
    const int64_t h = templateBtn ? templateBtn->height() : 15;
    const int64_t low = h / 2 + 2;
    const int64_t high = drawingHeight - h / 2 - 2;
    // Where the margins cross (a canvas lower than a marker), the lower bound gives way.
    const auto place = [&](int64_t mid) { return std::min(std::max(mid, low), high); };
    addAdoptBtn(place(leftMid), WexDiff::Side::Left, difference);
    addAdoptBtn(place(rightMid), WexDiff::Side::Right, difference);
}

int64_t DiffWin::DiffCanvas_VerticalOffset(WexDiff::Side side, int64_t line, bool top) const
{
    // The panes and the canvas share their top edge, so a pane's rows are canvas rows.
    const CustomScrollableEditField *pane = side == WexDiff::Side::Right ? mEditFieldRight : mEditFieldLeft;
    return pane->VerticalOffset(line, top);
}
