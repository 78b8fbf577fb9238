// What the annotations window reads of an annotation (date, author, place in the
// page's list, pop-ups), from a source file and after the page's import.
#include "PdfTestUtil.h"

#include "fixtures/DamagedPdfFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"

using namespace PdfFixture;
using pdflib::Document;

// Each test opens a small written file as the source, imports its page into a new working document
// and holds both to the same expectations, so a field lost or an entry moved by the import fails
// under the "working document" trace.
class AnnotationRecords : public FixtureDirTest {};

TEST_F(AnnotationRecords, DatesAuthorsPopupsAndPlacesSurviveTheImport)
{
    Page p;
    pdflib::AnnotationSpec note;
    note.subtype = "Text";
    note.rect = PdfRect(20, 60, 40, 40);
    note.contents = "Fix this";
    note.modDate = "D:20240131235959+01'00'";
    note.author = "Zoë";
    // The pop-up is no entry of p.annotations, yet it is read as a record of its own right after
    // its note: two specs give three records, with the Highlight at place 2.
    note.popup = PdfRect(100, 200, 300, 100);
    p.annotations.push_back(note);
    pdflib::AnnotationSpec held;
    held.subtype = "Highlight";
    held.rect = PdfRect(50, 80, 150, 60);
    held.direct = true;
    // No PDF date on purpose: modDate is expected back as the text stands, not parsed.
    held.modDate = "yesterday";
    p.annotations.push_back(held);
    writeFixture(path("a.pdf"), {p});

    const Document src = Document::open(path("a.pdf").toStdString());
    Document work = Document::create();
    work.importPage(src, 0);
    // The cast gives both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (const Document *doc : {&src, static_cast<const Document *>(&work)}) {
        SCOPED_TRACE(doc == &src ? "source" : "working document");
        const auto a = doc->annotations(0);
        ASSERT_EQ(a.size(), 3u);
        EXPECT_EQ(a[0].subtype, "Text");
        EXPECT_EQ(a[0].modDate, "D:20240131235959+01'00'");
        EXPECT_EQ(a[0].author, "Zoë");
        EXPECT_EQ(a[0].contents, "Fix this");
        EXPECT_EQ(a[1].subtype, "Popup");
        EXPECT_EQ(a[1].rect, PdfRect(100, 200, 300, 100));
        EXPECT_EQ(a[2].subtype, "Highlight");
        EXPECT_EQ(a[2].modDate, "yesterday");
        EXPECT_EQ(a[2].author, "");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(a[size_t(i)].place, i);
    }
    EXPECT_EQ(src.annotations(0)[2].handle, 0);  // held directly in /Annots
    // The import gives the direct annotation an object of its own, so its handle is no longer 0.
    EXPECT_GT(work.annotations(0)[2].handle, 0);
}

TEST_F(AnnotationRecords, EntriesThatAreNoAnnotationKeepTheOthersInPlace)
{
    // /Annots: a Text note, a number, a direct Square, a reference past the table.
    const std::vector<std::string> extra = {
        "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /M 17 /T [(a)] /Contents 42 >>",
    };
    writeRaw(path("odd.pdf"),
             rawPages(
                 1,
                 [](int) {
                     // By place: 0 is the note in `extra`, 1 the number 42, 2 the Square, 3 the
                     // dangling reference.
                     return std::string("/MediaBox [0 0 612 792] /Annots [5 0 R 42 << /Type /Annot /Subtype /Square "
                                        "/Rect [50 50 90 90] /M (D:2023) /T (Ann) >> 99 0 R]");
                 },
                 extra));
    const Document src = Document::open(path("odd.pdf").toStdString());
    Document work = Document::create();
    work.importPage(src, 0);
    for (const Document *doc : {&src, static_cast<const Document *>(&work)}) {
        SCOPED_TRACE(doc == &src ? "source" : "working document");
        const auto a = doc->annotations(0);
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0].place, 0);
        // /M 17, /T [(a)] and /Contents 42 have the wrong types: each reads as empty and the
        // annotation is still listed.
        EXPECT_EQ(a[0].modDate, "");   // not a text
        EXPECT_EQ(a[0].author, "");
        EXPECT_EQ(a[0].contents, "");
        // A place counts the entries of /Annots, not the records: 42 yields no record but keeps
        // place 1, so the second record stands at 2, also after the import.
        EXPECT_EQ(a[1].place, 2);
        EXPECT_EQ(a[1].subtype, "Square");
        EXPECT_EQ(a[1].modDate, "D:2023");
        EXPECT_EQ(a[1].author, "Ann");
    }
}
