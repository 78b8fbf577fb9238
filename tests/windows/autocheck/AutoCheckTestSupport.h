#pragma once
// The all-pages check window on a coordinator of its own (see CoordinatorTest), with
// a preferences store in a scratch folder, an application role that records the
// floater flags and unhandled errors, and the window made through its accessor.
#include "../../engine/coordinator/CoordinatorTestSupport.h"
#include "controls/myBevelButton.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/tqXMLPrefs.h"
#include "windows/autocheck/AutoCheckListModel.h"
#include "windows/autocheck/AutoCheckListbox.h"
#include "windows/clsFloatingWindows.h"
#include "windows/autocheck/winAutoCheck.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

struct RecordingApp : ifApplicationRole {
    bool autocheckShowing = false;
    QStringList errors;
    void setFloaterShowing(Floater floater, bool showing) override
    {
        if (floater == Floater::AutocheckWindow)
            autocheckShowing = showing;
    }
    void unhandledException(const QString &className, const QString &text) override { errors << className + ": " + text; }
};

class AutoCheckWindowTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        mApp.emplace(app);
        usePrefs(true);
        windows = std::make_unique<clsFloatingWindows>(coordinator.get());
    }
    void TearDown() override
    {
        windows.reset();
        settle();
        modV4Globals::gThePrefs.reset();
        mApp.reset();
        CoordinatorTest::TearDown();
    }

    // A fresh store (or none), as the start-up leaves it.
    void usePrefs(bool present)
    {
        modV4Globals::gThePrefs =
            present ? std::make_shared<tqXMLPrefs>(prefsDir.path(), QString(), QStringLiteral("prefs")) : nullptr;
    }

    winAutoCheck &window() { return windows->autoCheck().window(); }

    // Feeds a check's progress as the coordinator sends it.
    void progress(winAutoCheck &w, qint64 pages, qint64 page, double share, qint64 pixels)
    {
        w.autoCheckProgress(pages, page, share, pixels, 0);
    }
    // Lets the window's one-shot hand-over timers fire: waits until none of them is
    // pending (a loaded machine may take longer than their 1 ms). They always fire, so
    // the bound only catches one that never would.
    static void runTimers()
    {
        const auto pending = [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                for (const QTimer *t : top->findChildren<QTimer *>())
                    if (t->isSingleShot() && t->isActive() && t->objectName().startsWith(QLatin1String("TimerHandle")))
                        return true;
            return false;
        };
        QElapsedTimer waited;
        waited.start();
        do
            QTest::qWait(5);
        while (pending() && waited.elapsed() < 120000);
    }

    static QStringList column(const winAutoCheck &w, int c)
    {
        QStringList out;
        for (int r = 0; r < w.rows()->rowCount(); ++r)
            out << w.rows()->cellText(r, c);
        return out;
    }
    static QAction *modeItem(winAutoCheck &w, int row) { return w.myButtonDisplayMode()->menuItem(row); }

    std::shared_ptr<RecordingApp> app = std::make_shared<RecordingApp>();
    QTemporaryDir prefsDir;
    std::unique_ptr<clsFloatingWindows> windows;

private:
    std::optional<modRoles::ScopedRole<ifApplicationRole>> mApp;
};
