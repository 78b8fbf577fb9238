#pragma once
// What lay over a window at the moment the X server mapped it, its first frame: the
// server's own order of events is replayed (every top-level window's place, stacking
// and mapping, from a look taken with the server held), so the answer is where things
// stood when the window came up, however late the harness reads the events. A window
// manager maps a frame around each client; the frame is what is weighed, named by the
// client inside it. For the eye, a plan of the screen at that moment (every mapped
// window's frame drawn in the stacking order, named, the one mapped outlined in red),
// and the screen itself as the map was read (by then the program and the window manager
// may have moved on by a few milliseconds: a window moved right after the map shows
// moved there).
//
// Only windows with a title are kept (not menus, tips, nor the manager's own windows).
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace e2e {

class MapWatch {
public:
    struct Mapped {
        QString title;     // the client's, inside the frame mapped
        QRect frame;       // on the screen, border included
        // Every mapped window stacked above it that lies over it: "title x,y wxh".
        QStringList over;
        QImage plan;       // the windows as the server stacked them at the map
        QImage screen;     // taken as the map was read
    };

    // display: ":N"; cookie: the server's MIT-MAGIC-COOKIE-1.
    MapWatch(const QString &display, const QByteArray &cookie);
    ~MapWatch();
    MapWatch(const MapWatch &) = delete;
    MapWatch &operator=(const MapWatch &) = delete;

    bool connected() const { return mConnected; }
    // Each map of a window titled title, in their order.
    std::vector<Mapped> mapsOf(const QString &title) const;
    // The titles of every window mapped, in their order.
    QStringList titles() const;

private:
    std::atomic<bool> mConnected{false}, mStop{false};
    mutable std::mutex mLock;
    std::vector<Mapped> mMaps;
    std::thread mThread;
};

}  // namespace e2e
