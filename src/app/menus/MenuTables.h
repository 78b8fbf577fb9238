#pragma once
// The item tables of the two menu bars: names, captions, stored shortcut
// strings and settings, in menu order. The bars are built from these and
// nothing else.
#include <QString>
#include <vector>

namespace modMenuTables {

enum class ItemKind { Plain, Quit, About, Separator };

struct ItemRow {
    const char *name;
    const char *caption;
    // As stored with the item ("Cmd+Shift+Option+S"); empty for none.
    const char *shortcut;
    bool autoEnabled = true;
    ItemKind kind = ItemKind::Plain;
    // A keystroke Linux users expect beside the stored one, in the same form; not shown
    // in the menu.
    const char *alsoShortcut = "";
};

struct MenuTable {
    const char *name;     // the menu title item's name ("FileMenu")
    const char *caption;  // "File"
    bool autoEnabled;
    std::vector<ItemRow> items;
};

// Menu_Brantel: File, Edit, Page, View, Help.
const std::vector<MenuTable> &mainBar();
// Menu_PageMapping: File, Page, Edit.
const std::vector<MenuTable> &pageMappingBar();

// The stored shortcut as a key sequence string Qt reads: Cmd and Control are
// Ctrl, Option is Alt.
QString toQtShortcut(const QString &stored);

}  // namespace modMenuTables
