/*
 * Finds the screen a window is on, then reads the ICC profile stored for that screen on the X11
 * root window. The screen's position in Qt's list selects the property name. A step that finds
 * nothing ends the search with no value, so a caller cannot tell a missing window from a missing
 * profile.
 */
#include "engine/coordinator/modDisplayProfile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#if defined(QUORVEL_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#include <cstdlib>
#include <memory>
#define QUORVEL_READ_X11_PROFILE 1
#endif
#endif

namespace modDisplayProfile {

QScreen *screenOfWindow(QWidget *window)
{
    if (!window)
        return nullptr;
    const QRect frame = window->frameGeometry();
    // screenAt gives null when the centre lies on no screen. A frame 1000 wide at x = -700 has its
    // centre near -200, left of a single screen starting at 0, yet 300 of its columns overlap that
    // screen, so the loop below finds it.
    if (QScreen *screen = QGuiApplication::screenAt(frame.center()))
        return screen;
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().intersects(frame))
            return screen;
    return nullptr;
}

#if defined(QUORVEL_READ_X11_PROFILE)
namespace {
// Profiles are a few kilobytes; a property far larger than any is not read.
constexpr uint32_t kMaxProfileWords = 16u * 1024u * 1024u;

std::optional<QByteArray> readRootProperty(xcb_connection_t *connection, const QByteArray &name)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    if (!setup)
        return std::nullopt;
    const xcb_screen_iterator_t roots = xcb_setup_roots_iterator(setup);
    if (!roots.rem || !roots.data)
        return std::nullopt;
    // The 1 means only if it exists: an unknown name yields XCB_ATOM_NONE instead of creating an
    // atom on the server.
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData());
    // libxcb allocates replies with malloc and leaves them to the caller, hence std::free as the
    // deleter.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return std::nullopt;
    // The limit counts 32-bit words, so it allows 64 MiB; the first 0 leaves the property in
    // place.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, roots.data->root, atom->atom, XCB_ATOM_ANY, 0, kMaxProfileWords);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // A property that does not exist answers with format 0, so this test catches it as well as
    // data not stored as bytes.
    if (!reply || reply->format != 8)
        return std::nullopt;
    const int length = xcb_get_property_value_length(reply.get());
    if (length <= 0)
        return std::nullopt;
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
}
}  // namespace
#endif

std::optional<QByteArray> iccProfileForWindow(QWidget *window)
{
    QScreen *screen = screenOfWindow(window);
    if (!screen)
        return std::nullopt;
#if defined(QUORVEL_READ_X11_PROFILE)
    // Null when Qt runs on a platform plugin other than X11, even in a build with xcb.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    // Screen 0 reads _ICC_PROFILE and screen 1 reads _ICC_PROFILE_1; a screen no longer in the
    // list (-1) falls back to the plain name.
    const qsizetype index = QGuiApplication::screens().indexOf(screen);
    const QByteArray name = index <= 0 ? QByteArray("_ICC_PROFILE") : "_ICC_PROFILE_" + QByteArray::number(index);
    return readRootProperty(x11->connection(), name);
#else
    return std::nullopt;
#endif
}

}  // namespace modDisplayProfile
