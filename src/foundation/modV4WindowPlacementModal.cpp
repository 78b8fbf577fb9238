// While a modal dialog is up the user can reach nothing but it: a window kept above
// the others (Document Check, Comments) that lay over it would hide its buttons with
// no way to move it off. Such windows make way for the dialog while it is shown.
#include "foundation/modDebug.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/modV4WindowPlacementRects.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <map>
#include <vector>

namespace modV4Globals {

namespace {

using placementRects::overlap;

constexpr int kGap = 8;
constexpr int kShiftedByManager = 40;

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

class ModalWatch : public QObject {
public:
    explicit ModalWatch(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("quorvelModalWatch")); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && isModalDialog(watched)) {
            auto *dialog = static_cast<QWidget *>(watched);
            if (event->type() == QEvent::Show) {
                // After the dialog's own show ran (a dialog centres itself on its parent then).
                QTimer::singleShot(0, dialog, [this, dialog] { makeWayFor(dialog); });
                connect(dialog, &QObject::destroyed, this, &ModalWatch::dialogGone, Qt::UniqueConnection);
            } else {
                giveBack(dialog);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void dialogGone(QObject *dialog) { giveBack(dialog); }

    void makeWayFor(QWidget *dialog)
    {
        if (!dialog->isVisible() || mMade.count(dialog))
            return;
        std::vector<QWidget *> kept;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != dialog && keptAbove(w))
                kept.push_back(w);
        if (kept.empty())
            return;
        const QMargins margins = expectedFrame(dialog);
        QRect frame = frameOf(dialog);
        const QRect area = displayAreaFor(frame);
        placeDialog(dialog, margins, frame, kept, area);

        std::vector<MadeWay> made;
        for (QWidget *w : kept) {
            const QRect keptFrame = frameOf(w);
            if (!keptFrame.intersects(frame))
                continue;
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
        if (made.empty())
            return;
        mMade[dialog] = std::move(made);
        dialog->raise();
        dialog->activateWindow();
    }

    // The dialog goes where it covers no window kept above when such a place exists,
    // the other windows covered as little as a new window covers them.
    static void placeDialog(QWidget *dialog, const QMargins &margins, QRect &frame, const std::vector<QWidget *> &kept,
                            const QRect &area)
    {
        QList<WindowPart> parts;
        bool covers = false;
        for (QWidget *w : kept) {
            const QRect keptFrame = frameOf(w);
            covers = covers || keptFrame.intersects(frame);
            parts.append({keptFrame, WindowPartKind::TitleBar});
        }
        if (!covers || area.isEmpty())
            return;
        for (QWidget *other : QApplication::topLevelWidgets()) {
            if (other == dialog || !other->isVisible() || other->isMinimized() || keptAbove(other))
                continue;
            for (WindowPart part : windowParts(other, expectedFrame(other))) {
                // Below the windows kept above: their title bars count as marks.
                if (part.kind == WindowPartKind::TitleBar || part.kind == WindowPartKind::TopBar)
                    part.kind = WindowPartKind::Mark;
                parts << part;
            }
        }
        const auto p = leastCoveringPlace(frame.size(), std::nullopt, parts, area, kGap);
        if (!p)
            return;
        const QRect placed(*p, frame.size());
        for (QWidget *w : kept)
            if (overlap(placed, frameOf(w)) > 0)
                return;
        dialog->setGeometry(QRect(*p + QPoint(margins.left(), margins.top()), dialog->size()));
        keepInViewWhenFramed(dialog);
        frame = placed;
    }

    void giveBack(QObject *dialog)
    {
        const auto found = mMade.find(dialog);
        if (found == mMade.end())
            return;
        const std::vector<MadeWay> made = std::move(found->second);
        mMade.erase(found);
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            QWidget *w = it->window;
            if (!w)
                continue;
            if (it->lowered) {
                setKeptAbove(w, true);
                continue;
            }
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
    }

    std::map<const QObject *, std::vector<MadeWay>> mMade;
};

}  // namespace

void makeWayForModalDialogs()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<QObject *>(QStringLiteral("quorvelModalWatch"), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ModalWatch(app));
}

}  // namespace modV4Globals
