#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// The application-level menu commands, bound by item name at process start.
// The menu bars look a chosen item's name up here (letter case ignored).
class AppMenuCommands {
public:
    using Handler = std::function<bool()>;

    // The 33 item names, in binding order, spelled as the menu bar names them.
    static const QStringList &names();

    void AddMenuHandler(const QString &itemName, Handler handler);
    bool hasHandler(const QString &itemName) const;
    // Runs the item's handler; false when none is bound, the handler declined
    // or it failed (the failure is logged and reported, not thrown into Qt).
    bool run(const QString &itemName) const;

private:
    QHash<QString, Handler> mHandlers;  // keyed by the lower-case name
};
