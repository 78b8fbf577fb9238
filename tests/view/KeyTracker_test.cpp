// The application-wide space-bar and modifier tracker.
#include "view/clsKeyTracker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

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
    // Qt keeps the modifiers of the last key it was given for the whole application: a
    // tracker made later starts from them, so the key goes up with none held.
    QTest::keyRelease(&w, Qt::Key_A, Qt::NoModifier);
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

TEST(KeyTracker, TellsEachChangeOfTheModifiersOnce)
{
    clsKeyTracker tracker;
    QWidget parent;
    QWidget child(&parent);  // an event the child ignores climbs to the parent: seen twice
    // A key with the modifiers as X reports them: those held before it (Qt turns the
    // key's own for a modifier key).
    const auto key = [&](QEvent::Type type, int code, Qt::KeyboardModifiers before) {
        QKeyEvent e(type, code, before);
        QApplication::sendEvent(&child, &e);
    };
    std::vector<Qt::KeyboardModifiers> told;
    {
        QObject context;
        tracker.onModifiersChanged(&context, [&](Qt::KeyboardModifiers m) { told.push_back(m); });
        key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
        key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);  // unchanged: not told
        key(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
        key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&child, &move);  // the mouse says none is held any more
        EXPECT_EQ(told, (std::vector<Qt::KeyboardModifiers>{Qt::ControlModifier, Qt::ControlModifier | Qt::ShiftModifier,
                                                             Qt::ControlModifier, Qt::NoModifier}));
    }
    // The context gone, nobody is called.
    key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(told.size(), 4u);
    EXPECT_EQ(tracker.keyboardModifiers(), Qt::ControlModifier);
}
