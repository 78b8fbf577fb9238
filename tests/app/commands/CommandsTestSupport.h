/*
 * The fakes answer the roles a command looks up and append what they were asked to lists that
 * tests compare; the dialogs take their answers from a queue filled beforehand. CommandsTest holds
 * the fakes and registers them through ScopedRole members, so they are in place from the fixture's
 * construction to its end. Loads asked of the fake control window go on to the fixture's
 * coordinator, so a command has its real effect there. The remembered folders and choices are
 * globals shared by all tests, and are therefore cleared both before and after a test.
 */
#pragma once
// The menu commands on a coordinator of the test's own, with the dialogs, the control
// window, the viewer registry, the desktop and the other windows played by fakes that
// write down what they were asked.
#include "../../engine/coordinator/CoordinatorTestSupport.h"
#include "app/commands/CommandSeams.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifFloatingWindowsRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "foundation/roles/ifUpdateRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "report/ReportSeams.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

// The next answer in turn; none left, or an empty one, is a cancel.
inline QString nextAnswer(std::deque<QString> &answers)
{
    if (answers.empty())
        return {};
    // Copied out first, because pop_front destroys the element that front() refers to.
    QString a = answers.front();
    answers.pop_front();
    return a;
}

// Open dialogs answered in turn.
struct FakeOpenDialogs : ifCommandOpenDialogRole {
    std::deque<QString> answers;
    std::vector<OpenDialogRequest> asked;
    std::vector<qint64> askedAtMs;  // since `clock` started
    QElapsedTimer clock;
    // Runs after the request is noted and before the answer is taken, so a test can act as if the
    // dialog were on screen, and can still change the queued answers.
    std::function<void(const OpenDialogRequest &)> whileOpen;
    // The clock runs from construction, so a single time means little; tests compare the
    // difference between two requests.
    FakeOpenDialogs() { clock.start(); }
    QString askOpenFile(const OpenDialogRequest &r) override
    {
        asked.push_back(r);
        askedAtMs.push_back(clock.elapsed());
        if (whileOpen)
            whileOpen(r);
        return nextAnswer(answers);
    }
};

// Returns the queued path and makes no file, so a file found there later was written by the
// command.
struct FakeSaveDialogs : ifJobFileDialogsRole {
    std::deque<QString> answers;
    std::vector<SaveDialogRequest> asked;
    QString askSaveFile(const SaveDialogRequest &r) override
    {
        asked.push_back(r);
        return nextAnswer(answers);
    }
};

struct FakeLauncher : ifCommandLauncherRole {
    QStringList launched;
    QList<QUrl> opened;
    void launchFile(const QString &path) override { launched << path; }
    void openUrl(const QUrl &url) override { opened << url; }
};

// Everything else a command may reach, in one list of calls.
struct FakeWindows : ifControlWindowRole,
                     ifWindowRegistryRole,
                     ifStartupWindowsRole,
                     ifUpdateRole,
                     ifFloatingWindowsRole,
                     ifApplicationRole {
    QStringList calls;
    // While this is null a load is noted in calls and goes no further.
    clsRasterizationManager *coordinator = nullptr;  // where the control window loads
    // QPointer turns null when its widget is destroyed, so a viewer closed during a test is
    // reported as no viewer, not as a dangling pointer.
    QPointer<QWidget> front, active;
    bool prefsAnswer = false;

    void loadPDF1(const std::optional<QString> &p) override
    {
        // A missing path is noted as "(none)" and does not reach the coordinator, so the document
        // held there stays.
        calls << "loadPDF1 " + p.value_or("(none)");
        if (p && coordinator)
            coordinator->setPDF1(*p);
    }
    void loadPDF2(const std::optional<QString> &p) override
    {
        calls << "loadPDF2 " + p.value_or("(none)");
        if (p && coordinator)
            coordinator->setPDF2(*p);
    }
    void setPageSelectorPage(qint64 page) override { calls << QString("setPageSelectorPage %1").arg(page); }

    QWidget *getFrontMostViewerWindow() override { return front; }
    QWidget *activeViewerWindow() override { return active; }
    void makeNewViewerWindow() override { calls << "makeNewViewerWindow"; }
    // Viewers open: with one or more, results reaching the coordinator open none.
    qint64 viewerCount = 1;
    qint64 getViewerWindowCount() override { return viewerCount; }

    void doAbout() override { calls << "doAbout"; }
    void showHelpViewer() override { calls << "showHelpViewer"; }
    void emailBugReport() override { calls << "emailBugReport"; }
    // The flag is written as a digit: false gives "doCheckForUpdate 0", true gives
    // "doCheckForUpdate 1".
    void doCheckForUpdate(bool silent) override { calls << QString("doCheckForUpdate %1").arg(silent); }
    bool doUpdatePrefsUI() override
    {
        calls << "doUpdatePrefsUI";
        return prefsAnswer;
    }
    void checkForUpdatesIfNecessary() override { calls << "checkForUpdatesIfNecessary"; }

    void showAnnotationsWindow(Show) override { calls << "showAnnotationsWindow"; }
    void closeAnnotationsWindow() override { calls << "closeAnnotationsWindow"; }
    void showTextDiffsWindow(Show) override { calls << "showTextDiffsWindow"; }
    void closeTextDiffsWindow() override { calls << "closeTextDiffsWindow"; }

    void showHideFloaters(bool show) override { calls << QString("showHideFloaters %1").arg(show); }

    // Drops the calls that begin with the prefix and keeps the order of the rest.
    // "showHideFloaters" removes both "showHideFloaters 0" and "showHideFloaters 1", for tests
    // that don't care about the floating windows.
    QStringList without(const QString &prefix) const
    {
        QStringList out;
        for (const QString &c : calls)
            if (!c.startsWith(prefix))
                out << c;
        return out;
    }
};

// Plays every role for one test; the remembered folders and choices start unset.
class CommandsTest : public CoordinatorTest {
protected:
    template <class Role>
    static std::shared_ptr<Role> as(const std::shared_ptr<FakeWindows> &w)
    {
        // The aliasing constructor shares ownership with w while pointing at one of its base
        // classes. All the roles thus keep the same FakeWindows alive under one count.
        return std::shared_ptr<Role>(w, static_cast<Role *>(w.get()));
    }

    void SetUp() override
    {
        CoordinatorTest::SetUp();
        // Set after the base class's own set-up, so that the fake control window loads into the
        // coordinator the test works with.
        windows->coordinator = coordinator.get();
        resetGlobals();
    }
    void TearDown() override
    {
        resetGlobals();
        CoordinatorTest::TearDown();
    }
    static void resetGlobals()
    {
        modV4Globals::gLastUsedSourceFolder1.clear();
        modV4Globals::gLastUsedSourceFolder2.clear();
        modV4Globals::gLastUsedSaveFolder.clear();
        modV4Globals::gLastUsedExportFolder.clear();
        modV4Globals::gLastUsedPackageFolder.clear();
        modV4Globals::gLastUsedExportSettings = {};
    }
    // A fixture document at a path below the test's folder (its folders made).
    QString doc(const QString &relative, const std::vector<PdfFixture::Page> &pages)
    {
        QDir().mkpath(QFileInfo(dir.filePath(relative)).absolutePath());
        return write(relative, pages);
    }
    // mkpath also succeeds for a folder that exists, so this can simply return the path of one
    // that doc() has made.
    QString folder(const QString &name)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Members are built in this order and destroyed in reverse. The fakes must stay above the
    // ScopedRole members, which are initialised from them and are gone before them.
    std::shared_ptr<FakeOpenDialogs> openDialogs = std::make_shared<FakeOpenDialogs>();
    std::shared_ptr<FakeSaveDialogs> saveDialogs = std::make_shared<FakeSaveDialogs>();
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
    modRoles::ScopedRole<ifCommandOpenDialogRole> r1{openDialogs};
    modRoles::ScopedRole<ifJobFileDialogsRole> r2{saveDialogs};
    modRoles::ScopedRole<ifCommandLauncherRole> r3{launcher};
    // Six roles share the one FakeWindows, so calls made through different roles land in a single
    // list and their order can be checked.
    modRoles::ScopedRole<ifControlWindowRole> r4{as<ifControlWindowRole>(windows)};
    modRoles::ScopedRole<ifWindowRegistryRole> r5{as<ifWindowRegistryRole>(windows)};
    modRoles::ScopedRole<ifStartupWindowsRole> r6{as<ifStartupWindowsRole>(windows)};
    modRoles::ScopedRole<ifUpdateRole> r7{as<ifUpdateRole>(windows)};
    modRoles::ScopedRole<ifFloatingWindowsRole> r8{as<ifFloatingWindowsRole>(windows)};
    modRoles::ScopedRole<ifApplicationRole> r9{as<ifApplicationRole>(windows)};
};
