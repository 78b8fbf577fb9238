/*
 * Builds the pickers' labels and zoom segments and paints the preview canvas. A segment's position
 * in the vector is also its id in the exclusive button group, so a click, segment() and
 * selectedIndex() all speak of the same number. The canvas first fills what the picture leaves
 * uncovered and then draws the picture over it.
 */
#include "windows/pickers/PickerControls.h"

#include "foundation/modV4WindowPlacement.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QToolButton>
#include <cmath>

QLabel *newPickerLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text,
                       Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(modV4Globals::smallSystemFont());
    label->setAlignment(alignment);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void fillAroundPicture(QPainter &painter, const QRect &area, const QImage &picture, const QColor &colour)
{
    if (picture.isNull() || picture.hasAlphaChannel()) {
        painter.fillRect(area, colour);
        return;
    }
    // Drawn at its own pixel ratio: what it covers in the view's units, cut down to
    // whole units so that no part uncovered is left unfilled.
    const QSizeF covers = picture.deviceIndependentSize();
    const QRect drawn(0, 0, int(std::floor(covers.width())), int(std::floor(covers.height())));
    // A picture 301 pixels wide at ratio 2 covers 150.5 units; the strip then starts at 150, and
    // the picture drawn afterwards paints over the shared half unit. Filling after drawing would
    // cut that edge off.
    for (const QRect &strip : QRegion(area).subtracted(QRegion(drawn)))
        painter.fillRect(strip, colour);
}

clsSegmentedControl::clsSegmentedControl(QWidget *parent) : QWidget(parent), mGroup(new QButtonGroup(this))
{
    mGroup->setExclusive(true);
    connect(mGroup, &QButtonGroup::idClicked, this, [this](int id) {
        // The handler is looked up at each click, so it may be set after the segments are added,
        // or not at all.
        if (mAction)
            mAction(id);
    });
}

void clsSegmentedControl::addSegment(const QString &title, int width, bool selected)
{
    auto *b = new QToolButton(this);
    b->setText(title);
    b->setCheckable(true);
    b->setChecked(selected);
    b->setFocusPolicy(Qt::TabFocus);
    // QRect::right() is left + width - 1, hence the + 1: after a first segment 40 wide (0 to 39)
    // the next starts at 40.
    b->setGeometry(segmentCount() == 0 ? 0 : mSegments.back()->geometry().right() + 1, 0, width, height());
    // The count is read before push_back, so the id equals the index the button is about to get.
    mGroup->addButton(b, segmentCount());
    mSegments.push_back(b);
}

void clsSegmentedControl::sizeToFit()
{
    const int w = mSegments.empty() ? 0 : mSegments.back()->geometry().right() + 1;
    resize(w, height());
    for (QToolButton *b : mSegments)
        b->resize(b->width(), height());
}

QToolButton *clsSegmentedControl::segment(int index) const
{
    return index >= 0 && index < segmentCount() ? mSegments[size_t(index)] : nullptr;
}

// -1 while no segment is checked.
int clsSegmentedControl::selectedIndex() const { return mGroup->checkedId(); }

void clsPreviewCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillAroundPicture(painter, rect(), mPicture, Qt::white);
    if (!mPicture.isNull())
        painter.drawImage(QPointF(0, 0), mPicture);
}
