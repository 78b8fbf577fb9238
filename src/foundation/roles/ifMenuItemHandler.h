#pragma once
// Implemented by a window that carries out menu items of its own. While it is
// the front window (an open modal dialog first, else the active window; a
// floating tool window passes the front to the ordinary window behind it), a
// chosen item is offered to it before the application's handler:
//
//     class winPDFviewer : public workaroundWindow, public ifMenuItemHandler {
//         bool handlesMenuItem(const QString &name) const override;  // e.g. "ViewPDF1"
//         bool doMenuItem(const QString &name) override;
//     };
//
// Item names are compared without regard to letter case.
#include <QString>

class ifMenuItemHandler {
public:
    virtual ~ifMenuItemHandler() = default;

    // True when the window has a handler bound to the item's name; such an
    // auto-enabled item is then enabled while the window is in front.
    virtual bool handlesMenuItem(const QString &itemName) const { (void)itemName; return false; }
    // Runs the window's handler; false passes the item on to the application's.
    virtual bool doMenuItem(const QString &itemName) { (void)itemName; return false; }
    // The window's own enabling, run after the application's each time the
    // menus are brought up to date while it is in front (items found through
    // ifMenuRole::menuItemNamed or pageMappingItemNamed).
    virtual void enableMenuItems() {}
};
