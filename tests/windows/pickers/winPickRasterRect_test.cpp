// The comparison-rectangle picker as the control window's "Cust. Crop" opens it, on a
// coordinator of its own with fixture documents: the form, a dragged rectangle and
// what "Crop" and "Cancel" hand back, the zoom and the View shortcuts.
#include "../controller/ControllerTestSupport.h"
#include "TabChain.h"
#include "controls/containerOKCancel.h"
#include "controls/zoomCtrl2.h"
#include "engine/overlays/clsDraggableRect.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifMenuItemHandler.h"
#include "foundation/roles/ifMenuRole.h"
#include "view/PictureViewContainer.h"
#include "view/ScrollCanvas.h"
#include "windows/controller/settings/ifControllerPickersRole.h"
#include "windows/pickers/PickerControls.h"
#include "windows/pickers/clsControllerPickersRole.h"
#include "windows/pickers/winPickRasterRect.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <climits>

namespace {

// The menus' dispatch as the program has it: an open modal dialog is offered the item first.
struct FrontWindowMenus : ifMenuRole {
    QStringList items;
    bool doMenuCommand(const QString &itemName) override
    {
        items << itemName;
        auto *handler = dynamic_cast<ifMenuItemHandler *>(QApplication::activeModalWidget());
        return handler && handler->handlesMenuItem(itemName) && handler->doMenuItem(itemName);
    }
};

// Steps run one after the other inside the dialog's modal run, each once its
// condition holds; a run that does not finish in time is cancelled (and fails).
class Driver {
public:
    using Check = std::function<bool(winPickRasterRect &)>;
    using Act = std::function<void(winPickRasterRect &)>;
    void then(Check ready, Act act) { mSteps.push_back({std::move(ready), std::move(act)}); }
    void then(Act act) { then([](winPickRasterRect &) { return true; }, std::move(act)); }
    void start()
    {
        mTimer.start();
        const int epoch = sEpoch;
        QTimer::singleShot(0, [this, epoch] { poll(epoch); });
    }
    // A driver replaced or gone stops polling: a run that never opened the dialog
    // must not poll on into later tests.
    ~Driver() { ++sEpoch; }
    Driver() = default;
    Driver &operator=(Driver &&) = default;
    bool finished() const { return mNext == mSteps.size(); }
    static bool picturesIn(winPickRasterRect &d) { return !d.pic(1).isNull() && !d.pic(2).isNull(); }

private:
    void poll(int epoch)
    {
        if (epoch != sEpoch)
            return;
        auto *dialog = dynamic_cast<winPickRasterRect *>(QApplication::activeModalWidget());
        if (mTimer.elapsed() > 20000) {
            ADD_FAILURE() << "the modal run timed out at step " << mNext;
            if (dialog)
                dialog->containerOKCancel1_cancelPushed();
            return;
        }
        if (dialog && dialog->isVisible() && mNext < mSteps.size() && mSteps[mNext].first(*dialog)) {
            mSteps[mNext].second(*dialog);
            ++mNext;
        }
        if (mNext < mSteps.size())
            QTimer::singleShot(5, [this, epoch] { poll(epoch); });
    }
    std::vector<std::pair<Check, Act>> mSteps;
    size_t mNext = 0;
    QElapsedTimer mTimer;
    static inline int sEpoch = 0;
};

// The bounding box of the pixels of a colour (or of dark pixels) in a picture.
std::optional<QRect> boundsOf(const QImage &picture, const std::function<bool(QRgb)> &take)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (take(picture.pixel(x, y))) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return std::nullopt;
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

bool isOutline(QRgb c) { return qGreen(c) > qRed(c) + 20 && qGreen(c) > qBlue(c) + 20; }
bool isDark(QRgb c) { return qGray(c) < 60; }

// A page with one dark square of side 6 centred on (cx, cy).
PdfFixture::Page squarePage(const PdfRect &media, double cx, double cy, std::optional<PdfRect> crop = std::nullopt)
{
    PdfFixture::Page p;
    p.media = media;
    p.crop = crop;
    p.rects.push_back({PdfRect(cx - 3, cy + 3, cx + 3, cy - 3), 0x000000});
    return p;
}

}  // namespace

class ComparisonRectPicker : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        mPickers.emplace(std::make_shared<clsControllerPickersRole>(
            std::shared_ptr<clsRasterizationManager>(coordinator.get(), [](clsRasterizationManager *) {})));
        mMenus.emplace(menus);
    }
    void TearDown() override
    {
        mMenus.reset();
        mPickers.reset();
        ControllerTest::TearDown();
    }

    // Both documents: PDF 1's square at (cx, cy) of its page, PDF 2 a plain page.
    void load(const PdfFixture::Page &page1, qint64 rotation1 = 0, qint64 box = 4, double factor = 1)
    {
        loadPair(write("a.pdf", {page1}), write("b.pdf", {squarePage(PdfRect(0, 300, 400, 0), 300, 200)}));
        clsPDFRasterParams p = coordinator->getRasterParamsClone();
        p.setPDF1RotAngle(rotation1);
        p.setPdfBox2Rasterize(box);
        p.setRasterizeFactor(factor);
        coordinator->setRasterParams(p, true);
        settle();
        observer.reset();
        window();
        settle();
    }
    // "Cust. Crop" pressed in the control window; the steps run in the modal run.
    void pressCustomCrop()
    {
        driver.start();
        window().bbManualCrop()->click();
        EXPECT_TRUE(driver.finished());
        settle();
    }
    // The picture view's control that has the keys when the user clicks into it (its
    // scroll bars take them), which takes every plain key for its tools.
    static QWidget *keysInView(winPickRasterRect &d)
    {
        for (QWidget *w : d.PictureViewContainer1()->findChildren<QWidget *>())
            if (w->focusPolicy() == Qt::StrongFocus && w->isVisible())
                return w;
        return d.PictureViewContainer1();
    }
    // "Cust. Crop" pressed, the steps given so far run, and the dialog closed by them
    // (by a key): a last step that still finds it open fails and cancels it.
    void pressCustomCropClosedBy(const char *key)
    {
        driver.then([key](winPickRasterRect &d) {
            ADD_FAILURE() << "still open after " << key;
            pushCancel(d);
        });
        driver.start();
        window().bbManualCrop()->click();
        settle();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Drags the bottom-right handle of the shown rectangle onto the dark square (the
    // top-left one lies on the canvas's edge, where a drag scrolls).
    static void dragCornerOntoSquare(winPickRasterRect &d)
    {
        PictureViewContainer *view = d.PictureViewContainer1();
        QWidget *canvas = view->Canvas1();
        view->repaint();
        const QImage shot = canvas->grab().toImage();
        const auto outline = boundsOf(shot, isOutline);
        // The square as the dialog's own picture has it (pixels are points there).
        const auto square = boundsOf(d.pic(d.pdfBeingDisplayed() + 1), isDark);
        ASSERT_TRUE(outline && square);
        const QPoint from = outline->bottomRight();
        qint64 tx = 0, ty = 0;
        view->translateRealCoordToScreenCoord(square->x() + 3, square->y() + 3, tx, ty);
        const QPoint to{int(tx), int(ty)};
        QTest::mouseMove(canvas, from);
        view->checkMousePos(from.x() - canvasOriginX(view), from.y() - canvasOriginY(view));
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(canvas, from + (to - from) * i / 4);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    }
    static qint64 canvasOriginX(PictureViewContainer *v) { return v->Canvas1()->xOrigin; }
    static qint64 canvasOriginY(PictureViewContainer *v) { return v->Canvas1()->yOrigin; }
    static void pushCrop(winPickRasterRect &d) { d.containerOKCancel1()->PushButton2()->click(); }
    static void pushCancel(winPickRasterRect &d) { d.containerOKCancel1()->PushButton1()->click(); }

    // After "Crop": the rectangle between the square's centre and the page corner
    // shown at the top left, on the document it was drawn on.
    void expectCrop(qint64 code, const clsDynaPDFMBSPtr &cropped, QPointF squareCentre, QPointF far)
    {
        EXPECT_EQ(coordinator->getRasterParams().pdfBox2Rasterize(), code);
        const auto rect = cropped->getCustomRenderingRect(1);
        ASSERT_TRUE(rect);
        EXPECT_NEAR(std::min(rect->Left, rect->Right), std::min(far.x(), squareCentre.x()), 1.0);
        EXPECT_NEAR(std::max(rect->Left, rect->Right), std::max(far.x(), squareCentre.x()), 1.0);
        EXPECT_NEAR(std::min(rect->Bottom, rect->Top), std::min(far.y(), squareCentre.y()), 1.0);
        EXPECT_NEAR(std::max(rect->Bottom, rect->Top), std::max(far.y(), squareCentre.y()), 1.0);
    }

    Driver driver;
    std::shared_ptr<FrontWindowMenus> menus = std::make_shared<FrontWindowMenus>();

private:
    std::optional<modRoles::ScopedRole<ifControllerPickersRole>> mPickers;
    std::optional<modRoles::ScopedRole<ifMenuRole>> mMenus;
};

TEST_F(ComparisonRectPicker, OpensWithItsFormOnPDF1)
{
    load(squarePage(PdfRect(0, 300, 400, 0), 150, 120));
    driver.then([](winPickRasterRect &d) {
        EXPECT_EQ(d.windowTitle(), "Drag a Comparison Rectangle");
        EXPECT_EQ(d.size(), QSize(900, 760));
        EXPECT_EQ(d.minimumSize(), QSize(900, 400));
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(d.PictureViewContainer1()->geometry(), QRect(20, 23, 860, 679));
        EXPECT_EQ(d.segCtrlPDFDisplay()->geometry(), QRect(20, 714, 226, 24));
        EXPECT_EQ(d.zoomCtrl1()->geometry(), QRect(449, 713, 220, 28));
        EXPECT_FALSE(d.Separator1()->isVisible());
        EXPECT_EQ(d.segCtrlPDFDisplay()->segment(0)->text(), "PDF 1");
        EXPECT_EQ(d.segCtrlPDFDisplay()->segment(1)->text(), "PDF 2");
        EXPECT_EQ(d.segCtrlPDFDisplay()->selectedIndex(), 0);
        EXPECT_TRUE(d.segCtrlPDFDisplay()->isEnabled());
        EXPECT_EQ(d.containerOKCancel1()->PushButton2()->text(), "Crop");
        // "Crop" is there before any picture has arrived.
        EXPECT_TRUE(d.containerOKCancel1()->PushButton2()->isEnabled());
        EXPECT_EQ(d.PictureViewContainer1()->mCurrentMode, 3);
        EXPECT_FALSE(d.PictureViewContainer1()->doShowRectangles());
        EXPECT_EQ(d.zoomCtrl1()->getCurrentVal(), 100);
        EXPECT_TRUE(d.subscribed());
    });
    driver.then(Driver::picturesIn, [](winPickRasterRect &d) {
        // The dialog's own renders: the whole media box, one pixel per point.
        EXPECT_EQ(d.pic(1).size(), QSize(400, 300));
        EXPECT_EQ(d.pdfBeingDisplayed(), 0);
        EXPECT_EQ(d.theTitle(), "PDF 1");
        EXPECT_EQ(d.privateParams()->rasterizeFactor(), 1.0);
        EXPECT_EQ(d.privateParams()->pdfBox2Rasterize(), 4);
        // At the minimum size the view shrinks and the bottom row keeps its edges.
        d.resize(900, 400);
        EXPECT_EQ(d.PictureViewContainer1()->geometry(), QRect(20, 23, 860, 319));
        EXPECT_EQ(d.containerOKCancel1()->geometry().bottom(), 400 - 24 - 1);
        pushCancel(d);
    });
    pressCustomCrop();
}

struct CropCase {
    const char *name;
    PdfRect media;
    std::optional<PdfRect> crop;
    qint64 rotation, box;
    double factor;
    QPointF topLeft;  // the page corner shown at the top left
};

class CropCases : public ComparisonRectPicker, public ::testing::WithParamInterface<CropCase> {};

TEST_P(CropCases, ADraggedRectangleBecomesPDF1sCustomBox)
{
    const CropCase &c = GetParam();
    const QPointF square(c.media.Left + 150, c.media.Bottom + 120);
    load(squarePage(c.media, square.x(), square.y(), c.crop), c.rotation, c.box, c.factor);
    const clsPDFRasterParams before = coordinator->getRasterParamsClone();
    driver.then(Driver::picturesIn, [](winPickRasterRect &d) {
        dragCornerOntoSquare(d);
        pushCrop(d);
    });
    pressCustomCrop();
    expectCrop(5, coordinator->getPDF1(), square, c.topLeft);
    // Only the box code changes in the comparison's record.
    EXPECT_EQ(coordinator->getRasterParams().rasterizeFactor(), before.rasterizeFactor());
    EXPECT_EQ(coordinator->getRasterParams().PDF1RotAngle(), before.PDF1RotAngle());
    EXPECT_GE(observer.count("picReady 1"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CropCases,
    ::testing::Values(CropCase{"Upright", PdfRect(0, 300, 400, 0), std::nullopt, 0, 4, 1, {0, 300}},
                      CropCase{"Turned90", PdfRect(0, 300, 400, 0), std::nullopt, 90, 4, 1, {0, 0}},
                      CropCase{"Factor2CropBox", PdfRect(0, 300, 400, 0), PdfRect(40, 280, 360, 20), 0, 2, 2, {40, 280}},
                      CropCase{"MediaAwayFromOrigin", PdfRect(100, 1000, 500, 700), std::nullopt, 0, 4, 1, {100, 1000}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComparisonRectPicker, OnPDF2TheRectangleIsPDF2sAndCancelChangesNothing)
{
    load(squarePage(PdfRect(0, 300, 400, 0), 150, 120));
    const clsPDFRasterParams before = coordinator->getRasterParamsClone();
    // Cancelled after a drag: nothing reaches the coordinator or its documents.
    driver.then(Driver::picturesIn, [](winPickRasterRect &d) {
        dragCornerOntoSquare(d);
        pushCancel(d);
    });
    pressCustomCrop();
    EXPECT_TRUE(coordinator->getRasterParams() == before);
    EXPECT_EQ(coordinator->getPDF1()->getCustomRenderingRect(1), PdfRect(0, 300, 400, 0));
    EXPECT_EQ(observer.count("paramsChanged"), 0);

    // Chosen by the segment: PDF 2's square at (300, 200) of its page.
    driver = Driver();
    driver.then(Driver::picturesIn, [](winPickRasterRect &d) {
        d.segCtrlPDFDisplay()->segment(1)->click();
        EXPECT_EQ(d.pdfBeingDisplayed(), 1);
        // A late result of the comparison itself leaves PDF 2 shown.
        d.picReady(clsRasterizationResult(1, QImage(4, 4, QImage::Format_RGB32), QStringLiteral("page"), 0, nullptr, 0, 0));
        EXPECT_EQ(d.pdfBeingDisplayed(), 1);
        dragCornerOntoSquare(d);
        pushCrop(d);
    });
    pressCustomCrop();
    expectCrop(15, coordinator->getPDF2(), QPointF(300, 200), QPointF(0, 300));
}

// Escape is Cancel, as in the other pickers, also with the keys in the picture view.
TEST_F(ComparisonRectPicker, EscapeIsCancelWhereverTheKeysAre)
{
    load(squarePage(PdfRect(0, 300, 400, 0), 150, 120));
    const clsPDFRasterParams before = coordinator->getRasterParamsClone();
    for (const bool viewHasTheKeys : {true, false}) {
        SCOPED_TRACE(viewHasTheKeys);
        driver = Driver();
        driver.then(Driver::picturesIn, [&](winPickRasterRect &d) {
            dragCornerOntoSquare(d);
            QTest::keyClick(viewHasTheKeys ? keysInView(d) : static_cast<QWidget *>(&d), Qt::Key_Escape);
        });
        pressCustomCropClosedBy("Escape");
        EXPECT_TRUE(coordinator->getRasterParams() == before);
        EXPECT_EQ(coordinator->getPDF1()->getCustomRenderingRect(1), PdfRect(0, 300, 400, 0));
    }
}

// Return is Crop, as Escape is Cancel, with the keys in the picture view too; and Tab
// runs along the row below the picture in reading order, the zoom's buttons on it.
TEST_F(ComparisonRectPicker, ReturnIsCropWhereverTheKeysAreAndTabReachesTheZoom)
{
    const QPointF square(150, 120);
    load(squarePage(PdfRect(0, 300, 400, 0), square.x(), square.y()));
    driver.then(Driver::picturesIn, [](winPickRasterRect &d) {
        // From the picture's scroll bars down to the row below it.
        QWidget *first = d.findChild<QWidget *>(QStringLiteral("hSCScrollBar"));
        ASSERT_TRUE(first);
        const QList<QWidget *> chain = support::tabChain(first);
        zoomCtrl2 *zoom = d.zoomCtrl1();
        for (QWidget *button : std::initializer_list<QWidget *>{zoom->myButtonMinus(), zoom->myButtonPlus(),
                                                                 zoom->BevelButton1(), zoom->myButtonFitWidth(),
                                                                 zoom->myButtonFitHeight(), zoom->myButtonFitPage()})
            EXPECT_TRUE(chain.contains(button)) << qPrintable(button->toolTip());
        EXPECT_TRUE(chain.contains(d.containerOKCancel1()->PushButton2()));
        EXPECT_TRUE(support::readingOrderBreaks(chain).isEmpty())
            << qPrintable(support::readingOrderBreaks(chain).join('\n'));
        dragCornerOntoSquare(d);
        keysInView(d)->setFocus();
        QTest::keyClick(keysInView(d), Qt::Key_Return);
    });
    pressCustomCropClosedBy("Return");
    expectCrop(5, coordinator->getPDF1(), square, QPointF(0, 300));
}

TEST_F(ComparisonRectPicker, FitsAndMarqueeZoomsGiveWholePercentages)
{
    // The fit of 800 x 600 over a 612 x 792 page.
    const QImage page(612, 792, QImage::Format_RGB32);
    EXPECT_EQ(winPickRasterRect::fitPercent(-1, 800, 600, page, 1), 130);
    EXPECT_EQ(winPickRasterRect::fitPercent(-2, 800, 600, page, 1), 75);
    EXPECT_EQ(winPickRasterRect::fitPercent(-3, 800, 600, page, 1), 75);
    EXPECT_EQ(winPickRasterRect::fitPercent(0, 800, 600, page, 1), 0);
    EXPECT_EQ(winPickRasterRect::fitPercent(-3, 800, 600, QImage(), 1), 0);

    load(squarePage(PdfRect(0, 300, 400, 0), 150, 120));
    driver.then(Driver::picturesIn, [](winPickRasterRect &d) {
        d.userDraggedMarqueeEvent(2.3499);
        EXPECT_EQ(d.zoomCtrl1()->getCurrentVal(), 234);
        EXPECT_DOUBLE_EQ(d.PictureViewContainer1()->mScaleFactor, 2.34);
        // A whole percentage stays itself when the zoom pop-up opens (57 % became 56 %).
        for (const qint64 percent : {29, 57, 58, 113, 201, 1000}) {
            d.zoomCtrl1_valChangedEvent(percent);
            d.zoomCtrl1_Open2();
            EXPECT_EQ(d.zoomCtrl1()->getCurrentVal(), percent);
            EXPECT_DOUBLE_EQ(d.PictureViewContainer1()->mScaleFactor, double(percent) / 100);
        }
        // Fit page measures the dialog's own picture of the shown document.
        d.zoomCtrl1()->setMode(-3);
        const qint64 expected = winPickRasterRect::fitPercent(
            -3, double(d.PictureViewContainer1()->getDisplayWidth()),
            double(d.PictureViewContainer1()->getDisplayHeight()), d.pic(1), 1);
        EXPECT_GT(expected, 100);
        EXPECT_EQ(d.zoomCtrl1()->getCurrentVal(), expected);
        EXPECT_DOUBLE_EQ(d.PictureViewContainer1()->mScaleFactor, double(expected) / 100);
        pushCancel(d);
    });
    pressCustomCrop();
}

TEST_F(ComparisonRectPicker, ViewShortcutsActOnTheOpenDialog)
{
    load(squarePage(PdfRect(0, 300, 400, 0), 150, 120));
    const auto keys = [](winPickRasterRect &d, Qt::Key key, Qt::KeyboardModifiers mods) {
        QTest::keyClick(&d, key, mods);
    };
    driver.then(Driver::picturesIn, [&](winPickRasterRect &d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        keys(d, Qt::Key_3, Qt::ControlModifier);
        EXPECT_EQ(d.zoomCtrl1()->getCurrentVal(), 300);
        EXPECT_DOUBLE_EQ(d.PictureViewContainer1()->mScaleFactor, 3.0);
        keys(d, Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_LT(d.PictureViewContainer1()->mScaleFactor, 3.0);
        EXPECT_EQ(d.zoomCtrl1()->getCurrentVal(), winPickRasterRect::percentOf(d.PictureViewContainer1()->mScaleFactor));
        keys(d, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(d.pdfBeingDisplayed(), 1);
        EXPECT_EQ(d.segCtrlPDFDisplay()->selectedIndex(), 1);
        keys(d, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(d.pdfBeingDisplayed(), 0);
        EXPECT_EQ(d.theTitle(), "PDF 1");
        keys(d, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(d.currentDisplayPic(), 1);
        keys(d, Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(d.currentDisplayPic(), 1);
        keys(d, Qt::Key_1, Qt::ControlModifier);
        EXPECT_EQ(d.zoomCtrl1()->getCurrentVal(), 100);
        // Toggled to PDF 2 by the menu: "Crop" applies to PDF 2.
        dragCornerOntoSquare(d);
        pushCrop(d);
    });
    pressCustomCrop();
    EXPECT_EQ(menus->items.mid(0, 8),
              QStringList({"View300", "ViewSmaller", "ViewPDF2", "ViewToggle", "ViewToggle", "ViewDiff", "View100"}).mid(0, 8));
    EXPECT_EQ(coordinator->getRasterParams().pdfBox2Rasterize(), 15);
}

TEST_F(ComparisonRectPicker, AFileGoneSinceLoadingShowsTheCoordinatorsPicture)
{
    load(squarePage(PdfRect(0, 300, 400, 0), 150, 120));
    QFile::remove(coordinator->getPDF2FolderItem());
    driver.then([](winPickRasterRect &d) { return !d.pic(1).isNull(); },
                [this](winPickRasterRect &d) {
                    d.segCtrlPDFDisplay()->segment(1)->click();
                    EXPECT_TRUE(d.pic(2).isNull());
                    EXPECT_EQ(d.PictureViewContainer1()->mDisplayPic.size(), coordinator->getP2().size());
                    pushCancel(d);
                });
    pressCustomCrop();
}

TEST_F(ComparisonRectPicker, ItOpensWhereItWasMovedToButAtTheFormsSize)
{
    load(squarePage(PdfRect(0, 300, 400, 0), 150, 120));
    driver.then(Driver::picturesIn, [](winPickRasterRect &d) {
        // The stored place is the client area, as every window's is.
        d.setGeometry(40, 60, 1000, 700);
        pushCancel(d);
    });
    pressCustomCrop();
    const auto pref = [](const char *what) {
        return modV4Globals::gThePrefs->getPref(QStringLiteral("winPickComparisonRect") + what).toLongLong();
    };
    EXPECT_EQ(pref("Left"), 40);
    EXPECT_EQ(pref("Top"), 60);
    EXPECT_EQ(pref("Width"), 1000);
    // The small display of the offscreen platform cannot hold the dialog where it was,
    // so only its size is checked here: the form's.
    driver = Driver();
    driver.then([](winPickRasterRect &d) {
        EXPECT_EQ(d.size(), QSize(900, 760));
        pushCancel(d);
    });
    pressCustomCrop();
}

TEST_F(ComparisonRectPicker, AFailingStepLeavesNoDialogSubscribed)
{
    load(squarePage(PdfRect(0, 300, 400, 0), 150, 120));
    const qsizetype before = coordinator->subscriberCount();
    clsPDFRasterParams params = coordinator->getRasterParamsClone();
    // Without both documents the view has no rectangles to offer: the request fails,
    // is logged and answers as a cancel.
    const QString a = coordinator->getPDF1FolderItem(), b = coordinator->getPDF2FolderItem();
    coordinator->clear(true);
    settle();
    clsControllerPickersRole role(
        std::shared_ptr<clsRasterizationManager>(coordinator.get(), [](clsRasterizationManager *) {}));
    EXPECT_FALSE(role.getComparisonRectOK(nullptr, nullptr, a, b, 1, 1, params));
    EXPECT_EQ(coordinator->subscriberCount(), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Never placed before, the dialog opens beside the control window and wholly on the
// display, not where the platform would put a window of its own.
TEST_F(ComparisonRectPicker, NeverPlacedBeforeItOpensBesideTheControlWindow)
{
    struct Control : ifControlWindowRole {
        QWidget *window = nullptr;
        QWidget *controlWindow() override { return window; }
    };
    const auto control = std::make_shared<Control>();
    const modRoles::ScopedRole<ifControlWindowRole> role(control);
    const QRect display(0, 0, 2400, 1400);
    struct DisplayOf {
        explicit DisplayOf(const QRect &area) { modV4Globals::setDisplayAreasForTesting(QList<QRect>{area}); }
        ~DisplayOf() { modV4Globals::setDisplayAreasForTesting(std::nullopt); }
    } const displayOf(display);
    load(squarePage(PdfRect(0, 300, 400, 0), 150, 120));
    control->window = &window();
    window().move(40, 40);
    settle();
    ASSERT_FALSE(modV4Globals::hasStoredPlacement(QStringLiteral("winPickComparisonRect")));
    QRect opened;
    driver.then([&](winPickRasterRect &d) {
        opened = d.frameGeometry();
        pushCancel(d);
    });
    pressCustomCrop();
    ASSERT_FALSE(opened.isNull());
    const QRect controlFrame = window().frameGeometry();
    EXPECT_FALSE(opened.intersects(controlFrame)) << "over the control window at " << controlFrame.x() << ","
                                                  << controlFrame.y() << ": " << opened.x() << "," << opened.y();
    EXPECT_TRUE(display.contains(opened)) << opened.x() << "," << opened.y() << " " << opened.width() << "x"
                                          << opened.height();
}
