/*
 * Recognises exhausted memory in an exception and turns exceptions into display text, sharing one
 * test for refused threads so that both functions agree.
 */
#include "foundation/FailureText.h"

#include <new>
#include <system_error>

namespace qv {

namespace {

// Pointer casts yield null on a mismatch instead of throwing, which suits noexcept. A system_error
// with another code, such as permission denied, also gives null and keeps its own text in
// failureText.
const std::system_error *threadRefused(const std::exception &e) noexcept
{
    const auto *s = dynamic_cast<const std::system_error *>(&e);
    if (!s)
        return nullptr;
    return s->code() == std::errc::resource_unavailable_try_again || s->code() == std::errc::not_enough_memory ? s
                                                                                                               : nullptr;
}

}  // namespace

bool ranOutOfMemory(const std::exception &e) noexcept
{
    return dynamic_cast<const std::bad_alloc *>(&e) != nullptr || threadRefused(e) != nullptr;
}

QString failureText(const std::exception &e)
{
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("memory ran out");
    if (const std::system_error *s = threadRefused(e))
        return QStringLiteral("memory ran out: no thread could be started (%1)").arg(QString::fromLocal8Bit(s->what()));
    return QString::fromUtf8(e.what());
}

}  // namespace qv
