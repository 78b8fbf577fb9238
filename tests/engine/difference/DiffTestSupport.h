/*
 * Builds ARGB32 images, paints blocks into them and counts their non-white pixels; a separate
 * catcher switches debugging on for its lifetime and gathers messages under a lock.
 */
#pragma once
// Small pictures and a log catcher for the difference tests.
#include "foundation/modDebug.h"

#include <QColor>
#include <QImage>
#include <QMutex>
#include <QStringList>

namespace difftest {

inline QImage picture(int w, int h, QRgb fill = 0xFFFFFFFF)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(fill);
    return img;
}

inline void fillRect(QImage &img, int x, int y, int w, int h, QRgb colour)
{
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            img.setPixel(xx, yy, colour);
}

inline int countNotWhite(const QImage &img)
{
    // Alpha is masked off, so a transparent 0x00FFFFFF counts as white, while 0xFFFFFFFE is
    // counted.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++n;
    return n;
}

// Collects every log line while it lives.
class LogCatcher : public ifDebugReceiver {
public:
    LogCatcher()
    {
        // Read before the switch is forced on, so that the destructor can put the earlier setting
        // back.
        mWasOn = modDebug::gDebuggingON.load();
        modDebug::gDebuggingON = true;
        modDebug::subscribe(this);
    }
    ~LogCatcher() override
    {
        modDebug::unSubscribe(this);
        modDebug::gDebuggingON = mWasOn;
    }
    void handleMessage(const QString &message) override
    {
        QMutexLocker l(&mLock);
        mLines << message;
    }
    QStringList lines()
    {
        // The copy is made under the lock, so the caller can read it while messages still arrive.
        QMutexLocker l(&mLock);
        return mLines;
    }

private:
    QMutex mLock;
    QStringList mLines;
    bool mWasOn = false;
};

}  // namespace difftest
