// The main-thread read rule (PdfMainThreadReads.h): every read of a document made on a
// marked thread is counted, named for the call it came from; inside an allowed scope it
// is counted as allowed, under the innermost scope's name; an unmarked thread counts
// nothing. The marked work runs on threads the tests make and mark themselves: marking
// is for good, and the test program's own main thread stays as other tests expect.
#include "LetterPage.h"
#include "MainThreadReadWatch.h"
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMainThreadReads.h"

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::MainThreadReadAllowed;
using pdflib::MainThreadReads;

namespace {

// Runs `work` on a thread of its own, marked as the program's main thread when `marked`.
void onAThread(bool marked, const std::function<void()> &work)
{
    std::thread t([&] {
        if (marked)
            pdflib::markMainThread();
        try {
            work();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "the work failed: " << e.what();
        }
    });
    t.join();
}

void onAMarkedThread(const std::function<void()> &work) { onAThread(true, work); }

// One page with text, a line of it in the document's one layer, and an annotation.
void writeEveryReadPage(const QString &file)
{
    Pdf pdf;
    pdf.layers.push_back({"Notes", true});
    Page p;
    p.texts.push_back({"Helvetica", 24, 72, 700, "Hello"});
    p.texts.push_back({"Helvetica", 24, 72, 600, "In a layer", "Notes"});
    pdflib::AnnotationSpec note;
    note.rect = PdfRect(100, 200, 200, 100);
    p.annotations.push_back(note);
    pdf.pages.push_back(p);
    writeFixture(file, pdf);
}

// A read of a document, and what the count names it by.
struct Read {
    const char *name;
    // The call's own name ("textRecords"): each entry into the library during the read
    // is keyed "<entry> in <call>", and the call itself "<call> in <call>".
    std::vector<std::string> calls;
    // An entry the read cannot be made without.
    std::string mustHave;
    // The read, of the document opened (null for the open itself, which opens `file`).
    std::function<void(const Document *, const std::string &file)> run;
};

const std::vector<Read> &reads()
{
    static const std::vector<Read> all = {
        {"an open", {"open"}, "fread in open",
         [](const Document *, const std::string &file) { (void)Document::open(file); }},
        {"a page's drawing", {"renderRegionInto", "RegionDrawing", "drawInto"}, "pdf_process_contents in drawInto",
         [](const Document *d, const std::string &) { (void)d->renderRegion(0, wholeLetterPage()); }},
        {"a page's text", {"textRecords"}, "pdf_process_contents in textRecords",
         [](const Document *d, const std::string &) { (void)d->textRecords(0); }},
        {"the layers a page uses", {"layersUsed"}, "layersUsed in layersUsed",
         [](const Document *d, const std::string &) { (void)d->layersUsed(0); }},
        {"a page's annotations", {"annotations"}, "pdf_lex in annotations",
         [](const Document *d, const std::string &) { (void)d->annotations(0); }},
    };
    return all;
}

// Runs `read` on the calling (marked) thread, with the document it needs opened inside
// an allowed scope of the test's, and gives the reads it made alone.
MainThreadReads readsOf(const Read &read, const std::string &file, const char *scope = nullptr)
{
    std::optional<Document> doc;
    if (read.calls.front() != "open") {
        const MainThreadReadAllowed opening("the test's open");
        doc.emplace(Document::open(file));
    }
    pdflib::resetMainThreadReads();
    {
        std::optional<MainThreadReadAllowed> allowed;
        if (scope)
            allowed.emplace(scope);
        read.run(doc ? &*doc : nullptr, file);
    }
    MainThreadReads made = pdflib::mainThreadReads();
    // The document's end is no read of the test's.
    const MainThreadReadAllowed closing("the test's close");
    doc.reset();
    return made;
}

bool namesOneOf(const std::string &key, const std::vector<std::string> &calls)
{
    for (const std::string &call : calls)
        if (key.size() > call.size() + 4 && key.compare(key.size() - call.size() - 4, std::string::npos,
                                                        " in " + call) == 0)
            return true;
    return false;
}

std::string listed(const std::map<std::string, int64_t> &counts)
{
    std::string text;
    for (const auto &[key, count] : counts)
        text += (text.empty() ? "" : "; ") + key + " (x" + std::to_string(count) + ")";
    return text.empty() ? "none" : text;
}

}  // namespace

class MainThreadReadsTest : public FixtureDirTest {
protected:
    void SetUp() override { writeEveryReadPage(path("every-read.pdf")); }
    std::string file() const { return path("every-read.pdf").toStdString(); }
};

// Each read on a marked thread is counted outside any scope, every entry named for the
// call it came from, and the call itself once.
TEST_F(MainThreadReadsTest, EachReadOnAMarkedThreadIsCountedOutsideNamingItsCall)
{
    for (const Read &read : reads()) {
        SCOPED_TRACE(read.name);
        onAMarkedThread([&] {
            const MainThreadReads made = readsOf(read, file());
            EXPECT_GT(made.outsideCount(), 0);
            EXPECT_EQ(made.allowedCount(), 0) << listed(made.allowed);
            EXPECT_EQ(made.outside.count(read.mustHave), 1u) << listed(made.outside);
            for (const std::string &call : read.calls)
                EXPECT_EQ(made.outside.count(call + " in " + call) ? made.outside.at(call + " in " + call) : 0, 1)
                    << listed(made.outside);
            for (const auto &[key, count] : made.outside) {
                EXPECT_TRUE(namesOneOf(key, read.calls)) << key;
                EXPECT_GT(count, 0) << key;
            }
        });
    }
}

// The same reads inside an allowed scope are counted as allowed, under the scope's name,
// and none outside.
TEST_F(MainThreadReadsTest, TheSameReadsInsideAnAllowedScopeAreCountedUnderItsName)
{
    const std::string why = "a read the test allows";
    for (const Read &read : reads()) {
        SCOPED_TRACE(read.name);
        onAMarkedThread([&] {
            const MainThreadReads outside = readsOf(read, file());
            const MainThreadReads allowed = readsOf(read, file(), why.c_str());
            EXPECT_EQ(allowed.outsideCount(), 0) << allowed.describeOutside();
            EXPECT_GT(allowed.allowedCount(), 0);
            EXPECT_EQ(allowed.allowed.count(why + ": " + read.mustHave), 1u) << listed(allowed.allowed);
            for (const auto &[key, count] : allowed.allowed) {
                ASSERT_EQ(key.rfind(why + ": ", 0), 0u) << key;
                const std::string where = key.substr(why.size() + 2);
                EXPECT_TRUE(namesOneOf(where, read.calls)) << key;
            }
            // The read's own call is counted the same either way.
            for (const std::string &call : read.calls)
                EXPECT_EQ(allowed.allowed.count(why + ": " + call + " in " + call), 1u) << listed(allowed.allowed);
            // Where a read came from is the same in or out of a scope.
            std::set<std::string> outsideKeys, allowedKeys;
            for (const auto &[key, count] : outside.outside)
                outsideKeys.insert(key);
            for (const auto &[key, count] : allowed.allowed)
                allowedKeys.insert(key.substr(why.size() + 2));
            EXPECT_EQ(allowedKeys, outsideKeys) << listed(allowed.allowed) << " against " << listed(outside.outside);
        });
    }
}

// Scopes nest: the innermost names the read; as it ends, the outer names the next, and
// once both ended, a read is outside again.
TEST_F(MainThreadReadsTest, TheInnermostOfNestedScopesNamesTheRead)
{
    onAMarkedThread([&] {
        std::optional<Document> doc;
        {
            const MainThreadReadAllowed opening("the test's open");
            doc.emplace(Document::open(file()));
        }
        pdflib::resetMainThreadReads();
        {
            const MainThreadReadAllowed outer("outer");
            {
                const MainThreadReadAllowed inner("inner");
                (void)doc->textRecords(0);
            }
            (void)doc->annotations(0);
        }
        (void)doc->layersUsed(0);
        const MainThreadReads made = pdflib::mainThreadReads();
        EXPECT_EQ(made.allowed.count("inner: textRecords in textRecords"), 1u) << listed(made.allowed);
        EXPECT_EQ(made.allowed.count("outer: annotations in annotations"), 1u) << listed(made.allowed);
        for (const auto &[key, count] : made.allowed) {
            const bool text = key.find(" in textRecords") != std::string::npos;
            EXPECT_EQ(key.rfind(text ? "inner: " : "outer: ", 0), 0u) << key;
            EXPECT_EQ(key.find(" in layersUsed"), std::string::npos) << key;
        }
        EXPECT_EQ(made.outside.count("layersUsed in layersUsed"), 1u) << made.describeOutside();
        for (const auto &[key, count] : made.outside)
            EXPECT_TRUE(namesOneOf(key, {"layersUsed"})) << key;
        const MainThreadReadAllowed closing("the test's close");
        doc.reset();
    });
}

// The same reads on a thread nobody marked count nothing, even while a marked thread is
// alive; and marking one thread marks no other.
TEST_F(MainThreadReadsTest, AnUnmarkedThreadCountsNothing)
{
    bool markedSeesItself = false;
    bool unmarkedSeesItself = true;
    std::thread marked([&] {
        pdflib::markMainThread();
        markedSeesItself = pdflib::onMarkedMainThread();
        onAThread(false, [&] {
            unmarkedSeesItself = pdflib::onMarkedMainThread();
            pdflib::resetMainThreadReads();
            const Document doc = Document::open(file());
            (void)doc.renderRegion(0, wholeLetterPage());
            (void)doc.textRecords(0);
            (void)doc.layersUsed(0);
            (void)doc.annotations(0);
            const MainThreadReads made = pdflib::mainThreadReads();
            EXPECT_EQ(made.outsideCount(), 0) << made.describeOutside();
            EXPECT_EQ(made.allowedCount(), 0) << listed(made.allowed);
        });
    });
    marked.join();
    EXPECT_TRUE(markedSeesItself);
    EXPECT_FALSE(unmarkedSeesItself);
}

// What the open holds already (the page count, the layers' names) is no read.
TEST_F(MainThreadReadsTest, ACallOnWhatTheOpenHoldsCountsNothing)
{
    onAMarkedThread([&] {
        std::optional<Document> doc;
        {
            const MainThreadReadAllowed opening("the test's open");
            doc.emplace(Document::open(file()));
        }
        pdflib::resetMainThreadReads();
        EXPECT_EQ(doc->pageCount(), 1);
        EXPECT_EQ(doc->layerCount(), 1);
        EXPECT_EQ(doc->layerName(0), "Notes");
        const MainThreadReads made = pdflib::mainThreadReads();
        EXPECT_EQ(made.outsideCount() + made.allowedCount(), 0)
            << made.describeOutside() << "; allowed: " << listed(made.allowed);
        const MainThreadReadAllowed closing("the test's close");
        doc.reset();
    });
}

TEST_F(MainThreadReadsTest, AResetForgetsEveryRead)
{
    onAMarkedThread([&] {
        {
            const MainThreadReadAllowed allowed("allowed");
            (void)Document::open(file());
        }
        (void)Document::open(file());
        const MainThreadReads before = pdflib::mainThreadReads();
        ASSERT_GT(before.outsideCount(), 0);
        ASSERT_GT(before.allowedCount(), 0);
        pdflib::resetMainThreadReads();
        const MainThreadReads after = pdflib::mainThreadReads();
        EXPECT_TRUE(after.outside.empty()) << after.describeOutside();
        EXPECT_TRUE(after.allowed.empty()) << listed(after.allowed);
        EXPECT_EQ(after.outsideCount(), 0);
        EXPECT_EQ(after.allowedCount(), 0);
        EXPECT_EQ(after.describeOutside(), "");
        // Counting goes on after it.
        (void)Document::open(file());
        EXPECT_EQ(pdflib::mainThreadReads().outside.count("open in open"), 1u);
    });
}

// For a test's message: each place with its count, in order, "; " between them; the
// allowed reads are not told.
TEST_F(MainThreadReadsTest, DescribeOutsideListsEachPlaceWithItsCount)
{
    MainThreadReads reads;
    EXPECT_EQ(reads.describeOutside(), "");
    reads.allowed["why: fread in open"] = 7;
    EXPECT_EQ(reads.describeOutside(), "");
    reads.outside["pdf_lex in textRecords"] = 120;
    EXPECT_EQ(reads.describeOutside(), "pdf_lex in textRecords (x120)");
    reads.outside["fread in open"] = 3;
    EXPECT_EQ(reads.describeOutside(), "fread in open (x3); pdf_lex in textRecords (x120)");
    EXPECT_EQ(reads.outsideCount(), 123);
    EXPECT_EQ(reads.allowedCount(), 7);

    onAMarkedThread([&] {
        std::optional<Document> doc;
        {
            const MainThreadReadAllowed opening("the test's open");
            doc.emplace(Document::open(file()));
        }
        pdflib::resetMainThreadReads();
        (void)doc->textRecords(0);
        (void)doc->textRecords(0);
        const std::string told = pdflib::mainThreadReads().describeOutside();
        EXPECT_NE(told.find("textRecords in textRecords (x2)"), std::string::npos) << told;
        const MainThreadReadAllowed closing("the test's close");
        doc.reset();
    });
}

// The tests' watch (tests/support/MainThreadReadWatch.h): it marks the thread it is made
// on, and tells only what was read since it was made.
TEST_F(MainThreadReadsTest, AWatchTellsTheReadsSinceItWasMade)
{
    std::thread t([&] {
        pdflib::markMainThread();
        std::optional<Document> doc;
        {
            const MainThreadReadAllowed opening("the test's open");
            doc.emplace(Document::open(file()));
        }
        // Before the watch: neither counted by it nor told.
        (void)doc->textRecords(0);
        const support::MainThreadReadWatch watch;
        EXPECT_EQ(watch.outside(), 0);
        EXPECT_EQ(watch.all(), 0);
        EXPECT_EQ(watch.what(), "nothing");
        (void)doc->layersUsed(0);
        {
            const MainThreadReadAllowed allowed("the watch's test");
            (void)doc->textRecords(0);
        }
        (void)support::ownRead([&] { return doc->annotations(0); });
        EXPECT_GT(watch.outside(), 0);
        EXPECT_GT(watch.all(), watch.outside());
        EXPECT_EQ(watch.containing("layersUsed in layersUsed"), 1);
        EXPECT_EQ(watch.containing("textRecords in textRecords"), 1);
        EXPECT_EQ(watch.containing("annotations in annotations"), 1);
        EXPECT_EQ(watch.containing("no such call"), 0);
        const std::string what = watch.what();
        EXPECT_NE(what.find("layersUsed in layersUsed (x1)"), std::string::npos) << what;
        EXPECT_NE(what.find("allowed: the watch's test: textRecords in textRecords (x1)"), std::string::npos) << what;
        EXPECT_NE(what.find("allowed: the test's own read: annotations in annotations (x1)"), std::string::npos)
            << what;
        // The read before the watch is not told: the outside reads told are the layers'.
        const std::string toldOutside = what.substr(0, what.find("allowed: "));
        EXPECT_EQ(toldOutside.find("textRecords"), std::string::npos) << what;
        EXPECT_EQ(toldOutside.find("annotations"), std::string::npos) << what;
        const MainThreadReadAllowed closing("the test's close");
        doc.reset();
    });
    t.join();
}
