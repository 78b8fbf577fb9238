// A window placed before the window manager framed it is brought into view once its
// real frame is known: the frame guessed at its placing may be smaller than the real one.
#include "foundation/modV4WindowPlacement.h"

#include <QElapsedTimer>
#include <QMargins>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace modV4Globals {

namespace {

// How long a window may take to be shown after it was placed, and to be framed once
// shown; past that it is left as it is (no window manager frames it).
constexpr qint64 kShowWithinMs = 10000;
constexpr qint64 kFramedWithinMs = 3000;
constexpr int kLookEveryMs = 25;
// Counted in looks, not on the clock: a main thread held up (a long read, a debugger)
// misses looks, and the frame it has not yet been told of is still to come.
constexpr int kLooksToBeFramed = kFramedWithinMs / kLookEveryMs;

// Owned by the window; looks at its frame a few times a second until it is framed,
// then deletes itself. The window manager tells the frame on its own time, with no
// event Qt passes on, so looking is the way to learn it.
class FramedWatch : public QObject {
public:
    FramedWatch(QWidget *window, bool wholeFrame)
        : QObject(window), mWindow(window), mPlaced(window->geometry()), mWholeFrame(wholeFrame)
    {
        setObjectName(QStringLiteral("quorvelFramedWatch"));
        mSincePlaced.start();
        mTimer.setInterval(kLookEveryMs);
        connect(&mTimer, &QTimer::timeout, this, [this] { look(); });
        mTimer.start();
    }

    static void restart(QWidget *window, bool wholeFrame)
    {
        delete window->findChild<QObject *>(QStringLiteral("quorvelFramedWatch"), Qt::FindDirectChildrenOnly);
        new FramedWatch(window, wholeFrame);
    }

private:
    void look()
    {
        if (!mWindow->isVisible()) {
            if (mSincePlaced.hasExpired(kShowWithinMs)) {
                mTimer.stop();
                deleteLater();
            }
            return;
        }
        ++mLooksShown;
        // Resized or moved since it was placed (by the user, or by code that sizes it),
        // farther than a window manager shifts a window by its frame when it frames it:
        // that place is not the guess to correct.
        const QMargins frame = frameMargins(mWindow);
        const QPoint moved = mWindow->geometry().topLeft() - mPlaced.topLeft();
        if (mWindow->size() != mPlaced.size() || std::abs(moved.x()) > std::max(frame.left(), frame.right()) ||
            std::abs(moved.y()) > frame.top()) {
            mTimer.stop();
            deleteLater();
        } else if (!frame.isNull()) {
            mTimer.stop();
            placeInView(mWindow, mWholeFrame);
            deleteLater();
        } else if (mLooksShown > kLooksToBeFramed) {
            mTimer.stop();
            deleteLater();
        }
    }

    QWidget *mWindow;
    const QRect mPlaced;
    const bool mWholeFrame;
    QTimer mTimer;
    QElapsedTimer mSincePlaced;
    int mLooksShown = 0;
};

}  // namespace

void keepInViewWhenFramed(QWidget *window, bool wholeFrame)
{
    if (window && window->isWindow() && frameMargins(window).isNull())
        FramedWatch::restart(window, wholeFrame);
}

void keepDialogInView(QWidget *dialog)
{
    if (!dialog || !dialog->isWindow())
        return;
    // A frame known is the dialog's own: placeInView then asks for no other window's.
    if (frameMargins(dialog).isNull())
        FramedWatch::restart(dialog, true);
    else
        placeInView(dialog, true);
}

}  // namespace modV4Globals
