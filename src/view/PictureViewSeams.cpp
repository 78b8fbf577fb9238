/*
 * Keeps three replaceable hooks, for the space key, the active viewer window and unhandled errors,
 * in function-local statics that getters and setters share. Queries fall back to false or null
 * while a hook is empty. Both error reporters build a class name and text, log the text, then pass
 * both to the handler.
 */
#include "view/PictureViewSeams.h"

#include "foundation/modDebug.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>

namespace modPictureViewSeams {

namespace {
SpaceKeyProvider &spaceKeyProvider()
{
    // Constructed on first call, so a setter can run during another file's static initialisation.
    static SpaceKeyProvider provider;
    return provider;
}
ActiveViewerWindowProvider &activeViewerProvider()
{
    static ActiveViewerWindowProvider provider;
    return provider;
}
UnhandledErrorHandler &errorHandler()
{
    static UnhandledErrorHandler handler;
    return handler;
}
}  // namespace

bool isSpaceKeyDown()
{
    const SpaceKeyProvider &p = spaceKeyProvider();
    return p ? p() : false;
}

SpaceKeyProvider setSpaceKeyProvider(SpaceKeyProvider provider)
{
    // Hands back the previous provider, so a caller can restore it later.
    return std::exchange(spaceKeyProvider(), std::move(provider));
}

QWidget *activeViewerWindow()
{
    const ActiveViewerWindowProvider &p = activeViewerProvider();
    return p ? p() : nullptr;
}

ActiveViewerWindowProvider setActiveViewerWindowProvider(ActiveViewerWindowProvider provider)
{
    return std::exchange(activeViewerProvider(), std::move(provider));
}

void reportUnhandledError(const QString &className, const QString &text)
{
    const UnhandledErrorHandler &h = errorHandler();
    if (h)
        h(className, text);
}

void reportUnhandledError(const std::exception &e, const QString &where)
{
    int status = 0;
    // The demangled name is malloc'd, hence std::free; typeid sees the thrown object's dynamic
    // type, giving std::runtime_error rather than std::exception.
    const std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                       std::free);
    const QString className = status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(typeid(e).name());
    // Both arguments go in at once, so a "%2" inside where stays literal.
    const QString text = QStringLiteral("%1 - %2").arg(where, QString::fromUtf8(e.what()));
    // Logged first, so the text is passed on even with no handler set.
    modDebug::debug(text);
    reportUnhandledError(className, text);
}

void reportUnknownError(const QString &where)
{
    const QString text = QStringLiteral("%1 - a failure of unknown type").arg(where);
    modDebug::debug(text);
    reportUnhandledError(QStringLiteral("unknown"), text);
}

UnhandledErrorHandler setUnhandledErrorHandler(UnhandledErrorHandler handler)
{
    return std::exchange(errorHandler(), std::move(handler));
}

}  // namespace modPictureViewSeams
