// deps: qv_windows qv_controls qv_coordinator
// The page-map editor against its speed targets, on the offscreen platform, with
// 2,000 pages a document (and 10,000 for the large case):
// - filling the four lists and showing them at most 3 times what four plain
//   QTableWidgets take with the same texts (counters editor_ms, plain_ms, ratio);
// - a refresh tick under 5 ms with every thumbnail there;
// - an ignored page dropped back into a page list, the list renamed and drawn, under
//   10 ms.
// - the copy the all-pages check makes of a map of 1,000,000 pages as it starts, right
//   after each kind of edit the editor makes (BM_CloneMillionPageMapAfterEdit, the
//   thread's processor time; target well under 100 ms): the edited pages handed back as
//   a list given from outside (as the editor did) and shared with the map they came from
//   (as it does). Counters: open_ms (the editor's copies), ok_ms (the maps handed back).
// - "Map Pages" opened on the maps of two documents of 300 and of 1,000,000 pages
//   (BM_OpenAndOkOnMaps, the thread's processor time, medians of 3; target for the
//   million: under 20 ms each): open_ms the editor's rows taken from the maps, the lists
//   filled, shown and drawn; ok_ms one page ignored and both maps handed back; plain_ms
//   two plain QTableViews as tall, with the same headers, reset and drawn: what Qt itself
//   spends on rows it never shows (a header keeps a record of each row).
// - the main thread's processor time in "Check All Pages" right after such an edit, on
//   the real coordinator with the page tree that lists one page 1,000,000 times
//   (make_hostile_shapes.py pages-repeated-1m) as both documents (BM_CheckAllAfterEdit:
//   doAutocheck, which opens the working documents and copies both maps).
// Otherwise the editor is filled directly: no coordinator or document is involved.
#include "windows/pagemap/PageMapListView.h"
#include "windows/pagemap/PageMapTableModel.h"
#include "windows/pagemap/winPageMapping.h"

#include "EventLoopWait.h"
#include "WidgetBenchmarkMain.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "pdf/clsDynaPDFMBS.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMimeData>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

// A portrait thumbnail, shared by every page as decoded files are.
const QImage &thumbnail()
{
    static const QImage pic = [] {
        QImage p(77, 100, QImage::Format_RGB32);
        p.fill(QColor(0x80, 0xA0, 0xC0));
        return p;
    }();
    return pic;
}

modPageMapRows::EditedLists listsOf(int pages, bool withThumbnails)
{
    modPageMapRows::EditedLists lists;
    for (int doc = 1; doc <= 2; ++doc)
        for (int n = 1; n <= pages; ++n) {
            auto page = std::make_shared<clsVirtualPage>(doc, n, 0);
            if (withThumbnails)
                page->setThumbnail(thumbnail());
            // Every tenth page set aside.
            if (n % 10 == 0) {
                page->setDoIgnorePage(true);
                lists.ignored[doc - 1].push_back(page);
            } else {
                lists.pages[doc - 1].push_back(page);
            }
        }
    return lists;
}

std::unique_ptr<winPageMapping> shownEditor()
{
    auto e = std::make_unique<winPageMapping>(nullptr);
    e->show();
    QCoreApplication::processEvents();
    return e;
}

double fillEditorMs(int pages)
{
    auto e = shownEditor();
    modPageMapRows::EditedLists lists = listsOf(pages, true);
    QElapsedTimer t;
    t.start();
    e->fillLists(std::move(lists));
    e->repaint();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

double fillPlainMs(int pages)
{
    QWidget window;
    window.resize(816, 578);
    QTableWidget *tables[4];
    for (int i = 0; i < 4; ++i) {
        tables[i] = new QTableWidget(&window);
        tables[i]->setGeometry(i % 2 ? 416 : 20, i < 2 ? 20 : 308, 380, i < 2 ? 283 : 225);
        tables[i]->setColumnCount(2);
        tables[i]->verticalHeader()->setDefaultSectionSize(102);
    }
    window.show();
    QCoreApplication::processEvents();
    const modPageMapRows::EditedLists lists = listsOf(pages, false);
    std::vector<QString> names[4];
    for (int i = 0; i < 4; ++i)
        names[i] = modPageMapRows::rowNames(i < 2 ? lists.pages[i] : lists.ignored[i - 2]);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 4; ++i) {
        tables[i]->setRowCount(int(names[i].size()));
        for (int r = 0; r < int(names[i].size()); ++r) {
            tables[i]->setItem(r, 0, new QTableWidgetItem(QString()));
            tables[i]->setItem(r, 1, new QTableWidgetItem(names[i][std::size_t(r)]));
        }
    }
    window.repaint();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

void BM_FillAgainstPlainTables(benchmark::State &state)
{
    const int pages = int(state.range(0));
    double editor = 0, plain = 0;
    for (auto _ : state) {
        editor += fillEditorMs(pages);
        plain += fillPlainMs(pages);
    }
    const double runs = double(state.iterations());
    state.counters["editor_ms"] = editor / runs;
    state.counters["plain_ms"] = plain / runs;
    state.counters["ratio"] = editor / plain;
}
BENCHMARK(BM_FillAgainstPlainTables)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshTick(benchmark::State &state)
{
    auto e = shownEditor();
    e->fillLists(listsOf(int(state.range(0)), true));
    e->repaint();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        e->Timer1_Action();
        // The repaints it asked for.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshTick)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RenameAfterDrop(benchmark::State &state)
{
    auto e = shownEditor();
    e->fillLists(listsOf(2000, true));
    e->cbShowIgnored1()->setChecked(true);
    e->repaint();
    QCoreApplication::processEvents();
    PageMapListView *from = e->lbPDFIgnored1(), *to = e->lbPDF1();
    for (auto _ : state) {
        state.PauseTiming();
        if (from->model()->rowCount() == 0)
            break;
        from->selectRows(0);
        std::unique_ptr<QMimeData> data(from->makeDragData());
        const QPoint at = to->visualRect(to->model()->index(0, 1)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(to->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(to->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, {});
        state.ResumeTiming();
        QApplication::sendEvent(to->viewport(), &drop);
        to->viewport()->repaint();
    }
}
BENCHMARK(BM_RenameAfterDrop)->Unit(benchmark::kMillisecond)->Iterations(100);

// The kinds of edit, as the editor makes them on PDF 1's rows.
enum EditKind : int64_t { kNone, kMove, kSplit, kRejoin, kIgnore, kDropBack, kEditKinds };
const char *const kEditNames[kEditKinds] = {"none", "move", "split", "rejoin", "ignore", "drop back"};

void edit(modPageMapRows::EditedLists &lists, int64_t kind)
{
    using namespace modPageMapRows;
    Rows &rows = lists.pages[0];
    const qint64 middle = qint64(rows.size() / 2);
    switch (kind) {
    case kMove: moveRows(rows, {3, 4, middle}, qint64(rows.size()) - 10); break;
    case kSplit: split(rows, {middle}); break;
    case kRejoin: rejoin(rows, {1999}); break;
    case kIgnore: ignore(rows, lists.ignored[0], {middle}); break;
    case kDropBack: dropIgnoredPage(rows, lists.ignored[0], 0, {10, false}); break;
    default: break;
    }
}

// The edited lists handed back as the editor did before they went back shared.
std::vector<clsPageMapPtr> handedBackAsGiven(const clsPageMapPtr &current1, const clsPageMapPtr &current2,
                                             const modPageMapRows::EditedLists &lists)
{
    const clsPageMapPtr clones[2] = {current1->clone(), current2->clone()};
    for (int i = 0; i < 2; ++i) {
        const modPageMapRows::Rows &pages = lists.pages[i], &ignored = lists.ignored[i];
        clones[i]->setVirtualPages(std::make_shared<clsVirtualPageList>(pages.begin(), pages.end()));
        clones[i]->setVirtualPagesHidden(std::make_shared<clsVirtualPageList>(ignored.begin(), ignored.end()));
    }
    if (clones[0]->operator_Compare(*current1) == 0 && clones[1]->operator_Compare(*current2) == 0)
        return {};
    return {clones[0], clones[1]};
}

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Rows without content: what a table view costs by the number of rows alone.
class CountedRows : public QAbstractTableModel {
public:
    int count = 0;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole && index.column() == 1 ? QVariant(QStringLiteral("Page")) : QVariant();
    }
    void resize(int rows)
    {
        beginResetModel();
        count = rows;
        endResetModel();
    }
};

double plainTablesMs(int rows)
{
    QWidget window;
    window.resize(816, 578);
    CountedRows models[2];
    for (int i = 0; i < 2; ++i) {
        auto *table = new QTableView(&window);
        table->setGeometry(i ? 416 : 20, 20, 380, 513);
        table->setModel(&models[i]);
        table->verticalHeader()->hide();
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->verticalHeader()->setDefaultSectionSize(102);
        table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    window.show();
    QCoreApplication::processEvents();
    const double start = threadMs();
    for (CountedRows &m : models)
        m.resize(rows);
    window.repaint();
    QCoreApplication::processEvents();
    return threadMs() - start;
}

// state.range(0): the pages of each document.
void BM_OpenAndOkOnMaps(benchmark::State &state)
{
    const qint64 pages = state.range(0);
    const auto map1 = std::make_shared<clsPageMap>(1, pages), map2 = std::make_shared<clsPageMap>(2, pages);
    std::vector<double> open, ok, plain;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            plain.push_back(plainTablesMs(int(pages)));
            auto e = std::make_unique<winPageMapping>(nullptr);
            e->show();
            QCoreApplication::processEvents();
            double start = threadMs();
            e->fillLists(modPageMapRows::listsToEdit(map1, map2));
            e->repaint();
            QCoreApplication::processEvents();
            open.push_back(threadMs() - start);
            e->lbPDF1()->selectRows(pages / 2);
            QAction ignore;
            ignore.setProperty("Tag", qint64(modPageMapRows::kIgnore));
            e->handleHitMenuItem(&ignore);
            start = threadMs();
            const std::vector<clsPageMapPtr> maps = modPageMapRows::editedMaps(map1, map2, e->lists());
            ok.push_back(threadMs() - start);
            if (maps.size() != 2)
                state.SkipWithError("the edit was not handed back");
        }
    }
    state.counters["open_ms"] = median(open);
    state.counters["ok_ms"] = median(ok);
    state.counters["plain_ms"] = median(plain);
}
BENCHMARK(BM_OpenAndOkOnMaps)->Arg(300)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// state.range(0): the kind of edit; range(1): 1 when the pages go back shared with their
// map, 0 when they go back as a list given from outside.
void BM_CloneMillionPageMapAfterEdit(benchmark::State &state)
{
    constexpr qint64 kPages = 1000000;
    const int64_t kind = state.range(0);
    const bool shared = state.range(1) != 0;
    // The maps as an earlier session left them: page 8 ignored and page 2000 split.
    clsPageMapPtr current1 = std::make_shared<clsPageMap>(1, kPages), current2 = std::make_shared<clsPageMap>(2, kPages);
    {
        modPageMapRows::EditedLists first = modPageMapRows::listsToEdit(current1, current2);
        modPageMapRows::ignore(first.pages[0], first.ignored[0], {7});
        modPageMapRows::split(first.pages[0], {1998});
        const std::vector<clsPageMapPtr> maps = modPageMapRows::editedMaps(current1, current2, first);
        current1 = maps.at(0);
        current2 = maps.at(1);
    }
    double start = threadMs();
    modPageMapRows::EditedLists lists = modPageMapRows::listsToEdit(current1, current2);
    const double openMs = threadMs() - start;
    edit(lists, kind);
    start = threadMs();
    const std::vector<clsPageMapPtr> maps = shared ? modPageMapRows::editedMaps(current1, current2, lists)
                                                   : handedBackAsGiven(current1, current2, lists);
    const double okMs = threadMs() - start;
    const clsPageMapPtr edited = maps.empty() ? current1 : maps[0];
    for (auto _ : state) {
        clsPageMapPtr copy = edited->clone();
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(kEditNames[kind]) + (shared ? ", shared" : ", list given"));
    state.counters["open_ms"] = openMs;
    state.counters["ok_ms"] = okMs;
}
BENCHMARK(BM_CloneMillionPageMapAfterEdit)
    ->ArgsProduct({benchmark::CreateDenseRange(kNone, kEditKinds - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

// state.range(0): the kind of edit; range(1) as above.
void BM_CheckAllAfterEdit(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("repeated.pdf"));
    const std::string make = "python3 '" + std::string(QUORVEL_SOURCE_DIR)
        + "/benchmarks/make_hostile_shapes.py' pages-repeated-1m '" + file.toStdString() + "'";
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("make_hostile_shapes.py failed");
        return;
    }
    clsRenderWorkerPool pool(2);
    auto coordinator = std::make_shared<clsRasterizationManager>();
    coordinator->setRenderPool(&pool);
    coordinator->setPDF1(file);
    coordinator->setPDF2(file);
    if (!testsupport::waitIdlyFor([&] { return coordinator->getPDFsValid() && !coordinator->isOpening(); }, 300000)) {
        state.SkipWithError("the documents did not open");
        coordinator->cancelAndJoinWorkers();
        return;
    }
    const int64_t kind = state.range(0);
    const bool shared = state.range(1) != 0;
    double checkMs = 0;
    for (auto _ : state) {
        const clsPageMapPtr current1 = coordinator->getPDF1PageMap(), current2 = coordinator->getPDF2PageMap();
        modPageMapRows::EditedLists lists = modPageMapRows::listsToEdit(current1, current2);
        edit(lists, kind);
        const std::vector<clsPageMapPtr> maps = shared ? modPageMapRows::editedMaps(current1, current2, lists)
                                                       : handedBackAsGiven(current1, current2, lists);
        if (maps.size() == 2) {
            coordinator->getPDF1()->setPageMap(maps[0]);
            coordinator->getPDF2()->setPageMap(maps[1]);
        }
        // The editor is gone when the check is asked for.
        lists = modPageMapRows::EditedLists();
        const double start = threadMs();
        coordinator->doAutocheck({}, nullptr);
        checkMs += threadMs() - start;
        if (!coordinator->AutocheckInProgress()) {
            state.SkipWithError("the check did not start");
            break;
        }
        state.PauseTiming();
        coordinator->cancelAutoCheck(false);
        pool.waitIdle(60000);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(kEditNames[kind]) + (shared ? ", shared" : ", list given"));
    state.counters["check_ms"] = checkMs / double(std::max<int64_t>(1, state.iterations()));
    coordinator->cancelAndJoinWorkers();
}
BENCHMARK(BM_CheckAllAfterEdit)
    ->ArgsProduct({{kMove, kSplit, kIgnore}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
