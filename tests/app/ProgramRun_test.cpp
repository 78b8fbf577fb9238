// Runs the built program itself: start-up, preferences written and reread
// across two runs, debug logging, and a clean quit.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include "Patience.h"
#include "fixtures/PdfFixtures.h"
#include "fixtures/UnstoppablePageFixture.h"
#include "model/clsPageMap.h"
#include "report/formats/PageMapFile.h"
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>

namespace {

struct RunResult {
    bool finished = false;
    int exitCode = -1;
    QString output;  // stdout and stderr
};

class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        program = QDir(QCoreApplication::applicationDirPath()).filePath("quorvel");
        ASSERT_TRUE(QFile::exists(program)) << qPrintable(program);
    }

    // A clean environment with every per-user folder inside the scratch home.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env;
        for (const char *keep : {"PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "LANG", "LC_ALL"}) {
            if (qEnvironmentVariableIsSet(keep))
                env.insert(keep, qEnvironmentVariable(keep));
        }
        const QString h = home.path();
        QDir(h).mkpath("runtime");
        QFile::setPermissions(h + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("HOME", h);
        env.insert("XDG_CONFIG_HOME", h + "/.config");
        env.insert("XDG_DATA_HOME", h + "/.local/share");
        env.insert("XDG_CACHE_HOME", h + "/.cache");
        env.insert("XDG_RUNTIME_DIR", h + "/runtime");
        env.insert("QUORVEL_QUIT_AFTER_STARTUP", "1");
        return env;
    }

    RunResult run(const QString &command, const QStringList &args, const QProcessEnvironment &env) const
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(command, args);
        RunResult result;
        if (!process.waitForStarted(10000))
            return result;
        // A minute from the quit the run asks for (which a busy machine puts off), or
        // from the start.
        const int quitAfter = env.value("QUORVEL_QUIT_AFTER_MS", "0").toInt();
        result.finished = process.waitForFinished(60000 + quitAfter);
        if (!result.finished)
            process.kill();
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = QString::fromLocal8Bit(process.readAll());
        return result;
    }

    RunResult runOffscreen(const QStringList &args = {}, bool debug = false) const
    {
        QProcessEnvironment env = environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUORVEL_TEST", "1");  // an alert is logged instead of waiting for a click
        if (debug)
            env.insert("QUORVEL_DEBUG", "1");
        return run(program, args, env);
    }

    QString findUnderHome(const QString &fileName) const
    {
        QDirIterator it(home.path(), {fileName}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    static QString readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static void expectCleanQuit(const RunResult &r)
    {
        EXPECT_TRUE(r.finished) << "did not quit";
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.output);
        EXPECT_FALSE(r.output.contains("Sanitizer")) << qPrintable(r.output);
        EXPECT_FALSE(r.output.contains("runtime error")) << qPrintable(r.output);
    }

    QTemporaryDir home;
    QString program;
};

TEST_F(ProgramRunTest, WritesItsPreferencesAndRereadsThemOnTheNextRun)
{
    const RunResult first = runOffscreen();
    expectCleanQuit(first);
    const QString prefs = findUnderHome("Varnholt Systems Quorvel 4.plist");
    ASSERT_FALSE(prefs.isEmpty()) << "no preferences file was written";
    QString text = readAll(prefs);
    ASSERT_TRUE(text.contains("<key>maintainOneViewerWindow</key>\n\t<true/>")) << qPrintable(text);
    ASSERT_TRUE(text.contains("<key>windowsSynched</key>\n\t<false/>")) << qPrintable(text);
    EXPECT_FALSE(findUnderHome("QuorvelLog.txt").size()) << "a log file without debug mode";

    // Change two keys as a user's earlier run would have left them.
    text.replace("<key>maintainOneViewerWindow</key>\n\t<true/>", "<key>maintainOneViewerWindow</key>\n\t<false/>");
    text.replace("<key>windowsSynched</key>\n\t<false/>", "<key>windowsSynched</key>\n\t<true/>");
    {
        QFile f(prefs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    const RunResult second = runOffscreen({}, /*debug=*/true);
    expectCleanQuit(second);
    const QString log = readAll(findUnderHome("QuorvelLog.txt"));
    EXPECT_TRUE(log.contains("DISPLAYS:")) << qPrintable(log);
    EXPECT_TRUE(log.contains("maintainOneViewerWindow")) << qPrintable(log);
    EXPECT_FALSE(log.contains("makeNewViewerWindow")) << "a viewer window was asked for although the stored key is false";
    // Values read at start-up are written back at quit.
    const QString after = readAll(prefs);
    EXPECT_TRUE(after.contains("<key>maintainOneViewerWindow</key>\n\t<false/>")) << qPrintable(after);
    EXPECT_TRUE(after.contains("<key>windowsSynched</key>\n\t<true/>")) << qPrintable(after);
}

// Two documents on the command line are handed over together and reach the
// comparison: one is a real PDF, the other only claims to be one and is refused by
// the coordinator with its alert (logged under tests). Options and "--" are read.
TEST_F(ProgramRunTest, DocumentsOnTheCommandLineReachTheComparison)
{
    const QString good = home.filePath("a.pdf");
    PdfFixture::writeFixture(good, {PdfFixture::Page{}});
    const QString fake = home.filePath("-odd.pdf");
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    QProcessEnvironment env = environment();
    env.insert("QUORVEL_QUIT_AFTER_MS", "1500");  // the drop timer waits 500 ms
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVEL_TEST", "1");
    const RunResult r = run(program, {"--debug", "--no-such-option", good, "--", fake}, env);
    expectCleanQuit(r);
    EXPECT_TRUE(r.output.contains("unknown option --no-such-option ignored")) << qPrintable(r.output);
    const QString log = readAll(findUnderHome("QuorvelLog.txt"));
    EXPECT_TRUE(log.contains("Alert - -odd.pdf is either not a PDF file, or cannot be read.")) << qPrintable(log);
    EXPECT_FALSE(log.contains("Alert - a.pdf")) << qPrintable(log);
}

// A page map on the command line is read as File > Load Page Map reads it, once the
// documents handed over with it are open; alone, the user is told why not.
TEST_F(ProgramRunTest, APageMapOnTheCommandLineIsAppliedToTheDocumentsOrSaysWhyNot)
{
    const QString a = home.filePath("a.pdf"), b = home.filePath("b.pdf"), map = home.filePath("pairing.qrvlm");
    PdfFixture::writeFixture(a, {PdfFixture::Page{}, PdfFixture::Page{}});
    PdfFixture::writeFixture(b, {PdfFixture::Page{}, PdfFixture::Page{}});
    {
        QFile f(map);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(modJobFiles::pageMapDocument(clsPageMap(1, 2), clsPageMap(2, 2)).toByteArray());
    }
    const struct {
        QStringList args;
        const char *logged;
    } cases[] = {
        {{a, map, b}, "clsRasterizationManager.pageMapLoadFromFile - page maps applied from "},
        {{map}, "Alert - Sorry. / “pairing.qrvlm” is a page map"},
    };
    for (const auto &c : cases) {
        QDir(home.filePath("Desktop")).removeRecursively();
        QFile::remove(home.filePath("QuorvelLog.txt"));
        QProcessEnvironment env = environment();
        env.insert("QUORVEL_QUIT_AFTER_MS", "1500");  // the drop timer waits 500 ms
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUORVEL_TEST", "1");
        const RunResult r = run(program, QStringList{"--debug"} + c.args, env);
        expectCleanQuit(r);
        const QString log = readAll(findUnderHome("QuorvelLog.txt"));
        EXPECT_TRUE(log.contains(c.logged)) << qPrintable(log);
        EXPECT_EQ(log.count("Alert - "), std::string(c.logged).starts_with("Alert") ? 1 : 0) << qPrintable(log);
    }
}

// Both documents begin with a page the library cannot be made to stop (minutes of one
// path's scan conversion), and the run quits while they draw: the quit steps run (the
// preferences are written), the pages are written off a grace after their stop, and the
// process ends with 0 at once instead of waiting for them.
TEST_F(ProgramRunTest, TheQuitEndsAroundPagesTheLibraryCannotStop)
{
    const QString a = home.filePath("a.pdf"), b = home.filePath("b.pdf");
    PdfFixture::writeUnstoppable(a, 600000, 1);
    PdfFixture::writeUnstoppable(b, 600002, 1);
    QProcessEnvironment env = environment();
    // The drop timer waits 500 ms; then the documents open and the pages draw. The quit
    // must come once they are inside the pages, however slow the build or busy the
    // machine: the pages last minutes, so a late quit costs the test nothing.
    env.insert("QUORVEL_QUIT_AFTER_MS",
               QString::number(testsupport::patient(std::chrono::milliseconds(5000)).count()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVEL_TEST", "1");
    // The pages take minutes of processor time, past the run's minute: a quit that waited
    // for them is one that did not come.
    const RunResult r = run(program, {"--debug", a, b}, env);
    EXPECT_TRUE(r.finished) << "the quit waited for the pages";
    expectCleanQuit(r);
    EXPECT_FALSE(findUnderHome("Varnholt Systems Quorvel 4.plist").isEmpty()) << "the preferences were not written";
    const QString log = readAll(findUnderHome("QuorvelLog.txt"));
    EXPECT_TRUE(log.contains("written off")) << qPrintable(log);
    const QRegularExpressionMatch stopping =
        QRegularExpression(QStringLiteral("stopping the workers: (\\d+) ms")).match(log);
    ASSERT_TRUE(stopping.hasMatch()) << qPrintable(log);
    // The quit is promised within 3 s.
    EXPECT_LT(stopping.captured(1).toInt(), testsupport::patient(std::chrono::seconds(3)).count()) << qPrintable(log);
}

// A mistyped name beside a real document: the user is told which file could not be
// opened (logged under tests), and the run goes on with the other.
TEST_F(ProgramRunTest, AMissingDocumentOnTheCommandLineIsNamedInAnAlert)
{
    const QString good = home.filePath("b.pdf");
    PdfFixture::writeFixture(good, {PdfFixture::Page{}});
    QProcessEnvironment env = environment();
    env.insert("QUORVEL_QUIT_AFTER_MS", "1500");  // the drop timer waits 500 ms
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVEL_TEST", "1");
    const RunResult r = run(program, {"--debug", home.filePath("nope.pdf"), good}, env);
    expectCleanQuit(r);
    const QString log = readAll(findUnderHome("QuorvelLog.txt"));
    EXPECT_EQ(log.count("Alert - "), 1) << qPrintable(log);
    EXPECT_TRUE(log.contains("Alert - nope.pdf is either not a PDF file, or cannot be read. / PDF 2 could not be opened."))
        << qPrintable(log);
}

// Preferences that cannot be read as such, on the real store: nothing that was not
// read as preferences is written over, the user is told once, a debug run's log
// says what happened, and nothing is reported as a crash.
TEST_F(ProgramRunTest, PreferencesThatCannotBeReadAreNeitherLostNorACrash)
{
    const QString folder = home.filePath(".local/share/Varnholt Systems/Quorvel");
    const QString prefs = folder + "/Varnholt Systems Quorvel 4.plist";
    const QString older = home.filePath(".config/Varnholt Systems Quorvel 4.plist");
    const QString notes = home.filePath("notes.txt");
    const QByteArray notesText = "root:x:0:0:root:/root:/bin/bash\n";
    const QByteArray cut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                           "\t<key>maintainOneViewerWindow</key>\n\t<false/>\n\t<key>mine</key>\n\t<string>kept";
    const auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const struct {
        const char *what;
        std::function<void()> make;
        const char *alert;
    } cases[] = {
        {"cut short", [&] { ASSERT_TRUE(writeFile(prefs, cut)); }, "Alert - The preferences file could not be read."},
        {"a link to a text file",
         [&] {
             ASSERT_TRUE(writeFile(notes, notesText));
             ASSERT_TRUE(QFile::link(notes, prefs));
         },
         "Alert - The preferences file could not be read."},
        {"a folder with an older copy",
         [&] {
             ASSERT_TRUE(QDir().mkpath(prefs));
             ASSERT_TRUE(writeFile(older, cut.left(cut.indexOf("<key>mine")) + "</dict>\n</plist>\n"));
         },
         "Alert - The preferences cannot be saved."},
    };
    for (const auto &c : cases) {
        for (const QString &gone : {folder, home.filePath(".config"), home.filePath("Desktop")})
            QDir(gone).removeRecursively();
        QFile::remove(notes);
        QFile::remove(home.filePath("QuorvelLog.txt"));
        ASSERT_TRUE(QDir().mkpath(folder));
        c.make();

        const RunResult r = runOffscreen({}, /*debug=*/true);
        expectCleanQuit(r);
        const QString log = readAll(findUnderHome("QuorvelLog.txt"));
        EXPECT_EQ(log.count("Alert - "), 1) << c.what << "\n" << qPrintable(log);
        EXPECT_TRUE(log.contains(c.alert)) << c.what << "\n" << qPrintable(log);
        EXPECT_TRUE(log.contains("tqXMLPrefs.makeMe - ")) << c.what << "\n" << qPrintable(log);
        EXPECT_FALSE(log.contains("UnhandledException")) << c.what << "\n" << qPrintable(log);

        const QStringList aside = QDir(folder).entryList({"*.damaged-*"}, QDir::Files | QDir::System);
        if (std::string(c.what) == "a folder with an older copy") {
            EXPECT_TRUE(QFileInfo(prefs).isDir()) << c.what;
            EXPECT_TRUE(aside.isEmpty()) << c.what;
            EXPECT_FALSE(log.contains("makeNewViewerWindow")) << "the older copy's choice was not read";
            continue;
        }
        ASSERT_EQ(aside.size(), 1) << c.what;
        const QString kept = folder + "/" + aside[0];
        if (std::string(c.what) == "cut short") {
            QFile keptFile(kept);
            ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
            EXPECT_EQ(keptFile.readAll(), cut) << "the damaged file is kept as it was";
        } else {
            EXPECT_EQ(QFileInfo(kept).symLinkTarget(), notes);
            EXPECT_EQ(readAll(notes).toUtf8(), notesText) << "what the link points to is left alone";
        }
        EXPECT_FALSE(QFileInfo(prefs).isSymLink()) << c.what;
        EXPECT_TRUE(readAll(prefs).contains("<key>maintainOneViewerWindow</key>")) << c.what << ": a new file is written";
    }
}

TEST_F(ProgramRunTest, WithoutADisplayItSaysSoAndFails)
{
    QProcessEnvironment env = environment();
    const RunResult r = run(program, {}, env);
    EXPECT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains("no display found")) << qPrintable(r.output);
}

TEST_F(ProgramRunTest, WithoutAPluginLibraryItSaysWhichAndStops)
{
    // The program and its PDF layer in a folder of their own, with only one kernel.
    QTemporaryDir bin;
    const QDir built(QCoreApplication::applicationDirPath());
    for (const char *name : {"quorvel", "libqv_pdflib.so", "libVeskin.so"})
        ASSERT_TRUE(QFile::copy(built.filePath(name), bin.filePath(name))) << name;
    QProcessEnvironment env = environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVEL_TEST", "1");  // the alert is logged, not shown
    const RunResult r = run(bin.filePath("quorvel"), {}, env);
    EXPECT_TRUE(r.finished);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains("libOstrel.so")) << qPrintable(r.output);
    EXPECT_FALSE(r.output.contains("libVeskin.so")) << qPrintable(r.output);
    EXPECT_TRUE(findUnderHome("Varnholt Systems Quorvel 4.plist").isEmpty());
}

}  // namespace
