#pragma once
// Window placement kept in the preferences, the display test, and small control
// helpers. Main thread only.
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace modV4Globals {

enum NSControlSize : int { Regular = 0, Small = 1 };

// Stores the window's top, left, width and height under key + "Top", "Left", "Width"
// and "Height"; nothing without a preferences store or while a restore runs.
void saveWindowSizeAndPos(QWidget *window, const QString &key);
// Puts a window back where it was stored (a top from 0 to 50 becomes 50); a place
// that is off the connected displays is replaced by one on the main display.
void restoreWindowSizeAndPos(QWidget *window, const QString &key, bool positionOnly);

bool areWindowCoordsOnCurrentDisplays(int64_t left, int64_t top, int64_t width, int64_t height);
// True when a display's available area holds the point, its edges included.
bool isPointOnAnyMonitor(int64_t x, int64_t y);

// The available areas of the displays, the main display first. Tests may replace the
// list (nullopt restores the real one).
QList<QRect> displayAreas();
void setDisplayAreasForTesting(std::optional<QList<QRect>> areas);

// Resizes the window (no animation here) and repaints it.
void xSmoothResize(QWidget *window, int64_t width, int64_t height);

// Gives a control the system font of the regular or the small size.
void setControlSize(QWidget *control, NSControlSize size);
// The font helpers that stand in for the fonts of the older system ("System",
// "SmallSystem", "Geneva").
QFont systemFont();
QFont smallSystemFont();

}  // namespace modV4Globals

namespace modV4ClassExtenders {

// Returns at once while gIsCocoa is set (always, once the start-up ran).
void adjustControls(QWidget *window);
int64_t bottom(const QWidget *control);  // top + height
int64_t right(const QWidget *control);   // left + width
// The window's device pixel ratio in percent: 100, 150, 200.
int64_t getBackingScaleFactorPercent(const QWidget *window);

// Selects the first item whose row tag equals value (invalid tags never match),
// or item 0 when none does. The pop-up button is reached through three calls so
// that any button kind can use it.
void setPopupFromRowTag(int64_t itemCount, const std::function<QVariant(int64_t)> &getRowTag,
                        const std::function<void(int64_t)> &setListIndex, const QVariant &value);
// The same for a button that has itemCount(), getRowTag(i) and setListIndex(i).
template <typename Button>
void setPopupFromRowTag(Button &button, const QVariant &value)
{
    setPopupFromRowTag(
        static_cast<int64_t>(button.itemCount()), [&](int64_t i) { return button.getRowTag(i); },
        [&](int64_t i) { button.setListIndex(i); }, value);
}

}  // namespace modV4ClassExtenders
