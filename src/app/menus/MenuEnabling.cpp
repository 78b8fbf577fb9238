/*
 * Works out which main bar items are enabled or checked from a snapshot of the program's state,
 * without touching a menu. Settings are collected in a list by item name, where one entry can
 * carry an enabled state, a check mark or both. A value left unset means that the rules say
 * nothing about it.
 */
#include "app/menus/MenuEnabling.h"

namespace modMenuEnabling {

// Letter case counts here, unlike in MenuBarSet::item. The pointer leads into items, so it is lost
// when that list changes or the Result goes away.
const ItemSetting *Result::find(const QString &name) const
{
    for (const ItemSetting &item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

Result EnableMenuItems(const State &state)
{
    Result result;
    const auto enable = [&result](const char *name, bool on) { result.items.push_back({name, on, std::nullopt}); };
    // Adds the mark to the entry enable already made, so an item keeps one entry. With no such
    // entry, as for "viewShowDropWIndow", it makes one whose enabled state stays unset.
    const auto check = [&result](const char *name, bool on) {
        for (ItemSetting &item : result.items)
            if (item.name == QLatin1String(name)) {
                item.checked = on;
                return;
            }
        result.items.push_back({name, std::nullopt, on});
    };

    const qint64 n = state.viewerCount;
    enable("ViewNewView", n < 3);
    // With one viewer open, closing is offered only when no viewer has to be kept: 1 > 1 is false,
    // 1 > 0 is true.
    enable("ViewCloseView", state.maintainOneOpenWindow ? n > 1 : n > 0);
    for (const ViewerEntry &entry : state.entries)
        result.entries.push_back({entry.title, entry.isActive, true});

    const bool viewable = state.pdfsValid && n > 0;
    for (const char *name : {"View100", "View200", "View300", "View400", "View500", "View600", "ViewDiff",
                             "ViewFitInView", "ViewLarger", "ViewPDF1", "ViewPDF2", "ViewShowComments",
                             "ViewShowTextDiffs", "ViewSmaller", "ViewToggle"})
        enable(name, viewable);

    const bool severalPages = state.numPages > 1;
    bool first = true, previous = true, next = true, last = true;
    // Page 3 of 5 takes neither branch and all four moves stay on. Page 1 of 1 comes here and
    // turns all four off, as does an empty comparison with page 1 of 0.
    if (state.currentPage == 1) {
        first = previous = false;
        next = last = severalPages;
    } else if (state.currentPage == state.numPages) {
        first = previous = severalPages;
        next = last = false;
    }
    enable("MoveFirst", first);
    enable("MovePrevious", previous);
    enable("MoveNext", next);
    enable("MoveLast", last);

    enable("FileSaveSettings", true);
    enable("FilLoadSettings", true);
    for (const char *name : {"FileExport", "fileExportAllPages", "filePackage", "FileSavePageMap", "FileLoadPageMap"})
        enable(name, viewable);

    check("ViewShowComments", state.showAnnotations);
    check("ViewShowTextDiffs", state.showTextDiffs);
    check("viewShowDropWIndow", state.showDropWindow);
    enable("QRVLHelp", true);
    return result;
}

}  // namespace modMenuEnabling
