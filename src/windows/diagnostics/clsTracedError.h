#pragma once
// A failure that remembers where it was made: the call stack is taken when the
// exception is constructed, wherever it is thrown or handed on. Every other exception
// of the program's code has the stack of its throw (ThrowSites.h); this type keeps its
// own for a failure made on one thread and rethrown on another.
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class clsTracedError : public std::runtime_error {
public:
    explicit clsTracedError(const std::string &message);

    // The return addresses, innermost first, the exception's own construction left out.
    const std::vector<void *> &addresses() const { return mAddresses; }

private:
    std::vector<void *> mAddresses;
};

namespace modErrorReport {

// The frames of the exception being handled when this runs inside a catch block
// (directly or in a function it calls), in the encoding the report's cleaner reads
// (StackFrames.h): where a clsTracedError was made, or where any other exception of
// the program's code was thrown; none when neither is known (an exception of another
// library, or one that is no std::exception).
std::optional<QStringList> framesOfCurrentException();

// The report's error text: the class name, an empty line, the message, then the lines
// StackCleaner::CleanStack makes of the frames (each indented by three spaces), or
// the message alone when there are none. No line end follows the last line.
QString errorText(const QString &className, const QString &message, const std::optional<QStringList> &frames);

}  // namespace modErrorReport
