#include "app/App.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifMenuRole.h"

// Each application-level menu handler carries out its item's command.
#define QV_DEFINE_MENU_HANDLER(name)                                                                     \
    bool App::_##name##_Action() { return modRoles::get<ifMenuRole>().doMenuCommand(#name); }
QV_APP_MENU_COMMANDS(QV_DEFINE_MENU_HANDLER)
#undef QV_DEFINE_MENU_HANDLER

void App::bindMenuCommands()
{
#define QV_BIND_MENU_HANDLER(name) mMenuCommands.AddMenuHandler(#name, [this] { return _##name##_Action(); });
    QV_APP_MENU_COMMANDS(QV_BIND_MENU_HANDLER)
#undef QV_BIND_MENU_HANDLER
}
