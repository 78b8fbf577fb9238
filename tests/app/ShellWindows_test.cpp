#include "FakeShell.h"
#include "app/App.h"
#include "app/QuorvelApplication.h"
#include "app/ShellStandIns.h"
#include "windows/workaroundWindow.h"
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class CountingWindow final : public workaroundWindow {
public:
    int closes = 0;

protected:
    void Event_close() override { ++closes; }
};

class CountingDialog final : public workaroundDialog {
public:
    int closes = 0;

protected:
    void Event_close() override { ++closes; }
};

TEST(WorkaroundWindowTest, CloseByCodeRaisesTheCloseEventOncePerClose)
{
    CountingWindow window;
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(window.closes, 1);
    window.show();
    window.close();
    EXPECT_EQ(window.closes, 2);
}

TEST(WorkaroundWindowTest, WindowWithoutAHandlerClosesQuietly)
{
    workaroundWindow window;
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

TEST(WorkaroundWindowTest, DialogEndingByAcceptRejectOrCloseRaisesItOnce)
{
    for (int way = 0; way < 3; ++way) {
        CountingDialog dialog;
        QTimer::singleShot(0, &dialog, [&dialog, way] {
            if (way == 0)
                dialog.accept();
            else if (way == 1)
                dialog.reject();
            else
                dialog.close();
        });
        dialog.exec();
        EXPECT_EQ(dialog.closes, 1) << "way " << way;
    }
}

TEST(QuorvelApplicationTest, ExceptionEscapingAnEventHandlerIsReportedNotFatal)
{
    FakeShell env;
    App app;
    const bool handled = QuorvelApplication::guardedNotify([]() -> bool { throw std::logic_error("bad state"); });
    EXPECT_FALSE(handled);
    ASSERT_EQ(env.callsStartingWith("errorReport").size(), 1);
    EXPECT_EQ(env.callsStartingWith("errorReport").first(), "errorReport std::logic_error|bad state");

    EXPECT_FALSE(QuorvelApplication::guardedNotify([]() -> bool { throw 42; }));
    EXPECT_EQ(env.callsStartingWith("errorReport").size(), 2);
    EXPECT_TRUE(QuorvelApplication::guardedNotify([] { return true; }));
}

}  // namespace

namespace {

TEST(AppMouseCursorTest, SettingClearingAndReplacingKeepOneOverride)
{
    FakeShell env;
    {
        App app;
        app.setMouseCursor(QCursor(Qt::OpenHandCursor));
        app.setMouseCursor(QCursor(Qt::ClosedHandCursor));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
        EXPECT_EQ(app.MouseCursor()->shape(), Qt::ClosedHandCursor);
        app.setMouseCursor(std::nullopt);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        app.setMouseCursor(QCursor(Qt::SizeVerCursor));
    }
    // The application object takes its cursor with it.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace

// The splash is laid out as the about box: room for its whole title in a window
// manager's title bar, the icon, the three version lines and "Initializing...".
TEST(StandInSplash, HasTheAboutBoxSizeAndItsLines)
{
    const std::unique_ptr<QDialog> splash = StandInAboutBox::makeSplash();
    EXPECT_EQ(splash->windowTitle(), QStringLiteral("Welcome to Quorvel 4"));
    EXPECT_EQ(splash->size(), QSize(400, 250));
    EXPECT_EQ(splash->minimumSize(), splash->maximumSize()) << "not resizable";
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    EXPECT_LT(title.horizontalAdvance(splash->windowTitle()) + 120, splash->width());

    const auto *icon = splash->findChild<QLabel *>(QStringLiteral("Canvas1"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->geometry(), QRect(20, 26, 128, 128));
    EXPECT_EQ(icon->pixmap().size(), QSize(128, 128));
    const auto *version = splash->findChild<QLabel *>(QStringLiteral("StaticText1"));
    ASSERT_TRUE(version);
    const QStringList lines = version->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Quorvel 4"));
    EXPECT_EQ(lines[1], QStringLiteral("Version 4.0.47.0 "));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Built: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(lines[2]).hasMatch())
        << qPrintable(lines[2]);
    const auto *wait = splash->findChild<QLabel *>(QStringLiteral("StaticText2"));
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->text(), QStringLiteral("Initializing..."));
    EXPECT_GE(wait->width(), wait->fontMetrics().horizontalAdvance(wait->text()));
}
