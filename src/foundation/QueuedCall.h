#pragma once
// A call handed from a worker thread to the thread of a QObject, run there from its
// event loop (dropped if the object is destroyed first).
//
// Qt's event queue orders the posting before the call, but through locks and atomics
// of its own that ThreadSanitizer cannot see (Qt is not instrumented), so whatever the
// call captured would look raced. A lock held while the call is posted and taken once
// before it runs gives the sanitizer the same order in code it does see.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

namespace qv {

namespace detail {
inline std::mutex &queuedCallPosting()
{
    static std::mutex posting;
    return posting;
}
}  // namespace detail

template <class Call>
void postQueued(QObject *target, Call &&call)
{
    const std::lock_guard<std::mutex> posting(detail::queuedCallPosting());
    QMetaObject::invokeMethod(
        target,
        [call = std::forward<Call>(call)]() mutable {
            { const std::lock_guard<std::mutex> posted(detail::queuedCallPosting()); }
            call();
        },
        Qt::QueuedConnection);
}

// The same order for a plain event of `type` posted to `target`: its receiver calls
// seePosted() in event() before it reads the event (its type included).
inline void postOrderedEvent(QObject *target, QEvent::Type type)
{
    const std::lock_guard<std::mutex> posting(detail::queuedCallPosting());
    QCoreApplication::postEvent(target, new QEvent(type));
}

inline void seePosted()
{
    const std::lock_guard<std::mutex> posted(detail::queuedCallPosting());
}

}  // namespace qv
