#pragma once
// The ICC profile of the display that shows a window: on X11 the _ICC_PROFILE
// property of the root window (_ICC_PROFILE_n for the n-th screen), set by colour
// management tools. None on other platforms, under offscreen or Xvfb, and when no
// profile is set.
#include <QByteArray>
#include <optional>

class QWidget;
class QScreen;

namespace modDisplayProfile {

// The screen under the window's centre, else the first screen the window overlaps.
QScreen *screenOfWindow(QWidget *window);
std::optional<QByteArray> iccProfileForWindow(QWidget *window);

}  // namespace modDisplayProfile
