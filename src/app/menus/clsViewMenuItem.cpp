/*
 * A checkable menu action that, when triggered, shows, raises and activates its window, or does
 * nothing if that window is gone.
 */
#include "app/menus/clsViewMenuItem.h"

clsViewMenuItem::clsViewMenuItem(QWidget *viewer, const QString &title, QObject *parent)
    : QAction(title, parent), mWindow(viewer), mTitle(title)
{
    setObjectName("clsViewMenuItem");
    setCheckable(true);
    connect(this, &QAction::triggered, this, [this] { Event_Action(); });
}

bool clsViewMenuItem::Event_Action()
{
    if (QWidget *window = mWindow.data()) {
        // show() alone would leave a minimized window minimized.
        if (window->isMinimized())
            window->showNormal();
        else
            window->show();
        window->raise();
        window->activateWindow();
    }
    return false;
}

QString clsViewMenuItem::caption() const
{
    const QWidget *window = mWindow.data();
    // With the window gone the entry keeps the text it last had.
    if (!window)
        return text();
    const QString title = window->windowTitle();
    return title.isEmpty() ? mTitle : title;
}
