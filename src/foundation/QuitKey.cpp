#include "foundation/QuitKey.h"

#include <QAction>
#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace qv {

void triggerQuit()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        for (QAction *a : w->findChildren<QAction *>())
            if (a->menuRole() == QAction::QuitRole && a->isEnabled()) {
                a->trigger();
                return;
            }
}

std::unique_ptr<QShortcut> quitKey(QWidget *dialog, std::function<void()> before)
{
    auto key = std::make_unique<QShortcut>(QKeySequence::Quit, dialog);
    QObject::connect(key.get(), &QShortcut::activated, [before = std::move(before)] {
        if (before)
            before();
        triggerQuit();
    });
    return key;
}

}  // namespace qv
