#pragma once
// Plays every role the shell reaches (windows, menus, registry, updates, alerts) for
// the life of a test, and records each call in order as a short text ("loadPDF1
// /d/a.pdf", "alert Oops|...", "errorReport cls|text"). A step named in failing throws
// std::runtime_error. The preferences are a real store in a scratch folder.
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifDocumentFilesRole.h"
#include "foundation/roles/ifFileOpeningRole.h"
#include "foundation/roles/ifFloatingWindowsRole.h"
#include "foundation/roles/ifMenuRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "foundation/roles/ifUpdateRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "foundation/tqXMLPrefs.h"

#include <QAction>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QFile>
#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <stdexcept>

class FakeShell : public ifControlWindowRole,
                  public ifWindowRegistryRole,
                  public ifMenuRole,
                  public ifStartupWindowsRole,
                  public ifFloatingWindowsRole,
                  public ifDocumentFilesRole,
                  public ifFileOpeningRole,
                  public ifUpdateRole,
                  public modV4Globals::ifAlertPresenter {
public:
    QStringList calls;
    QSet<QString> failing;
    bool synched = false;
    qint64 viewers = 0;
    qint64 whichAnswer = 0;
    std::function<void()> onAboutBoxDoStartup;  // runs in aboutBoxDoStartup
    std::function<void()> whileAsking;          // runs in askWhich

    FakeShell()
        : mOldHome(qgetenv("HOME")),
          mRoles{install<ifControlWindowRole>(), install<ifWindowRegistryRole>(), install<ifMenuRole>(),
                 install<ifStartupWindowsRole>(), install<ifFloatingWindowsRole>(), install<ifDocumentFilesRole>(),
                 install<ifFileOpeningRole>(),
                 install<ifUpdateRole>(), install<modV4Globals::ifAlertPresenter>()}
    {
        // The store the start-up makes reads and writes below this scratch home
        // (the tests' standard paths are under the home folder), never a shared one.
        qputenv("HOME", mHome.path().toUtf8());
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(false);
    }
    ~FakeShell() override
    {
        for (auto &undo : mRoles)
            undo();
        modV4Globals::gThePrefs.reset();
        restore("HOME", mOldHome);
    }
    FakeShell(const FakeShell &) = delete;
    FakeShell &operator=(const FakeShell &) = delete;

    void note(const QString &call)
    {
        calls.append(call);
        const QString step = call.section(' ', 0, 0);
        if (failing.contains(step))
            throw std::runtime_error(("fake failure in " + step).toStdString());
    }
    QStringList callsStartingWith(const QString &prefix) const
    {
        QStringList out;
        for (const QString &c : calls)
            if (c.startsWith(prefix))
                out.append(c);
        return out;
    }

    // Preferences: preset keys reach the file, so the start-up's own store reads them.
    void presetPref(const QString &key, const QVariant &value)
    {
        modV4Globals::gThePrefs->putPref(key, value);
        modV4Globals::gThePrefs->savePrefsOK();
    }
    // The store as the file holds it now.
    QVariant storedPref(const QString &key) const { return tqXMLPrefs(false).getPref(key); }
    QString prefsFile() const { return QDir(tqXMLPrefs::userPrefsFolder()).filePath(tqXMLPrefs::kDefaultBaseName + ".plist"); }
    // A folder in the file's place: the store reads nothing there and cannot save.
    void makePrefsFileUnreadable()
    {
        QFile::remove(prefsFile());
        QDir().mkpath(prefsFile());
    }
    // Writing the file fails from now on.
    void makePrefsFileUnwritable() { makePrefsFileUnreadable(); }

    // Menu items the menu role knows.
    QAction *item(const QString &name)
    {
        auto &slot = mItems[name];
        if (!slot)
            slot = std::make_unique<QAction>(name);
        return slot.get();
    }

    // ifControlWindowRole
    void showControlWindow() override { note("showControlWindow"); }
    void hideControlWindow() override { note("hideControlWindow"); }
    void loadPDF1(const std::optional<QString> &path) override { note("loadPDF1 " + path.value_or("(none)")); }
    void loadPDF2(const std::optional<QString> &path) override { note("loadPDF2 " + path.value_or("(none)")); }

    // ifWindowRegistryRole
    void createWindowManager() override { note("createWindowManager"); }
    bool windowsSynched() override
    {
        note("windowsSynched");
        return synched;
    }
    void setWindowsSynched(bool s) override
    {
        note(QString("setWindowsSynched ") + (s ? "true" : "false"));
        synched = s;
    }
    qint64 getViewerWindowCount() override { return viewers; }
    void makeNewViewerWindow() override { note("makeNewViewerWindow"); }

    // ifMenuRole
    void installMainMenuBar() override { note("installMainMenuBar"); }
    QAction *menuItemNamed(const QString &itemName) override
    {
        note("menuItemNamed " + itemName);
        return item(itemName);
    }
    bool doMenuCommand(const QString &itemName) override
    {
        note("doMenuCommand " + itemName);
        return true;
    }

    // ifStartupWindowsRole
    void aboutBoxDoStartup() override
    {
        note("aboutBoxDoStartup");
        if (onAboutBoxDoStartup)
            onAboutBoxDoStartup();
    }
    void showDebugWindow() override { note("showDebugWindow"); }
    void showErrorReport(const QString &className, const QString &text) override
    {
        calls.append("errorReport " + className + "|" + text);
    }

    // ifFloatingWindowsRole
    // Shown again where it lay, the keys left where they are, is noted as "again".
    static QString how(Show show) { return show == Show::WithKeys ? QString() : QStringLiteral(" again"); }
    void showAutoCheckWindow(Show show) override { note("showAutoCheckWindow" + how(show)); }
    void hideAutoCheckWindow() override { note("hideAutoCheckWindow"); }
    bool textDiffsWindowVisible() override { return textDiffsShown; }
    void showTextDiffsWindow(Show show) override
    {
        note("showTextDiffsWindow" + how(show));
        textDiffsShown = true;
    }
    bool textDiffsShown = false;

    // ifFileOpeningRole
    void registerDocumentTypes() override { note("registerDocumentTypes"); }
    qint64 askWhich() override
    {
        note("askWhich");
        if (whileAsking)
            whileAsking();
        return whichAnswer;
    }
    // ifDocumentFilesRole
    void settingsLoadFromFile(const QString &path) override { note("settingsLoadFromFile " + path); }
    void pageMapLoadFromFile(const QString &path) override { note("pageMapLoadFromFile " + path); }

    // ifUpdateRole
    void savePrefs() override { note("updateManagerSavePrefs"); }

    // ifAlertPresenter
    int present(const modV4Globals::AlertRequest &r) override
    {
        if (r.kind == modV4Globals::AlertRequest::Message)
            note("messageBox " + r.message);
        else
            note("alert " + r.message + "|" + r.explanation);
        return 0;
    }

private:
    // Installs this object as a role without owning it; the returned function puts
    // the previous implementation back.
    template <class Role>
    std::function<void()> install()
    {
        std::shared_ptr<Role> previous =
            modRoles::install<Role>(std::shared_ptr<Role>(std::shared_ptr<void>(), static_cast<Role *>(this)));
        return [previous] { modRoles::install<Role>(previous); };
    }
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir mHome;
    QByteArray mOldHome;
    std::vector<std::function<void()>> mRoles;
    std::map<QString, std::unique_ptr<QAction>> mItems;
};
