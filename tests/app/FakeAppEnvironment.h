/*
 * Implements AppEnvironment without windows, files or threads, so that a test can drive the shell
 * and then read what it asked for. A test sets the public fields first, runs the shell, and
 * compares calls afterwards. Most actions go through note, which records them and may throw.
 * Setters write to the same fields the getters answer from, so a value put with putPref comes back
 * from getPref. Plain queries such as hasPref or viewerWindowCount leave no entry.
 */
#pragma once
#include "app/AppEnvironment.h"
#include <QHash>
#include <QKeySequence>
#include <QSet>
#include <QStringList>
#include <functional>
#include <stdexcept>

// Records every call the shell makes, in order, as short texts ("putPref
// windowsSynched=true", "savePrefsOK", "alert Oops|..."), and plays back what
// a test configured. A step named in failing throws std::runtime_error.
class FakeAppEnvironment : public AppEnvironment {
public:
    QStringList calls;
    // Holds first words of recorded texts, not method names: errorAlert fails through "alert", and
    // putPref through "putPref" whatever its key.
    QSet<QString> failing;

    bool storeExists = true;
    bool storeCreationFails = false;
    QHash<QString, QVariant> prefs;
    QList<bool> saveResults;  // consumed one per savePrefsOK; true when empty

    int autocheckRounds = 0;  // how many times autocheckInProgress answers true
    bool synched = false;
    qint64 viewers = 0;
    bool documentWindowVisible = true;
    qint64 whichAnswer = 0;
    bool dark = false;
    QHash<QString, QKeySequence> shortcuts;
    std::function<void()> onAboutBoxDoStartup;  // runs in aboutBoxDoStartup

    // The entry is added before the check, so a step that fails still shows in calls. The step is
    // the text up to the first space: "putPref a=1" gives "putPref".
    void note(const QString &call)
    {
        calls.append(call);
        const QString step = call.section(' ', 0, 0);
        if (failing.contains(step))
            throw std::runtime_error(("fake failure in " + step).toStdString());
    }
    // Compares plain text and keeps the order of the calls, so "loadPDF" finds the entries of both
    // loadPDF1 and loadPDF2.
    QStringList callsStartingWith(const QString &prefix) const
    {
        QStringList out;
        for (const QString &c : calls)
            if (c.startsWith(prefix))
                out.append(c);
        return out;
    }

    bool hasPrefsStore() override { return storeExists; }
    // Can fail in two ways: by its name in failing, or by storeCreationFails with the message
    // below. In both cases storeExists keeps its value.
    void createPrefsStore() override
    {
        note("createPrefsStore");
        if (storeCreationFails)
            throw std::runtime_error("the preferences file cannot be opened");
        storeExists = true;
    }
    bool hasPref(const QString &key) override { return prefs.contains(key); }
    QVariant getPref(const QString &key) override { return prefs.value(key); }
    void putPref(const QString &key, const QVariant &value) override
    {
        // Noted before the insert, so a putPref made to fail leaves the stored value as it was.
        note("putPref " + key + "=" + value.toString());
        prefs.insert(key, value);
    }
    bool savePrefsOK() override
    {
        note("savePrefsOK");
        // With saveResults {false}, the first save fails and later ones succeed.
        return saveResults.isEmpty() ? true : saveResults.takeFirst();
    }

    void errorAlert(const QString &message, const QString &explanation) override
    {
        note("alert " + message + "|" + explanation);
    }
    void plainMessageBox(const QString &text) override { note("messageBox " + text); }
    void showErrorReport(const QString &className, const QString &text) override
    {
        // Goes past note, so recording a report cannot itself throw, even with "errorReport" in
        // failing.
        calls.append("errorReport " + className + "|" + text);
    }

    bool autocheckInProgress() override
    {
        note("autocheckInProgress");
        // With autocheckRounds at 2 the answers are true, true, false. The count then goes on
        // below zero and the answer stays false, so a loop waiting for the check to end does end.
        return autocheckRounds-- > 0;
    }
    void cancelAutoCheck(bool clearResults) override { note(QString("cancelAutoCheck ") + (clearResults ? "true" : "false")); }
    void cancelAndJoinWorkers() override { note("cancelAndJoinWorkers"); }
    void coordinatorSavePrefs() override { note("coordinatorSavePrefs"); }
    void settingsLoadFromFile(const QString &path) override { note("settingsLoadFromFile " + path); }

    void createWindowManager() override { note("createWindowManager"); }
    bool windowsSynched() override { return synched; }
    void setWindowsSynched(bool s) override
    {
        // Noted first: when this step is made to fail, synched is unchanged.
        note(QString("setWindowsSynched ") + (s ? "true" : "false"));
        synched = s;
    }
    qint64 viewerWindowCount() override { return viewers; }
    void makeNewViewerWindow() override { note("makeNewViewerWindow"); }

    void updateManagerSavePrefs() override { note("updateManagerSavePrefs"); }

    void showControlWindow() override { note("showControlWindow"); }
    void hideControlWindow() override { note("hideControlWindow"); }
    void showAutoCheckWindow() override { note("showAutoCheckWindow"); }
    void hideAutoCheckWindow() override { note("hideAutoCheckWindow"); }
    bool anyDocumentWindowVisible() override { return documentWindowVisible; }

    // A load without a path is recorded as "(none)", which keeps it apart from an empty path.
    void loadPDF1(const std::optional<QString> &path) override { note("loadPDF1 " + path.value_or("(none)")); }
    void loadPDF2(const std::optional<QString> &path) override { note("loadPDF2 " + path.value_or("(none)")); }
    qint64 askWhich() override
    {
        note("askWhich");
        return whichAnswer;
    }

    void registerDocumentTypes() override { note("registerDocumentTypes"); }
    void installMainMenuBar() override { note("installMainMenuBar"); }
    // Accepts any item name. A second shortcut for the same name replaces the first in shortcuts.
    bool setMenuItemShortcut(const QString &itemName, const QKeySequence &keys) override
    {
        note("setMenuItemShortcut " + itemName);
        shortcuts.insert(itemName, keys);
        return true;
    }
    void showDebugWindow() override { note("showDebugWindow"); }
    QString pdfLibraryVersion() override { return "9.9"; }
    void aboutBoxDoStartup() override
    {
        note("aboutBoxDoStartup");
        // Calling an empty std::function would throw, so the hook is optional. It runs after the
        // entry is made, so calls made by the hook are listed after it.
        if (onAboutBoxDoStartup)
            onAboutBoxDoStartup();
    }
    void createIconRenderer() override { note("createIconRenderer"); }
    bool systemAppearanceIsDark() override { return dark; }
    void notifyDarkModeResponders() override { note("notifyDarkModeResponders"); }
};
