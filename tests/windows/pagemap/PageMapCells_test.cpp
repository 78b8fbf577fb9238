// The cells of the editor's lists as they are drawn: stripes, the placeholder and the
// thumbnails in their frames, the tint of an ignored page, the selection and the drop
// line; thumbnail files that are cut short or absurdly wide; and lists of a million rows,
// of which only those in view are read.
#include "model/modThumbnailFolders.h"
#include "windows/pagemap/PageMapListView.h"
#include "windows/pagemap/PageMapTableModel.h"
#include "windows/pagemap/winPageMapping.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

QImage filled(int w, int h, QColor c)
{
    QImage pic(w, h, QImage::Format_RGB32);
    pic.fill(c);
    return pic;
}

clsVirtualPagePtr page(qint64 pdf, qint64 n, const QImage &thumbnail = {}, bool ignored = false)
{
    auto p = std::make_shared<clsVirtualPage>(pdf, n, 0);
    if (!thumbnail.isNull())
        p->setThumbnail(thumbnail);
    p->setDoIgnorePage(ignored);
    return p;
}

QImage shot(PageMapListView *list)
{
    list->viewport()->repaint();
    return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor at(const QImage &image, int x, int y) { return image.pixelColor(x, y); }

class PageMapCells : public ::testing::Test {
protected:
    void show(modPageMapRows::EditedLists lists)
    {
        editor = std::make_unique<winPageMapping>(nullptr);
        editor->fillLists(std::move(lists));
        editor->show();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<winPageMapping> editor;
};

TEST_F(PageMapCells, LayersOfThePageListsCells)
{
    const QColor green(0, 160, 0);
    modPageMapRows::EditedLists lists;
    lists.pages[0] = {page(1, 1), page(1, 2, filled(144, 200, green), true), page(1, 3)};
    lists.pages[1] = {page(2, 1, filled(200, 144, green))};
    lists.ignored[1] = {page(2, 2, {}, true)};
    show(std::move(lists));

    const QImage one = shot(editor->lbPDF1());
    const int h = 102;
    // Row 0: striped; the placeholder at (1, 1), 100 x 100, in a #999999 frame.
    EXPECT_EQ(at(one, 340, 5), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(at(one, 10, 10), QColor(0xEF, 0xDF, 0xDF));
    EXPECT_EQ(at(one, 1, 50), QColor(0x99, 0x99, 0x99));
    EXPECT_EQ(at(one, 2, 50), QColor(0xFF, 0, 0));
    EXPECT_EQ(at(one, 0, 50), QColor(0xF0, 0xF0, 0xF0));
    // Row 1: not striped; an ignored page at (15, 1), 72 x 100, veiled, in a #DDDDDD
    // frame, its name cell tinted.
    EXPECT_EQ(at(one, 15, h + 50), QColor(0xDD, 0xDD, 0xDD));
    const QColor veiled = at(one, 50, h + 50);
    EXPECT_GT(veiled.green(), 200);
    EXPECT_GT(veiled.red(), 150);
    EXPECT_EQ(at(one, 8, h + 50), at(one, 200, 3 * h + 50));  // the margin is the list's own
    EXPECT_EQ(at(one, 340, h + 5), QColor(0xF7, 0xEA, 0xEC));
    // Rows 3 and 4 do not exist: the stripes go on below the last row.
    EXPECT_NE(at(one, 200, 3 * h + 50), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(at(one, 200, 4 * h + 50), QColor(0xF0, 0xF0, 0xF0));

    // PDF 2's list: the picture fitted into 92 points at (1, 5): 200 x 144 lands at (1, 17).
    const QImage two = shot(editor->lbPDF2());
    EXPECT_EQ(at(two, 1, 40), QColor(0x99, 0x99, 0x99));
    EXPECT_EQ(at(two, 50, 40), green);
    EXPECT_EQ(at(two, 50, 10), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(at(two, 97, 40), QColor(0xF0, 0xF0, 0xF0));

    // A selected row of PDF 1's list: no highlight behind the thumbnail, the name cell
    // highlighted.
    editor->lbPDF1()->selectRows(0);
    const QImage selected = shot(editor->lbPDF1());
    EXPECT_EQ(at(selected, 10, 10), QColor(0xEF, 0xDF, 0xDF));
    EXPECT_EQ(at(selected, 0, 50), at(one, 0, h + 50));
    EXPECT_NE(at(selected, 340, 5), at(one, 340, 5));

    // An ignored page of PDF 2 hovering over the upper half of its list's first row:
    // a black line 4 points thick along the row's top, gone when the drag leaves.
    editor->cbShowIgnored1()->setChecked(true);
    editor->lbPDFIgnored2()->selectRows(0);
    std::unique_ptr<QMimeData> data(editor->lbPDFIgnored2()->makeDragData());
    ASSERT_TRUE(data);
    QDragEnterEvent enter(QPoint(200, 10), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(editor->lbPDF2()->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(QPoint(200, 10), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(editor->lbPDF2()->viewport(), &move);
    EXPECT_EQ(editor->lbPDF2()->dropTarget(), (modPageMapRows::DropTarget{0, true}));
    const QImage line = shot(editor->lbPDF2());
    for (const int x : {50, 300})
        for (const int y : {0, 3})
            EXPECT_EQ(at(line, x, y), QColor(Qt::black)) << x << "," << y;
    EXPECT_NE(at(line, 300, 4), QColor(Qt::black));
    QDragLeaveEvent leave;
    QApplication::sendEvent(editor->lbPDF2()->viewport(), &leave);
    EXPECT_EQ(editor->lbPDF2()->dropTarget().row, -1);
    EXPECT_NE(at(shot(editor->lbPDF2()), 300, 1), QColor(Qt::black));
}

TEST_F(PageMapCells, ThumbnailFilesCutShortOrHugeStillDraw)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    modThumbnailFolders::setLookup([&](qint64) { return folder.path(); });
    const auto unset = std::shared_ptr<void>(nullptr, [](void *) { modThumbnailFolders::setLookup({}); });
    // Page 1: a PNG cut in half; page 2: 100,000 pixels wide.
    QImage(200, 200, QImage::Format_RGB32).save(folder.filePath("full.png"));
    QFile full(folder.filePath("full.png"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    QFile cut(folder.filePath("0000000001.png"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    ASSERT_TRUE(filled(100000, 40, QColor(0, 0, 200)).save(folder.filePath("0000000002.png")));

    modPageMapRows::EditedLists lists;
    lists.pages[0] = {page(1, 1), page(1, 2), page(1, 3)};
    show(std::move(lists));
    const QImage drawn = shot(editor->lbPDF1());
    EXPECT_EQ(at(drawn, 10, 10), QColor(0xEF, 0xDF, 0xDF));        // the cut file: the placeholder
    EXPECT_NE(at(drawn, 10, 102 + 10), QColor(0xEF, 0xDF, 0xDF));  // the wide one is drawn
    EXPECT_EQ(at(drawn, 10, 2 * 102 + 10), QColor(0xEF, 0xDF, 0xDF));
    // The tick looks at them again and repaints what is there; it stays quick.
    editor->Timer1_Action();
    EXPECT_EQ(editor->Timer1()->interval(), 100);
}

// A page tree may list one page a million times. Opening "Map Pages" on such maps, drawing
// the lists at their top and bottom, ignoring a page and handing the maps back read the
// pages in view and the one edited: no page is copied, named or compared for each row.
TEST_F(PageMapCells, AMillionRowsAreReadOnlyWhereShownOrEdited)
{
    constexpr qint64 kPages = 1000000;
    const auto map1 = std::make_shared<clsPageMap>(1, kPages), map2 = std::make_shared<clsPageMap>(2, kPages);
    const std::size_t before = clsPageMapPages::pagesReadOnThisThread();
    show(modPageMapRows::listsToEdit(map1, map2));
    shot(editor->lbPDF1());
    editor->Timer1_Action();
    PageMapListView *list = editor->lbPDF2();
    list->scrollToBottom();
    shot(list);
    EXPECT_EQ(list->pageModel()->name(kPages - 1), "Page 1000000 (PDF2 pg 1000000 full PDF page)");

    // PDF 1's map is handed back as it was, PDF 2's with a page ignored.
    list->selectRows(kPages / 2);
    QAction ignore;
    ignore.setProperty("Tag", qint64(modPageMapRows::kIgnore));
    ASSERT_TRUE(editor->handleHitMenuItem(&ignore));
    shot(list);
    EXPECT_EQ(list->pageModel()->name(kPages / 2), "Page 500001 (PDF2 pg 500002 full PDF page)");
    const std::vector<clsPageMapPtr> maps = modPageMapRows::editedMaps(map1, map2, editor->lists());
    const std::size_t read = clsPageMapPages::pagesReadOnThisThread() - before;
    EXPECT_LT(read, std::size_t(kPages / 100));

    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0]->lookAtVirtualPage(kPages), map1->lookAtVirtualPage(kPages));
    EXPECT_EQ(maps[1]->getMappedPageCount(), kPages - 1);
    EXPECT_EQ(maps[1]->getOriginalPageNumber(kPages / 2 + 1), kPages / 2 + 2);
    EXPECT_EQ(maps[1]->getVirtualPagesHiddenClone()->size(), 1u);
}

}  // namespace
