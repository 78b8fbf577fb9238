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

// Owned by the window; looks at its frame a few times a second until it is framed,
// then deletes itself. The window manager tells the frame on its own time, with no
// event Qt passes on, so looking is the way to learn it.
class FramedWatch : public QObject {
public:
    explicit FramedWatch(QWidget *window) : QObject(window), mWindow(window), mPlaced(window->geometry())
    {
        setObjectName(QStringLiteral("quorvelFramedWatch"));
        mSincePlaced.start();
        mTimer.setInterval(kLookEveryMs);
        connect(&mTimer, &QTimer::timeout, this, [this] { look(); });
        mTimer.start();
    }

    static void restart(QWidget *window)
    {
        delete window->findChild<QObject *>(QStringLiteral("quorvelFramedWatch"), Qt::FindDirectChildrenOnly);
        new FramedWatch(window);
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
        if (!mSinceShown.isValid())
            mSinceShown.start();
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
            placeInView(mWindow);
            deleteLater();
        } else if (mSinceShown.hasExpired(kFramedWithinMs)) {
            mTimer.stop();
            deleteLater();
        }
    }

    QWidget *mWindow;
    const QRect mPlaced;
    QTimer mTimer;
    QElapsedTimer mSincePlaced, mSinceShown;
};

}  // namespace

void keepInViewWhenFramed(QWidget *window)
{
    if (window && window->isWindow() && frameMargins(window).isNull())
        FramedWatch::restart(window);
}

}  // namespace modV4Globals
