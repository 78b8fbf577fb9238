#pragma once
// The menu bars and their shared actions, and the commands behind the
// application-level items.
#include <QString>

class QAction;

class ifMenuRole {
public:
    virtual ~ifMenuRole() = default;

    // Menu_Brantel: builds the shared menu set once and gives every window its bar.
    virtual void installMainMenuBar() {}
    // The shared action of a menu item by its name, or none.
    virtual QAction *menuItemNamed(const QString &itemName) { (void)itemName; return nullptr; }
    // Carries out an application-level menu command; true when done.
    virtual bool doMenuCommand(const QString &itemName);
};
