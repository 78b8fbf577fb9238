#include "pdf/rendering/PictureReuse.h"

#include "pdf/rendering/clsPageRenderJob.h"
#include "platform/pdflib/PdfThreadWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace modPictureReuse {

namespace {

// How long a page waiting for another thread's drawing sleeps between looks at its stop.
constexpr std::chrono::milliseconds kStopLooks{10};

struct Under {
    Key key;
    const pdflib::ThreadWork *thread;
};

struct Kept {
    Key key;
    Drawn drawn;
};

struct State {
    std::mutex lock;
    std::condition_variable ended;
    std::vector<Under> drawing;
    std::vector<Kept> kept;  // only ever erased on the main thread (PictureReuse.h)

    void letGoUnheld()
    {
        kept.erase(std::remove_if(kept.begin(), kept.end(), [](const Kept &k) { return k.drawn.picture.isDetached(); }),
                   kept.end());
    }
};

State &state()
{
    static State *const s = new State;  // never destroyed: a written-off thread may reach it at exit
    return *s;
}

}  // namespace

std::optional<Key> keyOf(const clsPageRenderJob &job, const modRenderPlan::WorkerPlan &plan)
{
    if (!job.sourceStamp || !plan.render || !plan.target)
        return std::nullopt;
    // The pair on display and the check may name one file differently (a name given
    // relative to the working folder, and the same made absolute): the stamp says it is
    // one version, and the name compares as the file it leads to.
    const QString path = QDir::cleanPath(QFileInfo(job.sourcePath).absoluteFilePath());
    return Key{path, *job.sourceStamp, job.sourcePage, job.layers, plan.clip, plan.rotation,
               job.factor * job.scale, *plan.render, *plan.target, plan.offsetX, plan.offsetY};
}

Drawing::Drawing(const Key &key) : mKey(key), mThread(pdflib::ThreadWork::forThisThread())
{
    State &s = state();
    const std::lock_guard<std::mutex> l(s.lock);
    s.drawing.push_back({mKey, mThread.get()});
}

Drawing::~Drawing()
{
    State &s = state();
    const std::lock_guard<std::mutex> l(s.lock);
    const auto it = std::find_if(s.drawing.begin(), s.drawing.end(),
                                 [&](const Under &u) { return u.thread == mThread.get() && u.key == mKey; });
    if (it != s.drawing.end())
        s.drawing.erase(it);
    s.ended.notify_all();
}

void Drawing::kept(const QImage &picture, const pdflib::DrawingFlaws &flaws)
{
    State &s = state();
    const std::lock_guard<std::mutex> l(s.lock);
    // An older picture of the same key goes at the main thread's next look; the newest is taken.
    s.kept.push_back({mKey, {picture, flaws}});
}

Taken::~Taken()
{
    if (mDrawn.picture.isNull())
        return;  // moved from
    State &s = state();
    const std::lock_guard<std::mutex> l(s.lock);
    mDrawn.picture = QImage();
}

Taken &Taken::operator=(Taken &&other) noexcept
{
    if (this != &other) {
        const Taken given(std::move(*this));
        mDrawn = std::move(other.mDrawn);
    }
    return *this;
}

namespace {

template <class Match>
std::optional<Taken> takeMatching(const Match &match, const std::function<bool()> *stopped)
{
    State &s = state();
    const pdflib::ThreadWork *const self = &pdflib::detail::thisThreadWork();
    std::unique_lock<std::mutex> l(s.lock);
    while (stopped) {
        const auto under = std::find_if(s.drawing.begin(), s.drawing.end(),
                                        [&](const Under &u) { return u.thread != self && match(u.key); });
        // A drawing no one waits for any more: the page draws for itself, and meets the
        // page's verdict there.
        if (under == s.drawing.end() || under->thread->pastWaitingFor())
            break;
        if ((*stopped)())
            return std::nullopt;
        s.ended.wait_for(l, kStopLooks);
    }
    const auto it = std::find_if(s.kept.rbegin(), s.kept.rend(), [&](const Kept &k) { return match(k.key); });
    if (it == s.kept.rend())
        return std::nullopt;
    return Taken(it->drawn);
}

}  // namespace

std::optional<Taken> take(const Key &key, const std::function<bool()> &stopped)
{
    return takeMatching([&](const Key &k) { return k == key; }, &stopped);
}

std::optional<Taken> takeWhole(const FileStamp &stamp, qint64 page, const std::vector<bool> &layers,
                               const PdfRect &clip, qint64 rotation)
{
    return takeMatching(
        [&](const Key &k) {
            return k.stamp == stamp && k.page == page && k.layers == layers && k.clip == clip &&
                   k.rotation == rotation && k.offsetX == 0 && k.offsetY == 0 && k.render == k.target;
        },
        nullptr);
}

void letGoUnheld()
{
    const QCoreApplication *const app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        return;
    State &s = state();
    const std::lock_guard<std::mutex> l(s.lock);
    s.letGoUnheld();
}

int keptForTests()
{
    State &s = state();
    const std::lock_guard<std::mutex> l(s.lock);
    s.letGoUnheld();
    return int(s.kept.size());
}

void forgetForTests()
{
    State &s = state();
    const std::lock_guard<std::mutex> l(s.lock);
    s.kept.clear();
}

}  // namespace modPictureReuse
