// The dialog of a document that takes long to open: it shows after a moment with the
// file's name and a busy bar, Cancel and its close button give the open up, and the end
// of the open takes it away.
#include "EventLoopWait.h"
#include "windows/opening/clsOpeningDialogs.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QProgressDialog *shownOpeningDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// The dialog once the timers that fall due a little after kShowAfterMs have fired,
// however late a busy machine lets them: Qt's own 4 s is not among them.
QProgressDialog *dialogAfterAMoment()
{
    EXPECT_TRUE(testsupport::outlastTimers(std::chrono::milliseconds(clsOpeningDialogs::kShowAfterMs + 100)));
    return shownOpeningDialog();
}

}  // namespace

TEST(OpeningDialogs, ShowsAfterAMomentNamesTheFileAndCancels)
{
    clsOpeningDialogs dialogs;
    int cancels = 0;
    QElapsedTimer took;
    took.start();
    dialogs.openingBegun(2, QStringLiteral("b.pdf"), [&] { ++cancels; });
    EXPECT_EQ(shownOpeningDialog(), nullptr) << "a quick open would flash a dialog";
    QProgressDialog *d = dialogAfterAMoment();
    ASSERT_NE(d, nullptr) << "the dialog did not show after a moment (Qt's own 4 s?)";
    EXPECT_GE(took.elapsed(), clsOpeningDialogs::kShowAfterMs - 50);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Opening PDF 2"));
    EXPECT_EQ(d->labelText(), QStringLiteral("Opening b.pdf \u2026"));
    EXPECT_TRUE(d->isModal());
    EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QPushButton *cancel = d->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_EQ(cancels, 1);
    dialogs.openingEnded(2);
    QApplication::processEvents();
    EXPECT_EQ(shownOpeningDialog(), nullptr);
}

TEST(OpeningDialogs, AnOpenThatEndsQuicklyShowsNothing)
{
    clsOpeningDialogs dialogs;
    dialogs.openingBegun(1, QStringLiteral("a.pdf"), [] {});
    QTest::qWait(50);
    dialogs.openingEnded(1);
    EXPECT_EQ(dialogAfterAMoment(), nullptr);
}
