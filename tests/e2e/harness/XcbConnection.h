#pragma once
// A connection of the harness's own to the run's X server, for what xdotool cannot do.
#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

#include <memory>

namespace e2e {

struct XcbDisconnect {
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// display: ":N"; cookie: the server's MIT-MAGIC-COOKIE-1. Null when it cannot connect.
XcbConnection connectToDisplay(const QString &display, const QByteArray &cookie);
// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t *c, const char *name);
// A WM_PROTOCOLS message to `window` as a window manager sends it: `protocol` (a ping, a
// close) and its time, with `extra` in the third word.
xcb_client_message_event_t protocolMessage(xcb_window_t window, xcb_atom_t protocols, xcb_atom_t protocol,
                                           uint32_t time, uint32_t extra = 0);

}  // namespace e2e
