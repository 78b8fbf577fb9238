#pragma once
// A failure that remembers where it was thrown: the call stack is taken when the
// exception is made, and read as text only when a report needs it. C++ exceptions
// carry no stack of their own, so only this type gives the error report its frames;
// any other exception is reported by its message.
#include <QStringList>

#include <stdexcept>
#include <string>
#include <vector>

class clsTracedError : public std::runtime_error {
public:
    explicit clsTracedError(const std::string &message);

    // One line per frame, innermost first, the exception's own construction left out:
    // the function's readable name where the program's symbols tell it, else the
    // module's file name and the offset in it (for addr2line).
    QStringList frames() const;

private:
    std::vector<void *> mAddresses;
};

namespace modErrorReport {

// The frames of the exception being handled when this runs inside a catch block
// (directly or in a function it calls), if that exception is a clsTracedError;
// empty otherwise.
QStringList framesOfCurrentException();

// The report's error text: the class name, an empty line, then the frames (each
// indented by three spaces) below the message, or the message alone when there are
// no frames. No line end follows the last line.
QString errorText(const QString &className, const QString &message, const QStringList &frames);

}  // namespace modErrorReport
