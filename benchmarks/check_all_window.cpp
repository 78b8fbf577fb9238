// deps: qv_windows qv_coordinator
// "Check All Pages" as the program runs it, on the offscreen platform: the Document
// Check window shown and the check started on the real coordinator (what the control
// window's button does), timed from that click to the window's last change (its list
// whole and its "Idle" look), against the check's own wall (the click to the
// coordinator's word that the check is complete). Target: at most 1.2 times.
//
//   bench_check_all_window PDF1 PDF2 [--ppi N] [--runs N]
//
// Prints, per run, both walls and their ratio; the documents are opened and their first
// pair drawn before the first run, as the program has them when the button is clicked.
#include "HeadlessCheck.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/tqXMLPrefs.h"
#include "windows/autocheck/AutoCheckListModel.h"
#include "windows/autocheck/AutoCheckListbox.h"
#include "windows/autocheck/winAutoCheck.h"
#include "windows/clsFloatingWindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The check's notifications, with when the check completed.
struct CheckWatch : ifPDFRasterizationObserver {
    bool firstPairSettled = false;
    bool complete = false;
    qint64 completeNs = 0;
    const QElapsedTimer *clock = nullptr;
    void picReady(const clsRasterizationResult &r) override
    {
        const bool page = r.mType == ResultType::kPDF1Page || r.mType == ResultType::kPDF2Page;
        if (r.mType == ResultType::kDifference || (page && r.mFailed))
            firstPairSettled = true;
    }
    void autoCheckComplete(const std::vector<double> &) override
    {
        complete = true;
        completeNs = clock ? clock->nsecsElapsed() : 0;
    }
    void autoCheckCancelled(bool) override { complete = true; }
};

// The floating windows ask the application whether they show; nothing else is needed.
struct QuietApp : ifApplicationRole {
    void setFloaterShowing(Floater, bool) override {}
    void unhandledException(const QString &className, const QString &text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(className), qPrintable(text));
    }
};

// Runs the event loop until `until` holds; false after `msecs`.
bool spinUntil(const std::function<bool()> &until, int msecs)
{
    QElapsedTimer waited;
    waited.start();
    while (!until()) {
        if (waited.elapsed() > msecs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

int run(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);  // preferences and thumbnails out of the user's
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QStringList files;
    double ppi = 150;
    int runs = 3;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ppi") && i + 1 < args.size())
            ppi = args[++i].toDouble();
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt();
        else
            files << args[i];
    }
    if (files.size() != 2 || !(ppi > 0 && ppi <= 7200) || runs < 1) {
        std::fprintf(stderr, "usage: bench_check_all_window PDF1 PDF2 [--ppi N] [--runs N]\n");
        return 2;
    }
    const QTemporaryDir prefsDir;
    modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(prefsDir.path(), QString(), QStringLiteral("prefs"));
    const modRoles::ScopedRole<ifApplicationRole> appRole(std::make_shared<QuietApp>());
    // Refusals are printed, never shown.
    if (!printAlertsAndLoadPlugins())
        return 1;

    int status = 0;
    {
        clsRasterizationManager coordinator;
        QElapsedTimer clock;
        CheckWatch watch;
        watch.clock = &clock;
        coordinator.subscribe(&watch);
        clsPDFRasterParams raster = coordinator.getRasterParamsClone();
        raster.setRasterizeFactor(ppi / 72.0);
        coordinator.setRasterParams(raster, false);
        coordinator.setPDF1(files[0]);
        coordinator.setPDF2(files[1]);
        if (!spinUntil([&] { return !coordinator.isOpening(); }, 600000) || !coordinator.getPDFsValid() ||
            !spinUntil([&] { return watch.firstPairSettled; }, 600000)) {
            std::fprintf(stderr, "the documents could not be opened and their first pair drawn\n");
            status = 1;
        }
        clsFloatingWindows windows(&coordinator);
        for (int r = 0; r < runs && status == 0; ++r) {
            watch.complete = false;
            clock.start();
            // What the control window's "Check All Pages" does.
            windows.showAutoCheckWindow(ifFloatingWindowsRole::Show::WithKeys);
            coordinator.doAutocheck(modV4Globals::gLastUsedExportSettings, nullptr);
            winAutoCheck *const w = windows.autoCheck().existingWindow();
            const qint64 pairs = coordinator.getNumPages();
            const bool shown = w && spinUntil(
                                        [&] {
                                            return watch.complete && w->stCurrentPage()->text() == "Idle" &&
                                                   w->rows()->rowCount() >= pairs;
                                        },
                                        600000);
            const qint64 windowNs = clock.nsecsElapsed();
            if (!shown) {
                std::fprintf(stderr, "the check did not end in the window\n");
                status = 1;
                break;
            }
            std::printf("run %d: %lld pairs; check %.3f s, window's last change %.3f s: %.2fx\n", r + 1,
                        static_cast<long long>(pairs), watch.completeNs / 1e9, windowNs / 1e9,
                        watch.completeNs > 0 ? double(windowNs) / double(watch.completeNs) : 0.0);
        }
        coordinator.unSubscribe(&watch);
        coordinator.cancelAndJoinWorkers();
    }
    modV4Globals::gThePrefs.reset();
    return status;
}

}  // namespace

int main(int argc, char **argv) { return run(argc, argv); }
