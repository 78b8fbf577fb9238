#include "pdf/rendering/ExportTestHold.h"

#include "foundation/modDebug.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <QFileInfo>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace modExportTestHold {

namespace {

// How often a held page looks for the file and the stops.
constexpr std::chrono::milliseconds kLook(20);

std::mutex gLock;
std::weak_ptr<pdflib::RenderStop> gRound;  // the round held, under gLock
QString gFile;                             // what opens the gate, under gLock
std::atomic<bool> gOn{false};              // a round is held: what a render reads first
std::atomic<int> gHeld{0};

}  // namespace

void holdRound(std::shared_ptr<pdflib::RenderStop> round)
{
    QString file;
    if (round && qEnvironmentVariable("QUORVEL_TEST") == QLatin1String("1"))
        file = qEnvironmentVariable(kVariable);
    const std::lock_guard lock(gLock);
    gRound = file.isEmpty() ? nullptr : std::move(round);
    gFile = file;
    gOn.store(!file.isEmpty(), std::memory_order_release);
}

void waitAtGate(const pdflib::RenderStop *jobStop)
{
    if (!gOn.load(std::memory_order_acquire) || !jobStop)
        return;
    QString file;
    {
        const std::lock_guard lock(gLock);
        if (gRound.lock().get() != jobStop)
            return;
        file = gFile;
    }
    if (QFileInfo::exists(file))
        return;
    modDebug::debug(QStringLiteral("modExportTestHold - a page of the export waits until %1 exists").arg(file));
    const pdflib::RenderStop *const thread = pdflib::RenderStop::forThisThread();
    ++gHeld;
    while (!QFileInfo::exists(file) && !jobStop->stopped() && !(thread && thread->stopped()))
        std::this_thread::sleep_for(kLook);
    --gHeld;
}

int heldNow() { return gHeld.load(); }

}  // namespace modExportTestHold
