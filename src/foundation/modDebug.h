#pragma once
#include <QString>

// The one diagnostic channel of the program; safe to call from any thread.
namespace modDebug {
void debug(const QString &message);
}
