#pragma once
// Errors and warnings that the PDF library reports while it works (also those it
// recovers from). They go to the handler installed for the current thread, never
// to stderr.
#include <functional>
#include <string>

namespace pdflib {

enum class MessageKind { Warning = 0, Error = 1 };

using MessageHandler = std::function<void(MessageKind kind, const std::string &message)>;

// Installs a handler for the calling thread's library messages while it lives;
// the previous handler comes back when it ends. Scopes nest.
class MessageScope {
public:
    explicit MessageScope(const MessageHandler *handler);
    ~MessageScope();
    MessageScope(const MessageScope &) = delete;
    MessageScope &operator=(const MessageScope &) = delete;

private:
    const MessageHandler *mPrevious;
};

// The library's version text, e.g. "1.21.1".
std::string libraryVersion();

}  // namespace pdflib
