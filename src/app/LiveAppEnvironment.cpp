/*
 * Carries out the environment's calls on the running program. Preferences go to the store in
 * modV4Globals::gThePrefs, alerts and appearance to modV4Globals, and nearly everything else
 * straight on to StartupSeams. The object has no data of its own, so what it reports is the
 * current state of those globals and subsystems. Preference calls have an effect only once a store
 * exists, which createPrefsStore arranges.
 */
#include "app/LiveAppEnvironment.h"
#include "app/StartupSeams.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"
#include "platform/pdflib/PdfMessages.h"
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QWidget>

AppEnvironment &liveAppEnvironment()
{
    // Built on the first call and kept until the process ends, so the returned reference can be
    // held.
    static LiveAppEnvironment environment;
    return environment;
}

bool LiveAppEnvironment::hasPrefsStore()
{
    return modV4Globals::gThePrefs != nullptr;
}

void LiveAppEnvironment::createPrefsStore()
{
    // Replaces whatever store the global held. Values put into the old one but not saved are not
    // carried over by this call, so test hasPrefsStore first where that matters.
    modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(false);
}

bool LiveAppEnvironment::hasPref(const QString &key)
{
    return modV4Globals::gThePrefs && modV4Globals::gThePrefs->hasPref(key);
}

QVariant LiveAppEnvironment::getPref(const QString &key)
{
    // With no store the result is an invalid QVariant, which toBool turns into false and toString
    // into an empty string. Use hasPref to tell a stored false from a missing value.
    return modV4Globals::gThePrefs ? modV4Globals::gThePrefs->getPref(key) : QVariant();
}

void LiveAppEnvironment::putPref(const QString &key, const QVariant &value)
{
    if (modV4Globals::gThePrefs)
        modV4Globals::gThePrefs->putPref(key, value);
}

bool LiveAppEnvironment::savePrefsOK()
{
    // False means either that there is no store or that the write failed.
    return modV4Globals::gThePrefs && modV4Globals::gThePrefs->savePrefsOK();
}

void LiveAppEnvironment::errorAlert(const QString &message, const QString &explanation)
{
    modV4Globals::doErrorAlert(message, explanation, nullptr, false);
}

void LiveAppEnvironment::plainMessageBox(const QString &text)
{
    modV4Globals::showMessageBox(text);
}

void LiveAppEnvironment::showErrorReport(const QString &className, const QString &text)
{
    StartupSeams::showErrorReport(className, text);
}

bool LiveAppEnvironment::autocheckInProgress()
{
    return StartupSeams::autocheckInProgress();
}

void LiveAppEnvironment::cancelAutoCheck(bool clearResults)
{
    StartupSeams::cancelAutoCheck(clearResults);
}

void LiveAppEnvironment::cancelAndJoinWorkers()
{
    StartupSeams::cancelAndJoinWorkers();
}

void LiveAppEnvironment::coordinatorSavePrefs()
{
    StartupSeams::coordinatorSavePrefs();
}

void LiveAppEnvironment::settingsLoadFromFile(const QString &path)
{
    StartupSeams::settingsLoadFromFile(path);
}

void LiveAppEnvironment::createWindowManager()
{
    StartupSeams::createWindowManager();
}

bool LiveAppEnvironment::windowsSynched()
{
    return StartupSeams::windowsSynched();
}

void LiveAppEnvironment::setWindowsSynched(bool synched)
{
    StartupSeams::setWindowsSynched(synched);
}

qint64 LiveAppEnvironment::viewerWindowCount()
{
    return StartupSeams::viewerWindowCount();
}

void LiveAppEnvironment::makeNewViewerWindow()
{
    StartupSeams::makeNewViewerWindow();
}

void LiveAppEnvironment::updateManagerSavePrefs()
{
    StartupSeams::updateManagerSavePrefs();
}

void LiveAppEnvironment::showControlWindow()
{
    StartupSeams::showControlWindow();
}

void LiveAppEnvironment::hideControlWindow()
{
    StartupSeams::hideControlWindow();
}

void LiveAppEnvironment::showAutoCheckWindow()
{
    StartupSeams::showAutoCheckWindow();
}

void LiveAppEnvironment::hideAutoCheckWindow()
{
    StartupSeams::hideAutoCheckWindow();
}

// Floating windows are tool windows; everything else of ours that is on
// screen can be clicked to bring the program back.
bool LiveAppEnvironment::anyDocumentWindowVisible()
{
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        // windowType gives only the type part of the window flags, so extra hints such as a
        // frameless frame do not upset the comparison. The control window is left out by its
        // object name, "winController"; renaming it there without changing this test would make it
        // count as a document window.
        if (!window->isVisible() || window->windowType() == Qt::Tool || window->objectName() == "winController")
            continue;
        // Names the accepted types because other visible top-level widgets get past the test
        // above. An open tooltip, for example, is neither hidden nor a Qt::Tool, but it is not a
        // Window or Dialog either, so the loop goes on.
        if (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog)
            return true;
    }
    return false;
}

void LiveAppEnvironment::loadPDF1(const std::optional<QString> &path)
{
    StartupSeams::loadPDF1(path);
}

void LiveAppEnvironment::loadPDF2(const std::optional<QString> &path)
{
    StartupSeams::loadPDF2(path);
}

qint64 LiveAppEnvironment::askWhich()
{
    return StartupSeams::askWhich();
}

void LiveAppEnvironment::registerDocumentTypes()
{
    StartupSeams::registerDocumentTypes();
}

void LiveAppEnvironment::installMainMenuBar()
{
    StartupSeams::installMainMenuBar();
}

bool LiveAppEnvironment::setMenuItemShortcut(const QString &itemName, const QKeySequence &keys)
{
    // The item is looked up by name on each call. An unknown name changes nothing and returns
    // false, so the caller can report it.
    QAction *item = StartupSeams::menuItemNamed(itemName);
    if (!item)
        return false;
    item->setShortcut(keys);
    return true;
}

void LiveAppEnvironment::showDebugWindow()
{
    StartupSeams::showDebugWindow();
}

QString LiveAppEnvironment::pdfLibraryVersion()
{
    return QString::fromStdString(pdflib::libraryVersion());
}

void LiveAppEnvironment::aboutBoxDoStartup()
{
    StartupSeams::aboutBoxDoStartup();
}

void LiveAppEnvironment::createIconRenderer()
{
    StartupSeams::createIconRenderer();
}

bool LiveAppEnvironment::systemAppearanceIsDark()
{
    return modV4Globals::isSystemDarkMode();
}

void LiveAppEnvironment::notifyDarkModeResponders()
{
    modV4Globals::notifyDarkModeResponders();
}
