#include "WindowClose.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace e2e {

namespace {

struct Disconnect {
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const xcb_intern_atom_cookie_t asked = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, asked, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

bool requestWindowClose(const QString &display, const QByteArray &cookie, quint32 window)
{
    QByteArray name("MIT-MAGIC-COOKIE-1");
    QByteArray data(cookie);
    xcb_auth_info_t auth{int(name.size()), name.data(), int(data.size()), data.data()};
    const Connection c(xcb_connect_to_display_with_auth_info(display.toLatin1().constData(), &auth, nullptr));
    if (!c || xcb_connection_has_error(c.get()))
        return false;
    const xcb_atom_t protocols = atom(c.get(), "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(c.get(), "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE)
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t sent = xcb_send_event_checked(c.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char *>(&event));
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(c.get(), sent),
                                                                         &std::free);
    return !error;
}

}  // namespace e2e
