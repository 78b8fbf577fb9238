// The editor as the user meets it: the control window's "Map" on the real coordinator
// opens "Map Pages" over two fixture documents; the test drives the editor from
// inside its modal run (drags, the contextual menu, the bar's items and shortcuts, OK,
// Cancel, the close box) and then looks at what the coordinator compares.
#include "../controller/ControllerTestSupport.h"
#include "ProcessBudgetOf.h"
#include "app/menus/clsMenuRole.h"
#include "controls/containerOKCancel.h"
#include "foundation/roles/ifMenuRole.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "report/CoordinatorJobFiles.h"
#include "windows/controller/settings/ifControllerPickersRole.h"
#include "windows/pagemap/PageMapListView.h"
#include "windows/pagemap/PageMapTableModel.h"
#include "TabChain.h"
#include "windows/pagemap/winPageMapping.h"
#include "windows/pickers/clsControllerPickersRole.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QTimer>

#include <filesystem>

namespace {

std::string shape(const modPageMapRows::Rows &rows)
{
    std::string s;
    for (const clsVirtualPagePtr &p : rows) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(p->ParentPageNum());
        s += p->SideOfSpread() == 1 ? "L" : p->SideOfSpread() == 2 ? "R" : "";
        if (p->DoIgnorePage())
            s += 'i';
    }
    return s;
}

// The centre of a row's name cell in a list's viewport.
QPoint rowPoint(PageMapListView *list, int row, int dy = 0)
{
    const QRect r = list->visualRect(list->model()->index(row, 1));
    return r.center() + QPoint(0, dy);
}

class PageMapEditorTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        mMenus = std::make_shared<clsMenuRole>(nullptr, coordinator.get());
        mMenuRole.emplace(mMenus);
        mMenus->installMainMenuBar();
        mPickers.emplace(std::make_shared<clsControllerPickersRole>(
            std::shared_ptr<clsRasterizationManager>(coordinator.get(), [](clsRasterizationManager *) {})));
    }
    void TearDown() override
    {
        winPageMapping::runHook = nullptr;
        winPageMapping::contextMenuHook = nullptr;
        ControllerTest::TearDown();
        mPickers.reset();
        mMenuRole.reset();
        mMenus.reset();
    }

    // a.pdf: pages 1, 2, 3; b.pdf: the same pages in the order 2, 3, 1. The first pair
    // differs until PDF 1's page 1 is out of the way.
    void loadShiftedPair()
    {
        const std::vector<PdfFixture::Page> pages = textPages(3);
        window().loadPDF1(write("a.pdf", pages));
        window().loadPDF2(write("b.pdf", {pages[1], pages[2], pages[0]}));
        ASSERT_TRUE(waitForDifference());
        settle();
        ASSERT_GT(coordinator->getNumDiffPixels(), 0);
        observer.reset();
    }

    // Presses "Map" and runs the steps inside the editor's modal run; the steps end it.
    void map(const std::function<void(winPageMapping &)> &steps)
    {
        bool ran = false;
        winPageMapping::runHook = [&](winPageMapping &editor) {
            ran = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(&editor, 5000));
            steps(editor);
            if (editor.isVisible()) {
                ADD_FAILURE() << "the steps left the editor open";
                editor.containerOKCancel1()->PushButton1()->click();
            }
        };
        window().pbMapping()->click();
        winPageMapping::runHook = nullptr;
        EXPECT_TRUE(ran);
    }

    static void ok(winPageMapping &e) { e.containerOKCancel1()->PushButton2()->click(); }
    static void cancel(winPageMapping &e) { e.containerOKCancel1()->PushButton1()->click(); }

    // A drag of the list's selected rows onto a point of another list (or the same):
    // the data the list's drag carries, entering, hovering over the point and dropped
    // there. (The offscreen platform runs no drags of its own.)
    static void dragRow(PageMapListView *from, int row, PageMapListView *to, QPoint at)
    {
        from->selectRows(row);
        std::unique_ptr<QMimeData> data(from->makeDragData());
        ASSERT_TRUE(data);
        const Qt::DropActions actions = Qt::MoveAction;
        QDragEnterEvent enter(at - QPoint(0, 3), actions, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(to->viewport(), &enter);
        if (!enter.isAccepted())
            return;
        QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(to->viewport(), &move);
        QDropEvent drop(QPointF(at), actions, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(to->viewport(), &drop);
    }

    static QAction *barItem(const char *name) { return modRoles::get<ifMenuRole>().pageMappingItemNamed(name); }
    // The user selects a row of a page list and chooses an item of the editor's bar.
    static void choose(PageMapListView *list, int row, const char *item)
    {
        list->setFocus();
        list->clearSelection();
        list->selectRows(row);
        barItem(item)->trigger();
    }

    std::shared_ptr<clsMenuRole> mMenus;
    std::optional<modRoles::ScopedRole<ifMenuRole>> mMenuRole;
    std::optional<modRoles::ScopedRole<ifControllerPickersRole>> mPickers;
};

TEST_F(PageMapEditorTest, OpensWithItsFormAndCancelChangesNothing)
{
    loadShiftedPair();
    const clsPageMapPtr before1 = coordinator->getPDF1PageMap(), before2 = coordinator->getPDF2PageMap();
    map([&](winPageMapping &e) {
        EXPECT_EQ(e.windowTitle(), "Map Pages");
        EXPECT_TRUE(e.isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), &e);
        EXPECT_EQ(e.content()->size(), QSize(816, 578));
        EXPECT_EQ(e.lbPDF1()->geometry(), QRect(20, 20, 380, 513));
        EXPECT_EQ(e.lbPDF2()->geometry(), QRect(416, 20, 380, 513));
        EXPECT_GE(e.lbPDFIgnored1()->y(), 578);
        EXPECT_EQ(e.focusedList(), 1);
        EXPECT_EQ(QApplication::focusWidget(), e.lbPDF1());
        // Tab from OK wraps round to PDF 1's list, then PDF 2's: reading order, with the
        // ignored pages' lists shown or not.
        e.containerOKCancel1()->PushButton2()->setFocus();
        QTest::keyClick(e.containerOKCancel1()->PushButton2(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), e.lbPDF1());
        QTest::keyClick(e.lbPDF1(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), e.lbPDF2());
        for (const bool ignored : {true, false}) {
            e.cbShowIgnored1()->setChecked(ignored);
            const QList<QWidget *> chain = support::tabChain(e.lbPDF1());
            EXPECT_EQ(chain.size(), ignored ? 7 : 5);
            EXPECT_TRUE(support::readingOrderBreaks(chain).isEmpty())
                << qPrintable(support::readingOrderBreaks(chain).join('\n'));
        }
        EXPECT_EQ(e.lbPDF1()->model()->headerData(0, Qt::Horizontal).toString(), "PDF1 Active");
        EXPECT_EQ(e.lbPDF2()->model()->headerData(1, Qt::Horizontal).toString(), " ");
        EXPECT_EQ(e.lbPDF2()->pageModel()->name(0), "Page 1 (PDF2 pg 1 full PDF page)");
        EXPECT_EQ(e.lbPDF1()->rowHeight(0), 102);
        EXPECT_EQ(e.lbPDF1()->columnWidth(0), 102);
        ASSERT_TRUE(barItem("PageMapSplit"));
        EXPECT_EQ(barItem("PageMapSplit")->property("Tag").toLongLong(), 1);
        EXPECT_EQ(barItem("MappingIgnore")->property("Tag").toLongLong(), 3);
        EXPECT_TRUE(e.menuBar()->actions().size() == 3);

        e.cbShowIgnored1()->setChecked(true);
        EXPECT_EQ(e.lbPDFIgnored1()->geometry(), QRect(20, 308, 380, 225));
        EXPECT_EQ(e.lbPDF2()->height(), 283);
        e.cbShowIgnored1()->setChecked(false);
        EXPECT_EQ(e.lbPDF1()->height(), 513);
        EXPECT_FALSE(e.lbPDFIgnored2()->isVisible());
        for (const auto &[w, width, left2] :
             {std::tuple{1000, 472, 508}, {817, 380, 416}, {64, 4, 40}, {816, 380, 416}}) {
            e.resize(w, e.height());
            QCoreApplication::processEvents();
            ASSERT_EQ(e.content()->width(), w);
            EXPECT_EQ(e.lbPDF1()->width(), width) << w;
            EXPECT_EQ(e.lbPDFIgnored2()->x(), left2) << w;
        }
        // The refresh tick runs at once and then every 100 ms.
        EXPECT_TRUE(CoordinatorTest::waitFor([&] { return e.Timer1()->interval() == 100; }));
        // An edit, then Cancel.
        choose(e.lbPDF1(), 0, "MappingIgnore");
        EXPECT_EQ(shape(e.lists().pages[0]), "2 3");
        cancel(e);
    });
    EXPECT_EQ(coordinator->getPDF1PageMap(), before1);
    EXPECT_EQ(coordinator->getPDF2PageMap(), before2);
    EXPECT_TRUE(shell.calls.contains("showHideFloaters 0"));
    EXPECT_TRUE(shell.calls.contains("showHideFloaters 1"));

    // The close box counts as Cancel, and OK without a change hands nothing back.
    map([](winPageMapping &e) {
        choose(e.lbPDF1(), 0, "MappingIgnore");
        e.close();
    });
    map([](winPageMapping &e) { QTest::keyClick(e.lbPDF1(), Qt::Key_Return); });  // OK is the default button
    EXPECT_EQ(coordinator->getPDF1PageMap(), before1);
    EXPECT_EQ(coordinator->getPDF2PageMap(), before2);
}

TEST_F(PageMapEditorTest, ContextMenuAndBarItemsEditAndOKComparesTheNewPairs)
{
    loadShiftedPair();
    QStringList captions;
    map([&](winPageMapping &e) {
        // The contextual menu of PDF 2's list: a copy of the Page menu, its commands
        // captioned for the selection; "Split Spread" splits page 2.
        e.lbPDF2()->setFocus();
        e.lbPDF2()->selectRows(1);
        winPageMapping::contextMenuHook = [&](QMenu &menu) {
            for (QAction *a : menu.actions())
                if (!a->isSeparator())
                    captions << a->text() + (a->isEnabled() ? "" : " (off)");
            return menu.actions().value(5);
        };
        QContextMenuEvent click(QContextMenuEvent::Mouse, rowPoint(e.lbPDF2(), 1),
                                e.lbPDF2()->viewport()->mapToGlobal(rowPoint(e.lbPDF2(), 1)));
        QApplication::sendEvent(e.lbPDF2()->viewport(), &click);
        EXPECT_EQ(shape(e.lists().pages[1]), "1 2L 2R 3");
        EXPECT_EQ(e.lbPDF2()->pageModel()->name(2), "Page 3 (PDF2 pg 2 RIGHT)");
        // The selection emptied while the menu is up, or the menu dismissed: nothing runs.
        e.lbPDF2()->selectRows(0);
        winPageMapping::contextMenuHook = [&](QMenu &menu) {
            e.lbPDF2()->clearSelection();
            return menu.actions().value(7);
        };
        QApplication::sendEvent(e.lbPDF2()->viewport(), &click);
        winPageMapping::contextMenuHook = [](QMenu &) { return nullptr; };
        e.lbPDF2()->selectRows(0);
        QApplication::sendEvent(e.lbPDF2()->viewport(), &click);
        winPageMapping::contextMenuHook = nullptr;
        EXPECT_EQ(shape(e.lists().pages[1]), "1 2L 2R 3");
        EXPECT_TRUE(e.lists().ignored[1].empty());
        // Rejoined through the bar's shortcut, on the row selected now.
        e.lbPDF2()->selectRows(2);
        QTest::keyClick(e.lbPDF2(), Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(shape(e.lists().pages[1]), "1 2 3");
        // The bar's items follow the rules: no split of a rotated document.
        clsPDFRasterParams rotated = coordinator->getRasterParamsClone();
        rotated.setPDF2RotAngle(90);
        coordinator->setRasterParams(rotated, false);
        e.lbPDF2()->selectRows(0);
        mMenus->EnableMenuItems();
        EXPECT_FALSE(barItem("PageMapSplit")->isEnabled());
        EXPECT_TRUE(barItem("MappingIgnore")->isEnabled());
        EXPECT_TRUE(e.doMenuItem("PageMapSplit"));
        EXPECT_EQ(shape(e.lists().pages[1]), "1 2 3");
        rotated.setPDF2RotAngle(0);
        coordinator->setRasterParams(rotated, false);
        // Every row selected: ignore is off.
        e.lbPDF2()->selectAll();
        mMenus->EnableMenuItems();
        EXPECT_FALSE(barItem("MappingIgnore")->isEnabled());
        // PDF 1's page 1 ignored from the bar; the pairs are now (2, 2) and (3, 3).
        choose(e.lbPDF1(), 0, "MappingIgnore");
        EXPECT_EQ(shape(e.lists().pages[0]), "2 3");
        EXPECT_EQ(shape(e.lists().ignored[0]), "1i");
        ok(e);
    });
    EXPECT_EQ(captions, (QStringList{"Previous Page (off)", "Next Page", "First Page (off)", "Last Page",
                                     "Split Spread", "Rejoin Page (off)", "Ignore Page"}));
    // Pair 1 now compares PDF 1's page 2 with PDF 2's first page, the same page.
    EXPECT_EQ(coordinator->getPDF1MappedPageCount(), 2);
    EXPECT_EQ(coordinator->getPDF2MappedPageCount(), 3);
    EXPECT_EQ(coordinator->getNumPages(), 2);
    EXPECT_EQ(coordinator->getActualPageNumPDF1(1), 2);
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(coordinator->getNumDiffPixels(), 0);
}

TEST_F(PageMapEditorTest, DragsWithinAndBetweenListsAndRefusedDrops)
{
    loadShiftedPair();
    map([&](winPageMapping &e) {
        e.cbShowIgnored1()->setChecked(true);
        QCoreApplication::processEvents();
        choose(e.lbPDF1(), 0, "MappingIgnore");
        ASSERT_EQ(shape(e.lists().ignored[0]), "1i");
        // The ignored page dragged back below PDF 1's last row.
        dragRow(e.lbPDFIgnored1(), 0, e.lbPDF1(), rowPoint(e.lbPDF1(), 1, 30));
        EXPECT_EQ(shape(e.lists().pages[0]), "2 3 1");
        EXPECT_TRUE(e.lists().ignored[0].empty());
        EXPECT_EQ(e.lbPDF1()->pageModel()->name(2), "Page 3 (PDF1 pg 1 full PDF page)");
        EXPECT_EQ(e.lbPDF1()->dropTarget().row, -1);
        // PDF 2's last row dragged above its first.
        dragRow(e.lbPDF2(), 2, e.lbPDF2(), rowPoint(e.lbPDF2(), 0, -30));
        EXPECT_EQ(shape(e.lists().pages[1]), "3 1 2");
        EXPECT_EQ(e.lbPDF2()->pageModel()->name(0), "Page 1 (PDF2 pg 3 full PDF page)");
        // An ignored page of one document never reaches the other's list.
        choose(e.lbPDF1(), 0, "MappingIgnore");
        dragRow(e.lbPDFIgnored1(), 0, e.lbPDF2(), rowPoint(e.lbPDF2(), 0));
        EXPECT_EQ(shape(e.lists().pages[1]), "3 1 2");
        EXPECT_EQ(shape(e.lists().ignored[0]), "2i");
        // A contextual click in an ignored-page list does nothing, not even select.
        e.lbPDFIgnored1()->clearSelection();
        QTest::mousePress(e.lbPDFIgnored1()->viewport(), Qt::RightButton, {}, rowPoint(e.lbPDFIgnored1(), 0));
        QTest::mouseRelease(e.lbPDFIgnored1()->viewport(), Qt::RightButton, {}, rowPoint(e.lbPDFIgnored1(), 0));
        EXPECT_TRUE(e.lbPDFIgnored1()->selectedRows().empty());
        // Text from another program, even in the editor's own words, is refused.
        for (const auto &[type, text] :
             {std::pair{"text/plain", "PDF1|0"}, {PageMapListView::kIgnoredRowType, "PDF1|999"}}) {
            QMimeData data;
            data.setData(type, text);
            QDragEnterEvent enter(rowPoint(e.lbPDF1(), 0), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(e.lbPDF1()->viewport(), &enter);
            EXPECT_FALSE(enter.isAccepted()) << type;
            QDropEvent drop(QPointF(rowPoint(e.lbPDF1(), 0)), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            {});
            QApplication::sendEvent(e.lbPDF1()->viewport(), &drop);
        }
        EXPECT_EQ(shape(e.lists().pages[0]), "3 1");
        ok(e);
    });
    // The lists differ in length: the coordinator compares as many pairs as the
    // shorter map has.
    EXPECT_EQ(coordinator->getPDF1MappedPageCount(), 2);
    EXPECT_EQ(coordinator->getPDF2MappedPageCount(), 3);
    EXPECT_EQ(coordinator->getNumPages(), 2);
    EXPECT_EQ(coordinator->getPDF1PageMap()->getVirtualPagesHiddenClone()->size(), 1u);
}

// The editor's run is a nested event loop: an open may end in it, the desktop may hand
// files over, a file saved again be read again. OK then sets none of the editor's maps,
// neither on the documents it was opened for nor on those that took their place, and
// says why.
TEST_F(PageMapEditorTest, OKAfterTheComparisonChangedUnderTheEditorSetsNoMapAndSaysWhy)
{
    loadShiftedPair();
    const QString documentsChanged =
        "Sorry. | The PDFs being compared changed while Map Pages was open, so the changes made there were not "
        "applied.";

    // A file dropped on the control window for PDF 1 takes long to open: the editor
    // opens on the document it replaces, and the open ends inside the editor's run.
    std::optional<pdflib::WorkGate> opens(std::in_place, pdflib::GatedWork::Open);
    {
        const ProcessBudgetOf tiny(16 * 1024);
        window().loadPDF1(write("c.pdf", textPages(4)));
    }
    ASSERT_TRUE(coordinator->isOpening(1));
    // OK on the maps the documents hold at that moment, which must stay theirs.
    clsPageMapPtr now1, now2;
    const auto okNoting = [&](winPageMapping &e) {
        now1 = coordinator->getPDF1PageMap();
        now2 = coordinator->getPDF2PageMap();
        ok(e);
    };
    const auto expectMapsAsNoted = [&] {
        EXPECT_EQ(coordinator->getPDF1PageMap(), now1);
        EXPECT_EQ(coordinator->getPDF2PageMap(), now2);
    };
    map([&](winPageMapping &e) {
        choose(e.lbPDF1(), 0, "MappingIgnore");
        choose(e.lbPDF2(), 0, "MappingIgnore");
        opens.reset();
        EXPECT_TRUE(waitFor([&] { return !coordinator->isOpening(); }));
        okNoting(e);
    });
    expectMapsAsNoted();
    EXPECT_EQ(coordinator->getPDF1MappedPageCount(), 4);
    EXPECT_EQ(coordinator->getPDF2MappedPageCount(), 3);
    EXPECT_EQ(alerts, QStringList{documentsChanged}) << qPrintable(alerts.join('\n'));

    // PDF 2's file saved again with a page more: the next page turn reads it again.
    alerts.clear();
    const clsDynaPDFMBSPtr pdf2 = coordinator->getPDF2();
    map([&](winPageMapping &e) {
        choose(e.lbPDF2(), 0, "MappingIgnore");
        const QString saved = write("b-saved.pdf", textPages(5));
        std::filesystem::rename(saved.toStdString(), coordinator->getPDF2FolderItem().toStdString());
        coordinator->moveNext();
        ASSERT_NE(coordinator->getPDF2(), pdf2);
        okNoting(e);
    });
    expectMapsAsNoted();
    EXPECT_EQ(coordinator->getPDF2MappedPageCount(), 5);
    EXPECT_EQ(alerts, QStringList{documentsChanged}) << qPrintable(alerts.join('\n'));

    // The same documents, handed a page map file from the desktop.
    alerts.clear();
    const QString mapFile = dir.filePath("pairs.qrvlmap");
    modJobFiles::pageMapExportToFile(*coordinator, mapFile);
    map([&](winPageMapping &e) {
        choose(e.lbPDF1(), 0, "MappingIgnore");
        modJobFiles::pageMapHandedOver(*coordinator, mapFile);
        okNoting(e);
    });
    expectMapsAsNoted();
    EXPECT_EQ(coordinator->getPDF1MappedPageCount(), 4);
    EXPECT_EQ(alerts,
              QStringList{"Sorry. | The page maps changed while Map Pages was open, so the changes made there were not "
                          "applied."})
        << qPrintable(alerts.join('\n'));

    // Both documents closed.
    alerts.clear();
    map([&](winPageMapping &e) {
        choose(e.lbPDF1(), 0, "MappingIgnore");
        coordinator->clear(true);
        ok(e);
    });
    EXPECT_FALSE(coordinator->getPDFsValid());
    EXPECT_EQ(alerts, QStringList{documentsChanged}) << qPrintable(alerts.join('\n'));
}

// Work inside the run that leaves the documents and their maps as they were (a page
// turn, its pictures drawn) does not keep OK from setting the edited maps.
TEST_F(PageMapEditorTest, OKSetsTheMapsWhenTheRunLeftTheDocumentsAsTheyWere)
{
    loadShiftedPair();
    const clsDynaPDFMBSPtr pdf1 = coordinator->getPDF1(), pdf2 = coordinator->getPDF2();
    map([&](winPageMapping &e) {
        coordinator->moveNext();
        EXPECT_TRUE(waitForDifference());
        choose(e.lbPDF1(), 0, "MappingIgnore");
        ok(e);
    });
    observer.reset();  // the turned-to pair's difference came inside the run
    EXPECT_EQ(coordinator->getPDF1(), pdf1);
    EXPECT_EQ(coordinator->getPDF2(), pdf2);
    EXPECT_EQ(coordinator->getPDF1MappedPageCount(), 2);
    EXPECT_EQ(coordinator->getActualPageNumPDF1(1), 2);
    EXPECT_EQ(coordinator->getCurrentPageNum(), 1);
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(coordinator->getNumDiffPixels(), 0);
}

}  // namespace
