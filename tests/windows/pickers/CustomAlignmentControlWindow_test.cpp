// The custom alignments as the user starts them from the control window's buttons, on
// the real coordinator, with the pickers answering with the fixture's own points and
// rectangles: the compared pages then show no difference.
#include "../controller/ControllerTestSupport.h"
#include "ScriptedAlignmentPickers.h"
#include "windows/controller/settings/ifControllerPickersRole.h"
#include "windows/pickers/clsControllerPickersRole.h"

#include "controls/containerOKCancel.h"
#include "view/PictureViewContainer.h"
#include "view/ScrollCanvas.h"
#include "windows/pickers/winPickMatchingRects.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const PdfRect kMedia(0, 792, 612, 0);
const PdfRect kMediaAway(20, 822, 632, 30);

// A few shapes of several sizes and colours, and a line of text, moved by (dx, dy) and
// scaled by s about the page's origin.
PdfFixture::Page contentPage(const PdfRect &media, double dx, double dy, double s = 1)
{
    PdfFixture::Page p;
    p.media = media;
    const auto at = [&](double l, double t, double r, double b) {
        return PdfRect(l * s + dx, t * s + dy, r * s + dx, b * s + dy);
    };
    p.rects.push_back({at(100, 500, 300, 400), 0x3366CC});
    p.rects.push_back({at(320, 700, 380, 610), 0xCC3333});
    p.rects.push_back({at(150, 300, 170, 200), 0x000000});
    p.texts.push_back({"Helvetica", 24 * s, 72 * s + dx, 650 * s + dy, "Matching content"});
    return p;
}

// A page point as the points picker hands it back: carrying the media box's left
// edge by the document's rotation.
QPointF carried(QPointF page, qint64 rotation, double mediaLeft)
{
    switch (rotation) {
    case 90: return page + QPointF(0, mediaLeft);
    case 180: return page - QPointF(mediaLeft, 0);
    case 270: return page - QPointF(0, mediaLeft);
    default: return page + QPointF(mediaLeft, 0);
    }
}

class CustomAlignmentFromTheControlWindow : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        mRole.emplace(std::make_shared<clsControllerPickersRole>(
            std::shared_ptr<clsRasterizationManager>(coordinator.get(), [](clsRasterizationManager *) {}), mPickers));
    }
    void TearDown() override
    {
        ControllerTest::TearDown();
        mRole.reset();
    }

    // Loads the pair through the window, both documents at the rotation; true when the
    // pages differ before the alignment.
    void loadPair(const PdfFixture::Page &page1, const PdfFixture::Page &page2, qint64 rotation)
    {
        observer.reset();
        window().loadPDF1(write("a.pdf", {page1}));
        window().loadPDF2(write("b.pdf", {page2}));
        ASSERT_TRUE(waitForDifference());
        settle();
        // Aligned by the media boxes again, as a new comparison starts.
        clsPDFRasterParams p;
        p.setPDF1RotAngle(rotation);
        p.setPDF2RotAngle(rotation);
        observer.reset();
        coordinator->setRasterParams(p, true);
        if (!(coordinator->getRasterParams() == p)) {
            ADD_FAILURE() << "the comparison's settings were not taken";
            return;
        }
        if (observer.count("rasterizationBegun") > 0) {
            ASSERT_TRUE(waitForDifference());
        }
        settle();
        ASSERT_GT(coordinator->getNumDiffPixels(), 1000);
        observer.reset();
    }
    // The user's choice of a row of one of the window's menu buttons.
    static void choose(myBevelButton *button, const QString &row)
    {
        for (int64_t i = 0; i < button->menuItemCount(); ++i)
            if (button->getCaptionForListIndex(i) == row) {
                button->menuItem(i)->trigger();
                return;
            }
        ADD_FAILURE() << "no row " << qPrintable(row);
    }
    // The number of the content rectangle in document n's list.
    qint64 rectNumber(qint64 pdfNum, const PdfRect &rect) const
    {
        for (qint64 i = 1;; ++i) {
            const std::optional<PdfRect> r = coordinator->getDynaPDFRectForRectShapeIndex(pdfNum, i);
            if (!r)
                return 0;
            if (std::abs(r->Left - rect.Left) < 1e-6 && std::abs(r->Top - rect.Top) < 1e-6 &&
                std::abs(r->Right - rect.Right) < 1e-6 && std::abs(r->Bottom - rect.Bottom) < 1e-6)
                return i;
        }
    }
    // The changed pixels once the pages are compared again.
    qint64 changedPixelsAfter()
    {
        EXPECT_TRUE(waitForDifference());
        settle();
        return coordinator->getNumDiffPixels();
    }

    std::shared_ptr<ScriptedAlignmentPickers> mPickers = std::make_shared<ScriptedAlignmentPickers>();
    ScriptedAlignmentPickers &pickers = *mPickers;
    std::optional<modRoles::ScopedRole<ifControllerPickersRole>> mRole;
};

struct Shifted {
    qint64 rotation;
    PdfRect media1, media2;
};

TEST_F(CustomAlignmentFromTheControlWindow, EveryWayLinesUpAPairShiftedBy36AndMinus24)
{
    const double dx = 36, dy = -24;
    const Shifted rows[] = {
        {0, kMedia, kMedia},
        {90, kMediaAway, kMediaAway},
        // Media boxes apart, so the media edge each point carries counts.
        {90, kMediaAway, kMedia},
        {0, kMediaAway, kMedia},
        {180, kMedia, kMediaAway},
        {270, kMediaAway, kMedia},
    };
    for (const Shifted &s : rows) {
        const PdfRect a(100, 500, 300, 400), b(100 + dx, 500 + dy, 300 + dx, 400 + dy);
        const QPointF p1(150, 300), p2(380, 700);  // two corners of the shapes
        const QPointF shift(dx, dy);
        struct Way {
            const char *what;
            std::function<void(winController &)> choose;
        };
        const Way ways[] = {
            {"Cust. Align > By points",
             [&](winController &w) {
                 pickers.points.push_back(std::make_pair(carried(p1, s.rotation, s.media1.Left),
                                                         carried(p1 + shift, s.rotation, s.media2.Left)));
                 choose(w.bbAlignByPoints(), "By points");
             }},
            {"Align to Box > Custom...",
             [&](winController &w) {
                 pickers.points.push_back(std::make_pair(carried(p2, s.rotation, s.media1.Left),
                                                         carried(p2 + shift, s.rotation, s.media2.Left)));
                 choose(w.myBBAlign2Box(), "Custom...");
             }},
            {"Cust. Align > By objects",
             [&](winController &w) {
                 pickers.rects.push_back(std::make_pair(rectNumber(1, a), rectNumber(2, b)));
                 choose(w.bbAlignByPoints(), "By objects");
             }},
            {"Cust. Align & Scale > By points",
             [&](winController &w) {
                 pickers.points.push_back(std::make_pair(carried(p1, s.rotation, s.media1.Left),
                                                         carried(p1 + shift, s.rotation, s.media2.Left)));
                 pickers.points.push_back(std::make_pair(carried(p2, s.rotation, s.media1.Left),
                                                         carried(p2 + shift, s.rotation, s.media2.Left)));
                 choose(w.bbAlignAndScaleByPoints(), "By points");
             }},
            {"Cust. Align & Scale > By objects",
             [&](winController &w) {
                 pickers.rects.push_back(std::make_pair(rectNumber(1, a), rectNumber(2, b)));
                 choose(w.bbAlignAndScaleByPoints(), "By objects");
             }},
        };
        for (const Way &way : ways) {
            SCOPED_TRACE(testing::Message() << way.what << " at " << s.rotation << ", media from " << s.media1.Left
                                            << " and " << s.media2.Left);
            loadPair(contentPage(s.media1, 0, 0), contentPage(s.media2, dx, dy), s.rotation);
            way.choose(window());
            EXPECT_TRUE(pickers.points.empty() && pickers.rects.empty());
            EXPECT_EQ(coordinator->getRasterParams().Align2Box(), 100);
            EXPECT_DOUBLE_EQ(coordinator->getRasterParams().PDF2Scale(), 1);
            EXPECT_EQ(changedPixelsAfter(), 0);
            mWindow.reset();
            settle();
        }
    }
}

TEST_F(CustomAlignmentFromTheControlWindow, PDF2AtHalfSizeByRectanglesIsScaledTwiceAndMatches)
{
    loadPair(contentPage(kMedia, 0, 0), contentPage(PdfRect(0, 396, 306, 0), 0, 0, 0.5), 0);
    pickers.rects.push_back(
        std::make_pair(rectNumber(1, PdfRect(100, 500, 300, 400)), rectNumber(2, PdfRect(50, 250, 150, 200))));
    choose(window().bbAlignAndScaleByPoints(), "By objects");
    EXPECT_DOUBLE_EQ(coordinator->getRasterParams().PDF2Scale(), 2);
    EXPECT_EQ(coordinator->getRasterParams().PDF1RefPt1(), (modV4Globals::vhPoint{100, 500}));
    EXPECT_EQ(coordinator->getRasterParams().PDF2RefPt1(), (modV4Globals::vhPoint{50, 250}));
    EXPECT_LE(changedPixelsAfter(), 20);
}

// The centre of the pixels of that colour in a picture.
QPointF colourCentre(const QImage &picture, QRgb rgb)
{
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF))
                sx += x + 0.5, sy += y + 0.5, ++n;
    return n > 0 ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

// A click, as the user makes it, on the blue shape of the dialog's own picture in a view.
void clickBlue(winPickMatchingRects &d, int pdfNum)
{
    PictureViewContainer *view = pdfNum == 1 ? d.PictureViewContainer1() : d.PictureViewContainer2();
    view->repaint();
    const QPointF at = colourCentre(d.pic(pdfNum), 0x3366CC);
    qint64 x = 0, y = 0;
    view->translateRealCoordToScreenCoord(at.x(), at.y(), x, y);
    QTest::mouseClick(view->Canvas1(), Qt::LeftButton, Qt::NoModifier, QPoint(int(x), int(y)));
}

TEST_F(CustomAlignmentFromTheControlWindow, ByObjectsWithTheProgramsPickerLinesUpTheClickedRectangles)
{
    mRole.reset();
    const modRoles::ScopedRole<ifControllerPickersRole> program(std::make_shared<clsControllerPickersRole>(
        std::shared_ptr<clsRasterizationManager>(coordinator.get(), [](clsRasterizationManager *) {})));
    loadPair(contentPage(kMedia, 0, 0), contentPage(kMedia, 36, -24), 0);
    bool clicked = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = dynamic_cast<winPickMatchingRects *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || d->pic(1).isNull() || d->pic(2).isNull())
            return;
        if (!clicked) {
            clicked = true;  // the picked ones next time round, once the view has painted
            return;
        }
        clickBlue(*d, 1);
        clickBlue(*d, 2);
        poll.stop();
        d->containerOKCancel1()->PushButton2()->click();
    });
    poll.start();
    choose(window().bbAlignByPoints(), "By objects");
    EXPECT_FALSE(poll.isActive());
    EXPECT_EQ(coordinator->getRasterParams().Align2Box(), 100);
    EXPECT_EQ(changedPixelsAfter(), 0);
}

}  // namespace
