#pragma once
// One menu bar's menus and named actions, built once from its table and shared
// by the QMenuBar of every window that shows it: an action keeps its shortcut,
// enabled state and check mark whichever window's bar shows it.
#include "app/menus/MenuTables.h"
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class MenuBarSet {
public:
    explicit MenuBarSet(const std::vector<modMenuTables::MenuTable> &table);
    ~MenuBarSet();
    MenuBarSet(const MenuBarSet &) = delete;
    MenuBarSet &operator=(const MenuBarSet &) = delete;

    // A new bar for one window (owned by it) over the shared menus.
    QMenuBar *makeBar(QWidget *parent) const;

    // Letter case of the names ignored; none when there is no such item.
    QAction *item(const QString &name) const;
    QMenu *menu(const QString &name) const;
    // The menus in bar order.
    std::vector<QMenu *> menus() const;
    // Every item of the table (separators and titles excepted), in bar order.
    const std::vector<QAction *> &items() const { return mItems; }

    // What the table gave an item.
    static QString name(const QAction *item);
    static QString storedShortcut(const QAction *item);
    static bool autoEnabled(const QAction *item);
    static bool isQuitItem(const QAction *item);

private:
    std::vector<std::unique_ptr<QMenu>> mMenus;
    std::vector<QAction *> mItems;
    QHash<QString, QAction *> mItemsByName;  // lower-case names
    QHash<QString, QMenu *> mMenusByName;
};

// The main menu bar: File, Edit, Page, View and Help.
class Menu_Brantel : public MenuBarSet {
public:
    Menu_Brantel();
};

// The page-mapping window's bar: File, Page and Edit.
class Menu_PageMapping : public MenuBarSet {
public:
    Menu_PageMapping();
};
