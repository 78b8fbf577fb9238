#pragma once
// Viewer windows on a coordinator of their own (see CoordinatorTest), made by a real
// registry installed as the program installs it, with preferences in a scratch folder.
#include "../../engine/coordinator/CoordinatorTestSupport.h"
#include "app/clsWindowManager.h"
#include "controls/myBevelButton.h"
#include "controls/myButton.h"
#include "controls/zoomCtrl2.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"
#include "view/PictureViewContainer.h"
#include "view/contPageSelector.h"
#include "windows/viewer/WindowSplitter.h"
#include "windows/viewer/winPDFviewer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// A square of 100 points at x, under a line of text.
inline std::vector<PdfFixture::Page> squarePage(double x)
{
    PdfFixture::Page p;
    p.texts.push_back({"Helvetica", 24, 72, 700, "Proof"});
    p.rects.push_back({PdfRect(x, 400, x + 100, 300), 0x2040C0});
    return {p};
}

class ViewerTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(prefsDir.path(), QString(), QStringLiteral("prefs"));
        registry = std::make_shared<clsWindowManager>(coordinator.get());
        mRole.emplace(registry);
    }
    void TearDown() override
    {
        mRole.reset();
        registry.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A viewer left open would outlive the coordinator into the next test, and its
        // timers would reach the coordinator that is gone: it fails this test and goes.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *left = qobject_cast<winPDFviewer *>(w)) {
                ADD_FAILURE() << "a viewer outlived its test: " << left->windowTitle().toStdString();
                delete left;
            }
        settle();
        modV4Globals::gThePrefs.reset();
        modV4Globals::gMaintainOneOpenWindow = true;
        CoordinatorTest::TearDown();
    }

    // The moved square: a.pdf and b.pdf differ by the square's place. The first
    // results open a viewer, as in the program.
    void loadMovedSquare()
    {
        loadPair(write(QStringLiteral("a.pdf"), squarePage(100)), write(QStringLiteral("b.pdf"), squarePage(140)));
    }
    winPDFviewer &firstViewer()
    {
        EXPECT_FALSE(registry->viewers().empty());
        return *registry->viewers().front();
    }
    winPDFviewer &newViewer()
    {
        winPDFviewer *v = registry->makeViewer();
        EXPECT_NE(v, nullptr);
        return *v;
    }
    // Until the viewer's layer lists are read (on a thread of the window's own).
    bool waitForLayers(winPDFviewer &v)
    {
        return waitFor([&] { return !v.layersComing(); });
    }
    // Picks the menu row with that text of a pop-up button, as a user does.
    static void pick(myBevelButton &button, const QString &text)
    {
        for (qint64 i = 0; i < button.listCount(); ++i)
            if (QAction *item = button.menuItem(i); item && item->text() == text) {
                emit button.MenuAction(item);
                return;
            }
        ADD_FAILURE() << "no row " << text.toStdString();
    }

    QTemporaryDir prefsDir;
    std::shared_ptr<clsWindowManager> registry;

private:
    std::optional<modRoles::ScopedRole<ifWindowRegistryRole>> mRole;
};
