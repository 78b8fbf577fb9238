// The one watch every modal dialog passes: whatever kind of modal window it is (a
// dialog, a message box, a file dialog, a window made application-modal), the windows
// kept above step aside or below while it is up, also when it moves over them later,
// and come back as they were; the keys go back to the window it was opened from (one
// brought to the front that has not had them yet, for an alert its opening raised); a
// dialog its code did not place opens centred on its opener, inside the display; a
// dialog too narrow for its title is widened.
#include "foundation/WindowFront.h"
#include "foundation/modV4WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace modV4Globals;

namespace {

class ModalWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeWayForModalDialogs();
        setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1280, 800)});
        kept.setObjectName("kept");
        kept.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
        kept.setGeometry(keptPlace);
        kept.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&kept));
        opener.setGeometry(20, 40, 300, 200);
        opener.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
        opener.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    }
    void TearDown() override
    {
        setDisplayAreasForTesting(std::nullopt);
        // The other tests of the program run without the watch, as they always did.
        delete qApp->findChild<QObject *>(QStringLiteral("quorvelModalWatch"), Qt::FindDirectChildrenOnly);
    }

    static QRect frameOf(const QWidget &w) { return w.geometry().marginsAdded(expectedFrame(&w)); }

    // Nothing kept above lies over the dialog (a window lowered for it counts as below).
    bool clearOfKept(const QWidget &dialog) const
    {
        return !kept.windowFlags().testFlag(Qt::WindowStaysOnTopHint) || !frameOf(kept).intersects(frameOf(dialog));
    }

    const QRect keptPlace{500, 200, 240, 300};
    QWidget kept, opener;
};

struct ModalKind {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
};

const ModalKind kKinds[] = {
    {"dialog",
     [] {
         auto d = std::make_unique<QDialog>();
         d->setModal(true);
         return std::unique_ptr<QWidget>(std::move(d));
     }},
    {"message box",
     [] {
         auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, "A question", "Replace it?",
                                                  QMessageBox::Yes | QMessageBox::No);
         box->setWindowModality(Qt::ApplicationModal);
         return std::unique_ptr<QWidget>(std::move(box));
     }},
    {"file dialog",
     [] {
         auto f = std::make_unique<QFileDialog>(nullptr, "Save As");
         f->setOption(QFileDialog::DontUseNativeDialog, true);
         f->setWindowModality(Qt::ApplicationModal);
         return std::unique_ptr<QWidget>(std::move(f));
     }},
    {"application-modal window",
     [] {
         auto w = std::make_unique<QMainWindow>();
         w->setWindowFlags(Qt::Dialog);
         w->setWindowModality(Qt::ApplicationModal);
         return std::unique_ptr<QWidget>(std::move(w));
     }},
};

}  // namespace

TEST_F(ModalWatchTest, EveryKindOfModalWindowHasTheWindowsKeptAboveMakeWayAndComeBack)
{
    // With room beside the dialog the window kept above moves clear of it; on a display
    // the dialog nearly fills it goes below for the dialog's time.
    for (const QRect display : {QRect(0, 0, 1280, 800), QRect(0, 0, 760, 560)}) {
        setDisplayAreasForTesting(QList<QRect>{display});
        for (const ModalKind &kind : kKinds) {
            SCOPED_TRACE(std::string(kind.name) + (display.width() < 1000 ? " on a small display" : ""));
            const std::unique_ptr<QWidget> dialog = kind.make();
            dialog->setWindowTitle(dialog->windowTitle().isEmpty() ? "Dialog" : dialog->windowTitle());
            dialog->setGeometry(display.width() < 1000 ? QRect(20, 40, 700, 480) : QRect(400, 150, 420, 400));
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            QTest::qWait(20);
            EXPECT_TRUE(clearOfKept(*dialog)) << "kept at " << frameOf(kept).x() << "," << frameOf(kept).y();

            // Moved over the window kept above where that went: it goes below now.
            if (kept.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
                dialog->move(kept.geometry().topLeft());
                QTest::qWait(20);
                EXPECT_TRUE(clearOfKept(*dialog)) << "after the dialog moved";
            }

            dialog->hide();
            QTest::qWait(20);
            EXPECT_EQ(kept.geometry(), keptPlace);
            EXPECT_TRUE(kept.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            EXPECT_TRUE(kept.isVisible());
        }
    }
}

TEST_F(ModalWatchTest, TheKeysGoBackToTheWindowTheDialogWasOpenedFrom)
{
    QWidget other;
    other.setGeometry(700, 40, 300, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));

    QDialog dialog;
    dialog.setModal(true);
    dialog.setGeometry(400, 300, 300, 200);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // A window manager hands the keys to a window of its choice as the dialog goes.
    dialog.hide();
    other.activateWindow();
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &opener);

    // Unless the dialog's answer opened a window: the keys stay there.
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget opened;
    opened.setGeometry(100, 500, 200, 100);
    dialog.hide();
    opened.show();
    opened.activateWindow();
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &opened);
}

// A window that made way may be handed the keys as it comes back, after they went back to
// the opener (openbox hands them to Document Check after a dialog closed by a click).
TEST_F(ModalWatchTest, AWindowThatMadeWayAndTakesTheKeysAsItComesBackGivesThemBack)
{
    QDialog dialog;
    dialog.setModal(true);
    dialog.setGeometry(20, 40, 1200, 700);  // too large to go anywhere clear of it
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clearOfKept(dialog); }, 2000));
    dialog.hide();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    kept.activateWindow();
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &opener)
        << "the keys stayed in " << qPrintable(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : "none");
}

TEST_F(ModalWatchTest, ADialogTooNarrowForItsTitleIsWidenedToHoldIt)
{
    QMessageBox box(QMessageBox::Warning, "Export Comparison Result", "It exists.", QMessageBox::Yes | QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::qWait(20);
    EXPECT_GE(box.width(), widthForTitle(&box));

    QDialog wide;
    wide.setModal(true);
    wide.setWindowTitle("Map Pages");
    wide.resize(600, 300);
    wide.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wide));
    QTest::qWait(20);
    EXPECT_EQ(wide.width(), 600) << "one wide enough keeps its width";
}

TEST_F(ModalWatchTest, ADialogOpensCentredOnItsOpenerInsideTheDisplay)
{
    // Near the display's left edge: centred on it, the dialog would pass that edge.
    const QRect frame = frameOf(opener);
    QDialog centred(&opener);
    centred.setModal(true);
    centred.resize(500, 100);
    centred.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&centred));
    EXPECT_LE(std::abs(frameOf(centred).center().y() - frame.center().y()), 1);
    EXPECT_EQ(frameOf(centred).left(), 0) << "kept on the display";
    centred.hide();

    // Without a parent, over the window that was active when it opened.
    opener.setGeometry(600, 300, 300, 200);
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    QMessageBox box(QMessageBox::Warning, "A question", "Replace it?", QMessageBox::Yes | QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_LE((frameOf(box).center() - frameOf(opener).center()).manhattanLength(), 2);

    // Placed by its own code: it stays there.
    QDialog placed;
    placed.setModal(true);
    placed.setGeometry(20, 500, 200, 100);
    placed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&placed));
    EXPECT_EQ(placed.geometry(), QRect(20, 500, 200, 100));
}

TEST_F(ModalWatchTest, AnAlertOfAWindowComingToTheFrontGivesTheKeysToIt)
{
    // The alert comes as the window shows, before it had the keys (the help window's
    // "not available" as it opens): they go to it once the alert is answered.
    struct OpensWithAnAlert : QWidget {
        QMessageBox alert{QMessageBox::Warning, "Help", "Not there.", QMessageBox::Ok};
        void showEvent(QShowEvent *event) override
        {
            QWidget::showEvent(event);
            alert.setWindowModality(Qt::ApplicationModal);
            alert.show();
        }
    } help;
    help.setObjectName("help");
    help.setGeometry(400, 300, 300, 200);
    modV4Globals::bringToFront(&help);
    help.alert.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&help.alert));
    help.alert.hide();
    opener.activateWindow();  // a window manager's choice as the alert goes
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &help; }, 3000))
        << "the keys are in " << qPrintable(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : "none");
}
