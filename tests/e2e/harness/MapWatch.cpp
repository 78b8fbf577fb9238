/*
 * Keeps a model of the root window's children, in stacking order, up to date from X events and
 * records each titled window as it is mapped. The constructor connects and reads the starting
 * state before it returns, then hands the connection to a thread that applies every event in turn.
 * When an event maps a window, that thread works out what lies over it, draws the plan, takes the
 * screen and appends the record under mLock. Readers copy records out under the same lock, and the
 * destructor stops and joins the thread.
 */
#include "MapWatch.h"

#include "XcbConnection.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace e2e {

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they must go through free,
// not delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A failed request gives a null reply, hence an empty pointer: callers test it before use.
template <typename T>
Reply<T> owned(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// A top-level window as the server has it: its place with its border, and whether it
// is mapped. Kept bottom first, as the server stacks them.
struct Node {
    xcb_window_t id = 0;
    QRect rect;
    bool mapped = false;
};

// X gives a window's position at the outer corner of its border but its size without the border. A
// 100x50 window with a border of 2 thus covers 104x54.
QRect outer(int x, int y, int width, int height, int border)
{
    return QRect(x, y, width + 2 * border, height + 2 * border);
}

// Takes no lock: the constructor of MapWatch uses it first, and after that only the watching
// thread. The order of mNodes is the stacking order, so every change must keep it bottom first.
class Replay {
public:
    Replay(xcb_connection_t *c, xcb_window_t root) : mC(c), mRoot(root)
    {
        mNetName = internAtom(c, "_NET_WM_NAME");
    }

    // The windows as they are, read with the server held so that no event is missed
    // or counted twice.
    void start()
    {
        // Other clients' requests wait during the grab. Events are selected before the tree is
        // read, so a change falls either in this look or in a later event. The tree is listed
        // bottom to top, the order mNodes needs.
        xcb_grab_server(mC);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(mC, mRoot, XCB_CW_EVENT_MASK, &mask);
        if (const auto tree = owned(xcb_query_tree_reply(mC, xcb_query_tree(mC, mRoot), nullptr))) {
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
                mNodes.push_back(read(children[i]));
        }
        xcb_ungrab_server(mC);
        // Without the flush the ungrab could stay in the output buffer, and every other client
        // would remain frozen.
        xcb_flush(mC);
    }

    // What the event changed; the window just mapped, if one was.
    std::optional<xcb_window_t> apply(const xcb_generic_event_t *e)
    {
        // The top bit only marks events sent by another client; masking it off leaves the event's
        // type.
        switch (e->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto *n = reinterpret_cast<const xcb_create_notify_event_t *>(e);
            if (n->parent == mRoot)
                mNodes.push_back({n->window, outer(n->x, n->y, n->width, n->height, n->border_width), false});
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto *n = reinterpret_cast<const xcb_destroy_notify_event_t *>(e);
            if (n->event == mRoot)
                erase(n->window);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto *n = reinterpret_cast<const xcb_map_notify_event_t *>(e);
            if (Node *node = n->event == mRoot ? find(n->window) : nullptr) {
                node->mapped = true;
                return n->window;
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto *n = reinterpret_cast<const xcb_unmap_notify_event_t *>(e);
            if (Node *node = n->event == mRoot ? find(n->window) : nullptr)
                node->mapped = false;
            break;
        }
        // A window manager framing a client moves it out of the root's children, so the client is
        // dropped and its frame stands for it. A window given back to the root is read afresh,
        // since the event carries no size.
        case XCB_REPARENT_NOTIFY: {
            const auto *n = reinterpret_cast<const xcb_reparent_notify_event_t *>(e);
            if (n->event != mRoot)
                break;
            if (n->parent == mRoot)
                mNodes.push_back(read(n->window));  // on top of its new parent's children
            else
                erase(n->window);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *n = reinterpret_cast<const xcb_configure_notify_event_t *>(e);
            if (n->event != mRoot || !find(n->window))
                break;
            // Copied before the erase, which would leave a pointer into mNodes dangling. With A,
            // B, C from the bottom up, A configured above C leaves B, C after the erase and goes
            // in behind C: B, C, A.
            Node node = *find(n->window);
            node.rect = outer(n->x, n->y, n->width, n->height, n->border_width);
            erase(n->window);
            // Just above its sibling, or at the bottom.
            const auto sibling = std::find_if(mNodes.begin(), mNodes.end(),
                                              [&](const Node &s) { return s.id == n->above_sibling; });
            mNodes.insert(n->above_sibling == XCB_WINDOW_NONE || sibling == mNodes.end() ? mNodes.begin()
                                                                                        : sibling + 1,
                          node);
            break;
        }
        case XCB_GRAVITY_NOTIFY: {
            const auto *n = reinterpret_cast<const xcb_gravity_notify_event_t *>(e);
            // Sent when a window shifts because its parent was resized: only the place changes,
            // not the size.
            if (Node *node = n->event == mRoot ? find(n->window) : nullptr)
                node->rect.moveTopLeft(QPoint(n->x, n->y));
            break;
        }
        case XCB_CIRCULATE_NOTIFY: {
            const auto *n = reinterpret_cast<const xcb_circulate_notify_event_t *>(e);
            if (n->event != mRoot || !find(n->window))
                break;
            const Node node = *find(n->window);
            erase(n->window);
            if (n->place == XCB_PLACE_ON_TOP)
                mNodes.push_back(node);
            else
                mNodes.insert(mNodes.begin(), node);
            break;
        }
        default:
            break;
        }
        return std::nullopt;
    }

    // The frame just mapped, with what lay over it then.
    MapWatch::Mapped mapped(xcb_window_t id)
    {
        // A window no longer in the list gives an empty title, and the watching thread drops such
        // a record.
        MapWatch::Mapped m;
        const auto at = std::find_if(mNodes.begin(), mNodes.end(), [id](const Node &n) { return n.id == id; });
        if (at == mNodes.end())
            return m;
        m.title = titleIn(id);
        m.frame = at->rect;
        // Nodes after this one are stacked higher. Unmapped ones cover nothing, and windows that
        // merely touch edges do not intersect.
        for (auto above = at + 1; above != mNodes.end(); ++above)
            if (above->mapped && above->rect.intersects(m.frame))
                m.over << QString("%1 %2,%3 %4x%5")
                              .arg(titleIn(above->id))
                              .arg(above->rect.x())
                              .arg(above->rect.y())
                              .arg(above->rect.width())
                              .arg(above->rect.height());
        return m;
    }

    QImage plan(QSize size, xcb_window_t mapped)
    {
        // Painting bottom first lets higher windows cover lower ones as on the screen.
        QImage plan(size, QImage::Format_RGB32);
        plan.fill(QColor(60, 60, 60));
        QPainter p(&plan);
        int shade = 0;
        for (const Node &n : mNodes) {
            // Windows under 8 pixels either way are left out, having no room for an outline and a
            // name.
            if (!n.mapped || n.rect.width() < 8 || n.rect.height() < 8)
                continue;
            const bool it = n.id == mapped;
            // Steps of 67 degrees keep neighbours in the stack apart in hue: 0, 67, 134 and so on,
            // with the seventh wrapping from 402 to 42. The window just mapped has its own colour
            // and uses up no step.
            p.fillRect(n.rect, it ? QColor(255, 235, 235) : QColor::fromHsv((shade++ * 67) % 360, 40, 230));
            p.setPen(QPen(it ? Qt::red : Qt::black, it ? 3 : 1));
            p.drawRect(n.rect.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            p.drawText(n.rect.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop, titleIn(n.id));
        }
        return plan;
    }

    QImage screen(QSize size)
    {
        // All planes of the root, as one block of 4 bytes per pixel: 1280x800 needs 4096000 bytes.
        // Another depth or a shorter block gives a null image rather than a misread one.
        const auto image = owned(xcb_get_image_reply(
            mC,
            xcb_get_image(mC, XCB_IMAGE_FORMAT_Z_PIXMAP, mRoot, 0, 0, uint16_t(size.width()), uint16_t(size.height()),
                          ~0u),
            nullptr));
        if (!image || image->depth != 24 ||
            xcb_get_image_data_length(image.get()) < size.width() * size.height() * 4)
            return {};
        // The QImage only wraps the reply's memory, which is freed on return, so the pixels must
        // be copied out first.
        return QImage(xcb_get_image_data(image.get()), size.width(), size.height(), size.width() * 4,
                      QImage::Format_RGB32)
            .copy();
    }

private:
    Node read(xcb_window_t id)
    {
        // A window may be destroyed before it is read; the missing replies then leave an empty,
        // unmapped node.
        Node node{id, {}, false};
        if (const auto g = owned(xcb_get_geometry_reply(mC, xcb_get_geometry(mC, id), nullptr)))
            node.rect = outer(g->x, g->y, g->width, g->height, g->border_width);
        if (const auto a = owned(xcb_get_window_attributes_reply(mC, xcb_get_window_attributes(mC, id), nullptr)))
            node.mapped = a->map_state != XCB_MAP_STATE_UNMAPPED;
        return node;
    }

    Node *find(xcb_window_t id)
    {
        // The pointer holds only until mNodes next changes.
        const auto at = std::find_if(mNodes.begin(), mNodes.end(), [id](const Node &n) { return n.id == id; });
        return at == mNodes.end() ? nullptr : &*at;
    }

    void erase(xcb_window_t id)
    {
        mNodes.erase(std::remove_if(mNodes.begin(), mNodes.end(), [id](const Node &n) { return n.id == id; }),
                     mNodes.end());
    }

    QString nameOf(xcb_window_t id)
    {
        // The UTF-8 name wins, with the older WM_NAME as fallback. The length is counted in 4-byte
        // units, so up to 4096 bytes are read.
        for (const xcb_atom_t atom : {mNetName, xcb_atom_t(XCB_ATOM_WM_NAME)}) {
            const auto p = owned(xcb_get_property_reply(
                mC, xcb_get_property(mC, 0, id, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
            if (p && xcb_get_property_value_length(p.get()) > 0)
                return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(p.get())),
                                         xcb_get_property_value_length(p.get()));
        }
        return {};
    }

    // The title of the client a frame holds (a window manager's frame names nothing
    // itself); the window's own without a frame.
    QString titleIn(xcb_window_t frame, int depth = 0)
    {
        // Looks at the window, its children and its grandchildren, then gives up. The first name
        // found depth first, from the lowest child up, is taken.
        if (const QString own = nameOf(frame); !own.isEmpty() || depth == 2)
            return own;
        if (const auto tree = owned(xcb_query_tree_reply(mC, xcb_query_tree(mC, frame), nullptr))) {
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
                if (const QString name = titleIn(children[i], depth + 1); !name.isEmpty())
                    return name;
        }
        return {};
    }

    xcb_connection_t *mC;
    xcb_window_t mRoot;
    xcb_atom_t mNetName = XCB_ATOM_NONE;
    std::vector<Node> mNodes;
};

}  // namespace

MapWatch::MapWatch(const QString &display, const QByteArray &cookie)
{
    XcbConnection connection = connectToDisplay(display, cookie);
    // mConnected stays false and no thread is started, which the destructor allows for.
    if (!connection)
        return;
    xcb_connection_t *const c = connection.get();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto replay = std::make_shared<Replay>(c, screen->root);
    replay->start();
    mConnected = true;
    const QSize size(screen->width_in_pixels, screen->height_in_pixels);
    // The thread owns the connection from here on, so it stays open for as long as events are
    // read.
    mThread = std::thread([this, held = std::move(connection), replay, size] {
        xcb_connection_t *const c = held.get();
        while (!mStop && !xcb_connection_has_error(c)) {
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            // The wait is at most 20 ms, so that mStop is noticed even when no event comes.
            poll(&p, 1, 20);
            // Emptied completely before the next poll: waiting for a reply can move events from
            // the socket into xcb's own queue, where poll would not see them.
            while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
                const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> got(e, &std::free);
                const std::optional<xcb_window_t> mapped = replay->apply(e);
                if (!mapped)
                    continue;
                Mapped m = replay->mapped(*mapped);
                if (m.title.isEmpty())
                    continue;
                m.plan = replay->plan(size, *mapped);
                m.screen = replay->screen(size);
                // Locked only now, with the pictures made, so readers never wait for a round trip
                // to the server.
                const std::lock_guard<std::mutex> lock(mLock);
                mMaps.push_back(std::move(m));
            }
        }
    });
}

MapWatch::~MapWatch()
{
    // The thread uses this object's members, so it must have ended before they are destroyed.
    mStop = true;
    if (mThread.joinable())
        mThread.join();
}

std::vector<MapWatch::Mapped> MapWatch::mapsOf(const QString &title) const
{
    // Copies are returned, so the caller can keep them while the thread goes on adding.
    const std::lock_guard<std::mutex> lock(mLock);
    std::vector<Mapped> found;
    for (const Mapped &m : mMaps)
        if (m.title == title)
            found.push_back(m);
    return found;
}

QStringList MapWatch::titles() const
{
    const std::lock_guard<std::mutex> lock(mLock);
    QStringList all;
    for (const Mapped &m : mMaps)
        all << m.title;
    return all;
}

}  // namespace e2e
