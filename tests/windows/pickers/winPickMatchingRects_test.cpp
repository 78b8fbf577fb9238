// The matching-rectangles picker on a coordinator of its own, with fixture pages of
// filled rectangles: the form, picking by real clicks and the OK rule, what OK and
// Cancel hand back, the zoom, turned pages, and bad input.
#include "PickerTestSupport.h"
#include "model/clsPDFRasterParams.h"
#include "platform/shapes/Shapes.h"
#include "view/PictureViewContainer.h"
#include "view/ScrollCanvas.h"
#include "windows/pickers/winPickMatchingRects.h"

#include <QLabel>
#include <QScopeGuard>

// Runs the picker as a real modal dialog and checks it from inside and outside. A test loads two
// one-page PDFs, queues steps on the driver, then calls request(), which starts the driver and
// blocks in getMatchingRects while the steps act on the open dialog. One of the steps has to press
// OK or Cancel, as the call comes back only when the dialog ends. Steps find their targets by
// looking for a fill colour in the dialog's own picture and turn that point into a canvas
// position, so a click passes through the view's coordinate mapping. What outlives the dialog (the
// two numbers, the outline colours, the subscriptions) is checked after the call.
inline bool hasBothPictures(winPickMatchingRects &d) { return !d.pic(1).isNull() && !d.pic(2).isNull(); }

namespace {

using RectsDriver = ModalDriverT<winPickMatchingRects>;

// The order is left, top, right, bottom, with y growing upwards, so the top is the larger number:
// a page 400 wide and 300 high.
const PdfRect kMedia(0, 300, 400, 0);
// Blue and red on PDF 1; the same two moved by (20, -10) on PDF 2.
const PdfRect kBlue(40, 260, 140, 200), kRed(200, 150, 300, 60);
// Written as RRGGBB without alpha. The two differ by 153 in red and in blue, far more than the
// tolerance in colourCentre, so one is not taken for the other.
constexpr quint32 kBlueRgb = 0x3366CC, kRedRgb = 0xCC3333;

PdfRect moved(const PdfRect &r, double dx, double dy)
{
    // A negative dy moves down the page: kBlue moved by (20, -10) becomes (60, 250, 160, 190).
    return PdfRect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

PdfFixture::Page page(std::vector<std::pair<PdfRect, quint32>> rects)
{
    PdfFixture::Page p;
    p.media = kMedia;
    // The rectangles go in as listed, each with its own fill colour; every page here has the same
    // media box.
    for (const auto &[r, rgb] : rects)
        p.rects.push_back({r, rgb});
    return p;
}

// The centre of the pixels of about that colour in a picture.
std::optional<QPointF> colourCentre(const QImage &picture, quint32 rgb)
{
    const QColor want(QRgb(0xFF000000u | rgb));
    double sx = 0, sy = 0;
    qint64 n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c(picture.pixel(x, y));
            // The tolerance takes small rendering differences in a fill, while edge pixels blended
            // with the background by 12 or more in a channel stay out of the mean.
            if (std::abs(c.red() - want.red()) < 12 && std::abs(c.green() - want.green()) < 12 &&
                std::abs(c.blue() - want.blue()) < 12) {
                // Half a pixel is added because the centre of pixel x lies at x + 0.5. Columns 40
                // to 139 thus average to exactly 90, the middle of a block reaching from 40 to
                // 140.
                sx += x + 0.5, sy += y + 0.5, ++n;
            }
        }
    // Covers a null picture as well, whose size is zero, and keeps the division below from
    // dividing by zero.
    if (n == 0)
        return std::nullopt;
    return QPointF(sx / double(n), sy / double(n));
}

// The fixture for all tests here: it loads the pair, makes the clicks and runs the dialog.
// GoogleTest builds a new one for each test, so each starts with its own driver and no steps left
// from another.
class MatchingRectsPicker : public PickerTest {
protected:
    void load(const PdfFixture::Page &page1, const PdfFixture::Page &page2, qint64 rotation = 0)
    {
        loadPair(write("a.pdf", {page1}), write("b.pdf", {page2}));
        // Both documents are turned by the same angle. The observer is reset only after loading
        // and turning, so that each test starts from there.
        if (rotation != 0)
            rotate(rotation, rotation);
        observer.reset();
    }
    // The number of the content rectangle in document n's list.
    qint64 rectNumber(qint64 pdfNum, const PdfRect &rect) const
    {
        // Numbers start at 1 and the search ends at the first number without a rectangle. The
        // result 0 means not found, which is why tests also check that a picked number is above 0.
        for (qint64 i = 1;; ++i) {
            const std::optional<PdfRect> r = coordinator->getDynaPDFRectForRectShapeIndex(pdfNum, i);
            if (!r)
                return 0;
            // The coordinates are doubles, so they are compared with a small tolerance instead of
            // for equality.
            if (std::abs(r->Left - rect.Left) < 1e-6 && std::abs(r->Top - rect.Top) < 1e-6 &&
                std::abs(r->Right - rect.Right) < 1e-6 && std::abs(r->Bottom - rect.Bottom) < 1e-6)
                return i;
        }
    }
    // A click, as the user makes it, on a pixel of the dialog's own picture in a view.
    static void clickPicture(PictureViewContainer *view, QPointF at)
    {
        view->repaint();  // the view takes the coordinator's groups as it paints
        qint64 x = 0, y = 0;
        // The point is in picture pixels with y downwards; the result is a whole pixel of the
        // canvas at the present zoom and scroll position.
        view->translateRealCoordToScreenCoord(at.x(), at.y(), x, y);
        // The event goes to the canvas inside the container, as the position is relative to that
        // widget.
        QTest::mouseClick(view->Canvas1(), Qt::LeftButton, Qt::NoModifier, QPoint(int(x), int(y)));
    }
    static void clickColour(winPickMatchingRects &d, int pdfNum, quint32 rgb)
    {
        const std::optional<QPointF> at = colourCentre(d.pic(pdfNum), rgb);
        // A failed ASSERT leaves only this helper. The step that called it goes on without the
        // click, so its later checks may fail too.
        ASSERT_TRUE(at) << "no such colour in the picture of PDF " << pdfNum;
        clickPicture(pdfNum == 1 ? d.PictureViewContainer1() : d.PictureViewContainer2(), *at);
    }
    // In this button pair PushButton2 is OK and PushButton1 is Cancel.
    static bool okEnabled(winPickMatchingRects &d) { return d.containerOKCancel1()->PushButton2()->isEnabled(); }
    static void pushOK(winPickMatchingRects &d) { d.containerOKCancel1()->PushButton2()->click(); }
    static void pushCancel(winPickMatchingRects &d) { d.containerOKCancel1()->PushButton1()->click(); }
    // Every outline of both documents' content rectangles in that colour.
    bool allOutlines(const QColor &colour) const
    {
        for (const auto &group : {coordinator->mPDF1RectGraphics(), coordinator->mPDF2RectGraphics()}) {
            // A missing group gives false as well, so true also says that both documents had their
            // outlines.
            if (!group)
                return false;
            // Shapes that are not a RectShape are passed over; only rectangle borders count.
            for (qsizetype i = 1; i < group->Count(); ++i)
                if (const auto r = std::dynamic_pointer_cast<RectShape>(group->Item(i)); r && r->BorderColor() != colour)
                    return false;
        }
        return true;
    }
    bool request(qint64 &idx1, qint64 &idx2, const clsPDFRasterParams &params,
                 const QString &prompt = QStringLiteral("Pick two"))
    {
        // The picker lives only for this call, so a step must not keep its reference to the dialog
        // for later.
        winPickMatchingRects picker(shared());
        // Has to come before getMatchingRects, which does not return until the dialog has closed;
        // started afterwards, the driver would find no dialog to act on.
        driver.start();
        const bool ok = picker.getMatchingRects(coordinator->getPDF1(), coordinator->getPDF2(),
                                                coordinator->getPDF1FolderItem(), coordinator->getPDF2FolderItem(), 1,
                                                1, idx1, idx2, prompt, params);
        // These hold after OK and after Cancel alike, so each test using request() checks the
        // cleanup without saying so itself.
        EXPECT_TRUE(driver.finished());
        EXPECT_FALSE(picker.subscribed());
        EXPECT_FALSE(picker.isVisible());
        return ok;
    }
    bool request(qint64 &idx1, qint64 &idx2) { return request(idx1, idx2, coordinator->getRasterParamsClone()); }

    RectsDriver driver;
};

// The pick is complete and OK is enabled before Cancel is pressed, so the test shows that even a
// valid choice is dropped.
TEST_F(MatchingRectsPicker, OpensWithItsFormAndCancelChangesNothing)
{
    load(page({{kBlue, kBlueRgb}}), page({{moved(kBlue, 20, -10), kBlueRgb}}));
    // Counted before the picker exists; a subscription it left behind would make the number at the
    // end higher.
    const qsizetype before = coordinator->subscriberCount();
    const clsPDFRasterParams params = coordinator->getRasterParamsClone();
    // This step does not wait for the pictures, as it reads only the form and the views' settings.
    driver.then([](winPickMatchingRects &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Matching Rectangles"));
        EXPECT_EQ(d.size(), QSize(966, 468));
        EXPECT_EQ(d.minimumSize(), QSize(450, 400));
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(d.Label1()->text(), QStringLiteral("Click on a corresponding rectangle in both views below. "
                                                     "Press 'OK' or 'Cancel' when done."));
        EXPECT_EQ(d.labelPrompt()->text(), QStringLiteral("Pick two"));
        EXPECT_TRUE(d.labelCoords1()->text().isEmpty() && d.labelCoords2()->text().isEmpty());
        QStringList titles;
        for (int i = 0; i < d.SegmentedControl1()->segmentCount(); ++i)
            titles << d.SegmentedControl1()->segment(i)->text();
        EXPECT_EQ(titles, QStringList({"Fit", "25%", "50%", "75%", "100%", "150%", "200%", "300%"}));
        EXPECT_EQ(d.SegmentedControl1()->selectedIndex(), 0);
        EXPECT_EQ(d.PictureViewContainer1()->geometry(), QRect(20, 80, 456, 334));
        EXPECT_EQ(d.PictureViewContainer2()->geometry(), QRect(490, 80, 456, 334));
        EXPECT_EQ(d.PictureViewContainer1()->mCurrentMode, 2);
        EXPECT_TRUE(d.PictureViewContainer2()->doShowRectangles());
        EXPECT_TRUE(d.PictureViewContainer1()->getParams().pdfVisible);
        EXPECT_TRUE(d.PictureViewContainer2()->getParams().pdfVisible);
        EXPECT_FALSE(okEnabled(d));
    });
    // The body is empty on purpose: the step only holds back the following ones until the pictures
    // are there, as they read sizes and colours from them.
    driver.then(RectsDriver::picturesIn, [](winPickMatchingRects &) {});
    driver.then([](winPickMatchingRects &d) {
        // The dialog's own renders: the whole media box, one pixel per point.
        EXPECT_EQ(d.pic(1).size(), QSize(400, 300));
        EXPECT_EQ(d.PictureViewContainer1()->mDisplayPic.size(), QSize(400, 300));
        EXPECT_EQ(d.privateParams()->rasterizeFactor(), 1.0);
        // Both views share the width, 14 apart.
        d.resize(450, 400);
        // The form has 20 pixels at each side and 14 between the views: (450 - 40 - 14) / 2 = 198,
        // and the second view starts 198 + 14 = 212 after the first.
        EXPECT_EQ(d.PictureViewContainer1()->width(), 198);
        EXPECT_EQ(d.PictureViewContainer2()->x() - d.PictureViewContainer1()->x(), 212);
        // An odd width leaves half a pixel over: (967 - 54) / 2 = 456.5, and each view gets 456.
        d.resize(967, 468);
        EXPECT_EQ(d.PictureViewContainer2()->width(), 456);
    });
    driver.then([](winPickMatchingRects &d) { clickColour(d, 1, kBlueRgb); });
    driver.then([](winPickMatchingRects &d) { clickColour(d, 2, kBlueRgb); });
    driver.then([](winPickMatchingRects &d) {
        EXPECT_TRUE(okEnabled(d));
        pushCancel(d);
    });
    // Markers that must come back unchanged, which shows that Cancel writes to neither number.
    qint64 idx1 = 7, idx2 = 9;
    EXPECT_FALSE(request(idx1, idx2, params));
    EXPECT_EQ(idx1, 7);
    EXPECT_EQ(idx2, 9);
    EXPECT_TRUE(coordinator->getRasterParams() == params);
    EXPECT_EQ(coordinator->subscriberCount(), before);
    EXPECT_TRUE(allOutlines(Qt::black));
}

// In a Qt caption a doubled ampersand stands for one shown on screen. The prompt is passed in that
// form, and the label has to hold the single one.
TEST_F(MatchingRectsPicker, ThePromptShowsTheCaptionsDoubledAmpersandOnce)
{
    load(page({{kBlue, kBlueRgb}}), page({{kBlue, kBlueRgb}}));
    driver.then([](winPickMatchingRects &d) {
        EXPECT_EQ(d.labelPrompt()->text(),
                  QStringLiteral("Align & scale by selecting two matching rectangles, one on each PDF:"));
        pushCancel(d);
    });
    qint64 idx1 = 0, idx2 = 0;
    EXPECT_FALSE(request(idx1, idx2, coordinator->getRasterParamsClone(),
                         QStringLiteral("Align && scale by selecting two matching rectangles, one on each PDF:")));
}

// The final picks are red on PDF 1 and blue on PDF 2, so the numbers must come from the last click
// in each view, and the two rectangles need not correspond for OK to be enabled.
TEST_F(MatchingRectsPicker, OKFollowsTheClicksAndNamesTheClickedRectangles)
{
    const PdfRect blue2 = moved(kBlue, 20, -10), red2 = moved(kRed, 20, -10);
    load(page({{kBlue, kBlueRgb}, {kRed, kRedRgb}}), page({{blue2, kBlueRgb}, {red2, kRedRgb}}));
    driver.then(RectsDriver::picturesIn, [](winPickMatchingRects &) {});
    driver.then([](winPickMatchingRects &d) {
        clickColour(d, 1, kBlueRgb);
        EXPECT_GT(d.selectedIndex(1), 0);
        EXPECT_FALSE(okEnabled(d));  // one view only
        // Blue here and red there: OK asks for one pick in each view and does not compare them.
        clickColour(d, 2, kRedRgb);
        EXPECT_TRUE(okEnabled(d));
        // Beside every rectangle: -1, and OK off again.
        clickPicture(d.PictureViewContainer1(), QPointF(390, 290));
        // A click that hits nothing clears the earlier pick. In page coordinates (390, 290) is
        // (390, 10), right of and below both rectangles.
        EXPECT_EQ(d.selectedIndex(1), -1);
        EXPECT_FALSE(okEnabled(d));
        clickColour(d, 1, kRedRgb);
        EXPECT_TRUE(okEnabled(d));
        clickColour(d, 2, kBlueRgb);  // another one replaces the view's number
        EXPECT_TRUE(okEnabled(d));
    });
    driver.then([this](winPickMatchingRects &d) {
        // The picked ones are outlined red meanwhile.
        EXPECT_FALSE(allOutlines(Qt::black));
        pushOK(d);
    });
    qint64 idx1 = 0, idx2 = 0;
    EXPECT_TRUE(request(idx1, idx2));
    EXPECT_EQ(idx1, rectNumber(1, kRed));
    EXPECT_EQ(idx2, rectNumber(2, blue2));
    // Needed beside the comparisons: the numbers start at 0 and rectNumber gives 0 for not found,
    // so two zeros would otherwise pass as equal.
    EXPECT_GT(idx1, 0);
    EXPECT_GT(idx2, 0);
    // The red of the picked outlines is taken back when the dialog ends, after OK too.
    EXPECT_TRUE(allOutlines(Qt::black));
}

// The picked rectangle shows at every zoom, on the red block itself too: along its left
// edge, two device pixels of pure red, and on the block's side a white halo between
// that red and the block's own colour.
TEST_F(MatchingRectsPicker, ThePickedRectangleIsSeenAtEveryZoomOnItsOwnColour)
{
    load(page({{kRed, kRedRgb}}), page({{moved(kRed, 20, -10), kRedRgb}}));
    // The limits keep out the block's own fill, whose red is 204 and green 51, so only the outline
    // counts as pure red.
    const auto pureRed = [](QRgb c) { return qRed(c) > 230 && qGreen(c) < 40 && qBlue(c) < 40; };
    const auto white = [](QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; };
    driver.then(RectsDriver::picturesIn, [](winPickMatchingRects &) {});
    driver.then([&](winPickMatchingRects &d) {
        // Cancel ends the dialog whatever the checks found.
        const auto cancel = qScopeGuard([&d] { pushCancel(d); });
        clickColour(d, 1, kRedRgb);
        ASSERT_GT(d.selectedIndex(1), 0);
        PictureViewContainer *view = d.PictureViewContainer1();
        const std::pair<int, const char *> zooms[] = {{0, "Fit"}, {1, "25%"}, {2, "50%"}, {4, "100%"}};
        for (const auto &[segment, zoom] : zooms) {
            // The pick was made once, before the loop, so the outline has to stay visible through
            // each change of zoom.
            d.SegmentedControl1()->segment(segment)->click();
            const QImage canvas = view->Canvas1()->grab().toImage();
            // The block's left edge at its middle height, in the canvas.
            qint64 x = 0, y = 0;
            // The picture has one pixel per point and y downwards, so the middle of the block, at
            // (150 + 60) / 2 = 105 on the page, is picture row 300 - 105 = 195.
            view->translateRealCoordToScreenCoord(kRed.Left, kMedia.Top - (kRed.Top + kRed.Bottom) / 2, x, y);
            int red = 0, firstRed = -1;
            // Looks at nine pixels across the edge, since rounding and the zoom may shift the line
            // a little from the computed column.
            for (int dx = -4; dx <= 4; ++dx)
                if (pureRed(canvas.pixel(int(x) + dx, int(y)))) {
                    ++red;
                    firstRed = firstRed < 0 ? int(x) + dx : firstRed;
                }
            EXPECT_GE(red, 2) << zoom;
            // Inside the block, right after the red: the halo, not the block's red.
            if (firstRed >= 0) {
                // The red pixels are taken as one run: starting at 199 with two of them, the pixel
                // looked at is 201. With no red found there is no such place, and the check above
                // has already failed.
                EXPECT_TRUE(white(canvas.pixel(firstRed + red, int(y))))
                    << zoom << " " << std::hex << canvas.pixel(firstRed + red, int(y));
            }
        }
    });
    qint64 idx1 = 0, idx2 = 0;
    EXPECT_FALSE(request(idx1, idx2));
}

// The small rectangle lies wholly inside the big one. Repeated clicks at a shared point pick each
// of the two once, and the third click picks none.
TEST_F(MatchingRectsPicker, ClicksAtOneSpotStepThroughTheRectanglesStackedThere)
{
    const PdfRect big(50, 250, 250, 50), small(100, 200, 150, 150);
    load(page({{big, kBlueRgb}, {small, kRedRgb}}), page({{big, kBlueRgb}}));
    driver.then(RectsDriver::picturesIn, [](winPickMatchingRects &) {});
    driver.then([this, big, small](winPickMatchingRects &d) {
        // PDF 2 is picked first, so that at the end OK can be off only because of the cleared pick
        // on PDF 1.
        clickColour(d, 2, kBlueRgb);
        const std::optional<QPointF> spot = colourCentre(d.pic(1), kRedRgb);  // inside both
        ASSERT_TRUE(spot);
        QList<qint64> picked;
        for (int i = 0; i < 3; ++i) {
            clickPicture(d.PictureViewContainer1(), *spot);
            picked << d.selectedIndex(1);
        }
        const qint64 b = rectNumber(1, big), s = rectNumber(1, small);
        // Which of the two comes first is left open; what counts is that both are reached before
        // -1.
        EXPECT_TRUE(picked == QList<qint64>({b, s, -1}) || picked == QList<qint64>({s, b, -1})) << picked.size();
        EXPECT_FALSE(okEnabled(d));
        pushCancel(d);
    });
    qint64 idx1 = 0, idx2 = 0;
    EXPECT_FALSE(request(idx1, idx2));
}

TEST_F(MatchingRectsPicker, OnPagesTurnedBy90TheRectanglesLieOnTheirPictures)
{
    const PdfRect blue2 = moved(kBlue, 20, -10), red2 = moved(kRed, 20, -10);
    load(page({{kBlue, kBlueRgb}, {kRed, kRedRgb}}), page({{blue2, kBlueRgb}, {red2, kRedRgb}}), 90);
    driver.then(RectsDriver::picturesIn, [](winPickMatchingRects &) {});
    driver.then([](winPickMatchingRects &d) {
        // The 400 by 300 page turned by 90 degrees gives a picture with width and height
        // exchanged.
        EXPECT_EQ(d.pic(1).size(), QSize(300, 400));
        clickColour(d, 1, kRedRgb);
        clickColour(d, 2, kBlueRgb);
        pushOK(d);
    });
    qint64 idx1 = 0, idx2 = 0;
    EXPECT_TRUE(request(idx1, idx2));
    // The list is searched with the coordinates of the unturned page: the rotation changes where
    // the user clicks, not the numbers or the stored rectangles.
    EXPECT_EQ(idx1, rectNumber(1, kRed));
    EXPECT_EQ(idx2, rectNumber(2, blue2));
}

TEST_F(MatchingRectsPicker, FitTakesTheTighterOfBothPagesAndFixedZoomsAreAsTheyStand)
{
    // A page of 612 by 792 points rendered at 2, and the same turned, in views 400 by 300.
    const QImage upright(1224, 1584, QImage::Format_RGB32), turned(1584, 1224, QImage::Format_RGB32);
    const std::optional<double> fit =
        winPickMatchingRects::fitZoom(QSizeF(400, 300), upright, 2, QSizeF(400, 300), turned, 2);
    ASSERT_TRUE(fit);
    // The upright page is limited by its height, 300 / 792 = 25 / 66, about 0.379; the turned one
    // would allow 300 / 612, about 0.490. The smaller zoom is used so that both pages fit.
    EXPECT_DOUBLE_EQ(*fit, 25.0 / 66.0);
    // Without one of the pictures there is no size to fit, so no zoom is given.
    EXPECT_FALSE(winPickMatchingRects::fitZoom(QSizeF(400, 300), QImage(), 2, QSizeF(400, 300), turned, 2));

    // The comparison renders at 2 and halves both pages; the views show the dialog's
    // own pictures, the whole 400 by 300 point pages at one pixel per point.
    load(page({{kBlue, kBlueRgb}}), page({{kBlue, kBlueRgb}}));
    clsPDFRasterParams p = coordinator->getRasterParamsClone();
    // Neither this factor nor the two scales may reach the dialog, whose zoom is checked below
    // against its own pictures.
    p.setRasterizeFactor(2);
    p.setPDF1Scale(0.5);
    p.setPDF2Scale(0.5);
    coordinator->setRasterParams(p, true);
    settle();
    driver.then(RectsDriver::picturesIn, [](winPickMatchingRects &) {});
    driver.then([](winPickMatchingRects &d) {
        PictureViewContainer *v1 = d.PictureViewContainer1(), *v2 = d.PictureViewContainer2();
        // At the form's size each view's canvas is 403 by 267: the pages fit at 267 / 300.
        EXPECT_EQ(QSize(int(v1->getDisplayWidth()), int(v1->getDisplayHeight())), QSize(403, 267));
        EXPECT_EQ(QSize(int(v2->getDisplayWidth()), int(v2->getDisplayHeight())), QSize(403, 267));
        // The height decides here: 267 / 300 = 0.89, while the width would allow 403 / 400.
        EXPECT_DOUBLE_EQ(v1->mScaleFactor, 267.0 / 300.0);
        EXPECT_DOUBLE_EQ(v2->mScaleFactor, v1->mScaleFactor);
        // Chosen again, Fit gives the same.
        d.SegmentedControl1()->segment(4)->click();
        d.SegmentedControl1()->segment(0)->click();
        EXPECT_DOUBLE_EQ(v1->mScaleFactor, 267.0 / 300.0);
        const std::pair<int, double> fixed[] = {{1, 0.25}, {4, 1.0}, {7, 3.0}};
        for (const auto &[segment, zoom] : fixed) {
            d.SegmentedControl1()->segment(segment)->click();
            EXPECT_DOUBLE_EQ(v1->mScaleFactor, zoom);
            EXPECT_DOUBLE_EQ(v2->mScaleFactor, zoom);
        }
        pushCancel(d);
    });
    qint64 idx1 = 0, idx2 = 0;
    EXPECT_FALSE(request(idx1, idx2));
}

TEST_F(MatchingRectsPicker, AFileGoneSinceLoadingShowsTheCoordinatorsPicture)
{
    load(page({{kBlue, kBlueRgb}}), page({{kBlue, kBlueRgb}}));
    // Removed after loading, so the coordinator already has its picture, but the dialog can no
    // longer render its own from the file.
    QFile::remove(coordinator->getPDF2FolderItem());
    // Waits for the first picture only; a condition asking for both would never hold here.
    driver.then([](winPickMatchingRects &d) { return !d.pic(1).isNull(); },
                [this](winPickMatchingRects &d) {
                    EXPECT_TRUE(d.pic(2).isNull());
                    // The view is not left empty: it shows a picture of the size the coordinator
                    // holds for PDF 2.
                    EXPECT_EQ(d.PictureViewContainer2()->mDisplayPic.size(), coordinator->getP2().size());
                    pushCancel(d);
                });
    qint64 idx1 = 0, idx2 = 0;
    EXPECT_FALSE(request(idx1, idx2));
}

TEST_F(MatchingRectsPicker, AFailingStepStillResetsTheOutlinesUnsubscribesAndCloses)
{
    // A dialog whose answer cannot be taken after the user picked in both views.
    struct FailingPicker : winPickMatchingRects {
        using winPickMatchingRects::winPickMatchingRects;
        // getMatchingRects reaches this override through the virtual call. The dialog runs in full
        // first, so the exception comes after OK, with both picks made and the outlines red.
        int exec() override
        {
            winPickMatchingRects::exec();
            throw std::runtime_error("the answer could not be taken");
        }
    };
    load(page({{kBlue, kBlueRgb}}), page({{moved(kBlue, 20, -10), kBlueRgb}}));
    const qsizetype before = coordinator->subscriberCount();
    driver.then(RectsDriver::picturesIn, [](winPickMatchingRects &) {});
    driver.then([this](winPickMatchingRects &d) {
        clickColour(d, 1, kBlueRgb);
        clickColour(d, 2, kBlueRgb);
        EXPECT_FALSE(allOutlines(Qt::black));
        pushOK(d);
    });
    // Built here because request() makes the plain picker, and its checks after the call would be
    // skipped by the exception.
    FailingPicker picker(shared());
    driver.start();
    qint64 idx1 = 7, idx2 = 9;
    // The exception must reach the caller. The picker is still alive during the checks that
    // follow, so the cleanup they find was done on the way out of getMatchingRects and not by the
    // destructor.
    EXPECT_THROW(picker.getMatchingRects(coordinator->getPDF1(), coordinator->getPDF2(),
                                         coordinator->getPDF1FolderItem(), coordinator->getPDF2FolderItem(), 1, 1,
                                         idx1, idx2, QStringLiteral("Pick two"), coordinator->getRasterParamsClone()),
                 std::runtime_error);
    EXPECT_TRUE(driver.finished());
    // Although OK was pressed, the numbers are not written when the answer fails.
    EXPECT_EQ(idx1, 7);
    EXPECT_EQ(idx2, 9);
    EXPECT_TRUE(allOutlines(Qt::black));
    EXPECT_FALSE(picker.subscribed());
    EXPECT_EQ(coordinator->subscriberCount(), before);
    EXPECT_FALSE(picker.isVisible());
    // A modal dialog left open would go on blocking input to the application's other windows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
