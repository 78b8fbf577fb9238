// deps: qv_controls Qt6::Widgets
// The pop-up list button at the page selector's worst case: 5,000 rows filled and one
// row made current, against a bare QMenu given 5,000 checkable actions and one
// checked, in the same run. Target: the pop-up at most 1.5 times the bare menu.
#include "controls/myBevelButton.h"

#include <QApplication>
#include <QMenu>
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRows = 5000;

const std::vector<QString> &rowTexts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        for (int i = 1; i <= kRows; ++i)
            t.push_back(QStringLiteral("Page %1").arg(i));
        return t;
    }();
    return texts;
}

void BM_PopupListButton_FillAndSelect(benchmark::State &state)
{
    const auto &texts = rowTexts();
    for (auto _ : state) {
        myBevelButton button;
        for (int i = 0; i < kRows; ++i) {
            button.addrow(texts[size_t(i)]);
            button.setRowTag(i, i + 1);
        }
        button.setListIndex(kRows / 2);
        benchmark::DoNotOptimize(button.getListIndex());
    }
}

void BM_BareQMenu_FillAndCheck(benchmark::State &state)
{
    const auto &texts = rowTexts();
    for (auto _ : state) {
        QMenu menu;
        std::vector<QAction *> items;
        items.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            QAction *item = menu.addAction(texts[size_t(i)]);
            item->setCheckable(true);
            item->setData(i + 1);
            items.push_back(item);
        }
        items[kRows / 2]->setChecked(true);
        benchmark::DoNotOptimize(items.back());
    }
}

// A row set on a filled pop-up (the selector following the current page).
void BM_PopupListButton_SetRow(benchmark::State &state)
{
    myBevelButton button;
    for (int i = 0; i < kRows; ++i)
        button.addrow(rowTexts()[size_t(i)]);
    int64_t row = 0;
    for (auto _ : state) {
        button.setListIndex(row);
        row = (row + 997) % kRows;
    }
}

}  // namespace

BENCHMARK(BM_BareQMenu_FillAndCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopupListButton_FillAndSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopupListButton_SetRow)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
