/*
 * On the key, runs the caller's step first and then looks up the quit item, so the item's state at
 * that moment decides.
 */
#include "foundation/QuitKey.h"

#include "foundation/modRoles.h"
#include "foundation/roles/ifMenuRole.h"

#include <QAction>
#include <QShortcut>
#include <QWidget>

namespace qv {

void triggerQuit()
{
    if (QAction *quit = modRoles::get<ifMenuRole>().quitItem(); quit && quit->isEnabled())
        quit->trigger();
}

std::unique_ptr<QShortcut> quitKey(QWidget *dialog, std::function<void()> before)
{
    auto key = std::make_unique<QShortcut>(QKeySequence::Quit, dialog);
    QObject::connect(key.get(), &QShortcut::activated, [before = std::move(before)] {
        // Calling an empty std::function would throw, and the default argument is one.
        if (before)
            before();
        triggerQuit();
    });
    return key;
}

}  // namespace qv
