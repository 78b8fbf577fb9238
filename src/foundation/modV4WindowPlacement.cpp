#include "foundation/modV4WindowPlacement.h"
#include "foundation/modV4WindowPlacementRects.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace modV4Globals {

namespace {

std::optional<QList<QRect>> &testAreas()
{
    static std::optional<QList<QRect>> areas;
    return areas;
}

int64_t prefInteger(const QString &key)
{
    if (!gThePrefs->hasPref(key))
        return 0;
    return gThePrefs->getPref(key).toLongLong();
}

int clampInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, -1000000, 1000000));
}

constexpr const char *kStoredPlaceProperty = "quorvelStoredPlace";
constexpr const char *kPlacedAtProperty = "quorvelPlacedAt";

struct RestoreMark {
    RestoreMark() { windowRestoreInProcess = true; }
    ~RestoreMark() { windowRestoreInProcess = false; }
};

}  // namespace

QList<QRect> displayAreas()
{
    if (testAreas())
        return *testAreas();
    QList<QRect> areas;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return areas;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (QScreen *s : QGuiApplication::screens())
        if (s != primary)
            areas.append(s->availableGeometry());
    return areas;
}

void setDisplayAreasForTesting(std::optional<QList<QRect>> areas) { testAreas() = std::move(areas); }

namespace placementRects {

void keepStoredPlace(QWidget *window, const QRect &stored)
{
    if (!window->property(kStoredPlaceProperty).isValid())
        window->setProperty(kStoredPlaceProperty, stored);
    window->setProperty(kPlacedAtProperty, window->geometry());
}

void notePlacedByProgram(QWidget *window)
{
    if (window->property(kStoredPlaceProperty).isValid())
        window->setProperty(kPlacedAtProperty, window->geometry());
}

std::optional<QRect> storedPlaceToKeep(const QWidget *window)
{
    const QVariant stored = window->property(kStoredPlaceProperty), placed = window->property(kPlacedAtProperty);
    if (!stored.isValid() || !placed.isValid())
        return std::nullopt;
    const QRect at = placed.toRect(), now = window->geometry();
    // A window manager shifts a window it frames by its frame at most; a user's move or
    // resize is the user's new place.
    const QMargins frame = frameMargins(window);
    const QPoint moved = now.topLeft() - at.topLeft();
    if (now.size() != at.size() || std::abs(moved.x()) > std::max({frame.left(), frame.right(), 4}) ||
        std::abs(moved.y()) > std::max(frame.top(), 30))
        return std::nullopt;
    return stored.toRect();
}

}  // namespace placementRects

void saveWindowSizeAndPos(QWidget *window, const QString &key)
{
    if (!gThePrefs || windowRestoreInProcess || !window)
        return;
    // The client area, as the restore sets it: pos() of a window is its frame's,
    // which a window manager places differently from the one it was given, and a
    // frame position stored and given back as a client one moves the window by
    // the frame's width at every start.
    const QRect client = placementRects::storedPlaceToKeep(window).value_or(window->geometry());
    gThePrefs->putIntegerPref(key + QStringLiteral("Top"), client.y());
    gThePrefs->putIntegerPref(key + QStringLiteral("Left"), client.x());
    gThePrefs->putIntegerPref(key + QStringLiteral("Width"), client.width());
    gThePrefs->putIntegerPref(key + QStringLiteral("Height"), client.height());
}

bool restoreWindowSizeAndPos(QWidget *window, const QString &key, bool positionOnly)
{
    modDebug::debug(QStringLiteral("Entered modV4Globals.restoreWindowSizeAndPos"));
    modDebug::debugPropVal(QStringLiteral("  winName"), key);
    modDebug::debugPropVal(QStringLiteral("  positionOnly"), positionOnly);
    if (!window)
        return false;
    if (!window->isVisible())
        window->hide();
    if (!gThePrefs)
        return false;
    const RestoreMark mark;
    // The size the window will have once its layout has run (the control window's
    // content and menu bar), and its minimum: a size taken before that is too small
    // for the display test.
    if (QLayout *layout = window->layout())
        layout->activate();

    int64_t top = prefInteger(key + QStringLiteral("Top"));
    const int64_t left = prefInteger(key + QStringLiteral("Left"));
    int64_t width = prefInteger(key + QStringLiteral("Width"));
    int64_t height = prefInteger(key + QStringLiteral("Height"));
    modDebug::debugPropVal(QStringLiteral("  prefTop"), top);
    if (top >= 0 && top <= 50)
        top = 50;
    modDebug::debugPropVal(QStringLiteral("  prefLeft"), left);
    modDebug::debugPropVal(QStringLiteral("  prefWidth"), width);
    modDebug::debugPropVal(QStringLiteral("  prefHeight"), height);
    if (positionOnly) {
        width = window->width();
        height = window->height();
    }
    width = std::max<int64_t>(width, window->minimumWidth());
    height = std::max<int64_t>(height, window->minimumHeight());
    modDebug::debugPropVal(QStringLiteral("  widthToSet"), width);
    modDebug::debugPropVal(QStringLiteral("  heightToSet"), height);

    const QRect stored(clampInt(left), clampInt(top), clampInt(width), clampInt(height));
    if (areWindowCoordsOnCurrentDisplays(left, top, width, height)) {
        window->setGeometry(stored);
        return true;
    }
    // A place that no longer fits (a display gone or smaller, or a window grown to its
    // minimum past the display's edge) is moved the least onto the display that holds
    // most of it, its title bar in reach, keeping its size where that fits; then, as
    // its place is lost anyway, it opens as a new window would at that size: clear of
    // the control window where there is room.
    if (displayAreas().isEmpty())
        return false;
    const QMargins frame = expectedFrame(window);
    const QRect area = displayAreaFor(stored.marginsAdded(frame));
    window->setGeometry(keptOnArea(stored, frame, window->minimumSize(), area));
    placeNewWindow(window);
    // The stored place stays for a display it fits on, unless the user moves the window.
    const QRect storedAsFound(clampInt(left), clampInt(prefInteger(key + QStringLiteral("Top"))),
                              clampInt(prefInteger(key + QStringLiteral("Width"))),
                              clampInt(prefInteger(key + QStringLiteral("Height"))));
    placementRects::keepStoredPlace(window, positionOnly ? QRect(storedAsFound.topLeft(), window->size()) : storedAsFound);
    return false;
}

bool areWindowCoordsOnCurrentDisplays(int64_t left, int64_t top, int64_t width, int64_t height)
{
    modDebug::debug(QStringLiteral("    Entered modV4Globals.areWindowCoordsOnCurrentDisplays"));
    modDebug::debugPropVal(QStringLiteral("        L"), left);
    modDebug::debugPropVal(QStringLiteral("        T"), top);
    modDebug::debugPropVal(QStringLiteral("        W"), width);
    modDebug::debugPropVal(QStringLiteral("        H"), height);
    bool result = isPointOnAnyMonitor(left, top) || isPointOnAnyMonitor(left + width / 2, top) ||
                  isPointOnAnyMonitor(left + width, top);
    if (result)
        result = isPointOnAnyMonitor(left + width, top + height);
    modDebug::debugPropVal(QStringLiteral("        RETURN"), result);
    return result;
}

bool isPointOnAnyMonitor(int64_t x, int64_t y)
{
    for (const QRect &a : displayAreas()) {
        const int64_t al = a.left(), at = a.top(), aw = a.width(), ah = a.height();
        if (al <= x && x <= al + aw && at <= y && y <= at + ah)
            return true;
    }
    return false;
}

void setTabChain(const QList<QWidget *> &controls)
{
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void xSmoothResize(QWidget *window, int64_t width, int64_t height)
{
    if (!window)
        return;
    window->resize(clampInt(width), clampInt(height));
    window->update();
}

QFont systemFont()
{
    return QApplication::font();
}

QFont smallSystemFont()
{
    QFont f = QApplication::font();
    // The small system size relates to the regular one as 11 to 13 points.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 11.0 / 13.0);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * 11.0 / 13.0))));
    return f;
}

void setControlSize(QWidget *control, NSControlSize size)
{
    if (!control)
        return;
    if (qobject_cast<QProgressBar *>(control))
        return;  // a progress bar keeps its font
    control->setFont(size == Regular ? systemFont() : smallSystemFont());
}

}  // namespace modV4Globals

namespace modV4ClassExtenders {

void adjustControls(QWidget *)
{
    // Nothing to adjust on this platform; kept as the hook windows call when they open.
}

int64_t bottom(const QWidget *control) { return static_cast<int64_t>(control->y()) + control->height(); }

int64_t right(const QWidget *control) { return static_cast<int64_t>(control->x()) + control->width(); }

int64_t getBackingScaleFactorPercent(const QWidget *window)
{
    return std::llround(window->devicePixelRatioF() * 100.0);
}

void setPopupFromRowTag(int64_t itemCount, const std::function<QVariant(int64_t)> &getRowTag,
                        const std::function<void(int64_t)> &setListIndex, const QVariant &value)
{
    for (int64_t i = 0; i < itemCount; ++i) {
        const QVariant tag = getRowTag(i);
        if (!tag.isValid())
            continue;
        if (tag == value) {
            setListIndex(i);
            return;
        }
    }
    setListIndex(0);
}

}  // namespace modV4ClassExtenders
