#include "foundation/WindowFront.h"

#include <QPointer>
#include <QWidget>

namespace modV4Globals {

namespace {
QPointer<QWidget> &coming()
{
    static QPointer<QWidget> window;
    return window;
}
}  // namespace

void bringToFront(QWidget *window)
{
    if (!window)
        return;
    // Noted first: showing it may open a dialog before it is raised.
    coming() = window;
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget *comingToFront()
{
    QWidget *window = coming().data();
    return window && window->isVisible() ? window : nullptr;
}

void keysMoved() { coming() = nullptr; }

}  // namespace modV4Globals
