/*
 * Makes the viewer windows, lists them and keeps each one's view settings in the preferences. The
 * place in mViewers is what everything hangs on: indexOf turns a widget into its place, keyPrefix
 * turns the place into a preference prefix, and the getters and savers build on both. A viewer
 * therefore has to be listed before its settings are read, and still be listed when they are
 * saved. The list holds QPointers, so a viewer deleted elsewhere leaves a null entry instead of a
 * dangling one.
 */
#include "app/clsWindowManager.h"

#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifMenuRole.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/WindowFront.h"
#include "foundation/tqXMLPrefs.h"
#include "windows/viewer/winPDFviewer.h"

#include <algorithm>
#include <optional>

clsWindowManager::clsWindowManager(clsRasterizationManager *coordinator) : mCoordinator(coordinator) {}

clsWindowManager::~clsWindowManager()
{
    // Viewers still open at quit go with the registry, before the coordinator.
    const std::vector<QPointer<winPDFviewer>> viewers = mViewers;
    // Emptied before the deletes, so a viewer that calls back into the registry while it is being
    // destroyed finds nothing listed. The copy's QPointers turn null if one deletion takes another
    // viewer along, and deleting null does nothing.
    mViewers.clear();
    for (const QPointer<winPDFviewer> &v : viewers)
        delete v.data();
}

QString clsWindowManager::keyPrefix(qint64 index)
{
    // Place 0 gives "winViewer_0_", to which a setting's name is added, as in
    // "winViewer_0_AnimSpeed". The keys belong to the place, not to the window: once closeWindow
    // has removed place 0, the viewer that was at place 1 uses the keys of place 0.
    return QStringLiteral("winViewer_") + QString::number(index) + QStringLiteral("_");
}

qint64 clsWindowManager::indexOf(const QWidget *viewer) const
{
    // Entries whose viewer is gone are skipped before the comparison, so a null argument matches
    // none of them and gives -1.
    for (size_t i = 0; i < mViewers.size(); ++i)
        if (mViewers[i] && mViewers[i].data() == viewer)
            return qint64(i);
    return -1;
}

winPDFviewer *clsWindowManager::viewerOf(QWidget *widget) const
{
    const qint64 i = indexOf(widget);
    return i < 0 ? nullptr : mViewers[size_t(i)].data();
}

std::optional<qint64> clsWindowManager::storedInteger(const QString &key)
{
    // No store, no such key and a text such as "abc" all give no value, while a stored 0 is a
    // value. Each caller can so apply its own default and range.
    if (!modV4Globals::gThePrefs || !modV4Globals::gThePrefs->hasPref(key))
        return std::nullopt;
    bool ok = false;
    const qint64 value = modV4Globals::gThePrefs->getPref(key).toLongLong(&ok);
    if (!ok) {
        modDebug::debug(QStringLiteral("clsWindowManager - ") + key + QStringLiteral(" is no whole number; not used"));
        return std::nullopt;
    }
    return value;
}

void clsWindowManager::makeNewViewerWindow()
{
    makeViewer();
}

void clsWindowManager::openNewViewerWindow()
{
    modV4Globals::bringToFront(makeViewer());
}

winPDFviewer *clsWindowManager::makeViewer()
{
    winPDFviewer *viewer = nullptr;
    // Following needs a living first viewer to take the settings from; without one the new viewer
    // is set up from its own place.
    if (!mViewers.empty() && WindowsSynched && mViewers.front()) {
        winPDFviewer *first = mViewers.front().data();
        winPDFviewer *previous = mViewers.back().data();
        viewer = new winPDFviewer(first, mCoordinator);
        mViewers.emplace_back(viewer);
        try {
            // Speed and displayed document come from what is stored under the first viewer's
            // place, not from the state its window shows at the moment.
            viewer->setAnimVal(getWindowAnimSpeed(first));
            viewer->setPDFbeingDisplayed(getPDF2DisplayIndex(first));
            // The size of the viewers it follows, but not exactly over the last one.
            modV4Globals::placeAfter(viewer, previous, true);
        } catch (...) {
            forgetUnfinished(viewer);
            throw;
        }
    } else {
        winPDFviewer *previous = mViewers.empty() ? nullptr : mViewers.back().data();
        viewer = new winPDFviewer(nullptr, mCoordinator);
        // Listed at once because the getters below find the preferences by place: a second viewer
        // gets place 1 and reads "winViewer_1_...". While unlisted it would only get the defaults
        // 50, 200 and 0.
        mViewers.emplace_back(viewer);
        try {
            viewer->setAnimVal(getWindowAnimSpeed(viewer));
            viewer->setSplitterPos(getWindowSplitterPos(viewer));
            viewer->setPDFbeingDisplayed(getPDF2DisplayIndex(viewer));
            // A place never stored: the first viewer keeps the form's size and the
            // centred placement unless that covers the control window and the display
            // has room beside it; a later one opens below and right of the last.
            const QString prefix = keyPrefix(indexOf(viewer));
            // A stored place that no longer fits is lost as a first one is.
            if (modV4Globals::hasStoredPlacement(prefix)) {
                if (!modV4Globals::restoreWindowSizeAndPos(viewer, prefix, false))
                    modV4Globals::placeClearOfControlWindow(viewer);
            } else if (previous && previous->isVisible())
                modV4Globals::placeAfter(viewer, previous, false);
            else
                modV4Globals::placeClearOfControlWindow(viewer);
        } catch (...) {
            forgetUnfinished(viewer);
            throw;
        }
    }
    try {
        // The list already counts the new viewer, so the third one gets the menu caption "View 3"
        // and the view number 3.
        addViewMenuEntry(viewer);
        viewer->setViewNumber(qint64(mViewers.size()));
    } catch (...) {
        forgetUnfinished(viewer);
        throw;
    }
    viewer->show();
    modRoles::get<ifMenuRole>().menuStateChanged();
    return viewer;
}

QWidget *clsWindowManager::activeViewerWindow()
{
    return mActiveWindow.data();
}

QWidget *clsWindowManager::getFrontMostViewerWindow()
{
    if (mActiveWindow)
        return mActiveWindow.data();
    // Searched from the end, as new viewers are appended; entries whose viewer is gone are passed
    // over.
    for (auto it = mViewers.rbegin(); it != mViewers.rend(); ++it)
        if (*it)
            return it->data();
    return nullptr;
}

void clsWindowManager::setActiveViewerWindow(QWidget *viewer)
{
    // A widget that is not listed, or null, leaves no active viewer.
    mActiveWindow = viewerOf(viewer);
}

void clsWindowManager::closeWindow(QWidget *viewer)
{
    const qint64 i = indexOf(viewer);
    // Erasing moves the later viewers one place down and makes this one unknown to the savers, so
    // its properties have to be saved before this call.
    if (i >= 0)
        mViewers.erase(mViewers.begin() + i);
    removeViewMenuEntryTagged(viewer);
    // A closed viewer is no longer the one activated last: Close View and the
    // check marks never reach a closed (or deleted) window.
    if (mActiveWindow.data() == viewer)
        mActiveWindow = nullptr;
    modRoles::get<ifMenuRole>().menuStateChanged();
}

void clsWindowManager::saveWindowProps(QWidget *viewer)
{
    const qint64 i = indexOf(viewer);
    if (i < 0 || !modV4Globals::gThePrefs)
        return;
    modV4Globals::saveWindowSizeAndPos(viewer, keyPrefix(i));
    modV4Globals::gThePrefs->putIntegerPref(keyPrefix(i) + QStringLiteral("DisplayPDF"),
                                            mViewers[size_t(i)]->mPDFBeingDisplayed);
}

qint64 clsWindowManager::getPDF2DisplayIndex(const QWidget *viewer) const
{
    const qint64 i = indexOf(viewer);
    if (i < 0)
        return 0;
    const std::optional<qint64> code = storedInteger(keyPrefix(i) + QStringLiteral("DisplayPDF"));
    // Codes 0 to 3 are accepted; a stored 4, a negative number or no number gives 0.
    return code && *code >= 0 && *code <= 3 ? *code : 0;
}

void clsWindowManager::saveWindowAnimSpeed(QWidget *viewer, qint64 speed)
{
    const qint64 i = indexOf(viewer);
    if (i < 0 || !modV4Globals::gThePrefs)
        return;
    modV4Globals::gThePrefs->putIntegerPref(keyPrefix(i) + QStringLiteral("AnimSpeed"), speed);
}

qint64 clsWindowManager::getWindowAnimSpeed(const QWidget *viewer) const
{
    const qint64 i = indexOf(viewer);
    if (i < 0)
        return 50;
    const std::optional<qint64> speed = storedInteger(keyPrefix(i) + QStringLiteral("AnimSpeed"));
    if (!speed)
        return 50;
    // The slider's range; a speed outside it would stop or spin the animation.
    if (*speed < 0 || *speed > 100)
        modDebug::debug(QStringLiteral("clsWindowManager.getWindowAnimSpeed - ") + QString::number(*speed) +
                        QStringLiteral(" kept to 0..100"));
    // Out-of-range speeds go to the nearer end: 140 becomes 100 and -3 becomes 0. The default 50
    // is for a missing value only.
    return std::clamp<qint64>(*speed, 0, 100);
}

void clsWindowManager::saveWindowSplitterPos(QWidget *viewer, qint64 position)
{
    const qint64 i = indexOf(viewer);
    if (i < 0 || !modV4Globals::gThePrefs)
        return;
    modV4Globals::gThePrefs->putIntegerPref(keyPrefix(i) + QStringLiteral("SplitterPos"), position);
}

qint64 clsWindowManager::getWindowSplitterPos(const QWidget *viewer) const
{
    const qint64 i = indexOf(viewer);
    if (i < 0)
        return 200;
    const std::optional<qint64> position = storedInteger(keyPrefix(i) + QStringLiteral("SplitterPos"));
    // A position of 5 or less counts as not stored: 5 gives 200, 6 stays 6.
    return position && *position > 5 ? *position : 200;
}

void clsWindowManager::synchToMe(QWidget *viewer)
{
    // A viewer brought along reports its own changes; those would start passes of
    // their own, and with window sizes that settle late they need not end.
    if (mSynching)
        return;
    winPDFviewer *source = viewerOf(viewer);
    if (!source)
        return;
    mSynching = true;
    try {
        // A copy, because syncToWindow runs viewer code that may change the list during the loop;
        // the null test then skips viewers deleted meanwhile.
        const std::vector<QPointer<winPDFviewer>> viewers = mViewers;
        for (const QPointer<winPDFviewer> &v : viewers)
            if (v && v.data() != source)
                v->syncToWindow(source);
    } catch (...) {
        // Left set, the flag would make every later pass return at its first test.
        mSynching = false;
        throw;
    }
    mSynching = false;
}

void clsWindowManager::setSynch(bool synched, QWidget *viewer)
{
    // Set before the pass, so a viewer that asks for the state while it is brought along gets the
    // new one.
    WindowsSynched = synched;
    synchToMe(viewer);
}
