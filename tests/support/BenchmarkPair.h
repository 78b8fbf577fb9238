#pragma once
// Loads a page pair into a coordinator and waits until its pictures and their
// difference are in and no worker runs any more, so that nothing runs beside the
// steps a benchmark measures. True when the difference came.
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

inline bool loadPairAndWaitForDifference(clsRasterizationManager &coordinator, clsRenderWorkerPool &pool,
                                         const QString &a, const QString &b, int timeoutMs = 60000)
{
    coordinator.setPDF1(a);
    coordinator.setPDF2(b);
    QElapsedTimer t;
    t.start();
    while (coordinator.getPDiff(false).isNull() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    pool.waitIdle(timeoutMs);
    clsRenderDifferenceThread::waitForAll(timeoutMs);
    QCoreApplication::processEvents();
    return !coordinator.getPDiff(false).isNull();
}
