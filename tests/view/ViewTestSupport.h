#pragma once
// A picture view on a coordinator of its own (own render threads), small fixture
// documents, and a way to run the view's paint pass into a picture.
#include "view/PictureViewContainer.h"
#include "view/ifKeyTrackerRole.h"
#include "view/ScrollCanvas.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/modV4Globals.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Notes the failures that reach the unhandled-error path.
struct RecordingApplication : ifApplicationRole {
    QStringList errors;
    void unhandledException(const QString &className, const QString &text) override
    {
        errors << className + QStringLiteral(": ") + text;
    }
};

// The space bar as a test holds it.
struct FakeKeyTracker : ifKeyTrackerRole {
    bool spaceDown = false;
    bool isSpaceKeyDown() override { return spaceDown; }
};

// Records what the view raises to its host.
struct ViewEvents {
    std::vector<std::pair<qint64, qint64>> scrolls;
    std::vector<std::pair<double, double>> moves;
    std::vector<std::pair<qint64, qint64>> selected;
    int opened = 0;

    void watch(PictureViewContainer &view, bool answerScrolls)
    {
        QObject::connect(&view, &PictureViewContainer::containerScrollEvent, &view, [this, &view, answerScrolls](qint64 x, qint64 y) {
            scrolls.emplace_back(x, y);
            if (answerScrolls)
                view.doScroll(x, y);
        });
        QObject::connect(&view, &PictureViewContainer::mouseMoved, &view,
                         [this](double x, double y) { moves.emplace_back(x, y); });
        QObject::connect(&view, &PictureViewContainer::selectedRectChanged, &view,
                         [this](qint64 n, qint64 i) { selected.emplace_back(n, i); });
        QObject::connect(&view, &PictureViewContainer::open2, &view, [this] { ++opened; });
    }
};

// A page of w x h points with a filled square; `moved` shifts the square on PDF 2.
inline PdfFixture::Page squarePage(double w, double h, const PdfRect &square, uint32_t fill = 0x202020)
{
    PdfFixture::Page p;
    p.media = PdfRect(0, h, w, 0);
    p.rects.push_back({square, fill});
    return p;
}

class PictureViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        mAlerts.emplace(std::make_shared<modV4Globals::AlertPresenterFunction>(
            [](const modV4Globals::AlertRequest &) { return 0; }));
        coordinator = std::make_shared<clsRasterizationManager>();
        coordinator->setRenderPool(&pool);
        view = std::make_unique<PictureViewContainer>();
        view->setCoordinator(coordinator);
        events.watch(*view, true);
    }

    void TearDown() override
    {
        view.reset();
        coordinator->cancelAndJoinWorkers();
        coordinator.reset();
        mAlerts.reset();
        modV4Globals::gDarkModeOn = false;
    }

    // Opens the view at its design size (the opening sequence runs on the first show).
    void openView()
    {
        view->show();
        ASSERT_TRUE(view->isOpened());
    }

    QString write(const QString &name, const std::vector<PdfFixture::Page> &pages)
    {
        const QString path = dir.filePath(name);
        PdfFixture::writeFixture(path, pages);
        return path;
    }

    static bool waitFor(const std::function<bool()> &condition, int msecs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > msecs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            pool.waitIdle(20000);
            clsRenderDifferenceThread::waitForAll(20000);
            QCoreApplication::processEvents();
        }
    }

    // Loads both documents and waits until the pictures and the difference are in.
    void loadPair(const std::vector<PdfFixture::Page> &a, const std::vector<PdfFixture::Page> &b)
    {
        coordinator->setPDF1(write(QStringLiteral("a%1.pdf").arg(++files), a));
        coordinator->setPDF2(write(QStringLiteral("b%1.pdf").arg(files), b));
        ASSERT_TRUE(coordinator->getPDFsValid());
        ASSERT_TRUE(waitFor([this] { return !coordinator->getPDiff(false).isNull() || coordinator->differenceFailed(); }));
        settle();
        ASSERT_FALSE(coordinator->getP1().isNull());
        ASSERT_FALSE(coordinator->getP2().isNull());
    }

    // One paint pass into a picture of the canvas's size at the canvas's origin.
    QImage pass()
    {
        ScrollCanvas *c = view->Canvas1();
        return passAt(c->width(), c->height(), c->xOrigin, c->yOrigin);
    }
    QImage passAt(int w, int h, int xOrigin, int yOrigin)
    {
        QImage out(w, h, QImage::Format_RGB32);
        out.fill(Qt::magenta);
        QPainter g(&out);
        view->paintPass(g, w, h, xOrigin, yOrigin);
        return out;
    }

    // The pixels of two passes that differ, as a bounding rectangle (empty: none).
    static QRect changedArea(const QImage &a, const QImage &b)
    {
        QRect r;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    r |= QRect(x, y, 1, 1);
        return r;
    }

    QTemporaryDir dir;
    clsRenderWorkerPool pool{2};
    std::shared_ptr<clsRasterizationManager> coordinator;
    std::unique_ptr<PictureViewContainer> view;
    ViewEvents events;
    std::shared_ptr<RecordingApplication> application = std::make_shared<RecordingApplication>();
    modRoles::ScopedRole<ifApplicationRole> applicationRole{application};
    std::shared_ptr<FakeKeyTracker> keys = std::make_shared<FakeKeyTracker>();
    modRoles::ScopedRole<ifKeyTrackerRole> keyRole{keys};
    QStringList &errors = application->errors;
    int files = 0;

private:
    std::optional<modRoles::ScopedRole<modV4Globals::ifAlertPresenter>> mAlerts;
};
