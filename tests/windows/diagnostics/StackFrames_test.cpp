// The stacks of thrown exceptions: kept beside each exception of the program's code
// while it lives, named from the debug information, and written in the encoding the
// report's cleaner reads.
#include "windows/diagnostics/StackCleaner.h"
#include "windows/diagnostics/StackFrames.h"
#include "windows/diagnostics/ThrowSites.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A call with depth n puts n + 1 frames of this function on the stack, so failDeepInside(3) throws
// below four of them. Inlining would merge the levels and spoil that count.
[[gnu::noinline]] void failDeepInside(int depth)
{
    if (depth == 0)
        throw std::invalid_argument("deep inside");
    failDeepInside(depth - 1);
    asm volatile("");  // no tail call: each level keeps its frame
}

// Runs the body and gives back what it threw, or null when it threw nothing. The returned pointer
// keeps the exception alive, which matters because its stack can be looked up only while it lives.
std::exception_ptr caught(const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Rethrows to get a reference to the exception, which the lookup needs. The pointer must not be
// null, and an exception not derived from std::exception would pass out of this helper.
std::vector<void *> stackOf(const std::exception_ptr &p)
{
    try {
        std::rethrow_exception(p);
    } catch (const std::exception &e) {
        return ThrowSites::stackOf(e);
    }
}

}  // namespace

TEST(StackFramesTest, FunctionNamesBecomeTheCleanersEntries)
{
    // Each name goes through encodeName and then the cleaner, so a row holds only if the two agree
    // on the encoding. In the function's name "::" becomes a dot, while in its parameters it
    // stays, as in std::map. A leading return type, a trailing const and a clone suffix are
    // dropped, and a name without parentheses gets empty ones.
    const struct {
        const char *name;
        const char *line;
    } table[] = {
        {"clsMenuRole::doMenuCommand(QString const&)", "Sub clsMenuRole.doMenuCommand( QString const& )"},
        {"App::_About_Action()", "Sub App._About_Action()"},
        {"QHash<QString, int>::find(QString const&) const", "Sub QHash<QString, int>.find( QString const& )"},
        {"void fill<int>(int*, unsigned long)", "Sub fill<int>( int*, unsigned long )"},
        {"std::vector<int>::_M_realloc_insert(int&&) [clone .cold]", "Sub std.vector<int>._M_realloc_insert( int&& )"},
        {"f(std::map<int, int> const&, int (*)(int))", "Sub f( std::map<int, int> const&, int (*)(int) )"},
        {"QDebug::operator<<(char const*)", "Sub QDebug.operator<<( char const* )"},
        {"A::operator=(A const&)", "Sub A.operator=( A const& )"},
        {"(anonymous namespace)::helper(int, double)", "Sub (anonymous namespace).helper( int, double )"},
        {"App::bind()::{lambda()#1}::operator()() const", "Sub App.bind().{lambda()#1}.operator()()"},
        {"__invoke_impl<bool, App::bind()::<lambda()>&>", "Sub __invoke_impl<bool, App.bind().<lambda()>&>()"},
        {"operator()", "Sub operator()"},
        {"quorvel+0x1a2b", "Sub quorvel+0x1a2b()"},
        {"Ptr::operator*() const", "Sub Ptr.operator*()"},
        {"Money::operator%(int) const", "Sub Money.operator%( int )"},
        {"QtPrivate::FunctorCall<char**>::call(QList<QString> const&, void**)",
         "Sub QtPrivate.FunctorCall<char**>.call( QList<QString> const&, void** )"},
        {"Cfg::$get()", "Sub Cfg.$get()"},
    };
    for (const auto &row : table)
        EXPECT_EQ(StackCleaner::CleanMangledFunction(StackFrames::encodeName(QString::fromUtf8(row.name))),
                  QString::fromUtf8(row.line))
            << row.name;
}

TEST(StackFramesTest, AThrowOfTheProgramsCodeKeepsItsStackNamedFromTheInnermostCall)
{
    const std::exception_ptr failure = caught([] { failDeepInside(3); });
    const std::vector<void *> stack = stackOf(failure);
    ASSERT_FALSE(stack.empty());
    const QStringList lines = StackCleaner::CleanStack(StackFrames::encoded(stack));
    ASSERT_GE(lines.size(), 5) << qPrintable(lines.join('\n'));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(lines[i].contains("failDeepInside( int )")) << qPrintable(lines.join('\n'));
    // The list has to end before the C library's start code.
    EXPECT_FALSE(lines.join('\n').contains("__libc_start")) << qPrintable(lines.join('\n'));
}

// The stack belongs to the exception, not to the thread that threw it.
TEST(StackFramesTest, AnExceptionHandedToAnotherThreadKeepsItsStack)
{
    std::exception_ptr failure;
    // The exception is thrown and caught in the worker, and the pointer carries it out. The join
    // has to come first, both so that failure is set and so that the throwing thread has ended
    // when the stack is read.
    std::thread worker([&failure] { failure = caught([] { failDeepInside(1); }); });
    worker.join();
    EXPECT_FALSE(stackOf(failure).empty());
}

TEST(StackFramesTest, ThrowsOfOtherLibrariesHaveNone)
{
    // at() on an empty string throws inside the standard library's code, so the throw is not one
    // of the program's own. The lookup must then give an empty stack and not fail.
    const std::exception_ptr fromTheLibrary = caught([] { (void)std::string().at(3); });
    ASSERT_TRUE(fromTheLibrary);
    EXPECT_TRUE(stackOf(fromTheLibrary).empty());
}

// Fixed storage: while more exceptions live than it holds, a new one goes without a
// stack, and each one's place is free again once it is gone.
TEST(StackFramesTest, StacksLastAsLongAsTheirExceptionsAndNoLonger)
{
    // Holding the pointers keeps all 200 exceptions alive at once, more than the storage has
    // places for. Exceptions that already have a stack must not lose it to later ones.
    std::vector<std::exception_ptr> alive;
    for (int i = 0; i < 200; ++i)
        alive.push_back(caught([] { throw std::runtime_error("kept"); }));
    EXPECT_FALSE(stackOf(alive.front()).empty()) << "the first ones keep theirs";
    EXPECT_TRUE(stackOf(alive.back()).empty()) << "beyond the storage, none";
    // Dropping the pointers destroys the exceptions and must free their places. In the next loop
    // each exception is gone before the following throw, so 200 in a row all get a stack; places
    // that were not given back would run out, as they did above.
    alive.clear();
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(stackOf(caught([] { throw std::runtime_error("later"); })).empty()) << i;
}
