#include "windows/viewer/ViewerStatusLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

ViewerStatusLabel::ViewerStatusLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

bool ViewerStatusLabel::isCut() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QString ViewerStatusLabel::shownText() const
{
    return isCut() ? fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()) : text();
}

bool ViewerStatusLabel::event(QEvent *e)
{
    // Looked at when the tip is asked for: the text and the width may both have changed
    // since the line was painted.
    if (e->type() == QEvent::ToolTip)
        followToolTip();
    return QLabel::event(e);
}

void ViewerStatusLabel::paintEvent(QPaintEvent *e)
{
    followToolTip();
    if (!isCut()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

void ViewerStatusLabel::followToolTip()
{
    const QString tip = isCut() ? text() : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}
