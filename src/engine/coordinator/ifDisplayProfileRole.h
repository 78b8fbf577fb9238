#pragma once
// The ICC profile of the display that shows a window (the screen under its
// centre), which colour-managed rendering converts to.
#include <QByteArray>
#include <optional>

class QWidget;

class ifDisplayProfileRole {
public:
    virtual ~ifDisplayProfileRole() = default;

    // Stand-in: the X11 _ICC_PROFILE property of that screen; none on other
    // platforms, under offscreen and when no profile is set.
    virtual std::optional<QByteArray> displayProfile(QWidget *window);
};
