#pragma once
// A picture view with both documents loaded and a white picture shown, the mouse
// events sent straight to its canvas, the real key tracker and a recorded
// application cursor.
#include "ViewTestSupport.h"
#include "view/SCScrollBar.h"
#include "view/clsKeyTracker.h"
#include "view/modToolCursors.h"

#include "platform/shapes/Shapes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

// Notes the application cursors the tools set, besides the failures.
struct CursorApplication : RecordingApplication {
    std::vector<QCursor> cursors;
    std::optional<QCursor> MouseCursor() override
    {
        return cursors.empty() ? std::nullopt : std::optional<QCursor>(cursors.back());
    }
    void setMouseCursor(const std::optional<QCursor> &c) override
    {
        if (c)
            cursors.push_back(*c);
    }
};

inline QImage whitePage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

class PictureViewToolsTest : public PictureViewTest {
protected:
    // A view with both documents loaded, a canvas of 600 x 400 showing a white
    // picture of w x h at zoom 1, scrolled to the origin.
    void openLoaded(int w = 3000, int h = 3000)
    {
        openView();
        loadPair({squarePage(300, 200, PdfRect(10, 190, 60, 140))}, {squarePage(300, 200, PdfRect(10, 190, 60, 140))});
        view->resize(600 + 53, 400 + 67);
        ASSERT_EQ(view->getDisplayWidth(), 600);
        ASSERT_EQ(view->getDisplayHeight(), 400);
        view->setScaleFactor(1.0, false);
        view->setDisplayPic(0, whitePage(w, h));
        view->updateScrollBars();  // as the hosts do after showing a picture
        view->doScroll(0, 0);
        events.scrolls.clear();
    }

    void send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods)
    {
        ScrollCanvas *c = view->Canvas1();
        const QPointF p(x, y);
        QMouseEvent e(type, p, c->mapToGlobal(p), button, held, mods);
        QApplication::sendEvent(c, &e);
    }
    void press(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, x, y, button, button, mods);
    }
    void drag(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton, mods);
    }
    void release(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, mods);
    }
    void space(bool down)
    {
        if (down)
            QTest::keyPress(view.get(), Qt::Key_Space);
        else
            QTest::keyRelease(view.get(), Qt::Key_Space);
    }
    bool appCursorIs(const QCursor &c) const { return modToolCursors::sameCursor(app->MouseCursor(), c); }
    bool canvasCursorIs(const QCursor &c) const
    {
        return view->Canvas1()->testAttribute(Qt::WA_SetCursor) && modToolCursors::sameCursor(view->Canvas1()->cursor(), c);
    }
    double stepAbove(double f) const
    {
        for (const double s : view->mScaleFactorsArray)
            if (s > f)
                return s;
        return f;
    }
    double stepBelow(double f) const
    {
        double below = f;
        for (const double s : view->mScaleFactorsArray)
            if (s < f)
                below = s;
        return below;
    }

    std::shared_ptr<CursorApplication> app = std::make_shared<CursorApplication>();
    modRoles::ScopedRole<ifApplicationRole> appRole{app};
    std::shared_ptr<clsKeyTracker> tracker = std::make_shared<clsKeyTracker>();
    modRoles::ScopedRole<ifKeyTrackerRole> trackerRole{tracker};
};

