#pragma once
// The menu bars and their shared actions, and the dispatch of a chosen item.
//
// Every ordinary window (viewers, the control window, the text differences
// window, ...) shows the main menu bar: its own QMenuBar over one shared set of
// named QActions, so a shortcut works in whichever of them is active. The
// page-mapping window has a bar of its own. A window that carries out items
// itself implements ifMenuItemHandler (ifMenuItemHandler.h).
#include <QString>

class QAction;
class QMainWindow;
class QMenu;

class ifMenuRole {
public:
    virtual ~ifMenuRole() = default;

    // Menu_Brantel: builds the shared menu set once (and again after start-up
    // changed item shortcuts).
    virtual void installMainMenuBar() {}
    // Gives a window the main menu bar; call it once while the window is built.
    virtual void installMainMenuBarOn(QMainWindow *window) { (void)window; }
    // Menu_PageMapping: gives the page-mapping window its own bar (File, Page, Edit).
    virtual void installPageMappingMenuBarOn(QMainWindow *window) { (void)window; }

    // The shared action of a main-bar item by its name (letter case ignored), or none.
    virtual QAction *menuItemNamed(const QString &itemName) { (void)itemName; return nullptr; }
    // A menu of the main bar by its name ("PageMenu", "ViewMenu"), or none.
    virtual QMenu *menuNamed(const QString &menuName) { (void)menuName; return nullptr; }
    // An item of the page-mapping bar by its name, or none.
    virtual QAction *pageMappingItemNamed(const QString &itemName) { (void)itemName; return nullptr; }
    // The Quit item (the one a modal dialog lets through, foundation/QuitKey.h) of a bar
    // already built, or none.
    virtual QAction *quitItem() { return nullptr; }

    // Carries out an item by its name as choosing it does: the focused text
    // field's standard edit handling, then the front window's handler (an open
    // modal dialog first), then the application's; true when one handled it.
    virtual bool doMenuCommand(const QString &itemName);
    // Something the enabling reads has changed: enabled states and check marks
    // are brought up to date (shortcuts fire without a menu being shown).
    virtual void menuStateChanged() {}
};
