// The scrolling canvas and its bars: clamping, silent writes, reports and opening.
#include "view/SCScrollBar.h"
#include "view/ScrollCanvas.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A host with a 300 x 200 canvas and its two bars, writing down what the canvas raises.
struct Host {
    QWidget window;
    ScrollCanvas *canvas;
    SCScrollBar *h;
    SCScrollBar *v;
    QStringList events;
    int hWrites = 0, vWrites = 0;

    explicit Host(const QString &hName = "hSCScrollBar", const QString &vName = "vSCScrollBar")
    {
        canvas = new ScrollCanvas(&window);
        canvas->setGeometry(0, 0, 300, 200);
        h = new SCScrollBar(Qt::Horizontal, &window);
        h->setObjectName("hSCScrollBar");
        v = new SCScrollBar(Qt::Vertical, &window);
        v->setObjectName("vSCScrollBar");
        canvas->HScrollBarName = hName;
        canvas->VScrollBarName = vName;
        QObject::connect(canvas, &ScrollCanvas::BeforeOpen, [this] { events << "BeforeOpen"; });
        QObject::connect(canvas, &ScrollCanvas::Open, [this] { events << "Open"; });
        QObject::connect(canvas, &ScrollCanvas::updateRulers,
                         [this](int a, int b) { events << QString("updateRulers %1 %2").arg(a).arg(b); });
        QObject::connect(canvas, &ScrollCanvas::scrollEvent,
                         [this](int64_t a, int64_t b) { events << QString("scrollEvent %1 %2").arg(a).arg(b); });
        QObject::connect(h, &SCScrollBar::valueChangedEvent, [this](bool f) { events << QString("h valueChanged %1").arg(f); });
        QObject::connect(v, &SCScrollBar::valueChangedEvent, [this](bool f) { events << QString("v valueChanged %1").arg(f); });
        QObject::connect(h, &QScrollBar::rangeChanged, [this] { ++hWrites; });
        QObject::connect(v, &QScrollBar::rangeChanged, [this] { ++vWrites; });
    }
};

}  // namespace

TEST(ScrollCanvas, OpeningBindsTheBarsByName)
{
    Host host;
    host.canvas->Event_Open();
    EXPECT_EQ(host.events, (QStringList{"BeforeOpen", "updateRulers 1 0", "updateRulers 0 1", "Open"}));
    EXPECT_EQ(host.canvas->hScrollBar, host.h);
    EXPECT_EQ(host.canvas->vScrollBar, host.v);
    EXPECT_EQ(host.h->client, host.canvas);
    EXPECT_EQ(host.h->maximum(), 0);
    EXPECT_EQ(host.v->value(), 0);
}

TEST(ScrollCanvas, ScrollToClampsShiftsAndWritesTheBarsSilently)
{
    Host host;
    host.canvas->Event_Open();
    host.canvas->SetExtent(1000, 800);
    host.canvas->UpdateScrollBars();
    host.events.clear();

    host.canvas->ScrollTo(5000, -7);
    EXPECT_EQ(host.canvas->xOrigin, -700);
    EXPECT_EQ(host.canvas->yOrigin, 0);
    EXPECT_EQ(host.h->maximum(), 700);
    EXPECT_EQ(host.h->value(), 700);
    EXPECT_EQ(host.v->maximum(), 600);
    EXPECT_EQ(host.v->value(), 0);
    // The bars were written without a report.
    EXPECT_EQ(host.events, (QStringList{"updateRulers 1 0", "updateRulers 0 1"}));

    // The same position again: nothing at all, even with a changed extent.
    host.events.clear();
    const int hWrites = host.hWrites;
    host.canvas->extentWidth = 5000;
    host.canvas->ScrollTo(700, 0);
    EXPECT_TRUE(host.events.isEmpty());
    EXPECT_EQ(host.hWrites, hWrites);

    host.canvas->extentWidth = 1000;
    host.canvas->ScrollTo(20, 5);
    host.canvas->ScrollBy(10, 0);
    EXPECT_EQ(host.canvas->xOrigin, -30);
    EXPECT_EQ(host.canvas->yOrigin, -5);
}

TEST(ScrollCanvas, SetExtentReclampsTheCurrentPosition)
{
    Host host;
    host.canvas->Event_Open();
    host.canvas->SetExtent(1000, 800);
    host.canvas->ScrollTo(700, 0);
    host.canvas->SetExtent(500, 500);
    EXPECT_EQ(host.canvas->xOrigin, -200);
    EXPECT_EQ(host.h->maximum(), 200);
    // An extent that keeps the position writes nothing until the host asks.
    host.events.clear();
    host.canvas->SetExtent(600, 600);
    EXPECT_TRUE(host.events.isEmpty());
    EXPECT_EQ(host.h->maximum(), 200);
    host.canvas->UpdateScrollBars();
    EXPECT_EQ(host.h->maximum(), 300);
    // Extents past 32 bits: the position stays within the 32-bit origin.
    host.canvas->SetExtent(int64_t{1} << 40, 600);
    host.canvas->ScrollTo(int64_t{1} << 39, 0);
    EXPECT_EQ(host.canvas->xOrigin, -2147483647);
    host.canvas->ScrollBy(std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(host.canvas->xOrigin, -2147483647);
    EXPECT_EQ(host.canvas->yOrigin, 0);
}

TEST(ScrollCanvas, AUsersBarMoveIsReportedNotScrolled)
{
    Host host;
    host.canvas->Event_Open();
    host.canvas->SetExtent(1000, 800);
    host.canvas->UpdateScrollBars();
    host.v->SetValues(40, 600);
    host.events.clear();
    host.h->setValue(120);  // as a drag does
    EXPECT_EQ(host.events, (QStringList{"scrollEvent 120 40", "h valueChanged 0"}));
    EXPECT_EQ(host.canvas->xOrigin, 0);

    host.events.clear();
    host.h->SetValues(300, 700);
    EXPECT_TRUE(host.events.isEmpty());
    host.h->SetValueAndDisplay(300, 700);
    EXPECT_TRUE(host.events.isEmpty());
    host.h->SetValueAndDisplay(310, 700);
    EXPECT_EQ(host.events, (QStringList{"scrollEvent 310 40", "h valueChanged 0"}));
}

TEST(ScrollCanvas, BarNamesThatMatchNothingBindNothing)
{
    Host host("nothing", "");
    host.canvas->Event_Open();
    EXPECT_EQ(host.events, (QStringList{"BeforeOpen", "Open"}));
    host.canvas->SetExtent(1000, 800);
    host.canvas->ScrollTo(50, 60);
    EXPECT_EQ(host.canvas->xOrigin, -50);
    EXPECT_EQ(host.canvas->yOrigin, -60);
    host.h->setValue(5);  // an unbound bar tells nobody
    EXPECT_FALSE(host.events.contains("scrollEvent 5 0"));
}

namespace {

// Counts the rows (or columns) along the bar that each paint of it covers.
struct PaintedLength : QObject {
    Qt::Orientation orientation;
    QList<int> lengths;
    explicit PaintedLength(Qt::Orientation o) : orientation(o) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            int length = 0;
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                length += orientation == Qt::Horizontal ? r.width() : r.height();
            lengths << length;
        }
        return false;
    }
};

}  // namespace

// A bar moved between its ends repaints only the stretches the thumb's ends swept over;
// what the window then holds is, pixel for pixel, what a whole repaint draws.
TEST(SCScrollBarPaint, AMovedThumbRepaintsLittleAndLooksAsAWholeRepaint)
{
    for (const QString styleName : {"Fusion", "Windows"})
        for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
            SCOPED_TRACE(styleName.toStdString() + (o == Qt::Horizontal ? " across" : " down"));
            std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
            ASSERT_TRUE(style);
            QWidget window;
            window.setStyle(style.get());
            window.resize(o == Qt::Horizontal ? QSize(640, 40) : QSize(40, 640));
            auto *bar = new SCScrollBar(o, &window);
            bar->setStyle(style.get());
            bar->setGeometry(o == Qt::Horizontal ? QRect(10, 10, 600, 18) : QRect(10, 10, 18, 600));
            bar->SetValues(0, 2000);
            bar->setPageStep(700);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            PaintedLength painted(o);
            bar->installEventFilter(&painted);
            const auto held = [&] {
                QCoreApplication::processEvents();
                const auto *image = dynamic_cast<const QImage *>(window.backingStore()->paintDevice());
                return image ? image->copy(bar->geometry()).convertToFormat(QImage::Format_RGB32) : QImage();
            };
            // A fresh rendering of the window where the bar lies.
            const auto whole = [&] { return window.grab(bar->geometry()).toImage().convertToFormat(QImage::Format_RGB32); };
            // most: the longest stretch a step may repaint; 0: the whole bar (at or from an
            // end); -1: nothing (the thumb stays on its pixels).
            struct Step {
                int value;
                int most;
            } steps[] = {{8, 0},    {12, 20},    {20, 20},   {19, -1}, {600, 599}, {590, 20}, {591, -1},
                         {2000, 0}, {1990, 0},   {1500, 599}, {1, 599}, {0, 0},     {5, 0}};
            for (const Step &s : steps) {
                painted.lengths.clear();
                bar->SetValues(s.value, 2000);
                const QImage shown = held();
                ASSERT_FALSE(shown.isNull());
                ASSERT_EQ(painted.lengths.size(), s.most < 0 ? 0 : 1) << "at " << s.value;
                if (s.most < 0)
                    ;
                else if (s.most == 0)
                    EXPECT_EQ(painted.lengths.front(), 600) << "at " << s.value;
                else
                    EXPECT_LE(painted.lengths.front(), s.most) << "at " << s.value;
                EXPECT_EQ(shown, whole()) << "at " << s.value;
            }
            // A new page step (a new thumb length) repaints the whole bar, then small again.
            painted.lengths.clear();
            bar->SetValues(300, 2000);
            bar->setPageStep(300);
            held();
            bar->SetValues(320, 2000);
            EXPECT_EQ(held(), whole());
            bar->removeEventFilter(&painted);
        }
}
