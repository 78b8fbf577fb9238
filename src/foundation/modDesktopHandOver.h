#pragma once
// Hands a file or an address to the desktop's program for it, and says so when none
// opens. The desktop's tools (xdg-open, xdg-email) tell that they found no program
// only in their exit status, which Qt's open-URL call never waits for: a tool that
// cannot start, or ends in failure while it is watched, counts as failed; one still
// running after the watch is taken to be the program at work and left be.
#include <QString>
#include <chrono>
#include <functional>

namespace modDesktopHandOver {

// How long a launch is watched for a failure: the tools decide within a fraction of a
// second; a program the user closes later with an error is none of ours.
constexpr std::chrono::milliseconds kWatch{10000};

// Runs program with argument as its one argument (never through a shell). failed gets
// the reason, on the main thread, when it cannot start (an empty program: at once),
// crashes or ends with a non-zero status within watch. Returns at once.
void runWatched(const QString &program, const QString &argument, std::function<void(const QString &why)> failed,
                std::chrono::milliseconds watch = kWatch);

// The desktop's opener on the PATH (xdg-open), or empty.
QString desktopOpener();

// Hands target (a local file or a URL) to the desktop's opener; when nothing opens it,
// a caution alert with message and explanation follows from the event loop.
void openOrTell(const QString &target, const QString &message, const QString &explanation);

// A saved file in the desktop's program for its type, or the alert naming its folder.
void openFile(const QString &path);
// A web page in the desktop's browser, or the alert naming its address.
void openWebPage(const QString &address);

}  // namespace modDesktopHandOver
