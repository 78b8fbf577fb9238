/*
 * Exercises the popup list button through its public calls: rows are added, one is chosen by
 * index, by menu item or by caption, and the results are read back. Index, caption, tags and check
 * marks are checked as separate pieces of state, because an index out of range or an emptied list
 * changes some of them and leaves others alone. The fixture gives each of its tests a fresh list
 * of A, separator, B, so row 1 is the separator and row 2 is B. Marks are read from the menu's
 * QActions, whereas a pick is observed through the MenuAction signal.
 */
#include "controls/myBevelButton.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Runs to menuItemCount() and not to listCount(): a tag set past the end can raise the list count
// to 7 while the menu holds 4 items, and the extra indexes have no item to ask.
QList<int64_t> checkedRows(const myBevelButton &b)
{
    QList<int64_t> rows;
    for (int64_t i = 0; i < b.menuItemCount(); ++i)
        if (b.menuItem(i)->isChecked())
            rows << i;
    return rows;
}

struct ThreeRows : ::testing::Test {
    ThreeRows()
    {
        b.addrow("A");
        b.addseparator();
        b.addrow("B");
    }
    myBevelButton b;
};

}  // namespace

TEST(PopupListButton, ANewButtonIsEmptyAtRowZero)
{
    myBevelButton b;
    EXPECT_EQ(b.getListIndex(), 0);
    EXPECT_EQ(b.listCount(), 0);
    EXPECT_EQ(b.getCaptionForCurrentItem(), "");
    // The index starts at 0 although there is no row 0 yet, so the readers have to answer with an
    // invalid tag and an empty caption.
    EXPECT_FALSE(b.getCurrentTag().isValid());
    EXPECT_FALSE(b.getRowTag(0).isValid());
    EXPECT_EQ(b.getCaptionForListIndex(0), "");
}

TEST_F(ThreeRows, RowsSeparatorsAndTags)
{
    EXPECT_EQ(b.listCount(), 3);
    EXPECT_EQ(b.getCaptionForListIndex(2), "B");
    EXPECT_EQ(b.getCaptionForListIndex(1), "-");
    EXPECT_TRUE(b.menuItem(1)->isSeparator());
    EXPECT_FALSE(b.getRowTag(1).isValid());
    EXPECT_FALSE(b.getRowTag(3).isValid());
    EXPECT_EQ(b.getCaptionForListIndex(3), "");

    b.addrow("C");
    // With four rows, listCount() - 1 = 3 is the row just added. The tag is stored in the
    // QAction's data as well, so code that holds just the item can read it.
    b.setRowTag(b.listCount() - 1, 42);
    EXPECT_EQ(b.getRowTag(3).toInt(), 42);
    EXPECT_EQ(b.menuItem(3)->data().toInt(), 42);
    // A tag past the end lengthens the tags only.
    b.setRowTag(6, "x");
    // A tag at index 6 needs places 0 to 6, hence 7, while the menu keeps its rows 0 to 3. The
    // places skipped on the way, such as 5, hold invalid tags.
    EXPECT_EQ(b.listCount(), 7);
    EXPECT_EQ(b.menuItemCount(), 4);
    EXPECT_FALSE(b.getRowTag(5).isValid());
}

// Styles draw a separator's text beside its line and an empty box on every checkable
// row that is not checked: the menu shows one line and one mark, nothing else.
TEST_F(ThreeRows, TheMenuShowsABareSeparatorAndOnlyTheMarkedRowsBox)
{
    b.setListIndex(2);
    // Emitting the signal by hand runs whatever is bound to the menu's opening without putting a
    // popup on the screen.
    b.rootMenu()->aboutToShow();
    ASSERT_EQ(b.rootMenu()->actions().size(), 3);
    EXPECT_EQ(b.menuItem(1)->text(), QString());
    EXPECT_EQ(b.getCaptionForListIndex(1), "-");
    EXPECT_FALSE(b.menuItem(0)->isCheckable());
    EXPECT_TRUE(b.menuItem(2)->isCheckable());
    EXPECT_TRUE(b.menuItem(2)->isChecked());

    // The mark moves: the old row loses its box with its mark.
    b.setListIndex(0);
    EXPECT_TRUE(b.menuItem(0)->isChecked());
    EXPECT_FALSE(b.menuItem(2)->isCheckable());
    // A choice past the rows marks none: no box anywhere.
    b.setListIndex(5);
    for (int64_t i = 0; i < b.menuItemCount(); ++i)
        EXPECT_FALSE(b.menuItem(i)->isCheckable()) << i;
}

TEST_F(ThreeRows, SelectingInAndOutOfRange)
{
    b.setListIndex(2);
    EXPECT_EQ(b.caption(), "B");
    EXPECT_EQ(checkedRows(b), QList<int64_t>{2});

    b.setListIndex(-1);  // empties the caption, keeps the mark
    EXPECT_EQ(b.getListIndex(), -1);
    EXPECT_EQ(b.caption(), "");
    EXPECT_EQ(checkedRows(b), QList<int64_t>{2});
    EXPECT_EQ(b.getCaptionForCurrentItem(), "");

    // Row 0 is chosen first so that the next step has a mark to clear and a caption, "A", that can
    // be seen to survive.
    b.setListIndex(0);
    b.setListIndex(5);  // past the end: marks cleared, caption kept
    EXPECT_EQ(b.getListIndex(), 5);
    EXPECT_EQ(b.caption(), "A");
    EXPECT_TRUE(checkedRows(b).isEmpty());
    EXPECT_EQ(b.getCaptionForCurrentItem(), "");
    EXPECT_FALSE(b.getCurrentTag().isValid());

    b.setListIndex(-7);  // below -1 reads nothing either
    EXPECT_EQ(b.getCaptionForCurrentItem(), "");
    EXPECT_FALSE(b.getCurrentTag().isValid());
}

TEST_F(ThreeRows, MenuItemsAndCaptions)
{
    b.setListIndex(0);
    // Carries the same text as row 2. A lookup by text would select B, so the unchanged index
    // shows that items are matched by identity.
    QAction stranger("B");
    b.setListIndexToMenuItem(&stranger);
    b.setListIndexToMenuItem(nullptr);
    EXPECT_EQ(b.getListIndex(), 0);
    EXPECT_EQ(b.caption(), "A");

    b.setListIndexToMenuItem(b.menuItem(2));
    EXPECT_EQ(b.getListIndex(), 2);
    EXPECT_EQ(b.caption(), "B");
    EXPECT_EQ(checkedRows(b), QList<int64_t>{2});
    EXPECT_EQ(b.getIndexOfMenuItem(b.menuItem(1)), 1);
    EXPECT_EQ(b.getIndexOfMenuItem(&stranger), -1);

    myBevelButton c;
    // Rows 1 and 2 differ only in case, which the caption search ignores, so "b" matches both.
    for (const char *t : {"a", "B", "b"})
        c.addrow(t);
    c.setListIndexByCaptionValue("b");  // the last match wins
    EXPECT_EQ(c.getListIndex(), 2);
    c.setListIndexByCaptionValue("zz");
    EXPECT_EQ(c.getListIndex(), 2);
    EXPECT_EQ(checkedRows(c), QList<int64_t>{2});
}

TEST_F(ThreeRows, DeleteAllRowsKeepsTheIndexAndCaption)
{
    b.setListIndex(2);
    b.deleteAllRows();
    // Index 2 now lies past the end, so a caption looked up through it is empty, while caption()
    // still returns the text on the button.
    EXPECT_EQ(b.getListIndex(), 2);
    EXPECT_EQ(b.caption(), "B");
    EXPECT_EQ(b.listCount(), 0);
    EXPECT_EQ(b.getCaptionForCurrentItem(), "");
    EXPECT_TRUE(b.rootMenu()->actions().isEmpty());
}

TEST_F(ThreeRows, APickReachesTheHostWithTheMarksUnchanged)
{
    b.setListIndex(0);
    QSignalSpy picked(&b, &PictureButton::MenuAction);
    QList<int64_t> marksDuringPick;
    // Samples the marks while the signal is being delivered: a mark that moved and was put back
    // would not show in the check made after trigger().
    QObject::connect(&b, &PictureButton::MenuAction, [&](QAction *) { marksDuringPick = checkedRows(b); });
    b.menuItem(2)->trigger();
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<QAction *>(), b.menuItem(2));
    EXPECT_EQ(marksDuringPick, QList<int64_t>{0});
    EXPECT_EQ(checkedRows(b), QList<int64_t>{0});  // the host did not select: nothing moved
}

TEST(PopupListButton, NumberedRowsReadAndPickLikeWrittenOnes)
{
    myBevelButton numbered, written;
    // The arguments are the first number and the count: (1, 5) gives "1" to "5", and (10, 2)
    // further down adds "10" and "11" at indexes 6 and 7.
    numbered.addNumberedRows(1, 5);
    numbered.addrow("end");
    for (int i = 1; i <= 5; ++i)
        written.addrow(QString::number(i));
    written.addrow("end");
    for (myBevelButton *b : {&numbered, &written}) {
        b->setRowTag(2, 7);
        b->setListIndex(3);
    }
    // These counts end the test if they differ, because the loop uses one index for both lists.
    ASSERT_EQ(numbered.menuItemCount(), written.menuItemCount());
    ASSERT_EQ(numbered.listCount(), written.listCount());
    for (int64_t i = 0; i < written.menuItemCount(); ++i) {
        EXPECT_EQ(numbered.getCaptionForListIndex(i), written.getCaptionForListIndex(i));
        EXPECT_EQ(numbered.menuItem(i)->text(), written.menuItem(i)->text());
        EXPECT_EQ(numbered.menuItem(i)->isChecked(), written.menuItem(i)->isChecked()) << i;
        EXPECT_EQ(numbered.menuItem(i)->data(), written.menuItem(i)->data()) << i;
    }
    EXPECT_EQ(numbered.getCaptionForCurrentItem(), "4");
    numbered.setListIndexByCaptionValue("END");
    EXPECT_EQ(numbered.getListIndex(), 5);
    // Added to a list that holds rows already, they are written out.
    written.addNumberedRows(10, 2);
    EXPECT_EQ(written.getCaptionForListIndex(7), "11");
    numbered.deleteAllRows();
    EXPECT_EQ(numbered.menuItemCount(), 0);
    // A numbered row left behind would still read "1" here.
    EXPECT_EQ(numbered.getCaptionForListIndex(0), "");
}
