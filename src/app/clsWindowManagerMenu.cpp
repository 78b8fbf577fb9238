// The registry's part of the View menu: an entry for each listed viewer, and
// closing all viewers with their entries.
#include "app/clsWindowManager.h"
#include "app/menus/clsViewMenuItem.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifMenuRole.h"
#include "windows/viewer/winPDFviewer.h"

#include <QMenu>
#include <algorithm>

namespace {
QMenu *viewMenu()
{
    return modRoles::get<ifMenuRole>().menuNamed(QStringLiteral("ViewMenu"));
}
}  // namespace

void clsWindowManager::addViewMenuEntry(winPDFviewer *viewer)
{
    QMenu *menu = viewMenu();
    if (!menu)
        return;
    // The number of open viewers, not a serial: a new viewer may get the number
    // an older entry already shows (until the menu next shows window titles).
    auto *entry = new clsViewMenuItem(viewer, QStringLiteral("View ") + QString::number(mViewers.size()), menu);
    entry->setTag(viewer);
    menu->addAction(entry);
}

bool clsWindowManager::removeViewMenuEntryTagged(const QWidget *viewer)
{
    QMenu *menu = viewMenu();
    if (!menu)
        return false;
    for (QAction *action : menu->actions())
        if (auto *entry = qobject_cast<clsViewMenuItem *>(action); entry && entry->Tag() == viewer) {
            menu->removeAction(entry);
            entry->deleteLater();
            return true;
        }
    return false;
}

bool clsWindowManager::removeViewMenuEntryOf(const QWidget *viewer)
{
    QMenu *menu = viewMenu();
    if (!menu)
        return false;
    const QList<QAction *> actions = menu->actions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        if (auto *entry = qobject_cast<clsViewMenuItem *>(*it); entry && entry->mMyWindow() == viewer) {
            menu->removeAction(entry);
            entry->deleteLater();
            return true;
        }
    return false;
}

void clsWindowManager::forgetUnfinished(winPDFviewer *viewer)
{
    mViewers.erase(std::remove_if(mViewers.begin(), mViewers.end(),
                                  [viewer](const QPointer<winPDFviewer> &v) { return !v || v.data() == viewer; }),
                   mViewers.end());
    // Runs while a failure is on its way to the caller: it adds none of its own.
    try {
        removeViewMenuEntryTagged(viewer);
    } catch (...) {
    }
    if (mActiveWindow.data() == viewer)
        mActiveWindow = nullptr;
    delete viewer;
}

void clsWindowManager::closeAllWindows(bool keepFirst)
{
    const qint64 lowest = keepFirst ? 1 : 0;
    for (qint64 i = qint64(mViewers.size()) - 1; i >= lowest; --i) {
        if (i >= qint64(mViewers.size()))
            continue;
        const QPointer<winPDFviewer> viewer = mViewers[size_t(i)];
        modDebug::debugPropVal(QStringLiteral("WindowManager.getViewerWindowCount"), getViewerWindowCount());
        if (!viewer)
            continue;
        const bool hadEntry = removeViewMenuEntryOf(viewer);
        viewer->close();
        // A viewer that refused to close stays listed, and keeps its entry.
        if (viewer && indexOf(viewer) >= 0 && hadEntry)
            addViewMenuEntry(viewer);
    }
    modRoles::get<ifMenuRole>().menuStateChanged();
}
