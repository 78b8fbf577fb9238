#pragma once
// Window placement kept in the preferences, the display test, and small control
// helpers. Main thread only.
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QSize>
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
// that does not fit on the connected displays is moved onto the display that holds
// most of it (the main one when none does), as keptOnArea, and, where the control
// window is shown and it is another window, placed as a new window (placeNewWindow)
// with the stored size; while it stays there, its stored place is what is saved again
// (saveWindowSizeAndPos). True when the stored place was kept.
bool restoreWindowSizeAndPos(QWidget *window, const QString &key, bool positionOnly);

bool areWindowCoordsOnCurrentDisplays(int64_t left, int64_t top, int64_t width, int64_t height);
// True when a display's available area holds the point, its edges included.
bool isPointOnAnyMonitor(int64_t x, int64_t y);

// The available areas of the displays, the main display first. Tests may replace the
// list (nullopt restores the real one).
QList<QRect> displayAreas();
void setDisplayAreasForTesting(std::optional<QList<QRect>> areas);

// Resizes the window (no animation here) and repaints it.
void xSmoothResize(QWidget *window, int64_t width, int64_t height);

// Sets the Tab order of the controls, in the order given.
void setTabChain(const QList<QWidget *> &controls);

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

// Places for windows that have none stored (modV4WindowPlacementClear.cpp). A
// stored place always wins: these are for a window's first opening.
namespace modV4Globals {

// True when a placement is stored under key (key + "Width" is there).
bool hasStoredPlacement(const QString &key);

// The room the window manager's frame takes around a window's client area; none
// before the window is framed (or with no window manager).
QMargins frameMargins(const QWidget *window);

// The available area of the display that holds most of r (the main display's when
// none does).
QRect displayAreaFor(const QRect &r);

// A part of an open window, on the screen, that a new window may come to lie over.
// Covering a picture costs least, then a window's menu bar, status line and controls
// (every part of it that is no picture); the marks a picture shows that the new window
// is to leave in view, and before them a title bar, another tool window (Tool: what a
// window that shows no picture shows, its list or its text), a window's bars at its top
// and its row of controls at its bottom as it marks them (setBarAreas), are never
// covered where any place leaves them alone: a title bar first, then a tool window, a
// top bar, the marks, a bottom row.
enum class WindowPartKind { Picture, Controls, Mark, TitleBar, TopBar, Bar, Tool };
struct WindowPart {
    QRect rect;
    WindowPartKind kind;
};

// The most marks of one picture a placement weighs: a page may hold any number of
// notes, and a place is weighed against each mark, so a sample spread over them stands
// for them all.
constexpr int kMostNotesWeighed = 24;

// What the placements weighed since the last reset: the marks taken from the pictures
// and the rectangles costed (each part against each place looked at). Counted so that
// a test can hold the work to what is on the screen, whatever a page holds.
struct PlacementWork {
    qint64 notesWeighed = 0;
    qint64 rectsCosted = 0;
};
PlacementWork placementWork();
void resetPlacementWork();

// Marks a widget as a picture: another window may lie over it before it lies over the
// menu bar and controls around it (a viewer's picture view).
void markPictureArea(QWidget *widget);
// Tells where a picture widget shows marks (in its own coordinates) that a window
// placed to list them should leave in view: asked for, at most `most` of them (a sample
// spread over them where there are more), when such a window is placed, for as long as
// the widget lives. Of more than that, the placement weighs a sample.
void setMarkAreas(QWidget *picture, std::function<QList<QRect>(int most)> areas);

// Tells where a window has bars (in its own coordinates; TopBar: its menu bar and status
// line, Bar: a row of controls at its bottom) that a window opening later should leave
// in view as it leaves title bars (a viewer's), asked for when such a window is placed,
// for as long as the window lives.
void setBarAreas(QWidget *window, std::function<QList<WindowPart>()> areas);

// The parts of a top-level window on the screen: the top of its frame as its title bar,
// its marked pictures (with their marks when withMarks), and the rest of its frame as
// its controls. frame stands for the window's own frame while that is not known yet.
QList<WindowPart> windowParts(const QWidget *window, const QMargins &frame, bool withMarks = false);

// Where a frame of that size lies inside area, overlapping mustClear (when given)
// nowhere, covering title bars as little as there is, then the other parts as little
// as their weights allow: free space first. Looked for right of, left of, below and
// above mustClear and each part (kept inside the area on the other axis), in the area's
// corners, then along every edge of them; on a tie the earlier, and among the places
// along edges the one nearest the first looked at. Nothing when no place fits.
std::optional<QPoint> leastCoveringPlace(QSize frame, const std::optional<QRect> &mustClear,
                                         const QList<WindowPart> &parts, const QRect &area, int gap);

// leastCoveringPlace clear of the first obstacle, the others taken as controls.
std::optional<QPoint> clearPlace(QSize frame, const QList<QRect> &obstacles, const QRect &area, int gap);

// The frame (place and size) of a window that opens: inside area, at its own size cut to
// the area, never below minimum. Clear of mustClear where that fits at some size down to
// the minimum (as large as the room beside it allows), covering parts least; else over
// mustClear too, covering least of it (clearParts) and of parts, made as small as that
// helps; also, for a window that lists marks (parts of kind Mark), where every place
// beside it hides bars (TopBar) or marks and one over mustClear hides fewer (bars
// first). Nothing when there is nothing to keep clear of or to cover.
std::optional<QRect> placeAround(QSize frame, QSize minimum, const std::optional<QRect> &mustClear,
                                 const QList<WindowPart> &clearParts, const QList<WindowPart> &parts,
                                 const QRect &area, int gap);

// The next frame of a cascade: step right of and below previous, cut to the area
// (never below minimum) where it would pass its edges, the size kept (keepSize) or not;
// pushed back toward the area's top left where even the minimum does not fit.
QRect cascadePlace(const QRect &previous, QSize frame, QSize minimum, const QRect &area, int step, bool keepSize);

// The frame the window has or, before it is framed, the one the control window has; a
// usual window manager's frame (a title bar of 30) where neither is known yet.
QMargins expectedFrame(const QWidget *window);

// The client area of a window at client moved the least (and cut to the area where it
// is larger, never below minimum) so that its frame, title bar included, lies in area;
// a border of a few pixels may pass the area's edges unless wholeFrame.
QRect keptOnArea(const QRect &client, const QMargins &frame, QSize minimum, const QRect &area,
                 bool wholeFrame = false);

// Moves the window so that its frame lies wholly on the display that holds most of it
// (the main one when none does), as keptOnArea; a window in view already stays.
void placeInView(QWidget *window, bool wholeFrame = false);

// A window placed before the window manager framed it was placed with a frame guessed:
// once it is shown and framed (within a few seconds of its own running), it is brought
// wholly into view with its real frame, as placeInView. Without a window manager
// nothing happens.
void keepInViewWhenFramed(QWidget *window, bool wholeFrame = false);

// A dialog, borders and all, on its display: at once where its frame is known, else
// once its window manager framed it. Qt centres a dialog on its parent and pulls it back
// from the display's edges by its title bar's height alone, so one centred near the
// bottom edge would pass it by its lower border. Asks for no other window (a dialog of
// the start-up comes before them).
void keepDialogInView(QWidget *dialog);

// A window that has no stored place and is no viewer (Document Check, Comments, Text
// differences, the drop pad, the error report, help, a picker) opens as placeAround
// finds on the control window's display: clear of the control window where it fits,
// in free space where there is some, else over the other windows' pictures rather than
// the other tool windows, the viewers' bars and their controls (and, with
// keepMarksInView, the marks their pictures show, after the viewers' bars, over the
// control window too where every place beside it hides some of those and one over it
// fewer), over no title bar where it can; and in any case wholly on the display, its
// title bar in reach.
void placeNewWindow(QWidget *window, bool keepMarksInView = false);

// A tool window (Document Check, Text differences, Comments) put back where it was
// stored (restoreWindowSizeAndPos) is weighed by the same rule: where its stored place
// lies over another tool window and a place as placeNewWindow finds it covers less of
// them, it goes there at its stored size; while it stays there its stored place is what
// is saved. True when the stored place was kept.
bool restoreToolWindowPlace(QWidget *window, const QString &key, bool keepMarksInView = false);

// A new viewer that has no stored place opens below and right of the previous one by
// the previous one's title and menu bars, which stay in view; cut to the display's
// available area unless keepSize. Where the control window is shown, that place is
// weighed by placeNewWindow's rule: a place clear of the control window, or over fewer
// title bars, tool windows and viewers' bars, wins (at the window's minimum size only
// where that hides fewer of them).
void placeAfter(QWidget *window, const QWidget *previous, bool keepSize);

// A window with no stored place and no window to follow (the first viewer), or one whose
// stored place no longer fits, that would lie over the control window or past the
// display's edges goes beside the control window where it fits there at a size down to
// its minimum, else where it covers the control window least (placeNewWindow), the
// control window moved first against the nearer edge of its display so that it is
// covered only by what the room lacks; one clear of it and in view keeps its place.
void placeClearOfControlWindow(QWidget *window);

// The width a window needs for the window manager to show its whole title: the title in
// the bold face title bars use, with room for the bar's icon and buttons.
int widthForTitle(const QWidget *window);

// Installs, once for the application, the watch under which the windows kept above
// the others make way for a modal dialog while it is shown: the dialog goes where it
// covers none of them when such a place exists; one it still lies over moves clear of
// it where the display has room, else is lowered below it; each comes back as it was
// when the dialog closes (a window the user moved meanwhile stays where it was put).
// The same watch follows the dialog as it moves or grows, widens a dialog too narrow for
// its title (widthForTitle), keeps it on its display as it opens (keepDialogInView),
// and gives the keys back to the window the user was in when
// it opened once it closes, unless its answer opened a window.
void makeWayForModalDialogs();

}  // namespace modV4Globals
