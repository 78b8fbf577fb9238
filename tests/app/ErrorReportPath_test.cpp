// An exception that escapes an event handler, all the way to the error report window.
#include "FakeShell.h"
#include "app/App.h"
#include "app/QuorvelApplication.h"
#include "app/menus/clsMenuRole.h"
#include "windows/about/clsStartupWindowsRole.h"
#include "windows/diagnostics/clsTracedError.h"
#include "windows/diagnostics/winReportError.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Finds the report windows through Qt's list of top-level widgets. A closed one is left out
// because it is no longer visible. Qt promises no order for that list, so a caller that expects
// several windows has to sort what it reads from them.
std::vector<winReportError *> reportWindows()
{
    std::vector<winReportError *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *report = dynamic_cast<winReportError *>(w); report && report->isVisible())
            found.push_back(report);
    }
    return found;
}

// The load average can differ between two readings, so its lines are dropped before two report
// texts are compared.
QString withoutLoadAverage(QString text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("Load average:")); });
    return lines.join(QLatin1Char('\n'));
}

TEST(ErrorReportPathTest, TwoEscapedExceptionsOpenTwoReportWindows)
{
    FakeShell env;
    // Takes the place of the role FakeShell installed, whose showErrorReport only records a text
    // and opens no window. Being declared after env, it is undone first, which puts FakeShell's
    // role back before FakeShell removes its own.
    modRoles::ScopedRole<ifStartupWindowsRole> startupWindows(std::make_shared<clsStartupWindowsRole>());
    App app;
    EXPECT_FALSE(QuorvelApplication::guardedNotify([]() -> bool { throw std::logic_error("bad state"); }));
    EXPECT_FALSE(QuorvelApplication::guardedNotify([]() -> bool { throw clsTracedError("traced state"); }));

    const auto windows = reportWindows();
    ASSERT_EQ(windows.size(), 2u);
    QStringList texts;
    for (winReportError *w : windows) {
        texts << w->ErrorMessage();
        w->pbCopyToClip()->click();
        EXPECT_EQ(withoutLoadAverage(QGuiApplication::clipboard()->text()), withoutLoadAverage(w->getBodyString()));
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Application State:\n" + w->ErrorMessage() + "\n"));
    }
    // Sorting makes the indexes below independent of the window order: "clsTracedError" comes
    // before "std::logic_error".
    texts.sort();
    EXPECT_TRUE(texts[0].startsWith("clsTracedError\n\ntraced state\n   ")) << qPrintable(texts[0]);
    // Any exception of the program's own code carries the stack of its throw.
    EXPECT_TRUE(texts[1].startsWith("std::logic_error\n\nbad state\n   Sub ")) << qPrintable(texts[1]);

    // Closing may leave deletions posted, and no event loop runs here to carry them out, so they
    // are delivered by hand while env and the roles still exist.
    for (winReportError *w : windows)
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A real failure inside a menu handler, chosen through the menus: the report shows,
// cleaned, the stack of the throw, from the failing call up through the item's
// handler to the dispatch, and nothing of the C library's start-up.
TEST(ErrorReportPathTest, AFailureInAMenuHandlerIsReportedWithTheStackOfItsThrow)
{
    FakeShell env;
    // Only doAbout fails. The report is passed on to the real role, so a real window opens for the
    // failure.
    struct AboutThatFails : ifStartupWindowsRole {
        clsStartupWindowsRole real;
        void doAbout() override { throw std::runtime_error("the about box cannot be made"); }
        void showErrorReport(const QString &className, const QString &text) override
        {
            real.showErrorReport(className, text);
        }
    };
    modRoles::ScopedRole<ifStartupWindowsRole> startupWindows(std::make_shared<AboutThatFails>());
    App app;
    app.bindMenuCommands();
    clsMenuRole menus(&app.menuCommands());
    EXPECT_FALSE(menus.doMenuCommand("About"));

    const auto windows = reportWindows();
    ASSERT_EQ(windows.size(), 1u);
    // The text is copied out before the window is closed, since the window may be gone after the
    // deferred deletions.
    const QString text = windows[0]->ErrorMessage();
    windows[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 3) << qPrintable(text);
    // The heading reads std::exception although a std::runtime_error was thrown, and the message
    // gains the name of the menu command in front.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"std::exception", "", "menu command About: the about box cannot be made"}));
    // The frames, in the cleaner's form, innermost first.
    const QStringList frames = lines.mid(3);
    for (const QString &frame : frames)
        EXPECT_TRUE(frame.startsWith("   Sub ")) << qPrintable(frame);
    // Gives the index of the first frame containing the text, or -1. The cast keeps both returns
    // of one type, which the lambda's deduced return type needs.
    const auto at = [&frames](const QString &part) {
        for (qsizetype i = 0; i < frames.size(); ++i)
            if (frames[i].contains(part))
                return i;
        return qsizetype(-1);
    };
    const qsizetype thrower = at("AboutThatFails.doAbout()");
    const qsizetype command = at("Sub modMenuCommands.showAbout()");
    const qsizetype handler = at("Sub App._About_Action()");
    const qsizetype run = at("Sub AppMenuCommands.run( QString const& )");
    const qsizetype dispatch = at("Sub clsMenuRole.doMenuCommand( QString const& )");
    // The throwing function must be frame 0, and each caller must lie further out. A frame that is
    // absent gives -1 and so fails its comparison too. Other frames may lie between the named
    // ones.
    EXPECT_EQ(thrower, 0) << qPrintable(text);
    EXPECT_GT(command, thrower) << qPrintable(text);
    EXPECT_GT(handler, command) << qPrintable(text);
    EXPECT_GT(run, handler) << qPrintable(text);
    EXPECT_GT(dispatch, run) << qPrintable(text);
    EXPECT_EQ(at("__libc_start"), -1) << qPrintable(text);
    EXPECT_EQ(at("Sub main("), -1) << qPrintable(text);
}

}  // namespace
