// deps: qv_windows qv_controls
// The page-map editor against its speed targets, on the offscreen platform, with
// 2,000 pages a document (and 10,000 for the large case):
// - filling the four lists and showing them at most 3 times what four plain
//   QTableWidgets take with the same texts (counters editor_ms, plain_ms, ratio);
// - a refresh tick under 5 ms with every thumbnail there;
// - an ignored page dropped back into a page list, the list renamed and drawn, under
//   10 ms.
// The editor is filled directly: no coordinator or document is involved.
#include "windows/pagemap/PageMapListView.h"
#include "windows/pagemap/PageMapTableModel.h"
#include "windows/pagemap/winPageMapping.h"

#include "WidgetBenchmarkMain.h"
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMimeData>
#include <QTableWidget>
#include <benchmark/benchmark.h>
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

}  // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
