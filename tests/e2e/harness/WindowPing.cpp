/*
 * Runs a thread that sends the window a ping, waits for the answer that carries the same serial
 * and keeps the longest wait. The thread owns the X connection and shares only atomics with the
 * caller, so the figures can be read while pings go on. The destructor sets mStop and joins; the
 * thread looks at it between short waits, so the join does not hang on a program that has stopped
 * answering.
 */
#include "WindowPing.h"

#include "XcbConnection.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace e2e {

namespace {

// The steady clock keeps a change of the system time out of the measured waits.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

WindowPings::WindowPings(const QString &display, const QByteArray &cookie, quint32 window)
{
    XcbConnection connection = connectToDisplay(display, cookie);
    if (!connection)
        return;
    mConnected = true;
    const quint32 target = window;
    mThread = std::thread([this, held = std::move(connection), target] {
        xcb_connection_t *const c = held.get();
        const xcb_atom_t protocols = internAtom(c, "WM_PROTOCOLS"), ping = internAtom(c, "_NET_WM_PING");
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // The answer goes to the root window, to whoever listens for its changes (Qt sends
        // it with the structure mask, window managers' own with the substructure one).
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        for (uint32_t serial = 1; !mStop; ++serial) {
            // The serial stands for the time: the answer carries it back.
            const xcb_client_message_event_t event = protocolMessage(target, protocols, ping, serial, target);
            const qint64 sent = nowMs();
            mOutSinceMs = sent;
            xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
            xcb_flush(c);
            bool back = false;
            while (!back && !mStop) {
                pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
                // Waits 20 ms at most, so mStop is soon noticed. The queue is read after a timeout
                // too, since xcb may already hold events that the socket no longer shows.
                poll(&p, 1, 20);
                while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
                    const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> got(e, &std::free);
                    // The top bit marks an event sent by a client, as an answer is: 161 (0x80 +
                    // 33) has to count as client message 33.
                    if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                        continue;
                    const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(e);
                    if (m->type == protocols && m->data.data32[0] == ping && m->data.data32[1] == serial)
                        back = true;
                }
                if (xcb_connection_has_error(c))
                    return;
            }
            if (!back)
                break;
            // Stored before the ping is marked as back, while longestMs() reads the two the other
            // way round: a reader that finds -1 also finds this wait in mLongestMs.
            mLongestMs = std::max<int>(mLongestMs, int(nowMs() - sent));
            mOutSinceMs = -1;
            ++mAnswered;
            for (int waited = 0; waited < kEveryMs && !mStop; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

WindowPings::~WindowPings()
{
    mStop = true;
    if (mThread.joinable())
        mThread.join();
}

int WindowPings::longestMs() const
{
    const qint64 out = mOutSinceMs;
    // With 40 ms as the longest finished wait and a ping out for 250 ms, this gives 250, so a
    // program that hangs shows before it answers.
    return std::max<int>(mLongestMs, out < 0 ? 0 : int(nowMs() - out));
}

}  // namespace e2e
