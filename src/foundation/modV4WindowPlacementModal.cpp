// While a modal dialog is up the user can reach nothing but it: a window kept above
// the others (Document Check, Comments) that lay over it would hide its buttons with
// no way to move it off. The dialog opens over the window it belongs to, and such
// windows make way for it while it is shown.
#include "foundation/modDebug.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/modV4WindowPlacementRects.h"
#include "foundation/WindowFront.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <vector>

namespace modV4Globals {

namespace {

constexpr int kGap = 8;
constexpr int kShiftedByManager = 40;
// How long after a dialog closed the window manager may still hand the keys to a window
// of its choice (one that comes back above, one in its focus order).
constexpr qint64 kHandBackSettleMs = 1500;
constexpr int kMostHandBacks = 8;

bool keptAbove(const QWidget *w)
{
    return w->isWindow() && w->isVisible() && !w->isMinimized() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool isModalDialog(const QObject *o)
{
    if (!o->isWidgetType())
        return false;
    const auto *w = static_cast<const QWidget *>(o);
    return w->isWindow() && w->isModal() && !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
           w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
}

// The title bar's icon, its buttons (minimize, maximize, close) and the space between.
constexpr int kTitleBarExtras = 4 * 24 + 24;

QRect frameOf(const QWidget *w) { return w->geometry().marginsAdded(expectedFrame(w)); }

// Lowers or raises a window kept above without hiding it: the window manager is told
// the new state of the shown window.
void setKeptAbove(QWidget *w, bool above)
{
    const Qt::WindowFlags flags = w->windowFlags().setFlag(Qt::WindowStaysOnTopHint, above);
    w->overrideWindowFlags(flags);
    if (QWindow *handle = w->windowHandle())
        handle->setFlags(flags);
}

// What a window kept above had before it made way.
struct MadeWay {
    QPointer<QWidget> window;
    QRect before;  // its client area
    QRect placed;  // where it was put, if it was moved
    bool lowered = false;
};

// The window the user was in when a dialog opened, and the windows shown then: once the
// dialog is gone the keys go back there, unless the dialog's answer opened a window.
struct Opener {
    QPointer<QWidget> window;
    QList<QPointer<QWidget>> shown;
};

QList<QPointer<QWidget>> shownWindows()
{
    QList<QPointer<QWidget>> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}

class ModalWatch : public QObject {
public:
    explicit ModalWatch(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("quorvelModalWatch")); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowActivate && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            keysMoved();
        if (mGuard.window && mGuard.since.isValid()) {
            if (type == QEvent::MouseButtonPress && watched->isWidgetType())
                mGuard.window = nullptr;  // the user picks where the keys go now
            else if (type == QEvent::WindowActivate && watched->isWidgetType())
                keysTaken(static_cast<QWidget *>(watched));
        }
        // A widget's native window is shown after the widget's own show ran (a message box
        // or a progress dialog sizes itself then) and just before it is handed to the
        // window manager to map: placed and made way for here, the dialog's first frame
        // is already whole and on top.
        if (type == QEvent::Show && watched->isWindowType())
            if (QWidget *dialog = modalDialogOf(static_cast<QWindow *>(watched)))
                makeWayFor(dialog);
        if ((type == QEvent::Show || type == QEvent::ShowToParent || type == QEvent::Hide || type == QEvent::Move ||
             type == QEvent::Resize) &&
            isModalDialog(watched)) {
            auto *dialog = static_cast<QWidget *>(watched);
            switch (type) {
            case QEvent::Show:
                noteOpener(dialog);
                withoutMinimizeAndMaximize(dialog);
                connect(dialog, &QObject::destroyed, this, &ModalWatch::dialogGone, Qt::UniqueConnection);
                break;
            case QEvent::ShowToParent:
                // Once more after the whole show: a dialog shown without a native window
                // of its own yet, or changed by its show, is placed now.
                makeWayFor(dialog);
                break;
            case QEvent::Hide:
                returnFocus(dialog, giveBack(dialog));
                break;
            default:
                // Moved or resized while it is up (framed, placed by its own code, by
                // the user): whatever now lies over it makes way again.
                if (dialog->isVisible() && mMade.count(dialog))
                    QTimer::singleShot(0, dialog, [this, dialog] { makeWayFor(dialog); });
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void dialogGone(QObject *dialog)
    {
        giveBack(dialog);
        mOpeners.erase(dialog);
    }

    // The window the dialog belongs to: its parent's; else the one the user asked for
    // that has not had the keys yet (an alert of its opening); else the active one.
    QWidget *openerOf(QWidget *dialog) const
    {
        const auto usable = [dialog](QWidget *w) { return w && w != dialog && w->isVisible() ? w : nullptr; };
        if (QWidget *parent = usable(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr))
            return parent;
        if (QWidget *coming = usable(comingToFront()))
            return coming;
        if (QWidget *active = usable(QApplication::activeWindow()))
            return active;
        // A dialog that follows another (the Export save dialog, then its settings)
        // was opened from where the first one was.
        return mLastOpener;
    }

    void noteOpener(QWidget *dialog) { mOpeners[dialog] = Opener{openerOf(dialog), shownWindows()}; }

    // The modal dialog whose native window this is, while its show is under way.
    QWidget *modalDialogOf(const QWindow *window) const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window && mOpeners.count(w) && isModalDialog(w) && w->isVisible())
                return w;
        return nullptr;
    }

    // A dialog without a parent is transient for the whole program (Qt names its group's
    // leader): openbox maps such a window below the window in front and raises it only
    // after, so its first frame lies under its opener. It belongs to its opener, over
    // which it is centred, and a window transient for the one in front maps above it.
    void transientForOpener(QWidget *dialog) const
    {
        QWindow *handle = dialog->windowHandle();
        const auto found = mOpeners.find(dialog);
        QWidget *opener = found == mOpeners.end() ? nullptr : found->second.window.data();
        if (!handle || handle->transientParent() || !opener || !opener->windowHandle())
            return;
        handle->setTransientParent(opener->windowHandle());
    }

    // A modal dialog is answered, not put away or blown up: its title bar offers only
    // to close it. Set before the window manager maps it.
    static void withoutMinimizeAndMaximize(QWidget *dialog)
    {
        constexpr Qt::WindowFlags kSizing = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
        const Qt::WindowFlags was = dialog->windowFlags();
        const bool custom = was.testFlag(Qt::CustomizeWindowHint);
        if (custom && !(was & kSizing))
            return;
        Qt::WindowFlags flags = was & ~kSizing;
        // Customised, or the window manager would be given its defaults.
        if (!custom)
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        dialog->overrideWindowFlags(flags);
        if (QWindow *handle = dialog->windowHandle())
            handle->setFlags(flags);
    }

    // Centred on the window it belongs to, inside that one's display, as the desktops
    // place a window's dialogs; unless its own code placed it.
    void centreOnOpener(QWidget *dialog) const
    {
        if (dialog->testAttribute(Qt::WA_Moved))
            return;
        const auto found = mOpeners.find(dialog);
        QWidget *opener = found == mOpeners.end() ? nullptr : found->second.window.data();
        if (!opener || !opener->isVisible())
            return;
        const QRect over = frameOf(opener);
        const QRect area = displayAreaFor(over);
        const QRect frame = frameOf(dialog);
        if (area.isEmpty() || frame.isEmpty())
            return;
        QRect placed(QPoint(0, 0), frame.size());
        placed.moveCenter(over.center());
        placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
        placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
        const QMargins margins = expectedFrame(dialog);
        dialog->setGeometry(QRect(placed.topLeft() + QPoint(margins.left(), margins.top()), dialog->size()));
    }

    void returnFocus(QObject *dialog, const QList<QPointer<QWidget>> &madeWay)
    {
        const auto found = mOpeners.find(dialog);
        if (found == mOpeners.end())
            return;
        const Opener o = found->second;
        mOpeners.erase(found);
        mLastOpener = o.window;
        if (!o.window)
            return;
        // A hand-back asked for while the dialog is still mapped goes to the dialog; the
        // window manager then picks a window for the keys once it is gone, and again as
        // the windows that made way come back above (openbox hands them to Document Check
        // after a dialog closed by a click): for a while, a window it activates without
        // the user's click gives the keys back to the opener.
        mGuard = Guard{o.window, o.shown, madeWay, 0, false, ++mGuards, {}};
        mGuard.since.start();
        QTimer::singleShot(0, o.window, [this, o] { handBack(o); });
        // Where the manager's picks ended, not where the first of them went.
        QTimer::singleShot(kHandBackSettleMs, o.window, [this, o, serial = mGuard.serial] {
            if (mGuard.window && mGuard.serial == serial) {
                if (QWidget *now = QApplication::activeWindow(); now && now != mGuard.window && pickedByManager(now))
                    handBack(o);
                mGuard.window = nullptr;
            }
        });
    }

    bool pickedByManager(QWidget *activated) const
    {
        // Until the keys came back, any window of those shown before may have been the
        // manager's pick; after, only one that made way (the user may go elsewhere).
        return mGuard.madeWay.contains(activated) || (!mGuard.back && mGuard.shown.contains(activated));
    }

    // The dialog's answer opened a window: the keys stay there.
    static bool answerOpenedAWindow(const Opener &o)
    {
        for (QWidget *now : QApplication::topLevelWidgets())
            if (now->isVisible() && !now->isModal() && now->windowType() != Qt::Popup &&
                now->windowType() != Qt::ToolTip && !o.shown.contains(now))
                return true;
        return false;
    }

    void handBack(const Opener &o)
    {
        QWidget *w = o.window;
        if (!w || !w->isVisible() || QApplication::activeModalWidget() || answerOpenedAWindow(o)) {
            if (mGuard.window == o.window)
                mGuard.window = nullptr;
            return;
        }
        w->raise();
        w->activateWindow();
    }

    void keysTaken(QWidget *activated)
    {
        if (!activated->isWindow())
            return;
        if (activated == mGuard.window) {
            mGuard.back = true;
            return;
        }
        if (mGuard.since.elapsed() > kHandBackSettleMs || mGuard.handBacks >= kMostHandBacks || !pickedByManager(activated) ||
            QApplication::activeModalWidget()) {
            mGuard.window = nullptr;
            return;
        }
        ++mGuard.handBacks;
        const Opener o{mGuard.window, mGuard.shown};
        modDebug::debug(QStringLiteral("modV4Globals.keysTaken - %1 took the keys after a modal dialog; back to %2")
                            .arg(activated->objectName(), o.window->objectName()));
        QTimer::singleShot(0, o.window, [this, o] { handBack(o); });
    }

    // A window manager cuts a title longer than its title bar: a dialog that would cut
    // its own is widened to hold it, inside its display.
    static void fitTitle(QWidget *dialog)
    {
        // Its own geometry: the guess of a frame not known yet asks for the control
        // window, which a dialog of the start-up (the splash) must not bring into being.
        const int wanted = std::min(widthForTitle(dialog), displayAreaFor(dialog->geometry()).width());
        if (dialog->width() >= wanted)
            return;
        // A message box sizes itself from its layout's minimum whenever its layout
        // changes: a strut across its grid widens that minimum.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout())) {
            const QMargins m = grid->contentsMargins();
            grid->addItem(new QSpacerItem(wanted - m.left() - m.right(), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
            grid->activate();
        }
        if (dialog->width() >= wanted)
            return;
        if (dialog->minimumWidth() == dialog->maximumWidth())
            dialog->setFixedWidth(wanted);
        else
            dialog->setMinimumWidth(wanted);
        dialog->resize(wanted, dialog->height());
    }

    void makeWayFor(QWidget *dialog)
    {
        if (!dialog->isVisible())
            return;
        const bool first = !mMade.count(dialog);
        if (first) {
            fitTitle(dialog);  // once the dialog's own show has sized it
            centreOnOpener(dialog);
            transientForOpener(dialog);
        }
        makeWay(dialog);
        // Once placed, by Qt or above, and sized: a move it needs then makes way again.
        if (first)
            keepDialogInView(dialog);
    }

    void makeWay(QWidget *dialog)
    {
        std::vector<MadeWay> &made = mMade[dialog];
        std::vector<QWidget *> kept;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != dialog && keptAbove(w))
                kept.push_back(w);
        if (kept.empty())
            return;
        const QRect frame = frameOf(dialog);
        bool changed = false;
        for (QWidget *w : kept) {
            const QRect keptFrame = frameOf(w);
            if (!keptFrame.intersects(frame))
                continue;
            changed = true;
            const auto already = std::find_if(made.begin(), made.end(), [w](const MadeWay &m) { return m.window == w; });
            if (already != made.end()) {
                // Moved once already, and the dialog came over it again: it goes below.
                already->lowered = true;
                setKeptAbove(w, false);
                modDebug::debug(QStringLiteral("modV4Globals.makeWayFor - %1 lowered for a modal dialog").arg(w->objectName()));
                continue;
            }
            MadeWay way{w, w->geometry(), {}, false};
            QList<WindowPart> parts;
            for (QWidget *other : QApplication::topLevelWidgets())
                if (other != w && other != dialog && other->isVisible() && !other->isMinimized())
                    parts << windowParts(other, expectedFrame(other));
            const QMargins own = expectedFrame(w);
            if (const auto p = leastCoveringPlace(keptFrame.size(), frame, parts, displayAreaFor(keptFrame), kGap)) {
                way.placed = QRect(*p + QPoint(own.left(), own.top()), w->size());
                w->setGeometry(way.placed);
            } else {
                way.lowered = true;
                setKeptAbove(w, false);
            }
            modDebug::debug(QStringLiteral("modV4Globals.makeWayFor - %1 %2 for a modal dialog")
                                .arg(w->objectName(), way.lowered ? QStringLiteral("lowered") : QStringLiteral("moved")));
            made.push_back(way);
        }
        if (!changed)
            return;
        dialog->raise();
        dialog->activateWindow();
    }

    // The windows that made way for the dialog, back in their places.
    QList<QPointer<QWidget>> giveBack(QObject *dialog)
    {
        QList<QPointer<QWidget>> back;
        const auto found = mMade.find(dialog);
        if (found == mMade.end())
            return back;
        const std::vector<MadeWay> made = std::move(found->second);
        mMade.erase(found);
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            QWidget *w = it->window;
            if (!w)
                continue;
            back << it->window;
            if (it->lowered)
                setKeptAbove(w, true);
            if (it->placed.isNull())
                continue;
            // Moved meanwhile by the user: the new place is theirs. A window manager
            // may have shifted it by a few pixels as it framed it there.
            if (const QPoint moved = w->geometry().topLeft() - it->placed.topLeft();
                     w->size() == it->placed.size() && moved.manhattanLength() <= kShiftedByManager) {
                w->setGeometry(it->before);
            } else {
                modDebug::debug(QStringLiteral("modV4Globals.giveBack - %1 moved meanwhile, kept there")
                                    .arg(w->objectName()));
            }
        }
        return back;
    }

    std::map<const QObject *, std::vector<MadeWay>> mMade;
    std::map<const QObject *, Opener> mOpeners;
    QPointer<QWidget> mLastOpener;
    int mGuards = 0;
    // The opener the keys went back to, while the window manager may still move them.
    struct Guard {
        QPointer<QWidget> window;
        QList<QPointer<QWidget>> shown;
        QList<QPointer<QWidget>> madeWay;
        int handBacks = 0;
        bool back = false;  // the opener had the keys again
        int serial = 0;
        QElapsedTimer since;
    } mGuard;
};

}  // namespace

int widthForTitle(const QWidget *window)
{
    QFont bold = window->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + kTitleBarExtras;
}

void makeWayForModalDialogs()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<QObject *>(QStringLiteral("quorvelModalWatch"), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ModalWatch(app));
}

}  // namespace modV4Globals
