#pragma once
// The main thread's reads of documents over a scope (platform/pdflib/PdfMainThreadReads.h):
// "the main thread reads no document" as a count the PDF layer keeps, the same on any
// machine at any load. Making one marks the calling thread as the program's main thread.
#include "platform/pdflib/PdfMainThreadReads.h"

#include <cstdint>
#include <string>

namespace support {

class MainThreadReadWatch {
public:
    MainThreadReadWatch()
    {
        pdflib::markMainThread();
        mBefore = pdflib::mainThreadReads();
    }

    // Reads outside any allowed scope since the watch was made.
    int64_t outside() const { return pdflib::mainThreadReads().outsideCount() - mBefore.outsideCount(); }
    // Every read since then, allowed ones too.
    int64_t all() const
    {
        const pdflib::MainThreadReads now = pdflib::mainThreadReads();
        return now.outsideCount() + now.allowedCount() - mBefore.outsideCount() - mBefore.allowedCount();
    }
    // Reads since then, allowed ones too, whose place names `part` ("graftLayers"):
    // a read no allowed scope may hold either.
    int64_t containing(const std::string &part) const
    {
        const pdflib::MainThreadReads now = pdflib::mainThreadReads();
        int64_t n = 0;
        const auto add = [&](const auto &after, const auto &before) {
            for (const auto &[name, count] : after) {
                if (name.find(part) == std::string::npos)
                    continue;
                const auto was = before.find(name);
                n += count - (was == before.end() ? 0 : was->second);
            }
        };
        add(now.outside, mBefore.outside);
        add(now.allowed, mBefore.allowed);
        return n;
    }

    // What was read since then, and where from, for a test's message.
    std::string what() const
    {
        const pdflib::MainThreadReads now = pdflib::mainThreadReads();
        std::string text;
        const auto add = [&](const auto &after, const auto &before, const char *kind) {
            for (const auto &[name, count] : after) {
                const auto was = before.find(name);
                const int64_t grew = count - (was == before.end() ? 0 : was->second);
                if (grew > 0)
                    text += std::string(text.empty() ? "" : "; ") + kind + name + " (x" + std::to_string(grew) + ")";
            }
        };
        add(now.outside, mBefore.outside, "");
        add(now.allowed, mBefore.allowed, "allowed: ");
        return text.empty() ? std::string("nothing") : text;
    }

private:
    pdflib::MainThreadReads mBefore;
};

// A read a test makes itself on its main thread: a look at what the program wrote, a
// fixture measured, a call the program makes only elsewhere.
class TestsOwnRead : public pdflib::MainThreadReadAllowed {
public:
    TestsOwnRead() : pdflib::MainThreadReadAllowed("the test's own read") {}
};

// What `read` gives, read as the test's own.
template <class Read>
auto ownRead(Read &&read)
{
    const TestsOwnRead own;
    return read();
}

}  // namespace support
