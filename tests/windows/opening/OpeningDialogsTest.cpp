// The dialog of a document that takes long to open: it shows after a moment with the
// file's name and a busy bar, Cancel and its close button give the open up, and the end
// of the open takes it away.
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

QProgressDialog *waitForDialog(int msecs)
{
    QElapsedTimer took;
    took.start();
    while (!shownOpeningDialog() && took.elapsed() < msecs)
        QTest::qWait(10);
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
    QProgressDialog *d = waitForDialog(10000);
    ASSERT_NE(d, nullptr) << "the dialog never showed";
    EXPECT_GE(took.elapsed(), clsOpeningDialogs::kShowAfterMs - 50);
    // Well short of Qt's own 4 s, which is what a dialog left to Qt's timing takes;
    // what is shown a moment after kShowAfterMs, late on a busy machine, still is.
    constexpr qint64 kWithin = 3500;
    EXPECT_LT(took.elapsed(), kWithin) << "the dialog showed after Qt's own 4 s, not after a moment";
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
    QTest::qWait(clsOpeningDialogs::kShowAfterMs + 200);
    EXPECT_EQ(shownOpeningDialog(), nullptr);
}
