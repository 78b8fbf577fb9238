#pragma once
// What the picture view and the viewer window ask of the tools' key tracker: whether
// the space bar is held down (the pan key of the zoom tool), which modifier keys are
// held, and a call whenever those change. The tracker (clsKeyTracker) is installed at
// start-up; until then the stand-in answers "up", asks the window system for the
// modifiers and never calls back.
#include <QGuiApplication>
#include <QObject>

#include <functional>

class ifKeyTrackerRole {
public:
    using ModifiersHandler = std::function<void(Qt::KeyboardModifiers)>;

    virtual ~ifKeyTrackerRole() = default;
    virtual bool isSpaceKeyDown() { return false; }
    virtual Qt::KeyboardModifiers keyboardModifiers() { return QGuiApplication::queryKeyboardModifiers(); }
    // handler gets the new modifiers each time they change, on the main thread, until
    // context is destroyed or the connection is broken.
    virtual QMetaObject::Connection onModifiersChanged(QObject *context, ModifiersHandler handler)
    {
        (void)context, (void)handler;
        return {};
    }
};
