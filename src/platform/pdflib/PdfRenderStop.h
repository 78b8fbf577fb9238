#pragma once
// Ends page work under way from another thread: at quit the render threads would
// otherwise finish every page they have begun, which at a high resolution takes
// seconds, and a page that never ends would hold the quit for ever. A render that is
// stopped fails; it never hands back a part-drawn picture.
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace pdflib {

class RenderStop {
public:
    RenderStop() = default;
    RenderStop(const RenderStop &) = delete;
    RenderStop &operator=(const RenderStop &) = delete;

    // Any thread. Renders under way end at their next drawing step, later ones at once.
    void stop();
    bool stopped() const;
    // When it was first told (none: not yet), for whoever decides how long to wait for
    // the work that obeys it.
    std::optional<std::chrono::steady_clock::time_point> stoppedAt() const;
    // The renders watching this stop now.
    int rendersUnderWay() const;

    // The stop the region renders of this thread obey (none: they run to the end).
    // Set by the thread itself, before its first render.
    static void setForThisThread(RenderStop *stop);
    static RenderStop *forThisThread();

    // The stop of the job this thread runs now, besides the thread's own: the job's
    // round of pages (the pages shown, the all-pages check) is given up as a whole
    // when the user turns away from it or cancels it. Set for the scope's length.
    class JobScope {
    public:
        explicit JobScope(RenderStop *stop);
        ~JobScope();
        JobScope(const JobScope &) = delete;
        JobScope &operator=(const JobScope &) = delete;

    private:
        RenderStop *mPrevious;
    };
    static RenderStop *forThisJob();

    // A render's abort flag, told of a stop while the render runs. Render threads only.
    class Watch {
    public:
        Watch(RenderStop *stop, int *flag);
        ~Watch();
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;
        bool stopped() const;

    private:
        RenderStop *mStop;
        int *mFlag;
    };

private:
    mutable std::mutex mLock;
    bool mStopped = false;
    std::chrono::steady_clock::time_point mStoppedAt;
    std::vector<int *> mFlags;
};

}  // namespace pdflib
