#pragma once
// What the program's start-up-windows role asks of the diagnostics windows, one entry
// per call: the error report for a failure nobody caught, the debug window, and the
// Help menu's bug report e-mail.
#include <QString>

#include <functional>

class QWidget;

namespace modDiagnosticsWindows {

// A new error report window (not modal) for the failure. Called inside the catch
// block that caught it, the report carries, cleaned, the stack of that exception's
// throw where it is known (clsTracedError.h). When the window cannot be made or shown
// the user gets the message box "HandleException Error" instead; a failure of that
// box passes on.
void showErrorReport(const QString &className, const QString &message);

// Tests: makes the report windows for the life of a scope (one that throws stands
// for a report that cannot be built).
class ScopedReportWindowMaker {
public:
    using Maker = std::function<QWidget *(const QString &errorText)>;
    explicit ScopedReportWindowMaker(Maker maker);
    ~ScopedReportWindowMaker();
    ScopedReportWindowMaker(const ScopedReportWindowMaker &) = delete;
    ScopedReportWindowMaker &operator=(const ScopedReportWindowMaker &) = delete;

private:
    Maker mPrevious;
};

// The debug window, made and subscribed to the log when there is none, and shown.
void showDebugWindow();

// A new e-mail to the support address with the bug report or comment message.
void emailBugReport();

}  // namespace modDiagnosticsWindows
