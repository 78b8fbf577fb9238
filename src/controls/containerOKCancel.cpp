#include "controls/containerOKCancel.h"

#include "foundation/modV4WindowPlacement.h"

#include <QFontMetricsF>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace {

// Hidden by the program (not merely not shown yet because its window is closed).
bool hiddenByProgram(const QWidget *w) { return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide); }

QPushButton *makeButton(QWidget *parent, int left)
{
    auto *b = new QPushButton(QStringLiteral("Untitled"), parent);
    b->setGeometry(left, -1, 80, 22);
    b->setFont(modV4Globals::systemFont());
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

}  // namespace

containerOKCancel::containerOKCancel(QWidget *parent) : QWidget(parent)
{
    resize(180, 23);
    setFocusPolicy(Qt::NoFocus);
    mCancel = makeButton(this, 1);
    mOK = makeButton(this, 94);
    connect(mCancel, &QPushButton::clicked, this, [this] { emit cancelPushed(this); });
    connect(mOK, &QPushButton::clicked, this, [this] { emit okPushed(this); });
    mMeasure = [](const QString &text, const QFont &font) { return QFontMetricsF(font).horizontalAdvance(text); };
}

int containerOKCancel::buttonWidthFor(double measured)
{
    return std::max(80, static_cast<int>(std::trunc(measured)) + 24);
}

int containerOKCancel::measuredWidth(const QString &caption) const
{
    // Both captions are measured in the Cancel button's font.
    return buttonWidthFor(mMeasure(caption, mCancel->font()));
}

void containerOKCancel::layoutBoth(int rightEdge)
{
    const int cancelLeft = mCancel->x();
    mOK->move(cancelLeft + mCancel->width() + 13, mOK->y());
    const int w = cancelLeft + mCancel->width() + 13 + mOK->width() + cancelLeft;
    setGeometry(rightEdge - w, y(), w, height());
}

void containerOKCancel::setBOTHButtonCaptions(const QString &okCaption, const QString &cancelCaption)
{
    const int rightEdge = x() + width();
    okText = okCaption;
    cancelText = cancelCaption;
    const int okWidth = measuredWidth(okCaption);
    const int cancelWidth = measuredWidth(cancelCaption);
    mOK->setText(okCaption);
    mOK->resize(okWidth, mOK->height());
    mCancel->setText(cancelCaption);
    mCancel->resize(cancelWidth, mCancel->height());
    // A blank caption hides Cancel; a later caption does not show it again. Its
    // place and width still count.
    if (cancelCaption.trimmed().isEmpty())
        mCancel->hide();
    if (!hiddenByProgram(mOK)) {
        layoutBoth(rightEdge);
    } else {
        const int w = mCancel->width();
        setGeometry(rightEdge - w, y(), w, height());
        mCancel->move(1, mCancel->y());
    }
}

void containerOKCancel::setOKButtonCaption(const QString &caption)
{
    const int rightEdge = x() + width();
    const int okWidth = measuredWidth(caption);
    const int cancelWidth = measuredWidth(cancelText);
    mOK->setText(caption);
    mOK->resize(okWidth, mOK->height());
    mCancel->resize(cancelWidth, mCancel->height());
    layoutBoth(rightEdge);
}

void containerOKCancel::ensureOpened()
{
    if (mOpened)
        return;
    mOpened = true;
    setBOTHButtonCaptions(okText, cancelText);
    mOK->setDefault(true);
    // Return presses OK whichever control has the keys: a picture view or a list takes
    // plain keys for itself, and the window would never hear them.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), window());
        connect(shortcut, &QShortcut::activated, mOK, [this] {
            if (mOK->isEnabled() && mOK->isVisible())
                mOK->click();
        });
    }
    mOK->setFocus();
}

void containerOKCancel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureOpened();
}
