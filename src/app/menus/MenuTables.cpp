/*
 * Holds the menu tables of both bars and translates their stored shortcuts into the form Qt reads.
 * MenuBarSet turns the rows into menus and actions in the order given here, and passes each
 * shortcut through toQtShortcut. The item names are also keys: the enabling rules look items up by
 * the same spelling, so a name changed here must change there too. Row order decides as well which
 * of two items with the same keystroke keeps it.
 */
#include "app/menus/MenuTables.h"
#include <QStringList>

namespace modMenuTables {

namespace {
constexpr ItemKind Sep = ItemKind::Separator;

// The "-" caption is only a placeholder, since MenuBarSet recognises a separator by its kind and
// uses nothing but its name.
ItemRow separator(const char *name, bool autoEnabled = true)
{
    return ItemRow{name, "-", "", autoEnabled, Sep};
}

// Returned by value, so each bar holds its own copy of the Edit rows. Fields left out of a row
// take the ItemRow defaults: "EditSelectAll" is automatically enabled, while the rows above it
// switch that off.
MenuTable editMenu()
{
    return {"EditMenu", "Edit", false,
            {{"EditUndo", "Undo", "Cmd+Z", false},
             separator("UntitledMenu1", false),
             {"EditCut", "Cut", "Cmd+X", false},
             {"EditCopy", "Copy", "Cmd+C", false},
             {"EditPaste", "Paste", "Cmd+V", false},
             {"EditClear", "&Clear", "", false},
             separator("UntitledSeparator"),
             {"EditSelectAll", "Select All", "Cmd+A"}}};
}
}  // namespace

// Built on the first call and kept until the program ends, so the reference and the name pointers
// in it can be held freely. Odd spellings such as "FilLoadSettings" and "viewShowDropWIndow" are
// the real keys and have to stay as they are.
const std::vector<MenuTable> &mainBar()
{
    static const std::vector<MenuTable> bar{
        {"FileMenu", "File", false,
         {{"FileOpen", "Compare PDFs...", "Cmd+O"},
          separator("UntitledSeparator6"),
          {"FileSaveSettings", "Save Settings...", "Cmd+S"},
          {"FilLoadSettings", "Load Settings...", "Cmd+L"},
          {"FileSavePageMap", "Save Page Map...", "Cmd+Shift+Option+S"},
          {"FileLoadPageMap", "Load Page Map...", "Cmd+Shift+Option+L"},
          {"FileExport", "Export Page Results...", "Cmd+E"},
          {"fileExportAllPages", "Export All Page Results...", "Cmd+Shift+Option+E"},
          separator("UntitledSeparator9"),
          {"filePackage", "Package...", "Cmd+Shift+Option+P"},
          separator("UntitledSeparator11"),
          {"FileQuit", "&Quit", "Cmd+Q", true, ItemKind::Quit}}},
        editMenu(),
        {"PageMenu", "Page", true,
         {{"MovePrevious", "Previous Page", ""},
          {"MoveNext", "Next Page", ""},
          {"MoveFirst", "First Page", ""},
          {"MoveLast", "Last Page", ""},
          separator("UntitledSeparator12"),
          {"PageMapSplit", "Split Spread", "Cmd+S", false},
          {"MappingRejoin", "Rejoin Page", "Cmd+J", false},
          {"MappingIgnore", "Ignore Page", "Cmd+I", false}}},
        {"ViewMenu", "View", true,
         {{"ViewNewView", "New View", "Cmd+N", false},
          {"ViewCloseView", "Close View", "Cmd+W"},
          separator("UntitledSeparator5"),
          {"ViewPDF1", "View PDF 1", "Cmd+Option+1"},
          {"ViewPDF2", "View PDF 2", "Cmd+Option+2"},
          {"ViewDiff", "View Difference", "Cmd+Option+3"},
          {"ViewToggle", "Toggle PDF1/PDF2", "Cmd+T"},
          separator("UntitledSeparator1"),
          {"ViewFitInView", "Fit in View", "Cmd+0"},
          {"View100", "100 %", "Cmd+1"},
          {"View200", "200 %", "Cmd+2"},
          {"View300", "300 %", "Cmd+3"},
          {"View400", "400 %", "Cmd+4"},
          {"View500", "500 %", "Cmd+5"},
          {"View600", "600 %", "Cmd+6"},
          separator("UntitledSeparator2"),
          // Ctrl++ too: Ctrl with Shift and "=", or with the keypad's plus.
          {"ViewLarger", "Larger", "Cmd+=", true, ItemKind::Plain, "Cmd++"},
          {"ViewSmaller", "Smaller", "Cmd+-"},
          separator("UntitledSeparator7"),
          {"ViewShowComments", "Show Comments", "Cmd+Shift+Option+C"},
          {"ViewShowTextDiffs", "Show Text Differences", "Cmd+Shift+Option+T"},
          {"viewShowDropWIndow", "Show File Drop Window", "Cmd+Shift+Option+s"},
          separator("UntitledSeparator8")}},
        {"HelpMenu", "Help", true,
         {{"QRVLHelp", "Quorvel Help...", ""},
          separator("UntitledSeparator3"),
          {"helpDiriUpdatePrefs", "Set Update Preferences...", ""},
          {"helpCheckForUpdates", "Check for Updates Now...", ""},
          separator("UntitledSeparator4"),
          {"HelpEmailBugReportComment", "Email Bug Report/Comment...", ""},
          {"HelpGoToWebSite", "Quorvel Website...", ""},
          separator("UntitledSeparator10"),
          {"About", "About Quorvel 4", "", true, ItemKind::About}}},
    };
    return bar;
}

// Has no save command, so here "Cmd+S" really works for "Split Spread", whereas in the main bar
// "Save Settings..." comes first and takes it.
const std::vector<MenuTable> &pageMappingBar()
{
    static const std::vector<MenuTable> bar{
        {"FileMenu", "File", false, {{"FileQuit", "Quit", "Cmd+Q", true, ItemKind::Quit}}},
        {"PageMappingPage", "Page", true,
         {{"PageMapSplit", "Split Spread", "Cmd+S"},
          {"MappingRejoin", "Rejoin Page", "Cmd+J"},
          separator("UntitledSeparator0"),
          {"MappingIgnore", "Ignore Page", "Cmd+I"}}},
        editMenu(),
    };
    return bar;
}

// Replaces the leading modifiers one at a time and keeps their order: "Cmd+Shift+Option+S" becomes
// "Ctrl+Shift+Alt+S". An empty string stays empty, which MenuBarSet reads as no shortcut.
QString toQtShortcut(const QString &stored)
{
    QStringList parts;
    // "Cmd+-" and "Cmd+=": the key is what follows the last modifier's "+".
    QString rest = stored;
    for (;;) {
        // A plus at the very start or end belongs to the key, not to a modifier. "Cmd++" first
        // splits at position 3 and leaves "+"; the next round finds that plus at 0 and stops,
        // giving "Ctrl++". For "Cmd+-" the rest is "-", no plus is found, and the result is
        // "Ctrl+-".
        const qsizetype plus = rest.indexOf('+');
        if (plus <= 0 || plus == rest.size() - 1)
            break;
        // A word that is not a known modifier ends the loop and stays in the rest, which then goes
        // out whole as the key.
        const QString modifier = rest.left(plus);
        if (modifier == "Cmd" || modifier == "Control")
            parts << "Ctrl";
        else if (modifier == "Option")
            parts << "Alt";
        else if (modifier == "Shift")
            parts << "Shift";
        else
            break;
        // Never leaves the rest empty, because a plus in last place has already ended the loop.
        rest = rest.mid(plus + 1);
    }
    // Upper case makes "s" and "S" the same key; Shift counts only when it is written as a
    // modifier.
    parts << rest.toUpper();
    return rest.isEmpty() ? QString() : parts.join('+');
}

}  // namespace modMenuTables
