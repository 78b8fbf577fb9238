/*
 * Opens a connection for one request, sends the window a WM_DELETE_WINDOW message and reports
 * whether the server took it; true does not say that the window has closed.
 */
#include "WindowClose.h"

#include "XcbConnection.h"

#include <cstdlib>
#include <memory>

namespace e2e {

bool requestWindowClose(const QString &display, const QByteArray &cookie, quint32 window)
{
    const XcbConnection c = connectToDisplay(display, cookie);
    if (!c)
        return false;
    const xcb_atom_t protocols = internAtom(c.get(), "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = internAtom(c.get(), "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE)
        return false;
    const xcb_client_message_event_t event = protocolMessage(window, protocols, deleteWindow, XCB_CURRENT_TIME);
    const xcb_void_cookie_t sent = xcb_send_event_checked(c.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char *>(&event));
    // Waits for the server's verdict on the send, so a window id it does not know gives an error
    // and false. The error block is the caller's to free.
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(c.get(), sent),
                                                                         &std::free);
    return !error;
}

}  // namespace e2e
