#pragma once
// App.Event_EnableMenuItems as one pure function: from the state of the
// comparison, the viewer registry and the keep-one-viewer choice to the
// enabled states, check marks and viewer-entry captions of the main bar.
// Items it does not name are left to automatic enabling.
#include <QString>
#include <optional>
#include <vector>

namespace modMenuEnabling {

struct ViewerEntry {
    QString title;   // the viewer window's current title
    bool isActive;   // it is the registry's activeWindow
};

struct State {
    bool pdfsValid = false;  // both documents loaded
    qint64 viewerCount = 0;
    bool maintainOneOpenWindow = true;
    std::vector<ViewerEntry> entries;  // the View menu's viewer entries, top to bottom
    qint64 numPages = 0;
    qint64 currentPage = 1;
    bool showAnnotations = false;
    bool showTextDiffs = false;
    bool showDropWindow = false;
};

struct ItemSetting {
    QString name;
    std::optional<bool> enabled;
    std::optional<bool> checked;
};

struct EntrySetting {
    QString text;
    bool checked = false;
    bool enabled = true;
};

struct Result {
    std::vector<ItemSetting> items;     // in the order the rules set them
    std::vector<EntrySetting> entries;  // one per State::entries
    // The setting of an item by its exact name, or none when the rules leave it alone.
    const ItemSetting *find(const QString &name) const;
};

Result EnableMenuItems(const State &state);

}  // namespace modMenuEnabling
