#pragma once
// What the picture view asks of the tools' key tracker: whether the space bar is held
// down (the pan key of the zoom tool) and which modifier keys are held. The tracker
// (clsKeyTracker) is installed at start-up; until then the stand-in answers "up" and
// asks the window system for the modifiers.
#include <QGuiApplication>

class ifKeyTrackerRole {
public:
    virtual ~ifKeyTrackerRole() = default;
    virtual bool isSpaceKeyDown() { return false; }
    virtual Qt::KeyboardModifiers keyboardModifiers() { return QGuiApplication::queryKeyboardModifiers(); }
};
