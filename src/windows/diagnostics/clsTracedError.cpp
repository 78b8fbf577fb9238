#include "windows/diagnostics/clsTracedError.h"

#include <QFileInfo>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <exception>
#include <memory>

namespace {

constexpr int kMaxFrames = 64;

QString frameText(void *address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0)
        return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(address), 16);
    if (info.dli_sname) {
        int status = 0;
        const std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status),
                                                           std::free);
        return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(info.dli_sname);
    }
    // Only the file's name: a full path would tell the reader where the program was built.
    const QString module = info.dli_fname ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName() : QString();
    const auto offset = reinterpret_cast<quintptr>(address) - reinterpret_cast<quintptr>(info.dli_fbase);
    return module + QStringLiteral("(+0x") + QString::number(offset, 16) + QLatin1Char(')');
}

}  // namespace

clsTracedError::clsTracedError(const std::string &message) : std::runtime_error(message)
{
    void *buffer[kMaxFrames];
    const int count = backtrace(buffer, kMaxFrames);
    // The first frame is this constructor.
    if (count > 1)
        mAddresses.assign(buffer + 1, buffer + count);
}

QStringList clsTracedError::frames() const
{
    QStringList lines;
    for (void *address : mAddresses)
        lines.append(frameText(address));
    return lines;
}

namespace modErrorReport {

QStringList framesOfCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return {};
    try {
        std::rethrow_exception(current);
    } catch (const clsTracedError &e) {
        return e.frames();
    } catch (...) {
    }
    return {};
}

QString errorText(const QString &className, const QString &message, const QStringList &frames)
{
    QString text = className + QStringLiteral("\n\n") + message;
    for (const QString &frame : frames)
        text += QStringLiteral("\n   ") + frame;
    return text;
}

}  // namespace modErrorReport
