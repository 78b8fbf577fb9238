#pragma once
// A picture view on a coordinator of its own (own render threads), small fixture
// documents, and a way to run the view's paint pass into a picture.
#include "view/PictureViewContainer.h"
#include "view/ifKeyTrackerRole.h"
#include "view/ScrollCanvas.h"

#include "../engine/coordinator/CoordinatorTestSupport.h"
#include "engine/overlays/Annotations.h"
#include "model/clsPDFRasterParams.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"

#include <QPainter>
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

// How an annotated page of one of a pair is shown: the pages' /Rotate, the document
// the annotation is on, that document's scale and its media box's offset from 0.
struct TurnedPage {
    int turn = 0;
    qint64 pdfNum = 1;
    double scale = 1;
    double dx = 0, dy = 0;
};
// Every quarter turn of PDF 1 as it comes, and of PDF 2 at half size with its media
// box away from 0.
inline const TurnedPage kTurnedPages[] = {
    {0, 1, 1, 0, 0},     {90, 1, 1, 0, 0},     {180, 1, 1, 0, 0},     {270, 1, 1, 0, 0},
    {0, 2, 0.5, 50, 30}, {90, 2, 0.5, 50, 30}, {180, 2, 0.5, 50, 30}, {270, 2, 0.5, 50, 30},
};

// A coordinator test with a picture view on that coordinator.
class PictureViewTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        view = std::make_unique<PictureViewContainer>();
        view->setCoordinator(coordinator.get());
        events.watch(*view, true);
    }

    void TearDown() override
    {
        view.reset();
        CoordinatorTest::TearDown();
        modV4Globals::gDarkModeOn = false;
    }

    // Opens the view at its design size (the opening sequence runs on the first show).
    void openView()
    {
        view->show();
        ASSERT_TRUE(view->isOpened());
    }

    // Loads both documents and waits until the pictures and the difference are in.
    void loadPair(const std::vector<PdfFixture::Page> &a, const std::vector<PdfFixture::Page> &b)
    {
        const int index = ++files;
        CoordinatorTest::loadPair(write(QStringLiteral("a%1.pdf").arg(index), a),
                                  write(QStringLiteral("b%1.pdf").arg(index), b));
        ASSERT_FALSE(coordinator->getP1().isNull());
        ASSERT_FALSE(coordinator->getP2().isNull());
    }

    // A pair of w x h pages, both turned by c.turn; c.pdfNum's page has a dark square
    // over `box` (moved by the media box's offset) under a green square annotation of
    // the same rectangle, and is rendered at c.scale. Gives the annotation as the
    // program reads it.
    DynaPDFAnnotationExRef loadAnnotatedPair(const TurnedPage &c, double w, double h, const PdfRect &box)
    {
        const PdfRect at(box.Left + c.dx, box.Top + c.dy, box.Right + c.dx, box.Bottom + c.dy);
        PdfFixture::Page plain, annotated = squarePage(w, h, at);
        plain.media = PdfRect(0, h, w, 0);
        annotated.media = PdfRect(c.dx, h + c.dy, w + c.dx, c.dy);
        plain.rotate = annotated.rotate = c.turn;
        pdflib::AnnotationSpec mark;
        mark.rect = at;
        mark.color = 0x00C000;
        mark.contents = "note";
        annotated.annotations.push_back(mark);
        if (c.pdfNum == 1)
            loadPair({annotated}, {plain});
        else
            loadPair({plain}, {annotated});
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        clsPDFRasterParams raster = coordinator->getRasterParamsClone();
        if (c.pdfNum == 1)
            raster.setPDF1Scale(c.scale);
        else
            raster.setPDF2Scale(c.scale);
        coordinator->setRasterParams(raster, true);
        if (!waitFor([this] { return !coordinator->getP1().isNull() && !coordinator->getP2().isNull(); }))
            return nullptr;
        settle();
        const auto list = c.pdfNum == 1 ? modOverlays::getAnnotationsPDF1(coordinator->overlaySource())
                                        : modOverlays::getAnnotationsPDF2(coordinator->overlaySource());
        return list && list->size() == 1 ? list->front() : nullptr;
    }

    // The bounding rectangle of the pixels that differ with annotations shown and not,
    // in one pass of the canvas each: the marks as drawn.
    QRect annotationMarks(clsPDFRasterParams &params)
    {
        params.setShowAnnotations(false);
        const QImage off = pass();
        params.setShowAnnotations(true);
        const QImage on = pass();
        return changedArea(off, on);
    }

    // The bounding rectangle of the dark pixels: the squares of squarePage.
    static QRect darkArea(const QImage &image)
    {
        QRect r;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) < 64 && qGreen(p) < 64 && qBlue(p) < 64)
                    r |= QRect(x, y, 1, 1);
            }
        return r;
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

    std::unique_ptr<PictureViewContainer> view;
    ViewEvents events;
    std::shared_ptr<RecordingApplication> application = std::make_shared<RecordingApplication>();
    modRoles::ScopedRole<ifApplicationRole> applicationRole{application};
    std::shared_ptr<FakeKeyTracker> keys = std::make_shared<FakeKeyTracker>();
    modRoles::ScopedRole<ifKeyTrackerRole> keyRole{keys};
    QStringList &errors = application->errors;
    int files = 0;
};
