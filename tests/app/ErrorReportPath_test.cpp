// An exception that escapes an event handler, all the way to the error report window.
#include "FakeShell.h"
#include "app/App.h"
#include "app/QuorvelApplication.h"
#include "windows/about/clsStartupWindowsRole.h"
#include "windows/diagnostics/clsTracedError.h"
#include "windows/diagnostics/winReportError.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

std::vector<winReportError *> reportWindows()
{
    std::vector<winReportError *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *report = dynamic_cast<winReportError *>(w); report && report->isVisible())
            found.push_back(report);
    }
    return found;
}

QString withoutLoadAverage(QString text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("Load average:")); });
    return lines.join(QLatin1Char('\n'));
}

TEST(ErrorReportPathTest, TwoEscapedExceptionsOpenTwoReportWindows)
{
    FakeShell env;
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
    texts.sort();
    EXPECT_TRUE(texts[0].startsWith("clsTracedError\n\ntraced state\n   ")) << qPrintable(texts[0]);
    EXPECT_EQ(texts[1], "std::logic_error\n\nbad state");

    for (winReportError *w : windows)
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
