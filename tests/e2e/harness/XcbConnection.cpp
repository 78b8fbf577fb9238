/*
 * Holds the steps that closing and pinging a window share: connecting with the run's cookie,
 * looking up atoms and filling in the message.
 */
#include "XcbConnection.h"

#include <cstdlib>
#include <cstring>

namespace e2e {

XcbConnection connectToDisplay(const QString &display, const QByteArray &cookie)
{
    // Copies, because xcb_auth_info_t wants pointers to writable chars; they live until the
    // connect call is done.
    QByteArray name("MIT-MAGIC-COOKIE-1");
    QByteArray data(cookie);
    xcb_auth_info_t auth{int(name.size()), name.data(), int(data.size()), data.data()};
    XcbConnection c(xcb_connect_to_display_with_auth_info(display.toLatin1().constData(), &auth, nullptr));
    // xcb hands back an object even when connecting failed, so the error is turned into null here
    // and callers need no second test.
    if (c && xcb_connection_has_error(c.get()))
        c.reset();
    return c;
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    // With 0 the server creates a name it does not know yet, so XCB_ATOM_NONE means a failed
    // request.
    const xcb_intern_atom_cookie_t asked = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, asked, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_client_message_event_t protocolMessage(xcb_window_t window, xcb_atom_t protocols, xcb_atom_t protocol,
                                           uint32_t time, uint32_t extra)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = protocol;
    event.data.data32[1] = time;
    event.data.data32[2] = extra;
    return event;
}

}  // namespace e2e
