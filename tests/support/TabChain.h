#pragma once
// The Tab chain of a window as the keyboard walks it, and whether it runs in reading
// order: top to bottom and left to right, a column at a time or a row at a time. A step
// may go up only into a column to the right, and left only onto a row below.
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

namespace support {

// The controls Tab reaches from first (included), in order, once round the chain; only
// those shown and enabled, as the keyboard meets them.
inline QList<QWidget *> tabChain(QWidget *first)
{
    QList<QWidget *> chain;
    QWidget *w = first;
    for (int i = 0; w && i < 2000; ++i, w = w->nextInFocusChain()) {
        if (i > 0 && w == first)
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(first->window()) && w->isEnabled() &&
            w->window() == first->window())
            chain << w;
    }
    return chain;
}

// The steps of the chain that go against reading order, each by the names of its two
// controls; empty when there is none.
inline QStringList readingOrderBreaks(const QList<QWidget *> &chain)
{
    QStringList breaks;
    const auto place = [](const QWidget *w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); };
    const auto name = [&](const QWidget *w) {
        const QRect r = place(w);
        return QStringLiteral("%1 (%2,%3)")
            .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
            .arg(r.x())
            .arg(r.y());
    };
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const QRect a = place(chain[i - 1]), b = place(chain[i]);
        const bool upOnlyToTheRight = b.top() >= a.top() - 2 || b.left() > a.right();
        const bool leftOnlyBelow = b.left() >= a.left() - 2 || b.top() > a.bottom();
        if (!upOnlyToTheRight || !leftOnlyBelow)
            breaks << name(chain[i - 1]) + QStringLiteral(" -> ") + name(chain[i]);
    }
    return breaks;
}

}  // namespace support
