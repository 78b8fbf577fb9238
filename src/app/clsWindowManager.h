#pragma once
// The registry of open viewer windows: makes them, keeps them in creation order,
// knows the one activated last, keeps each one's preferences under its place in the
// list ("winViewer_" + place + "_...") and brings the others to one viewer's size and
// view while the windows are synchronised. Plays ifWindowRegistryRole. Main thread only.
#include "foundation/roles/ifWindowRegistryRole.h"
#include "windows/viewer/winPDFviewer.h"

#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class clsRasterizationManager;
class winPDFviewer;

class clsWindowManager : public ifWindowRegistryRole {
public:
    // Viewers follow the given coordinator (the program's when none is given).
    explicit clsWindowManager(clsRasterizationManager *coordinator = nullptr);
    ~clsWindowManager() override;

    // --- ifWindowRegistryRole --------------------------------------------------------
    bool windowsSynched() override { return WindowsSynched; }
    void setWindowsSynched(bool synched) override { WindowsSynched = synched; }
    qint64 getViewerWindowCount() override { return qint64(mViewers.size()); }
    void makeNewViewerWindow() override;
    void openNewViewerWindow() override;
    QWidget *activeViewerWindow() override;
    // The viewer activated last, else the one made last.
    QWidget *getFrontMostViewerWindow() override;
    void closeAllWindows(bool keepFirst) override;
    void setActiveViewerWindow(QWidget *viewer) override;
    void closeWindow(QWidget *viewer) override;
    void saveWindowProps(QWidget *viewer) override;
    void saveWindowAnimSpeed(QWidget *viewer, qint64 speed) override;
    void saveWindowSplitterPos(QWidget *viewer, qint64 position) override;
    void synchToMe(QWidget *viewer) override;
    void setSynch(bool synched, QWidget *viewer) override;
    bool isViewerWindow(const QWidget *window) override { return indexOf(window) >= 0; }

    // --- the registry's own -------------------------------------------------------------
    // Made, listed and given its preferences; the new viewer, shown.
    winPDFviewer *makeViewer();
    bool areWindowsSynched() const { return WindowsSynched; }
    winPDFviewer *activeWindow() const { return mActiveWindow; }
    const std::vector<QPointer<winPDFviewer>> &viewers() const { return mViewers; }
    // The viewer's place in the list, -1 when it is not listed.
    qint64 indexOf(const QWidget *viewer) const;
    // "winViewer_" + place + "_".
    static QString keyPrefix(qint64 index);
    qint64 getPDF2DisplayIndex(const QWidget *viewer) const;
    qint64 getWindowAnimSpeed(const QWidget *viewer) const;
    qint64 getWindowSplitterPos(const QWidget *viewer) const;

    bool WindowsSynched = false;

private:
    winPDFviewer *viewerOf(QWidget *widget) const;
    // The View menu entries (clsWindowManagerMenu.cpp): one per listed viewer,
    // captioned "View " and the number of viewers once it is listed.
    void addViewMenuEntry(winPDFviewer *viewer);
    // The first entry from the top whose tag is the viewer; from the bottom the
    // first whose window it is (closeAllWindows). False when there is none.
    bool removeViewMenuEntryTagged(const QWidget *viewer);
    bool removeViewMenuEntryOf(const QWidget *viewer);
    // A viewer made but not completed leaves no trace: unlisted, without entry, gone.
    void forgetUnfinished(winPDFviewer *viewer);
    // The integer stored under the key, when there is a store and a whole number there.
    static std::optional<qint64> storedInteger(const QString &key);

    clsRasterizationManager *mCoordinator = nullptr;
    std::vector<QPointer<winPDFviewer>> mViewers;
    QPointer<winPDFviewer> mActiveWindow;
    bool mSynching = false;
};
