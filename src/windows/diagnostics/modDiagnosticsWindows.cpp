/*
 * Opens the diagnostics windows and starts the bug report mail. For a failure, showErrorReport
 * collects the frames of the exception being handled, builds the text and has the current maker
 * turn it into a window. That maker is one function object shared by the whole process, which a
 * ScopedReportWindowMaker replaces and later puts back.
 */
#include "windows/diagnostics/modDiagnosticsWindows.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"
#include "windows/diagnostics/clsTracedError.h"
#include "windows/diagnostics/modSupportMail.h"
#include "windows/diagnostics/winDebug.h"
#include "windows/diagnostics/winReportError.h"

#include <QCoreApplication>
#include <QThread>

#include <QWidget>

#include <exception>
#include <utility>

namespace modDiagnosticsWindows {

namespace {

ScopedReportWindowMaker::Maker &reportWindowMaker()
{
    static ScopedReportWindowMaker::Maker maker = [](const QString &errorText) -> QWidget * {
        return new winReportError(errorText);  // deletes itself when closed
    };
    return maker;
}

}  // namespace

// The exchange installs the new maker and keeps the old one in mPrevious. Nested scopes therefore
// have to end in reverse order, or an outer maker would be put back too early.
ScopedReportWindowMaker::ScopedReportWindowMaker(Maker maker) : mPrevious(std::exchange(reportWindowMaker(), std::move(maker))) {}

ScopedReportWindowMaker::~ScopedReportWindowMaker()
{
    reportWindowMaker() = std::move(mPrevious);
}

void showErrorReport(const QString &className, const QString &message)
{
    // A window can only be shown from the main thread; a worker's failure is logged.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        // This path logs class name and message only; no stack is gathered.
        modDebug::debug(QStringLiteral("modDiagnosticsWindows.showErrorReport - off the main thread, not shown: ") +
                        className + QStringLiteral(": ") + message);
        return;
    }
    try {
        // The frames are read before a handler below is entered: here the current exception is
        // still the one the caller caught, in those handlers it would be the report's own failure.
        const QString text = modErrorReport::errorText(className, message, modErrorReport::framesOfCurrentException());
        QWidget *window = reportWindowMaker()(text);
        window->show();
    } catch (const std::exception &e) {
        // Logged before the box opens, so the cause is on record even if the box fails too.
        modDebug::debug(QStringLiteral("modDiagnosticsWindows.showErrorReport - ") + QString::fromUtf8(e.what()));
        modV4Globals::showMessageBox(QStringLiteral("HandleException Error"));
    } catch (...) {
        modDebug::debug(QStringLiteral("modDiagnosticsWindows.showErrorReport - an exception of unknown type"));
        modV4Globals::showMessageBox(QStringLiteral("HandleException Error"));
    }
}

void showDebugWindow()
{
    winDebug *window = winDebug::instance();
    window->show();
}

void emailBugReport()
{
    modSupportMail::emailBugReport();
}

}  // namespace modDiagnosticsWindows
