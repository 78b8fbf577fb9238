// deps: qv_update qv_testhttpserver
// The update window on the offscreen platform:
//   BM_SwitchVersions: choosing the other of two versions in the chooser (headline,
//     explanation, the kept picture made half-transparent anew, notes written inline
//     loaded into the notes viewer), against loading the same notes into a bare
//     QTextBrowser, in the same run, alternating (counters window_ms, bare_ms, ratio;
//     the target is a ratio of at most 2);
//   BM_NotesOneLongWord/<characters>: signed notes of one word with no place to
//     break a line, loaded into the notes viewer and laid out (target: within 1 s);
//   BM_NotesRefusedPictures: notes of 10,000 <img> the viewer refuses (web
//     addresses), loaded and laid out (target: within 1 s);
//   BM_SlowUpdateServer: an update whose picture and release notes page each lie
//     behind five redirections on an HTTPS server on 127.0.0.1 that answers each
//     request after 4.5 s: the window
//     handed the update (choose_ms), the longest pass of the event loop in the 3 s
//     after (longest_pass_ms; target: under 0.5 s), and the window's end while the
//     walks wait, as at the program's quit (end_ms; target: under 2 s).
#include "TestHttpServer.h"
#include "update/DiriUpdateChecker.h"
#include "update/DiriUpdateInformation.h"
#include "update/window/DiriNotesViewer.h"
#include "update/window/DiriUpdateWindow.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include "WidgetBenchmarkMain.h"
#include <benchmark/benchmark.h>

namespace {

// Release notes as a maker writes them: a heading and a few lists of changes.
QString notesOf(int version)
{
    QString html = QStringLiteral("<h2>Quorvel %1</h2>").arg(version);
    for (int section = 0; section < 6; ++section) {
        html += QStringLiteral("<h3>Section %1</h3><ul>").arg(section);
        for (int item = 0; item < 12; ++item)
            html += QStringLiteral("<li>Change %1.%2: the <b>comparison</b> of long documents is "
                                   "<i>faster</i> and the <a href=\"https://example.org/%1\">details</a> "
                                   "are on the web.</li>")
                        .arg(section)
                        .arg(item);
        html += QStringLiteral("</ul>");
    }
    return html;
}

QByteArray picturePng(QColor colour)
{
    QImage picture(712, 448, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

void BM_SwitchVersions(benchmark::State &state)
{
    QTemporaryDir folder;
    Diri::UpdateChecker checker(folder.path(), QStringLiteral("Diri_Preferences"));
    checker.DefaultUseTransparency = true;
    Diri::UpdateList updates;
    for (int i = 0; i < 2; ++i) {
        auto u = std::make_shared<Diri::UpdateInformation>();
        u->AppName = QStringLiteral("Quorvel");
        u->Version = QStringLiteral("5.%1.0").arg(i);
        u->ReleaseNotes = notesOf(i);
        u->ImageURL = QStringLiteral("https://example.org/%1.png").arg(i);
        // The pictures are in memory: once fetched, an update keeps its picture.
        u->KeepImage(QImage::fromData(picturePng(i == 0 ? Qt::red : Qt::blue)));
        updates.append(u);
    }
    DiriUpdateWindow &window = DiriUpdateWindow::instance();
    window.ChooseUpdate(checker, updates);
    window.pumUpdates()->setCurrentIndex(1);
    window.pumUpdates()->setCurrentIndex(0);

    QTextBrowser bare;
    bare.resize(543, 293);
    bare.show();
    const QString bareNotes[2] = {updates.at(0)->ReleaseNotes, updates.at(1)->ReleaseNotes};

    double windowMs = 0;
    double bareMs = 0;
    int row = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        row = 1 - row;
        clock.start();
        window.pumUpdates()->setCurrentIndex(row);
        windowMs += double(clock.nsecsElapsed()) / 1e6;
        clock.start();
        bare.setHtml(bareNotes[row]);
        bareMs += double(clock.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["window_ms"] = windowMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = windowMs / std::max(bareMs, 1e-9);
    window.Cancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_SwitchVersions)->Unit(benchmark::kMillisecond);

// Loads the notes into a fresh viewer of the window's size, as the window does, and
// finishes their layout.
void layOutNotes(benchmark::State &state, const QString &notes)
{
    QTemporaryDir folder;
    const QString base = QDir(folder.path()).filePath(QStringLiteral("ReleaseNotes.html"));
    for (auto _ : state) {
        DiriNotesViewer viewer;
        viewer.resize(543, 293);
        viewer.show();
        viewer.LoadPage(notes, base);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(viewer.document()->size());
    }
}

void BM_NotesOneLongWord(benchmark::State &state)
{
    layOutNotes(state, QStringLiteral("<p>") + QString(state.range(0), QLatin1Char('w')) + QStringLiteral("</p>"));
}
BENCHMARK(BM_NotesOneLongWord)->Arg(100 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NotesRefusedPictures(benchmark::State &state)
{
    QString notes = QStringLiteral("<p>");
    for (int i = 0; i < 10000; ++i)
        notes += QStringLiteral("<img src=\"https://example.org/%1.png\">").arg(i);
    layOutNotes(state, notes + QStringLiteral("</p>"));
}
BENCHMARK(BM_NotesRefusedPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SlowUpdateServer(benchmark::State &state)
{
    testnet::TestHttpServer server;
    server.setPage(QStringLiteral("/pic.png"), picturePng(Qt::red), "image/png");
    server.setPage(QStringLiteral("/notes.html"), notesOf(0).toUtf8());
    for (const QString &walk : {QStringLiteral("pic"), QStringLiteral("notes")})
        for (int i = 1; i <= 5; ++i)
            server.setRedirect(QStringLiteral("/%1-hop%2").arg(walk).arg(i),
                               i < 5 ? QStringLiteral("/%1-hop%2").arg(walk).arg(i + 1)
                                     : (walk == QLatin1String("pic") ? QStringLiteral("/pic.png")
                                                                     : QStringLiteral("/notes.html")));
    server.setAnswerDelay(4500);
    QTemporaryDir folder;
    Diri::UpdateChecker checker(folder.path(), QStringLiteral("Diri_Preferences"));
    checker.CAFile = server.caFile();
    double chooseMs = 0, longestPassMs = 0, endMs = 0;
    for (auto _ : state) {
        Diri::UpdateList updates;
        auto u = std::make_shared<Diri::UpdateInformation>();
        u->AppName = QStringLiteral("Quorvel");
        u->Version = QStringLiteral("5.0.0");
        u->ReleaseNotes = server.url(QStringLiteral("/notes-hop1")).toString() + QStringLiteral("\n") + notesOf(0);
        u->ImageURL = server.url(QStringLiteral("/pic-hop1")).toString();
        updates.append(u);
        QElapsedTimer clock;
        clock.start();
        DiriUpdateWindow &window = DiriUpdateWindow::instance();
        window.ChooseUpdate(checker, updates);
        chooseMs = double(clock.nsecsElapsed()) / 1e6;

        QElapsedTimer pass;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestPassMs = std::max(longestPassMs, double(pass.nsecsElapsed()) / 1e6);
            pass.start();
        });
        tick.start(1);
        pass.start();
        clock.start();
        while (clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        tick.stop();

        clock.start();
        delete &window;
        endMs = double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["choose_ms"] = chooseMs;
    state.counters["longest_pass_ms"] = longestPassMs;
    state.counters["end_ms"] = endMs;
}
BENCHMARK(BM_SlowUpdateServer)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) { return runWidgetBenchmarks(argc, argv); }
