// The list of the current page's annotations: what each row holds, when it fills,
// and the stripes.
#include "AnnotationsTestSupport.h"

#include "foundation/modV4TextHelpers.h"
#include "windows/annotations/AnnotationRowDelegate.h"
#include "windows/annotations/clsAnnotationDates.h"

#include <QImage>
#include <QPainter>

TEST_F(AnnotationsWindowTest, RowsOfBothPagesPdf1FirstWithoutPopups)
{
    loadTheUsualPair();
    winPDFComments &w = open();
    using Row = std::tuple<QString, QString, qint64>;
    // The second cell does not identify a row: the highlight and the square of PDF 2 both read
    // "0003". Only together with the PDF number in the first cell, repeated as the tag, do the
    // rows differ. The highlight is not "0002" because the note's pop-up, though it gets no row,
    // holds the second place in PDF 1's list.
    EXPECT_EQ(rows(w), (std::vector<Row>{{"1", "0001", 1}, {"1", "0003", 1}, {"2", "0003", 2}}));
    const auto pdf1 = coordinator->getAnnotationsPDF1();
    ASSERT_TRUE(pdf1 && pdf1->size() == 3);
    // Compared through isSameAnnotation and not by pointer, since a list fetched from the
    // coordinator need not hold the very objects the rows keep.
    EXPECT_TRUE(isSameAnnotation(w.row(0)->annotation().get(), (*pdf1)[0].get()));
    EXPECT_EQ(w.row(1)->annotation()->Subtype, QStringLiteral("Highlight"));
    EXPECT_EQ(w.row(2)->annotation()->Subtype, QStringLiteral("Square"));
    EXPECT_EQ(w.row(0)->text(2), modV4ClassExtenders::getPDFDateStrForUI(QStringLiteral("D:20240131235959Z")));
    // annotationSpec leaves modDate unset when no date is given, and such a row shows an empty
    // date cell.
    EXPECT_EQ(w.row(1)->text(2), QString());
    EXPECT_EQ(w.row(0)->text(3), QStringLiteral("Please check"));
    EXPECT_EQ(w.row(2)->data(3, Qt::ToolTipRole).toString(), QStringLiteral("Boxed"));
    EXPECT_EQ(w.ListIndex(), -1);
}

TEST_F(AnnotationsWindowTest, EmptyUntilBothDocumentsAreLoaded)
{
    coordinator->setPDF1(write(QStringLiteral("a.pdf"), annotatedPage({annotationSpec("Square", "One")})));
    settle();
    // Opened while only PDF 1 is loaded, so the two rows expected below have to come from the
    // second load and not from the opening.
    winPDFComments &w = open();
    EXPECT_EQ(w.ListCount(), 0);
    coordinator->setPDF2(write(QStringLiteral("b.pdf"), annotatedPage({annotationSpec("Circle", "Two")})));
    ASSERT_TRUE(waitFor([&] { return w.ListCount() == 2; }));
    settle();

    // A page pair without annotations, or with pop-ups only, lists nothing.
    auto popupOnly = annotationSpec("Popup", "");
    // The window still lists two rows here, so a count of 0 afterwards shows that the old rows
    // were removed too.
    loadPair(write(QStringLiteral("c.pdf"), annotatedPage({popupOnly})), write(QStringLiteral("d.pdf"), textPages(1)));
    EXPECT_EQ(w.ListCount(), 0);
}

TEST_F(AnnotationsWindowTest, ClearEmptiesTheListAndTheDetails)
{
    loadTheUsualPair();
    winPDFComments &w = open();
    // A selection first, so that the details hold a text that clear can remove.
    w.setListIndex(0);
    ASSERT_EQ(w.tfUser1().text(), QStringLiteral("Ann"));
    coordinator->clear(false);
    EXPECT_EQ(w.ListCount(), 0);
    EXPECT_EQ(w.tfUser1().text(), QString());
    EXPECT_EQ(w.taContents1().toPlainText(), QString());
}

TEST_F(AnnotationsWindowTest, ANewPageLeavesNoDetailsOfTheFormerSelection)
{
    loadTheUsualPair();
    winPDFComments &w = open();
    w.setListIndex(0);
    ASSERT_EQ(w.tfUser1().text(), QStringLiteral("Ann"));
    // Called directly, with the page unchanged: the same three rows come back, yet the selection
    // is not carried over to them.
    w.newPage();
    EXPECT_EQ(w.ListCount(), 3);
    EXPECT_EQ(w.ListIndex(), -1);
    EXPECT_EQ(w.tfUser1().text(), QString());
    EXPECT_EQ(w.taContents1().toPlainText(), QString());
}

TEST_F(AnnotationsWindowTest, TenThousandAnnotationsAndHostileTextsGivePlainCells)
{
    // Watermarks: MuPDF makes no appearance for them at each page load, which for as many
    // squares takes most of a minute under the sanitizers.
    std::vector<pdflib::AnnotationSpec> many(10000, annotationSpec("Watermark", "", "garbage"));
    const std::string huge(100000, 'x');  // one run, no blank to break it at
    // The line break becomes a blank in the one-line cell, while the tool tip keeps it and escapes
    // the tags, so that they are read as text and not as markup.
    many[0] = annotationSpec("Text", "<b>not bold</b>\nsecond line", "D:2024");
    many[1] = annotationSpec("NoSuchKind", huge, "D:12");
    loadPair(write(QStringLiteral("a.pdf"), annotatedPage(many)), write(QStringLiteral("b.pdf"), textPages(1)));
    winPDFComments &w = open();
    // Fatal on failure, because the next lines dereference row 9999.
    ASSERT_EQ(w.ListCount(), 10000);
    // The number is padded to four digits but not cut to them: 1 gives "0001", the last row
    // "10000".
    EXPECT_EQ(w.row(9999)->text(1), QStringLiteral("10000"));
    EXPECT_EQ(w.row(9999)->text(2), QStringLiteral("garbage"));
    // A date that cannot be read as one is shown as it stands.
    EXPECT_EQ(w.row(1)->text(2), QStringLiteral("D:12"));
    EXPECT_EQ(w.row(0)->text(3), QStringLiteral("<b>not bold</b> second line"));
    EXPECT_EQ(w.row(0)->data(3, Qt::ToolTipRole).toString(),
              QStringLiteral("<p style='white-space:pre-wrap'>&lt;b&gt;not bold&lt;/b&gt;\nsecond line</p>"));
    EXPECT_EQ(w.row(1)->text(3).size(), clsAnnotationRow::kMaxCellText);
    w.setListIndex(1);
    EXPECT_EQ(w.taContents1().toPlainText().size(), qsizetype(huge.size()));  // the details show it all
    EXPECT_EQ(w.tfType1().text(), QStringLiteral("Unsupported/Unkown Type"));
    QCoreApplication::processEvents();
    // Grabbing renders the whole window, so the long unbroken text is laid out and painted as
    // well.
    EXPECT_FALSE(w.grab().isNull());
}

// A link carries no contents: its row says it is a link and where it lies on the page,
// never a blank; a note's row shows its contents, and a link with contents its own.
TEST(AnnotationRowTexts, ALinkReadsAsALinkWithItsPlaceOnThePage)
{
    const auto dates = std::make_shared<clsAnnotationDates>();
    struct Case {
        const char *subtype;
        QString contents;
        PdfRect rect;
        QString shown;
    };
    // The second rectangle has its corners swapped and off whole points. The place is the left and
    // upper edge, rounded: the smaller x, 71.6, gives 72 and the larger y, 729.6, gives 730.
    const Case cases[] = {
        {"Link", {}, PdfRect(72, 730, 200, 690), "Link at 72, 730 pt on the page"},
        {"Link", {}, PdfRect(200.4, 689.6, 71.6, 729.6), "Link at 72, 730 pt on the page"},
        {"Link", "Chapter 2", PdfRect(72, 730, 200, 690), "Chapter 2"},
        {"Text", "first note", PdfRect(400, 620, 420, 600), "first note"},
        {"Text", {}, PdfRect(400, 620, 420, 600), ""},
    };
    for (const Case &c : cases) {
        auto annotation = std::make_shared<DynaPDFAnnotationExMBS>();
        annotation->Subtype = QString::fromLatin1(c.subtype);
        annotation->Content = c.contents;
        annotation->BBox = c.rect;
        const clsAnnotationRow row(annotation, 1, 1, dates);
        EXPECT_EQ(row.data(3, Qt::DisplayRole).toString(), c.shown) << c.subtype << " " << qPrintable(c.contents);
    }
}

TEST(AnnotationRowStripes, EvenRowsTakeTheAppearancesColourAndNeverClaimTheBackground)
{
    // The appearance is a global that other tests read, so it is put back at the end; the checks
    // in between are non-fatal, so a failure still gets there.
    const bool dark = modV4Globals::gDarkModeOn;
    for (const bool darkMode : {false, true}) {
        modV4Globals::gDarkModeOn = darkMode;
        for (const int row : {0, 1, 2, 3}) {
            QImage cell(30, 20, QImage::Format_RGB32);
            // White beforehand, so an odd row, which must paint nothing, still reads white.
            cell.fill(Qt::white);
            QPainter g(&cell);
            EXPECT_FALSE(AnnotationRowDelegate::paintCellBackground(g, cell.rect(), row));
            // Painting has to be finished before the image's pixels are read.
            g.end();
            const QRgb want = row % 2 ? qRgb(255, 255, 255) : darkMode ? qRgb(0x40, 0x40, 0x40) : qRgb(0xF0, 0xF0, 0xF0);
            EXPECT_EQ(cell.pixel(15, 10), want) << "row " << row << (darkMode ? " dark" : " light");
        }
    }
    modV4Globals::gDarkModeOn = dark;
}

TEST_F(AnnotationsWindowTest, TheListShowsItsStripes)
{
    loadTheUsualPair();
    winPDFComments &w = open();
    QCoreApplication::processEvents();
    const QImage shot = w.Listbox1().viewport()->grab().toImage();
    const int x = shot.width() - 10;  // the end of the contents column: no text there
    // The heights 10, 30 and 50 fall into rows 0, 1 and 2 for rows about 20 pixels high (0–19,
    // 20–39, 40–59); another row height needs other points. The mask drops the alpha byte.
    EXPECT_EQ(shot.pixel(x, 10) & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_NE(shot.pixel(x, 30) & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_EQ(shot.pixel(x, 50) & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_EQ(w.Listbox1().visualItemRect(w.row(1)).height(), AnnotationRowDelegate::kRowHeight);
}
