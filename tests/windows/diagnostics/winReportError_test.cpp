/*
 * Tests the error report window, with its layout, its copy and mail buttons and its ways of
 * closing, and showErrorReport, which opens such a window for a failure. Windows opened by that
 * function are found among the application's top-level widgets, and after each test the fixture
 * closes the visible ones. Copied text is read back from the application's clipboard and mailed
 * text from MailCatcher; both are compared with the window's own getBodyString, leaving out the
 * load average. The last two tests cover a window that cannot be made and a call from another
 * thread.
 */
#include "MailCatcher.h"

#include "controls/containerOKCancel.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "windows/diagnostics/clsTracedError.h"
#include "windows/diagnostics/modDiagnosticsWindows.h"
#include "windows/diagnostics/modSupportMail.h"
#include "windows/diagnostics/winReportError.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

// Finds the report windows on screen at this moment; closed ones still waiting for their deletion
// are left out. The pointers are not owned and dangle once a window has been closed and deleted.
std::vector<winReportError *> reportWindows()
{
    std::vector<winReportError *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *report = dynamic_cast<winReportError *>(w); report && report->isVisible())
            found.push_back(report);
    }
    return found;
}

void closeReportWindows()
{
    // The windows only go when the deferred deletes run after the loop, so every pointer in the
    // list stays valid while it is walked.
    for (winReportError *w : reportWindows())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ReportWindowTest : public ::testing::Test {
protected:
    // Runs as well when a test stops at a failed assertion, so its windows do not get counted by
    // the next test.
    void TearDown() override { closeReportWindows(); }
};

TEST_F(ReportWindowTest, FormAsLaidOutWithTheEmailCaption)
{
    // The window deletes itself after it is closed, so the tests hold it by a QPointer, which then
    // turns null, and never delete it.
    QPointer<winReportError> w = new winReportError("cls\n\nmessage");
    w->show();
    EXPECT_EQ(w->windowTitle(), "An unexpected error occured");
    EXPECT_EQ(w->size(), QSize(523, 547));
    // The opening size is also the minimum, so the window can only grow from its layout.
    EXPECT_EQ(w->minimumSize(), QSize(523, 547));
    EXPECT_EQ(w->maximumSize(), QSize(2048, 1024));
    EXPECT_EQ(w->ST_Sorry()->geometry(), QRect(19, 14, 483, 124));
    EXPECT_TRUE(w->ST_Sorry()->text().startsWith("Sorry, but an unexpected error has occurred."));
    EXPECT_EQ(w->ST_Sorry()->text().count("\n\n"), 2);
    EXPECT_EQ(w->TA_Stack()->toPlainText(), "cls\n\nmessage");
    EXPECT_TRUE(w->TA_Stack()->isReadOnly());
    EXPECT_FALSE(w->TA_Report()->isReadOnly());
    EXPECT_TRUE(w->TA_Report()->tabChangesFocus());
    EXPECT_EQ(w->Label2()->text(), "Your Comments:");
    EXPECT_EQ(w->Label1()->text(), "Program State:");
    EXPECT_EQ(w->pbCopyToClip()->text(), "Copy to Clipboard");

    const containerOKCancel *pair = w->containerOKCancel1();
    EXPECT_EQ(pair->PushButton2()->text(), "Prepare Email for support");
    EXPECT_EQ(pair->PushButton1()->text(), "Cancel");
    // QRect::right() is left + width - 1, so a pair laid out at 178 with width 324 ends at 501.
    // The longer caption may move its left edge but not this one.
    EXPECT_EQ(pair->geometry().right(), 178 + 324 - 1) << "the pair grew to the left";
    EXPECT_GT(pair->PushButton2()->width(), 80) << "the OK button fits its caption";
    EXPECT_TRUE(pair->PushButton2()->isDefault());
}

TEST_F(ReportWindowTest, GrowingInHeightOnlyEnlargesTheComments)
{
    QPointer<winReportError> w = new winReportError("cls\n\n");
    w->show();
    w->resize(623, 647);
    // The window grew by 100 both ways. Both fields take the width, but only the comments take the
    // height: they now reach down to 171 + 247 = 418, ten above the label at 428, and everything
    // below has moved down.
    EXPECT_EQ(w->TA_Report()->geometry(), QRect(20, 171, 583, 247));
    EXPECT_EQ(w->TA_Stack()->geometry(), QRect(20, 448, 583, 147));
    EXPECT_EQ(w->Label1()->pos(), QPoint(20, 428));
    EXPECT_EQ(w->pbCopyToClip()->pos(), QPoint(20, 608));
    EXPECT_EQ(w->containerOKCancel1()->geometry().bottomRight(), QPoint(601, 629));
    EXPECT_EQ(w->Label2()->pos(), QPoint(20, 151));
}

TEST_F(ReportWindowTest, CopyPutsTheReportWithTheCommentsOnTheClipboardAndOnlyCancelCloses)
{
    QPointer<winReportError> w = new winReportError("cls\n\nboom");
    w->show();
    // The spaces at both ends are trimmed in the report, while the & must come through as typed.
    QTest::keyClicks(w->TA_Report(), "  I pressed Go & waited  ");
    QTest::mouseClick(w->pbCopyToClip(), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    // The right side is built anew after the copy, so the load average in the two texts may
    // differ.
    EXPECT_EQ(withoutLoadAverage(copied), withoutLoadAverage(w->getBodyString()));
    EXPECT_TRUE(copied.contains("Application State:\ncls\n\nboom\n\nMy Comments:\n" + QString(30, '-') +
                                "\nI pressed Go & waited\n"));
    EXPECT_TRUE(w->isVisible());

    MailCatcher mail;
    // The OK button is the window's default, so a Return that the comments field did not take
    // itself would press it and open a mail.
    QTest::keyClick(w->TA_Report(), Qt::Key_Return);
    EXPECT_TRUE(mail.urls.isEmpty()) << "Return in the comments is a line end, not OK";
    EXPECT_TRUE(w->TA_Report()->toPlainText().endsWith('\n'));
    QTest::mouseClick(w->containerOKCancel1()->PushButton2(), Qt::LeftButton);
    QTest::mouseClick(w->containerOKCancel1()->PushButton2(), Qt::LeftButton);
    ASSERT_EQ(mail.urls.size(), 2) << "each press opens a message";
    EXPECT_EQ(withoutLoadAverage(mail.lastBody()), withoutLoadAverage(w->getBodyString()));
    EXPECT_TRUE(w->isVisible());
    // Neither copying nor mailing changes the error text held by the window.
    EXPECT_EQ(w->ErrorMessage(), "cls\n\nboom");

    QTest::mouseClick(w->containerOKCancel1()->PushButton1(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "Cancel closes the window, which goes";
}

TEST_F(ReportWindowTest, TheWindowManagersCloseIsCancel)
{
    QPointer<winReportError> w = new winReportError("cls\n\n");
    w->show();
    // As the window manager asks: through the window's native window.
    ASSERT_TRUE(w->windowHandle());
    QCloseEvent close;
    QApplication::sendEvent(w->windowHandle(), &close);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(ReportWindowTest, EachFailureOpensAWindowOfItsOwnWithItsFrames)
{
    try {
        throw clsTracedError("traced failure");
    } catch (const std::exception &e) {
        modDiagnosticsWindows::showErrorReport("clsTracedError", e.what());
    }
    try {
        throw std::runtime_error("plain failure");
    } catch (const std::exception &e) {
        modDiagnosticsWindows::showErrorReport("std::runtime_error", e.what());
    }
    modDiagnosticsWindows::showErrorReport("unknown", "");

    const auto windows = reportWindows();
    // Stops here on a wrong count, since the texts are read by index below.
    ASSERT_EQ(windows.size(), 3u);
    QStringList texts;
    for (const winReportError *w : windows)
        texts << w->ErrorMessage();
    // The top-level widgets come in no promised order. Sorted, the class names give fixed places:
    // clsTracedError, std::runtime_error, unknown.
    texts.sort();
    EXPECT_TRUE(texts[0].startsWith("clsTracedError\n\ntraced failure\n   ")) << qPrintable(texts[0]);
    EXPECT_FALSE(texts[0].endsWith('\n'));
    EXPECT_TRUE(texts[1].startsWith("std::runtime_error\n\nplain failure\n   Sub ")) << qPrintable(texts[1]);
    // With no message and nothing thrown, the text is just the name and two line ends, with no
    // frame lines; the two thrown errors above do have them, indented by three spaces.
    EXPECT_EQ(texts[2], "unknown\n\n");

    windows.front()->close();
    EXPECT_EQ(reportWindows().size(), 2u) << "closing one leaves the others";
}

TEST_F(ReportWindowTest, AHugeMessageIsShownWholeAndMailedShortened)
{
    const QString message = QString(1024 * 1024, QLatin1Char('x'));
    modDiagnosticsWindows::showErrorReport("std::length_error", message);
    const auto windows = reportWindows();
    ASSERT_EQ(windows.size(), 1u);
    // The 19 are the 17 characters of "std::length_error" and the two line ends after it. The
    // exact size also shows that no frames were added.
    EXPECT_EQ(windows.front()->TA_Stack()->toPlainText().size(), message.size() + 19);
    MailCatcher mail;
    QTest::mouseClick(windows.front()->containerOKCancel1()->PushButton2(), Qt::LeftButton);
    ASSERT_EQ(mail.urls.size(), 1);
    // A megabyte of text has to be cut for the link, but the copy below must still hold all of it.
    EXPECT_LE(mail.urls.first().toEncoded().size(), modSupportMail::kUrlLimit);
    QTest::mouseClick(windows.front()->pbCopyToClip(), Qt::LeftButton);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(message));
}

TEST_F(ReportWindowTest, AReportThatFailsShowsTheMessageBoxInstead)
{
    QStringList alerts;
    // While this lives, alerts are recorded in the list and answered with 1. The list is declared
    // first because the function refers to it.
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> presenter(
        std::make_shared<modV4Globals::AlertPresenterFunction>([&alerts](const modV4Globals::AlertRequest &r) {
            alerts << r.message;
            return 1;
        }));
    // Makes the creation of the window throw. showErrorReport has to catch that itself, or the
    // exception would end the test.
    const modDiagnosticsWindows::ScopedReportWindowMaker failing(
        [](const QString &) -> QWidget * { throw std::runtime_error("no window today"); });
    modDiagnosticsWindows::showErrorReport("cls", "text");
    // One alert with this fixed text, not the message of the exception or of the report.
    EXPECT_EQ(alerts, QStringList{"HandleException Error"});
    EXPECT_TRUE(reportWindows().empty());
}

TEST_F(ReportWindowTest, AWorkersFailureIsNeverShownFromItsThread)
{
    std::thread worker([] { modDiagnosticsWindows::showErrorReport("cls", "on a worker"); });
    worker.join();
    // Handles posted events as well, so a window that the worker's call had merely put off to this
    // thread would be found too.
    QCoreApplication::processEvents();
    EXPECT_TRUE(reportWindows().empty());
}

}  // namespace
