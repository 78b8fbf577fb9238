/*
 * Builds the menus and actions of one bar from its table and lends them to any number of window
 * bars. The constructor walks the table once, keeps the facts of each row as properties on its
 * action, and fills the lists and name lookups that the other methods read. The set owns the menus
 * and each menu owns its actions, so the raw pointers handed out are good only while the set
 * lives.
 */
#include "app/menus/MenuBarSet.h"
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <stdexcept>

namespace {
// Keys of the dynamic properties set on each action. The static readers below use the same keys,
// and an action from elsewhere simply gives an empty string or false.
constexpr const char *kName = "qvItemName";
constexpr const char *kShortcut = "qvShortcut";
constexpr const char *kAutoEnabled = "qvAutoEnabled";
constexpr const char *kQuit = "qvQuitItem";
}  // namespace

MenuBarSet::MenuBarSet(const std::vector<modMenuTables::MenuTable> &table)
{
    using modMenuTables::ItemKind;
    // Two items of one bar may store the same keystroke; Qt fires neither of two
    // live ones, so the first in bar order keeps it ("Save Settings..." over
    // "Split Spread", "Save Page Map..." over "Show File Drop Window").
    QSet<QString> taken;
    for (const modMenuTables::MenuTable &menuRow : table) {
        // Shown with its first letter as the mnemonic: Alt+F opens File.
        auto menu = std::make_unique<QMenu>("&" + QString::fromUtf8(menuRow.caption));
        menu->setObjectName(menuRow.name);
        menu->menuAction()->setObjectName(menuRow.name);
        // Qt would otherwise hide a separator at the end of a menu, such as the last row of the
        // main bar's View menu.
        menu->setSeparatorsCollapsible(false);
        for (const modMenuTables::ItemRow &row : menuRow.items) {
            if (row.kind == ItemKind::Separator) {
                // Separators get an object name but enter neither mItems nor the name lookup, so
                // item() does not find them.
                menu->addSeparator()->setObjectName(row.name);
                continue;
            }
            auto *action = new QAction(QString::fromUtf8(row.caption), menu.get());
            action->setObjectName(row.name);
            action->setProperty(kName, QString::fromUtf8(row.name));
            action->setProperty(kShortcut, QString::fromUtf8(row.shortcut));
            action->setProperty(kAutoEnabled, row.autoEnabled);
            action->setProperty(kQuit, row.kind == ItemKind::Quit);
            // NoRole replaces Qt's default, which guesses a role from the caption and on macOS
            // could take "Set Update Preferences..." for the application's own preferences item.
            action->setMenuRole(row.kind == ItemKind::Quit    ? QAction::QuitRole
                                : row.kind == ItemKind::About ? QAction::AboutRole
                                                              : QAction::NoRole);
            // The stored keystroke first: the menu shows it.
            QList<QKeySequence> live;
            // "ViewLarger" ends up with two live keystrokes, Ctrl+= and then Ctrl++. An empty
            // string in either place is skipped.
            for (const char *stored : {row.shortcut, row.alsoShortcut}) {
                const QString keys = modMenuTables::toQtShortcut(QString::fromUtf8(stored));
                const QKeySequence sequence(keys);
                if (!keys.isEmpty() && sequence.isEmpty())
                    throw std::logic_error(std::string("MenuBarSet - unreadable shortcut of ") + row.name);
                // Compared in Qt's own spelling, so "Cmd+Shift+Option+S" and "Cmd+Shift+Option+s"
                // count as the same keystroke. The item that comes later gets no live shortcut
                // from it but keeps its stored text.
                if (!sequence.isEmpty() && !taken.contains(sequence.toString())) {
                    taken.insert(sequence.toString());
                    live << sequence;
                }
            }
            action->setShortcuts(live);
            menu->addAction(action);
            mItems.push_back(action);
            // Keyed in lower case: of two names that differ only in case, the later item would
            // replace the earlier one here, while both stay in mItems.
            mItemsByName.insert(QString::fromUtf8(row.name).toLower(), action);
        }
        // Must come before the move below, which leaves the local pointer empty.
        mMenusByName.insert(QString::fromUtf8(menuRow.name).toLower(), menu.get());
        mMenus.push_back(std::move(menu));
    }
}

// Defined here because deleting the menus needs the full QMenu type, which the header only
// declares.
MenuBarSet::~MenuBarSet() = default;

QMenuBar *MenuBarSet::makeBar(QWidget *parent) const
{
    auto *bar = new QMenuBar(parent);
    // One bar per window on every desktop: a global menu would show only one.
    bar->setNativeMenuBar(false);
    // addMenu does not take ownership, so closing a window deletes its bar and leaves the menus
    // for the others.
    for (const auto &menu : mMenus)
        bar->addMenu(menu.get());
    return bar;
}

QAction *MenuBarSet::item(const QString &name) const
{
    return mItemsByName.value(name.toLower());
}

QMenu *MenuBarSet::menu(const QString &name) const
{
    return mMenusByName.value(name.toLower());
}

std::vector<QMenu *> MenuBarSet::menus() const
{
    std::vector<QMenu *> list;
    for (const auto &menu : mMenus)
        list.push_back(menu.get());
    return list;
}

QString MenuBarSet::name(const QAction *item)
{
    return item ? item->property(kName).toString() : QString();
}

QString MenuBarSet::storedShortcut(const QAction *item)
{
    return item ? item->property(kShortcut).toString() : QString();
}

bool MenuBarSet::autoEnabled(const QAction *item)
{
    return item && item->property(kAutoEnabled).toBool();
}

bool MenuBarSet::isQuitItem(const QAction *item)
{
    return item && item->property(kQuit).toBool();
}

Menu_Brantel::Menu_Brantel() : MenuBarSet(modMenuTables::mainBar()) {}

Menu_PageMapping::Menu_PageMapping() : MenuBarSet(modMenuTables::pageMappingBar()) {}
