// A file that takes seconds to open is read on a thread of its own and used by the main
// thread: the opening thread hands its documents over as it ends, and the open can be
// stopped on the way.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/context/PdfAllocationFailure.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"

#include <atomic>
#include <optional>
#include <string>
#include <thread>

using pdflib::Document;

namespace {

void writeTwoPages(const QString &path)
{
    PdfFixture::Page a, b;
    a.texts.push_back({"Helvetica", 12, 72, 700, "Handed over"});
    b.media = PdfRect(0, 400, 300, 0);
    PdfFixture::writeFixture(path, {a, b});
}

std::string textOf(const Document &doc, int index)
{
    std::string text;
    for (const pdflib::TextRecord &r : doc.textRecords(index))
        for (const std::u32string &piece : r.pieces)
            for (const char32_t c : piece)
                text += char(c);
    return text;
}

// Opens `file` on a thread of its own, handing the documents over at its end or not;
// from `failFrom` on (when given) the context then refuses memory.
std::optional<Document> openOnAnotherThread(const std::string &file, bool handOver, int64_t failFrom = 0)
{
    std::optional<Document> opened;
    std::thread([&] {
        opened.emplace(Document::open(file));
        if (failFrom > 0)
            pdflib::failLibraryAllocationsFrom(failFrom);
        if (handOver)
            pdflib::handOverThreadDocuments();
    }).join();
    return opened;
}

}  // namespace

class DocumentHandOver : public FixtureDirTest {};

TEST_F(DocumentHandOver, TheThreadThatTakesADocumentHandedOverUsesIt)
{
    writeTwoPages(path("a.pdf"));
    std::optional<Document> doc = openOnAnotherThread(path("a.pdf").toStdString(), true);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageCount(), 2);
    EXPECT_EQ(textOf(*doc, 0), "Handed over");
    const std::optional<PdfRect> box = doc->pageBoxes(1).BBox(kBoxMedia);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Right, 300);
    // A document of this thread's own still opens and reads beside it.
    const Document own = Document::open(path("a.pdf").toStdString());
    EXPECT_EQ(textOf(own, 0), "Handed over");
    // Once taken, it is this thread's: another may not use it.
    std::string elsewhere;
    std::thread([&] {
        try {
            (void)doc->pageCount();
        } catch (const pdflib::PdfError &e) {
            elsewhere = e.what();
        }
    }).join();
    EXPECT_NE(elsewhere.find("other than the one that made it"), std::string::npos) << elsewhere;
}

TEST_F(DocumentHandOver, ADocumentNotHandedOverStaysWithItsThread)
{
    writeTwoPages(path("a.pdf"));
    std::optional<Document> doc = openOnAnotherThread(path("a.pdf").toStdString(), false);
    ASSERT_TRUE(doc);
    EXPECT_THROW((void)doc->pageCount(), pdflib::PdfError);
}

TEST_F(DocumentHandOver, AStoppedOpenIsRefusedAndTheNextOneReads)
{
    writeTwoPages(path("a.pdf"));
    const std::string file = path("a.pdf").toStdString();
    const std::atomic<bool> stop{true};
    Document::OpenTerms terms;
    terms.stop = &stop;
    try {
        (void)Document::open(file, terms);
        ADD_FAILURE() << "a stopped open gave a document";
    } catch (const pdflib::PdfError &e) {
        EXPECT_STREQ(e.what(), "the open was stopped");
    }
    // The context that refused the stopped read reads the next file whole.
    const Document doc = Document::open(file);
    EXPECT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(textOf(doc, 0), "Handed over");
}

// A page of a document handed over is imported only into a document of its context: one
// of this thread's own would read the source's objects in the wrong error frame, and a
// library error there ends the process.
TEST_F(DocumentHandOver, PagesOfADocumentHandedOverMoveOnlyWithinItsContext)
{
    writeTwoPages(path("a.pdf"));
    std::optional<Document> doc = openOnAnotherThread(path("a.pdf").toStdString(), true);
    ASSERT_TRUE(doc);
    Document own = Document::create();
    EXPECT_FALSE(own.sharesContextWith(*doc));
    try {
        own.importPage(*doc, 0);
        ADD_FAILURE() << "a page crossed library contexts";
    } catch (const pdflib::PdfError &e) {
        EXPECT_NE(std::string(e.what()).find("another library context"), std::string::npos) << e.what();
    }
    EXPECT_EQ(own.pageCount(), 0);

    Document beside = Document::createBeside(*doc);
    EXPECT_TRUE(beside.sharesContextWith(*doc));
    beside.importPage(*doc, 0);
    beside.importPage(*doc, 1);
    EXPECT_EQ(beside.pageCount(), 2);
    EXPECT_EQ(textOf(beside, 0), "Handed over");
}

// Memory refused at each step of making a document beside one handed over and importing
// into it: every refusal comes back as an error of that call, none ends the process.
TEST_F(DocumentHandOver, ALibraryErrorWhileImportingFromADocumentHandedOverIsAnError)
{
    writeTwoPages(path("a.pdf"));
    int errors = 0;
    bool imported = false;
    for (int64_t n = 1; n < 2000 && !imported; ++n) {
        std::optional<Document> doc = openOnAnotherThread(path("a.pdf").toStdString(), true, n);
        ASSERT_TRUE(doc);
        try {
            Document beside = Document::createBeside(*doc);
            beside.importPage(*doc, 0);
            imported = beside.pageCount() == 1;
        } catch (const pdflib::PdfError &) {
            ++errors;
        }
    }
    EXPECT_TRUE(imported) << "the import never got the memory it needs";
    EXPECT_GT(errors, 2);
}
