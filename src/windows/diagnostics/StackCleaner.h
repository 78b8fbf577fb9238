#pragma once
// Turns a call stack whose frames are encoded method names ("name%result%params",
// e.g. "App.Event_Open%%o<App>") into readable signature lines for an error report.
// Stateless; any thread.
//
// Malformed input is read character by character, never rejected up front; where a
// field promises a type that never comes (an unknown result code, "$" with no
// parameter, an array mark with nothing after it) the list access fails with
// std::out_of_range, and CleanStack then gives no lines at all.
#include <QString>
#include <QStringList>

#include <optional>

namespace StackCleaner {

// The type texts of a result or parameter field, in order ("o<App>i8" gives App, int64).
QStringList ParseParams(const QString &field);

// One frame as "Sub|Function|Event name( params ) as result", or empty for a frame
// that is not reported (not encoded, or one of the run-time's start-up frames). The
// stand-ins of a C++ name's characters (StackFrames::encodeName) read as those
// characters again.
QString CleanMangledFunction(const QString &frame);

// Every reported frame of a stack, in order, each indented by three spaces. No stack
// gives no lines.
QStringList CleanStack(const std::optional<QStringList> &stack);

}  // namespace StackCleaner
