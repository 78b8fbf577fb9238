/*
 * Drives an anchor chooser and a link label with synthetic mouse events and reads back what they
 * report. The chooser turns a position into a cell on each axis and joins the two as row * 3 +
 * column, the rule behind the numbers in its tests. The link test swaps the static opener for one
 * that records addresses, so a click starts no browser.
 */
#include "controls/cls9Point.h"
#include "controls/clsURLStaticText.h"
#include "foundation/modV4Globals.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(AnchorChooser, ReleaseHitTable)
{
    // The positions sit on the cell edges: 6 and 7 part the first two cells, 13 is a gap that
    // gives -1, and places off the widget such as -5 and 25 count for the nearest cell.
    struct Row {
        int64_t at, cell;
    } rows[] = {{-5, 0}, {0, 0}, {6, 0}, {7, 1}, {12, 1}, {13, -1}, {14, 2}, {19, 2}, {25, 2}};
    for (const Row &r : rows)
        EXPECT_EQ(cls9Point::cellOf(r.at), r.cell) << r.at;
}

TEST(AnchorChooser, ClicksReportTheReleaseCell)
{
    QWidget window;
    auto *chooser = new cls9Point(&window);
    chooser->setGeometry(5, 5, 40, 33);
    // Must exist before show(), which raises open2.
    QSignalSpy opened(chooser, &cls9Point::open2);
    window.show();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(chooser->size(), QSize(20, 20));

    QSignalSpy changed(chooser, &cls9Point::modeChanged);
    QTest::mousePress(chooser, Qt::LeftButton, {}, QPoint(3, 3));
    // The press in cell 0 does not count: x 30 and y 9 give 1 * 3 + 2 = 5.
    QTest::mouseRelease(chooser, Qt::LeftButton, {}, QPoint(30, 9));  // outside: column 2, row 1
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toLongLong(), 5);
    EXPECT_EQ(chooser->getMode(), 5);

    QTest::mouseClick(chooser, Qt::LeftButton, {}, QPoint(13, 3));  // dead line
    EXPECT_EQ(changed.count(), 1);
    QTest::mouseClick(chooser, Qt::LeftButton, {}, QPoint(16, 9));  // the same cell again
    EXPECT_EQ(changed.count(), 2);

    chooser->setMyEnbaled(false);
    QTest::mouseClick(chooser, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(chooser->getMode(), 5);
    const QImage grey = chooser->grab().toImage();
    EXPECT_EQ(QColor(grey.pixel(16, 9)), QColor(0x66, 0x66, 0x66));  // the chosen cell, filled grey
}

TEST(AnchorChooser, SetModeWithoutRangeCheckOrEvent)
{
    cls9Point chooser;
    QSignalSpy changed(&chooser, &cls9Point::modeChanged);
    // The split follows C++ division: 7 is 2 * 3 + 1, 9 lands in a row 3 that is not drawn, and -1
    // gives row 0, column -1 because division truncates toward zero.
    chooser.setMode(7);
    EXPECT_EQ(chooser.mModeY, 2);
    EXPECT_EQ(chooser.mModeX, 1);
    chooser.setMode(9);
    EXPECT_EQ(chooser.mModeY, 3);
    EXPECT_EQ(chooser.mModeX, 0);
    EXPECT_EQ(chooser.getMode(), 9);
    chooser.setMode(-1);
    EXPECT_EQ(chooser.mModeY, 0);
    EXPECT_EQ(chooser.mModeX, -1);
    EXPECT_EQ(chooser.getMode(), -1);
    EXPECT_EQ(changed.count(), 0);
    const QImage none = chooser.grab().toImage();
    // One point inside each of the nine cells; with mode -1 none may be filled.
    for (int x : {3, 10, 17})
        for (int y : {3, 10, 17})
            EXPECT_EQ(QColor(none.pixel(x, y)), QColor(Qt::white)) << x << "," << y;
}

TEST(LinkLabel, OpensItsAddressWhenClicked)
{
    QList<QUrl> opened;
    // The former opener is kept and put back at the end, as the lambda refers to a list that dies
    // with this test.
    const auto old = clsURLStaticText::setOpener([&](const QUrl &u) { opened << u; });
    QWidget window;
    auto *link = new clsURLStaticText(&window);
    link->setText("Quorvel on the web");
    link->url = "https://example.org/quorvel";
    auto *coloured = new clsURLStaticText(&window);
    coloured->setTextColor(QColor(10, 120, 10));
    coloured->move(0, 30);
    window.show();
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->textColor(), modV4Globals::getBlueColor());
    EXPECT_EQ(coloured->textColor(), QColor(10, 120, 10));
    EXPECT_EQ(link->toolTip(), "https://example.org/quorvel");

    link->url = "https://example.org/other";  // a click takes the new address, the tooltip stays
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl("https://example.org/other"));
    EXPECT_EQ(link->toolTip(), "https://example.org/quorvel");

    QTest::mouseClick(coloured, Qt::LeftButton);  // empty address: nothing
    EXPECT_EQ(opened.size(), 1);
    clsURLStaticText::setOpener(old);
}
