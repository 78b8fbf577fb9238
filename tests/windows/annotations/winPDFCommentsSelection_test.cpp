// The list's selection: the details box, what goes to the coordinator, and following
// a selection made elsewhere.
#include "AnnotationsTestSupport.h"

#include "foundation/modV4TextHelpers.h"

TEST_F(AnnotationsWindowTest, ASelectedRowFillsTheDetailsAndTellsTheViewersOnce)
{
    loadTheUsualPair();
    winPDFComments &w = open();
    w.setListIndex(0);
    EXPECT_EQ(w.tfType1().text(), QStringLiteral("Text"));
    EXPECT_EQ(w.tfDate1().text(), modV4ClassExtenders::getPDFDateStrForUI(QStringLiteral("D:20240131235959Z")));
    EXPECT_EQ(w.tfUser1().text(), QStringLiteral("Ann"));
    EXPECT_EQ(w.taContents1().toPlainText(), QStringLiteral("Please check"));
    // The window's own selection comes back to it and changes nothing there.
    ASSERT_EQ(selections.selections.size(), 1u);
    EXPECT_EQ(selections.selections[0].annotation, w.row(0)->annotation());
    EXPECT_EQ(selections.selections[0].pdfNum, 1);
    EXPECT_FALSE(selections.selections[0].zoom);
    EXPECT_EQ(w.ListIndex(), 0);

    // No selection: empty details, and the viewers hear of none.
    w.setListIndex(-1);
    EXPECT_EQ(w.tfType1().text(), QString());
    EXPECT_EQ(w.tfDate1().text(), QString());
    EXPECT_EQ(w.taContents1().toPlainText(), QString());
    ASSERT_EQ(selections.selections.size(), 2u);
    EXPECT_EQ(selections.selections[1].annotation, nullptr);
    EXPECT_EQ(selections.selections[1].pdfNum, 1);
}

TEST_F(AnnotationsWindowTest, ADoubleClickAsksForTheZoomAndNothingWithoutASelection)
{
    loadTheUsualPair();
    winPDFComments &w = open();
    w.Listbox1_DoubleClick();
    EXPECT_TRUE(selections.selections.empty());

    const QRect third = w.Listbox1().visualItemRect(w.row(2));
    QTest::mouseClick(w.Listbox1().viewport(), Qt::LeftButton, {}, third.center());
    QTest::mouseDClick(w.Listbox1().viewport(), Qt::LeftButton, {}, third.center());
    ASSERT_FALSE(selections.selections.empty());
    const Selection &last = selections.selections.back();
    EXPECT_EQ(last.annotation, w.row(2)->annotation());
    EXPECT_EQ(last.pdfNum, 2);
    EXPECT_TRUE(last.zoom);
    EXPECT_EQ(w.tfUser1().text(), QStringLiteral("Bo"));

    // Below the last row (a click there keeps the selection) it still means the
    // selected one.
    selections.selections.clear();
    QTest::mouseDClick(w.Listbox1().viewport(), Qt::LeftButton, {}, QPoint(third.center().x(), third.bottom() + 60));
    ASSERT_EQ(w.ListIndex(), 2);
    ASSERT_FALSE(selections.selections.empty());
    EXPECT_TRUE(selections.selections.back().zoom);
    EXPECT_EQ(selections.selections.back().pdfNum, 2);
}

TEST_F(AnnotationsWindowTest, ASelectionMadeElsewhereSelectsItsRowAndTheEchoEndsAfterOneRound)
{
    loadTheUsualPair();
    winPDFComments &w = open();
    const auto square = (*coordinator->getAnnotationsPDF2())[0];  // read anew, as a viewer does
    coordinator->selectAnnotation(square, 2, true);
    EXPECT_EQ(w.ListIndex(), 2);
    EXPECT_EQ(w.taContents1().toPlainText(), QStringLiteral("Boxed"));
    // The viewer's selection and, from inside it, the window's own once more
    // without the zoom (the later subscriber hears first).
    ASSERT_EQ(selections.selections.size(), 2u);
    EXPECT_EQ(selections.selections[0].annotation, w.row(2)->annotation());
    EXPECT_EQ(selections.selections[0].pdfNum, 2);
    EXPECT_FALSE(selections.selections[0].zoom);
    EXPECT_EQ(selections.selections[1].annotation, square);
    EXPECT_TRUE(selections.selections[1].zoom);

    // None, another document's number, or a pop-up no row shows: nothing changes.
    const auto popup = (*coordinator->getAnnotationsPDF1())[1];
    coordinator->selectAnnotation(nullptr, 1, false);
    coordinator->selectAnnotation(square, 1, false);
    coordinator->selectAnnotation(popup, 1, false);
    EXPECT_EQ(w.ListIndex(), 2);
    EXPECT_EQ(w.taContents1().toPlainText(), QStringLiteral("Boxed"));
    EXPECT_EQ(selections.selections.size(), 5u);
}

TEST_F(AnnotationsWindowTest, TheSameHandleInBothDocumentsSelectsThePdf2Row)
{
    // Two pages made alike: their annotations get the same object numbers.
    loadPair(write(QStringLiteral("a.pdf"), annotatedPage({annotationSpec("Square", "In PDF 1")})),
             write(QStringLiteral("b.pdf"), annotatedPage({annotationSpec("Square", "In PDF 2")})));
    winPDFComments &w = open();
    ASSERT_EQ(w.ListCount(), 2);
    ASSERT_EQ(w.row(0)->annotation()->Handle, w.row(1)->annotation()->Handle);
    coordinator->selectAnnotation((*coordinator->getAnnotationsPDF2())[0], 2, false);
    EXPECT_EQ(w.ListIndex(), 1);
    EXPECT_EQ(w.taContents1().toPlainText(), QStringLiteral("In PDF 2"));
    coordinator->selectAnnotation((*coordinator->getAnnotationsPDF1())[0], 1, false);
    EXPECT_EQ(w.ListIndex(), 0);
    EXPECT_EQ(w.taContents1().toPlainText(), QStringLiteral("In PDF 1"));
}

TEST_F(AnnotationsWindowTest, AnotherPageLeavesNoRowSelected)
{
    auto pages = annotatedPage({annotationSpec("Square", "Page 1")});
    pages.push_back(pages[0]);
    pages[1].annotations = {annotationSpec("Circle", "Page 2")};
    loadPair(write(QStringLiteral("a.pdf"), pages), write(QStringLiteral("b.pdf"), pages));
    winPDFComments &w = open();
    w.setListIndex(1);
    coordinator->setPage(2);
    settle();
    EXPECT_EQ(w.ListIndex(), -1);
    ASSERT_EQ(w.ListCount(), 2);
    EXPECT_EQ(w.row(0)->text(3), QStringLiteral("Page 2"));
}

TEST_F(AnnotationsWindowTest, TheTooltipIsTheContentsOfTheRowUnderTheMouse)
{
    loadTheUsualPair();
    winPDFComments &w = open();
    EXPECT_EQ(w.row(1)->data(0, Qt::ToolTipRole).toString(), QStringLiteral("Marked"));
    EXPECT_EQ(clsAnnotationRow::toolTipText(QString()), QString());
    EXPECT_EQ(clsAnnotationRow::toolTipText(QStringLiteral("a < b")), QStringLiteral("a < b"));
    EXPECT_EQ(clsAnnotationRow::toolTipText(QStringLiteral("<b>x</b>")),
              QStringLiteral("<p style='white-space:pre-wrap'>&lt;b&gt;x&lt;/b&gt;</p>"));
}
