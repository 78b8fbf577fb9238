/*
 * Keeps one process-wide set of hooks for the renderers. The sink is set and copied under a mutex,
 * while the page source and colour profiles are plain fields without a lock and so belong to a
 * single thread.
 */
#include "pdf/rendering/modRenderServices.h"

#include "foundation/modDebug.h"

#include <mutex>

namespace modRenderServices {

namespace {

struct Services {
    std::mutex lock;  // guards the sink: workers read it while the main thread may set it
    ResultSink sink;
    const ifDisplayedPageSource *pages = nullptr;
    ColorProfiles profiles;
};

Services &services()
{
    static Services s;
    return s;
}

}  // namespace

void setResultSink(ResultSink sink)
{
    std::lock_guard<std::mutex> l(services().lock);
    services().sink = std::move(sink);
}

void picReady(const clsRasterizationResult &result)
{
    // Copied under the lock but called outside it: a slow sink holds up no other worker, and one
    // that calls setResultSink does not deadlock. A sink just replaced may still receive one late
    // result.
    ResultSink sink;
    {
        std::lock_guard<std::mutex> l(services().lock);
        sink = services().sink;
    }
    if (!sink) {
        modDebug::debug(QStringLiteral("modRenderServices.picReady - no coordinator takes the result of type ") +
                        QString::number(result.mType));
        return;
    }
    sink(result);
}

void setDisplayedPageSource(const ifDisplayedPageSource *source) { services().pages = source; }

const ifDisplayedPageSource *displayedPageSource() { return services().pages; }

void setColorProfiles(ColorProfiles profiles) { services().profiles = std::move(profiles); }

ColorTransform colorTransform()
{
    const ColorProfiles &p = services().profiles;
    return p ? p() : ColorTransform();
}

}  // namespace modRenderServices
