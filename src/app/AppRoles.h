#pragma once
// Where the program's parts are plugged in: every role a window or manager plays
// is installed here, once, at start-up. A new window adds its one line to
// installProgramRoles.
#include <memory>

class App;

namespace AppRoles {

// Installs the application object and every window and manager the program has.
void installProgramRoles(const std::shared_ptr<App> &app);
// Removes them again (their windows close) before the application object goes.
void removeProgramRoles();

}  // namespace AppRoles
