#pragma once
// Pages at work on threads of their own, for the tests of the memory budget that the
// pages under way share: each holds what it is given, then asks for more when the test
// says so. However a test ends, its pages are stopped and their threads joined: a
// page left waiting in the budget never outlives the test, nor hangs it.
#include "Watchdog.h"
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/context/PdfPageBudget.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfThreadWork.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace budgetpages {

constexpr int64_t kMB = int64_t(1) << 20;
// Far longer than any wait of a page that is let go on, however busy the machine.
constexpr std::chrono::seconds kPatience{5};

// Runs `work` as the work on page 1 within `allowance`; the failure's text, or "" when
// the work ended well.
inline std::string failureOf(int64_t allowance, const std::function<void(pdflib::detail::Context &)> &work)
{
    const std::shared_ptr<pdflib::detail::Context> c = pdflib::detail::threadContext();
    try {
        pdflib::detail::withinPageBudget(c->allocations, allowance, 0, "draw", [&] { work(*c); });
        return "";
    } catch (const pdflib::PdfError &e) {
        return e.what();
    }
}

// A page that holds `holds` bytes from its start and asks for `asks` more when told.
class BudgetPage {
public:
    BudgetPage(int64_t holds, int64_t asks) : mThread([this, holds, asks] { run(holds, asks); })
    {
        std::unique_lock<std::mutex> l(mLock);
        if (!mChanged.wait_for(l, kPatience, [this] { return mStep != Step::Starting; }))
            ADD_FAILURE() << "a page never came to hold its " << holds << " bytes";
    }
    ~BudgetPage()
    {
        mStop.stop();  // a page still waiting for room ends its wait
        letGo();
    }
    BudgetPage(const BudgetPage &) = delete;
    BudgetPage &operator=(const BudgetPage &) = delete;

    // The page asks for more, on its own thread; it may wait there for room.
    void ask() { moveTo(Step::Asking); }
    // The ask's answer, waited for at most `patience`: met, or refused because the
    // page's render was stopped; nothing while the page still waits.
    std::optional<bool> answer(std::chrono::milliseconds patience = kPatience)
    {
        std::unique_lock<std::mutex> l(mLock);
        mChanged.wait_for(l, patience, [this] { return mAnswer.has_value(); });
        return mAnswer;
    }
    void stop() { mStop.stop(); }
    // The work of the page's thread, from its start.
    pdflib::ThreadWork &work() const { return *mWork; }
    // The page frees what it holds and ends.
    void letGo()
    {
        moveTo(Step::LetGo);
        if (!mThread.joinable())
            return;
        const testsupport::Watchdog dog("the end of a page that was let go", kPatience);
        mThread.join();
    }
    // The page's failure ("" when it ended well), once let go.
    const std::string &failure() const { return mFailure; }

private:
    enum class Step { Starting, Holding, Asking, LetGo };

    void moveTo(Step step)
    {
        {
            const std::lock_guard<std::mutex> l(mLock);
            if (mStep < step)
                mStep = step;
        }
        mChanged.notify_all();
    }
    Step waitPast(Step step)
    {
        std::unique_lock<std::mutex> l(mLock);
        mChanged.wait(l, [&] { return mStep > step; });  // the destructor always moves it on
        return mStep;
    }
    void run(int64_t holds, int64_t asks)
    {
        using pdflib::detail::mu;
        pdflib::RenderStop::setForThisThread(&mStop);
        mWork = pdflib::ThreadWork::forThisThread();
        mFailure = failureOf(64 * kMB, [&](pdflib::detail::Context &c) {
            void *held = nullptr, *more = nullptr;
            // Never a throwing allocation: what a stopped page holds is freed all the same.
            mu(c.ctx, [&] { held = fz_malloc_no_throw(c.ctx, size_t(holds)); });
            moveTo(Step::Holding);
            if (waitPast(Step::Holding) == Step::Asking) {
                mu(c.ctx, [&] { more = fz_malloc_no_throw(c.ctx, size_t(asks)); });
                {
                    const std::lock_guard<std::mutex> l(mLock);
                    mAnswer = more != nullptr;
                }
                mChanged.notify_all();
                waitPast(Step::Asking);
            }
            fz_free(c.ctx, more);
            fz_free(c.ctx, held);
        });
        pdflib::RenderStop::setForThisThread(nullptr);
    }

    pdflib::RenderStop mStop;
    std::mutex mLock;
    std::condition_variable mChanged;
    Step mStep = Step::Starting;
    std::optional<bool> mAnswer;
    std::shared_ptr<pdflib::ThreadWork> mWork;
    std::string mFailure = "not ended";
    std::thread mThread;  // last: it reads the members above
};

// True once `n` pages wait for room; false when they never do within kPatience.
inline bool waitForWaitingPages(int n)
{
    return testsupport::pollUntil([n] { return pdflib::processMemoryWaiting() == n; }, kPatience);
}

// Lets the pages, which have all asked, go on as the budget lets them: each is let go
// once its ask is met. The pages' numbers in the order they went on; fewer than all
// when none of those left goes on within kPatience.
inline std::vector<int> goingOnInTurn(const std::vector<BudgetPage *> &pages)
{
    std::vector<int> order;
    std::vector<bool> gone(pages.size(), false);
    while (order.size() < pages.size()) {
        int next = -1;
        testsupport::pollUntil(
            [&] {
                for (size_t i = 0; i < pages.size() && next < 0; ++i)
                    if (!gone[i] && pages[i]->answer(std::chrono::milliseconds(0)) == true)
                        next = int(i);
                return next >= 0;
            },
            kPatience);
        if (next < 0)
            break;
        gone[size_t(next)] = true;
        order.push_back(next);
        pages[size_t(next)]->letGo();
    }
    return order;
}

}  // namespace budgetpages
