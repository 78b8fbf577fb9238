// The application-wide space-bar and modifier tracker.
#include "view/clsKeyTracker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(KeyTracker, FollowsTheSpaceBarIgnoringAutorepeatAndForgetsItOnDeactivation)
{
    clsKeyTracker tracker;
    QWidget w;
    EXPECT_FALSE(tracker.isSpaceKeyDown());

    struct Step {
        QEvent::Type type;
        int key;
        bool autoRepeat;
        bool downAfter;
    };
    const Step steps[] = {
        {QEvent::KeyPress, Qt::Key_Space, false, true},
        {QEvent::KeyRelease, Qt::Key_Space, true, true},  // autorepeat pair while held
        {QEvent::KeyPress, Qt::Key_Space, true, true},
        {QEvent::KeyPress, Qt::Key_A, false, true},  // another key changes nothing
        {QEvent::KeyRelease, Qt::Key_A, false, true},
        {QEvent::KeyRelease, Qt::Key_Space, false, false},
        {QEvent::KeyPress, Qt::Key_Space, false, true},
    };
    for (const Step &s : steps) {
        QKeyEvent e(s.type, s.key, Qt::NoModifier, QString(), s.autoRepeat);
        QApplication::sendEvent(&w, &e);
        EXPECT_EQ(tracker.isSpaceKeyDown(), s.downAfter) << s.key << " " << s.autoRepeat;
    }
    // The release may go to another program once the application is left.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(tracker.isSpaceKeyDown());
}

TEST(KeyTracker, ModifiersAreThoseOfTheLastInputEvent)
{
    clsKeyTracker tracker;
    QWidget w;
    w.resize(50, 50);
    QTest::mousePress(&w, Qt::LeftButton, Qt::AltModifier, QPoint(5, 5));
    EXPECT_EQ(tracker.keyboardModifiers(), Qt::AltModifier);
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    EXPECT_EQ(tracker.keyboardModifiers(), Qt::ShiftModifier);
    QTest::keyPress(&w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(tracker.keyboardModifiers(), Qt::ControlModifier);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_EQ(tracker.keyboardModifiers(), Qt::NoModifier);
}

TEST(KeyTracker, StopsListeningWhenDestroyed)
{
    QWidget w;
    {
        clsKeyTracker tracker;
        QTest::keyPress(&w, Qt::Key_Space);
        EXPECT_TRUE(tracker.isSpaceKeyDown());
    }
    QTest::keyRelease(&w, Qt::Key_Space);  // no filter left behind to crash on
    SUCCEED();
}
