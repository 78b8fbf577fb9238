#include "XcbConnection.h"

#include <cstdlib>
#include <cstring>

namespace e2e {

XcbConnection connectToDisplay(const QString &display, const QByteArray &cookie)
{
    QByteArray name("MIT-MAGIC-COOKIE-1");
    QByteArray data(cookie);
    xcb_auth_info_t auth{int(name.size()), name.data(), int(data.size()), data.data()};
    XcbConnection c(xcb_connect_to_display_with_auth_info(display.toLatin1().constData(), &auth, nullptr));
    if (c && xcb_connection_has_error(c.get()))
        c.reset();
    return c;
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    const xcb_intern_atom_cookie_t asked = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, asked, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace e2e
