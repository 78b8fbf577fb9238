#include "foundation/modDebug.h"
#include <cstdio>
#include <mutex>

namespace modDebug {
void debug(const QString &message)
{
    static std::mutex permit;
    const std::lock_guard<std::mutex> hold(permit);
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}
}
