#pragma once
// The help window: the program's guide from one of two sources, the online guide on
// the maker's server or the local copy among the program's resources, each in a
// viewer of its own lying on the same place. The "Source" switch chooses between
// them, Back and Forward walk the shown viewer's history, and when the online guide
// cannot be loaded the window says so and shows the local copy. The source and the
// window's place are kept in the preferences. At most one exists.
#include "windows/help/HelpPageViewer.h"
#include "windows/workaroundWindow.h"

#include <QColor>
#include <optional>

class QLabel;
class ZirconSwitch;
class myButton;

class winHelpViewer final : public workaroundWindow {
public:
    // The help window, made (not shown) when none exists; it opens as it is made.
    static winHelpViewer &instance();
    static winHelpViewer *existing();
    // How long the online viewer waits for the server (tests shorten it); nullopt
    // restores the default.
    static void setTransferTimeoutForTesting(std::optional<std::chrono::milliseconds> timeout);

    HelpPageViewer *HTMLViewerRemote() const { return mHTMLViewerRemote; }
    HelpPageViewer *HTMLViewerLocal() const { return mHTMLViewerLocal; }
    ZirconSwitch *ZirconSwitch1() const { return mZirconSwitch1; }
    myButton *myButtonBack() const { return mmyButtonBack; }
    myButton *myButtonForward() const { return mmyButtonForward; }
    QLabel *lblBack() const { return mlblBack; }
    QLabel *lblFwd() const { return mlblFwd; }
    QLabel *lblFwd1() const { return mlblFwd1; }
    bool usingLocalMode() const { return mUsingLocalMode; }
    // The area the form's coordinates are measured from (below the menu bar).
    QWidget *content() const { return mContent; }

    // Makes the source the shown one if it is not (true: the local copy), sets the
    // switch to match and keeps the choice in the preferences.
    void useLocalMode(bool useLocal);

    static inline const QColor kGrey{0x88, 0x88, 0x88};
    static inline const QColor kBlack{0x00, 0x00, 0x00};

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    winHelpViewer();
    void createControls();
    void openControls();
    void Event_Open();
    void layoutViewers();
    void savePlacement();
    void showLocalMissing();

    void Viewer_DocumentBegin();
    void Viewer_DocumentComplete(const HelpPageViewer *viewer);
    // message: what happened, as the viewer tells it.
    void HTMLViewerRemote_Error(const QString &message);
    void HTMLViewerRemote_DocumentProgressChanged(int percent);
    void HTMLViewerLocal_DocumentProgressChanged(int percent);
    void HTMLViewerLocal_Open();
    void ZirconSwitch1_Open();
    void ZirconSwitch1_Action();
    void myButtonBack_Action();
    void myButtonForward_Action();
    static void setLabelColor(QLabel *label, const QColor &color);

    bool mUsingLocalMode = true;
    // Whether the online viewer was ever asked for a page.
    bool mRemoteAsked = false;
    // The local viewer lies on the online one's place (from its open on).
    bool mLocalOverlaid = false;
    QWidget *mContent = nullptr;
    HelpPageViewer *mHTMLViewerRemote = nullptr;
    HelpPageViewer *mHTMLViewerLocal = nullptr;
    ZirconSwitch *mZirconSwitch1 = nullptr;
    myButton *mmyButtonBack = nullptr;
    myButton *mmyButtonForward = nullptr;
    QLabel *mlblBack = nullptr;
    QLabel *mlblFwd = nullptr;
    QLabel *mlblFwd1 = nullptr;
};

namespace modHelpViewer {

// The Help command: the help window, made when none exists, shown and brought to the
// front (an open one is not reloaded).
void showHelpViewer();

}  // namespace modHelpViewer
