/*
 * Takes a call stack when a traced error is made and later turns the exception being handled into
 * report text. The constructor keeps raw return addresses only; they are turned into names when a
 * report asks for them. framesOfCurrentException chooses between those addresses and the ones
 * recorded at the throw, and errorText sets the cleaned lines under the message.
 */
#include "windows/diagnostics/clsTracedError.h"

#include "windows/diagnostics/StackCleaner.h"
#include "windows/diagnostics/StackFrames.h"
#include "windows/diagnostics/ThrowSites.h"

#include <exception>

namespace {

constexpr int kMaxFrames = 64;

}  // namespace

clsTracedError::clsTracedError(const std::string &message)
    : std::runtime_error(message), mAddresses(ThrowSites::stackFrom(__builtin_return_address(0), kMaxFrames))
{
}

namespace modErrorReport {

std::optional<QStringList> framesOfCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return std::nullopt;
    std::vector<void *> addresses;
    try {
        // Rethrowing lets the handlers sort the exception by type. The clsTracedError handler has
        // to stand before that of its base std::exception, or its own addresses would never be
        // read.
        std::rethrow_exception(current);
    } catch (const clsTracedError &e) {
        addresses = e.addresses();
    } catch (const std::exception &e) {
        addresses = ThrowSites::stackOf(e);
    } catch (...) {
    }
    if (addresses.empty())
        return std::nullopt;
    return StackFrames::encoded(addresses);
}

QString errorText(const QString &className, const QString &message, const std::optional<QStringList> &frames)
{
    QString text = className + QStringLiteral("\n\n") + message;
    for (const QString &line : StackCleaner::CleanStack(frames))
        text += QLatin1Char('\n') + line;
    return text;
}

}  // namespace modErrorReport
