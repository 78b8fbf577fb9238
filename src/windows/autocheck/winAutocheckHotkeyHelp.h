#pragma once
// The small floating "Hotkey Help" window: the four keys that step through the
// all-pages check list. It has no title-bar buttons and closes itself a fixed time
// after it was made (8 s); showing it again meanwhile does not restart that time.
// At most one exists; the accessor makes it when there is none.
#include "windows/workaroundWindow.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <chrono>

class QLabel;
class QTimer;

class winAutocheckHotkeyHelp final : public workaroundWindow {
public:
    // The one help window, made (and shown) when none exists.
    static winAutocheckHotkeyHelp &instance();
    // The help window if one exists, shown or hidden.
    static winAutocheckHotkeyHelp *existing();
    // How long a new window lives (tests shorten it).
    static void setLifetimeForTesting(std::chrono::milliseconds lifetime);

    QLabel *Label1() const { return mLabel1; }
    QTimer *Timer1() const { return mTimer1; }

    // The label's text as stored, before the key names are written in.
    static QString storedLabelText();

protected:
    // A closed window is gone for the accessor at once, though Qt deletes it later.
    void closeEvent(QCloseEvent *event) override;

private:
    winAutocheckHotkeyHelp();
    void Event_Open();
    void Timer1_Action();

    QLabel *mLabel1 = nullptr;
    QTimer *mTimer1 = nullptr;
};

namespace modAutoCheckPlacement {

// Where the help window's frame (of size `frame`) goes for its button at `button` on
// the screen, however the help was asked for: centred on the button, its bottom 12 above
// the button's top, or its top 12 below the button's bottom where there is no room
// above; kept 10 from every edge of `area` (the available area of the button's display).
QPoint hotkeyHelpTopLeft(QRect button, QSize frame, QRect area);

}  // namespace modAutoCheckPlacement
