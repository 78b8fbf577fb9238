#pragma once
// A coordinator of its own per test, on render threads of its own, with an observer
// that writes down every notification, and small fixture documents.
#include "EventLoopWait.h"
#include "OtherThreadsWork.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

struct RecordingObserver : ifPDFRasterizationObserver {
    QStringList events;
    std::vector<clsRasterizationResult> results;
    struct Progress {
        qint64 numPages, page;
        double percent;
        qint64 count;
    };
    std::vector<Progress> progress;
    std::function<void(const QString &)> onEvent;

    void note(const QString &e)
    {
        events << e;
        if (onEvent)
            onEvent(e);
    }
    void autoCheckCancelled(bool clearList) override { note(QStringLiteral("autoCheckCancelled %1").arg(clearList)); }
    void autoCheckComplete(const std::vector<double> &) override { note(QStringLiteral("autoCheckComplete")); }
    void autoCheckProgress(qint64 n, qint64 page, double percent, qint64 count, qint64) override
    {
        progress.push_back({n, page, percent, count});
        note(QStringLiteral("autoCheckProgress %1").arg(page));
    }
    void clear() override { note(QStringLiteral("clear")); }
    void newPage() override { note(QStringLiteral("newPage")); }
    void paramsChanged() override { note(QStringLiteral("paramsChanged")); }
    void pdfLoaded(qint64 n, clsDynaPDFMBS *pdf) override
    {
        note(QStringLiteral("pdfLoaded %1 %2").arg(n).arg(pdf ? "doc" : "none"));
    }
    void picReady(const clsRasterizationResult &r) override
    {
        results.push_back(r);
        note(QStringLiteral("picReady %1%2").arg(r.mType).arg(r.mFailed ? " failed" : ""));
    }
    void rasterizationBegun() override { note(QStringLiteral("rasterizationBegun")); }
    void refresh() override { note(QStringLiteral("refresh")); }
    void uomChanged(qint64 uom) override { note(QStringLiteral("uomChanged %1").arg(uom)); }
    void updatePageMapping() override { note(QStringLiteral("updatePageMapping")); }
    void hiliteBBox(qint64 n, const PdfRect &) override { note(QStringLiteral("hiliteBBox %1").arg(n)); }

    qsizetype count(const QString &e) const { return events.count(e); }
    void reset()
    {
        events.clear();
        results.clear();
        progress.clear();
    }
};

// Pages of text; `changed` replaces the second line on the listed pages (from 1).
inline std::vector<PdfFixture::Page> textPages(int count, const std::vector<int> &changed = {})
{
    std::vector<PdfFixture::Page> pages;
    for (int i = 1; i <= count; ++i) {
        PdfFixture::Page p;
        p.texts.push_back({"Helvetica", 24, 72, 700, "Page " + std::to_string(i) + " of the comparison"});
        const bool differs = std::find(changed.begin(), changed.end(), i) != changed.end();
        p.texts.push_back({"Helvetica", 18, 72, 640, differs ? "A changed line of text" : "The original line here"});
        p.rects.push_back({PdfRect(72, 600, 300, 560), 0x3366CC});
        pages.push_back(p);
    }
    return pages;
}

class CoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        mAlerts.emplace(std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
            alerts << r.message + QStringLiteral(" | ") + r.explanation;
            return 0;
        }));
        coordinator = std::make_unique<clsRasterizationManager>();
        coordinator->setRenderPool(&pool);
        coordinator->subscribe(&observer);
    }

    void TearDown() override
    {
        if (coordinator)
            coordinator->cancelAndJoinWorkers();
        coordinator.reset();
        mAlerts.reset();
    }

    // The coordinator's alerts are shown from the event loop once its step has returned.
    static void showAlerts() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

    QString write(const QString &name, const std::vector<PdfFixture::Page> &pages)
    {
        const QString path = dir.filePath(name);
        PdfFixture::writeFixture(path, pages);
        return path;
    }

    // Runs the event loop until the condition holds; false after the time-out. The
    // time-out only catches what is slow: under ThreadSanitizer, beside the other suites
    // on a busy machine, a check of eleven pages with a report has taken over two
    // minutes. What never comes fails sooner: once nothing has been under way for
    // kQuietMs (no task queued or running in the pool, no difference being made, no
    // open under way, no word from the coordinator, no other thread using processor
    // time, no long step of the event loop), nothing is left that could bring it; and
    // work under way whose threads use no processor time for as long is stuck.
    bool waitFor(const std::function<bool()> &condition, int msecs = 240000)
    {
        QElapsedTimer waited, quiet;
        waited.start();
        quiet.start();
        support::StandstillWatch working(kQuietMs), others(kQuietMs);
        qsizetype heard = observer.events.size();
        while (!condition()) {
            if (waited.elapsed() > msecs)
                return false;
            const bool heardMore = observer.events.size() != heard;
            // An open on a thread of its own is under way too: beside busy processes it
            // has read for seconds with no word to the observer.
            const bool opening = coordinator && coordinator->isOpening();
            if (heardMore || opening || !pool.waitIdle(0) || !clsRenderDifferenceThread::waitForAll(0)) {
                heard = observer.events.size();
                quiet.restart();
                if (heardMore)
                    working.restart();
                else if (working.stoodStill())
                    stoodStill(waited.elapsed());
            } else if (quiet.elapsed() > kQuietMs && others.stoodStill()) {
                // Quiet, and no other thread at work either (a reader of page text or
                // layers says nothing until it is done).
                ADD_FAILURE() << "nothing was under way for " << kQuietMs << " ms, and what was waited for had not "
                              << "come (" << waited.elapsed() << " ms waited; last word: "
                              << (observer.events.isEmpty() ? std::string("none")
                                                            : observer.events.last().toStdString())
                              << ")";
                return false;
            }
            QElapsedTimer step;
            step.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // A result taken up on this thread (a difference laid over its pages) is work
            // under way too: under ThreadSanitizer beside a dozen other programs one has
            // held the event loop for over 20 s, while the other threads had nothing to do.
            if (step.elapsed() > 1000) {
                quiet.restart();
                others.restart();
            }
        }
        return true;
    }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr qint64 kQuietMs = 20000;
#else
    static constexpr qint64 kQuietMs = 3000;
#endif

    // Lets every worker finish and every result be handled (work that stands still is
    // a failure, not waited for).
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            support::StandstillWatch working(kQuietMs);
            while (!pool.waitIdle(50) || !clsRenderDifferenceThread::waitForAll(0)) {
                if (working.stoodStill())
                    stoodStill(0);
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
    }

    // A worker stuck for good holds what it holds (a lock the main thread may need next)
    // and cannot be joined: the test fails and its program ends at once, rather than
    // hang in what comes after (under ctest each test runs in a program of its own).
    [[noreturn]] static void stoodStill(qint64 waitedMs)
    {
        ADD_FAILURE() << "the work under way used no processor time for " << kQuietMs
                      << " ms: it is stuck (" << waitedMs << " ms waited); the program ends here";
        std::fflush(nullptr);
        std::_Exit(1);
    }

    bool waitForDifference()
    {
        return waitFor([this] { return observer.count(QStringLiteral("picReady 3")) > 0; });
    }

    void loadPair(const QString &a, const QString &b)
    {
        coordinator->setPDF1(a);
        coordinator->setPDF2(b);
        // A file of many objects is read on an opening thread.
        ASSERT_TRUE(waitFor([this] { return !coordinator->isOpening(); }));
        ASSERT_TRUE(coordinator->getPDFsValid());
        ASSERT_TRUE(waitForDifference());
        settle();
    }

    QTemporaryDir dir;
    clsRenderWorkerPool pool{2};
    std::unique_ptr<clsRasterizationManager> coordinator;
    RecordingObserver observer;
    QStringList alerts;

private:
    std::optional<modRoles::ScopedRole<modV4Globals::ifAlertPresenter>> mAlerts;
};
