/*
 * One recording object stands in for three application roles, and the fixture puts it in place
 * before a test can build the control window. What the window asks through those roles ends up in
 * the object's call list and counters, which tests read or preset. The window is built on first
 * request over the coordinator from the base fixture. Teardown runs in reverse: the window goes
 * first, then the preferences and roles it may use, and the base fixture last.
 */
#pragma once
// The control window on a coordinator of its own (see CoordinatorTest), with a
// preferences store in a scratch folder, and roles that write down what the window
// asks of the application, the viewer-window registry and the floating windows.
#include "../../engine/coordinator/CoordinatorTestSupport.h"
#include "controls/cls9Point.h"
#include "controls/myBevelButton.h"
#include "controls/myButton.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifFloatingWindowsRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "foundation/tqXMLPrefs.h"
#include "view/contPageSelector.h"
#include "view/contSensitivtySlider.h"
#include "windows/controller/ControllerControls.h"
#include "windows/controller/winController.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

struct ControllerShell : ifApplicationRole, ifWindowRegistryRole, ifFloatingWindowsRole {
    QStringList calls;
    bool controlWindowShowing = false;
    qint64 viewers = 0;
    QWidget *frontViewer = nullptr;

    // Only the control window's state is kept; other floaters are ignored and nothing is added to
    // the call list.
    void setFloaterShowing(Floater floater, bool showing) override
    {
        if (floater == Floater::ControlWindow)
            controlWindowShowing = showing;
    }
    void showHideFloaters(bool show) override { calls << QStringLiteral("showHideFloaters %1").arg(show); }
    void unhandledException(const QString &className, const QString &text) override
    {
        calls << "unhandled " + className + " " + text;
    }
    qint64 getViewerWindowCount() override { return viewers; }
    void makeNewViewerWindow() override
    {
        calls << "makeNewViewerWindow";
        ++viewers;
    }
    void closeAllWindows(bool keepFirst) override
    {
        calls << QStringLiteral("closeAllWindows %1").arg(keepFirst);
        // Keeping the first leaves at most one viewer: 3 becomes 1, while 0 stays 0.
        viewers = keepFirst ? std::min<qint64>(viewers, 1) : 0;
    }
    QWidget *getFrontMostViewerWindow() override { return frontViewer; }
    void showAutoCheckWindow(Show how) override { calls << (how == Show::WithKeys ? "showAutoCheckWindow" : "again"); }
};

class ControllerTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        mRoles.emplace(mShell);
        usePrefs(true);
        // These globals outlive a test, so each test starts from the same values.
        modV4Globals::gMaintainOneOpenWindow = true;
        modV4Globals::gLastUsedSourceFolder1.clear();
        modV4Globals::gLastUsedSourceFolder2.clear();
    }
    void TearDown() override
    {
        mWindow.reset();
        settle();
        // The hook is static, so one set by a test would otherwise still be there for the next.
        winController::formStepHook = nullptr;
        modV4Globals::gThePrefs.reset();
        mRoles.reset();
        CoordinatorTest::TearDown();
    }

    void usePrefs(bool present)
    {
        // A repeated call with true builds a new store object on the same scratch folder.
        modV4Globals::gThePrefs =
            present ? std::make_shared<tqXMLPrefs>(prefsDir.path(), QString(), QStringLiteral("prefs")) : nullptr;
    }

    // The window on this test's coordinator, made on first use and shown.
    winController &window()
    {
        if (!mWindow) {
            // The empty deleter lets the window hold a shared pointer without owning the
            // coordinator, which must therefore outlive the window.
            mWindow = std::make_unique<winController>(
                std::shared_ptr<clsRasterizationManager>(coordinator.get(), [](clsRasterizationManager *) {}));
            mWindow->show();
        }
        return *mWindow;
    }
    void closeWindow()
    {
        // Needs a window already made; the next call to window() then builds a new one.
        mWindow->closeForQuit();
        mWindow.reset();
    }

    // A control's place in the window's content area.
    static QRect windowRect(const QWidget *control)
    {
        const QWidget *content = control->window()->findChild<QWidget *>("content");
        return QRect(control->mapTo(content, QPoint(0, 0)), control->size());
    }

    // Two documents of `pages` pages loaded through the window, the first pair compared.
    void loadPairThroughWindow(int pages = 3)
    {
        window().loadPDF1(write("a.pdf", textPages(pages)));
        window().loadPDF2(write("b.pdf", textPages(pages, {1, 2})));
        // A failed assertion leaves only this helper, so the calling test carries on.
        ASSERT_TRUE(waitForDifference());
        settle();
    }

    std::shared_ptr<ControllerShell> mShell = std::make_shared<ControllerShell>();
    // Bound from the pointer above, so it must stay declared after it.
    ControllerShell &shell = *mShell;
    QTemporaryDir prefsDir;
    std::unique_ptr<winController> mWindow;

private:
    struct Roles {
        explicit Roles(const std::shared_ptr<ControllerShell> &s) : app(s), registry(s), floaters(s) {}
        modRoles::ScopedRole<ifApplicationRole> app;
        modRoles::ScopedRole<ifWindowRegistryRole> registry;
        modRoles::ScopedRole<ifFloatingWindowsRole> floaters;
    };
    // Optional, so the roles begin in SetUp and end in TearDown, not with the fixture object.
    std::optional<Roles> mRoles;
};
