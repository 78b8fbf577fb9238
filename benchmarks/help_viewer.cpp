// deps: qv_windows
// The help window opened to the local index against a bare QTextBrowser loading the
// same page, on the offscreen platform (target: the window at most 2x the bare viewer):
//   BM_BareTextBrowser_LocalIndex: a QTextBrowser of the viewers' size made, the index
//     set as its source, shown and its events run, then destroyed;
//   BM_HelpWindow_LocalIndex: the help window as the Help command makes it with the
//     local source stored (form, switch, buttons, placement, the index loaded), shown
//     and its events run, then closed and destroyed.
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"
#include "windows/help/HelpSources.h"
#include "windows/help/winHelpViewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBrowser>
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>

namespace {

// The resources are found from the program's folder, once the application exists.
bool haveLocalIndex(benchmark::State &state)
{
    if (QFileInfo::exists(modHelpSources::localIndexFile()))
        return true;
    state.SkipWithError(qPrintable(QStringLiteral("no local help index at ") + modHelpSources::localIndexFile()));
    return false;
}

void BM_BareTextBrowser_LocalIndex(benchmark::State &state)
{
    if (!haveLocalIndex(state))
        return;
    const QUrl index = QUrl::fromLocalFile(modHelpSources::localIndexFile());
    for (auto _ : state) {
        QTextBrowser browser;
        browser.resize(668, 333);
        browser.setSource(index);
        browser.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(browser.document()->size());
    }
}

void BM_HelpWindow_LocalIndex(benchmark::State &state)
{
    if (!haveLocalIndex(state))
        return;
    QTemporaryDir dir;
    modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "prefs");
    modV4Globals::gThePrefs->putPref(modHelpSources::kUseLocalKey, true);
    for (auto _ : state) {
        modHelpViewer::showHelpViewer();
        winHelpViewer *window = winHelpViewer::existing();
        QCoreApplication::processEvents();
        if (!window || !window->usingLocalMode() || window->HTMLViewerLocal()->pagesLoaded() != 1) {
            state.SkipWithError("the help window did not open to the local index");
            break;
        }
        benchmark::DoNotOptimize(window->HTMLViewerLocal()->document()->size());
        delete window;
    }
    modV4Globals::gThePrefs.reset();
}

}  // namespace

BENCHMARK(BM_BareTextBrowser_LocalIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HelpWindow_LocalIndex)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
