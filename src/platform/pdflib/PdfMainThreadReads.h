#pragma once
// The program's main thread reads no document: windows must answer whatever a file
// holds. The rule is kept where every read enters the library, not by timing: the
// program marks its main thread, and each read of a document made on it (an open, a
// page's content run, a token lexed, a stream inflated, a picture or annotation loaded,
// text, layers) is counted here with where it came from. The few reads the main thread
// may make are named scopes (`MainThreadReadAllowed`); one outside them is a fault,
// which the tests of every part above this layer look for.
#include <cstdint>
#include <map>
#include <string>

namespace pdflib {

// The calling thread is the program's main thread, from now on.
void markMainThread();
bool onMarkedMainThread();

// A read the main thread may make, for the length of the scope, named for what it is
// ("a small file's open"). Scopes nest; the innermost names the read.
class MainThreadReadAllowed {
public:
    explicit MainThreadReadAllowed(const char *why) noexcept;
    ~MainThreadReadAllowed();
    MainThreadReadAllowed(const MainThreadReadAllowed &) = delete;
    MainThreadReadAllowed &operator=(const MainThreadReadAllowed &) = delete;

private:
    const char *mOuter;
};

// The main thread's reads since the last reset.
struct MainThreadReads {
    // Reads outside any allowed scope, by where they came from ("pdf_lex in textRecords").
    std::map<std::string, int64_t> outside;
    // Reads inside one, by the scope's name and where they came from
    // ("a small file's open: fread in open").
    std::map<std::string, int64_t> allowed;

    int64_t outsideCount() const;
    int64_t allowedCount() const;
    // "pdf_lex in textRecords (x120); ..." for a test's message; empty when none.
    std::string describeOutside() const;
};

MainThreadReads mainThreadReads();
void resetMainThreadReads();

}  // namespace pdflib
