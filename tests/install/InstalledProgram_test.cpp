// The program as a user installs it: `cmake --install` staged with DESTDIR into a
// prefix whose name holds a space and a non-ASCII letter, then started from that
// copy (through a symbolic link, from a folder outside the checkout, once without
// HOME) on an X server of its own. Its icons show that it found its resources, a
// difference that it found its kernel plug-ins; a copy with a part missing or
// damaged refuses to start and says what and where.
#include "ChangedBlock.h"
#include "harness/E2eTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kPrefix = QStringLiteral("/opt/Quorvel Pr\u00EBfix");

class InstalledProgram : public e2e::E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        if (HasFatalFailure())
            return;
        mStaging = std::make_unique<QTemporaryDir>(QDir::temp().filePath("quorvel-install-XXXXXX"));
        ASSERT_TRUE(mStaging->isValid());
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", mStaging->path());
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QUORVEL_CMAKE, {"--install", QUORVEL_BUILD_TREE, "--prefix", kPrefix});
        ASSERT_TRUE(install.waitForFinished(60000)) << qPrintable(install.errorString());
        ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
        mInstalled = mStaging->path() + kPrefix;
    }

    QString installed(const QString &relative) const { return QDir(mInstalled).filePath(relative); }

    // A link to the installed program in a folder of the run's own, which is also the
    // working folder: nothing of the build tree is near.
    void startThroughLink()
    {
        const QString link = scratchPath("links/quorvel");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        ASSERT_TRUE(QFile::link(installed("bin/quorvel"), link));
        program().setExecutable(link);
    }

    // Starts the installed copy, which must end by itself with the start-up problem.
    QString refusal()
    {
        if (!startProgram({}, {{"QUORVEL_QUIT_AFTER_STARTUP", "1"}}))
            return "did not start: " + program().error();
        const std::optional<int> code = program().waitForExit(20000);
        if (code != std::optional<int>(1))
            return QStringLiteral("ended with %1, not 1: ").arg(code.value_or(-99)) + program().output();
        return program().output();
    }

    std::unique_ptr<QTemporaryDir> mStaging;
    QString mInstalled;
};

TEST_F(InstalledProgram, LaysOutItsFilesWhereALinuxProgramHasThemAndNamesNoBuildFolder)
{
    for (const char *file : {"bin/quorvel", "lib/quorvel/libOstrel.so", "lib/quorvel/libVeskin.so",
                             "lib/quorvel/libqv_pdflib.so", "share/quorvel/ButtonPDFs/Back.pdf",
                             "share/quorvel/Icon_4_128.png", "share/applications/quorvel.desktop",
                             "share/mime/packages/quorvel-mime.xml", "share/icons/hicolor/128x128/apps/quorvel.png",
                             "share/man/man1/quorvel.1.gz", "share/doc/quorvel/copyright"})
        EXPECT_TRUE(QFileInfo(installed(file)).isFile()) << file;
    // The checkout's own desktop entry and MIME folder are not resources.
    EXPECT_FALSE(QFileInfo::exists(installed("share/quorvel/quorvel.desktop")));
    EXPECT_FALSE(QFileInfo::exists(installed("share/quorvel/mime")));
    EXPECT_FALSE(QFileInfo::exists(installed("bin/libqv_pdflib.so")));

    QFile entry(installed("share/applications/quorvel.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray desktop = entry.readAll();
    EXPECT_TRUE(desktop.contains("\nExec=quorvel %F\n")) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("\nIcon=quorvel\n")) << desktop.toStdString();

    QProcess readelf;
    readelf.start("readelf", {"-d", installed("bin/quorvel")});
    ASSERT_TRUE(readelf.waitForFinished(10000));
    const QString dynamic = QString::fromUtf8(readelf.readAllStandardOutput());
    EXPECT_TRUE(dynamic.contains("Library runpath: [$ORIGIN/../lib/quorvel]")) << qPrintable(dynamic);

    // Every installed byte, searched for the checkout and the build tree (as given and
    // with links resolved).
    QList<QByteArray> trees;
    for (const QString &tree : {QStringLiteral(QUORVEL_SOURCE_TREE), QStringLiteral(QUORVEL_BUILD_TREE)})
        for (const QString &form : {QDir::cleanPath(tree), QFileInfo(tree).canonicalFilePath()})
            if (!form.isEmpty() && !trees.contains(form.toUtf8()))
                trees << form.toUtf8();
    int files = 0;
    for (QDirIterator it(mInstalled, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        const QByteArray bytes = file.readAll();
        ++files;
        for (const QByteArray &tree : trees)
            EXPECT_FALSE(bytes.contains(tree)) << qPrintable(file.fileName()) << " names " << tree.toStdString();
    }
    EXPECT_GT(files, 60);
}

TEST_F(InstalledProgram, StartedThroughALinkItDrawsItsIconsAndComparesTwoDocuments)
{
    startThroughLink();
    e2e::writeMovedSquarePair(scratchPath("a.pdf"), scratchPath("b.pdf"));
    // The ordinary quit runs after the checks have had their time.
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")},
                             {{"QUORVEL_QUIT_AFTER_STARTUP", "1"}, {"QUORVEL_QUIT_AFTER_MS", "10000"}}));
    std::optional<e2e::Window> control = waitForWindow("Quorvel Control", 15000);
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 15000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, QPoint(0, 0)));
    ASSERT_TRUE(moveWindow(*viewer, QPoint(380, 0)));
    control = refreshed(*control);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(control && viewer);

    // Icons drawn from the resources' PDFs: the page selector's four buttons (left and
    // right of its pop-up), the anchor chooser's grid and the collapse button. Without
    // the resources these places stay blank.
    ASSERT_TRUE(raiseWindow(*control));
    const QImage panel = waitForPicture(*control, "control", [](const QImage &s) { return s.height() >= 722; });
    ASSERT_FALSE(panel.isNull());
    const int menuBar = panel.height() - 722;
    // On page 1 First and Back are dimmed (their ink a light grey), the rest dark.
    const auto drawn = [](QRgb c) { return qGray(c) < 215; };
    const struct {
        const char *icon;
        QRect area;
    } icons[] = {
        {"first and back", QRect(96, 219 + menuBar, 46, 22)},
        {"forward and last", QRect(212, 219 + menuBar, 50, 22)},
        {"anchor grid", QRect(262, 505 + menuBar, 30, 30)},
        {"collapse", QRect(325, menuBar, 30, 25)},
    };
    for (const auto &[icon, area] : icons)
        EXPECT_GT(e2e::countPixels(panel, area, drawn), 25) << icon;

    // The difference, drawn by the comparer plug-in: two red bands where the square moved.
    const QRect picture(40, 30, 880, 640);
    ASSERT_TRUE(raiseWindow(*viewer));
    ASSERT_TRUE(key(*viewer, "ctrl+alt+3"));
    ASSERT_TRUE(raiseWindow(*viewer));
    const QImage shot = waitForPicture(*viewer, "difference", [&](const QImage &s) {
        return e2e::countPixels(s, picture, e2e::isRed) > 2000;
    });
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());
    EXPECT_GT(e2e::countPixels(shot, picture, e2e::isRed), 6000);

    EXPECT_EQ(program().waitForExit(30000), std::optional<int>(0)) << qPrintable(program().output());
}

TEST_F(InstalledProgram, StartsAndQuitsWithoutAHomeFolder)
{
    startThroughLink();
    ASSERT_TRUE(startProgram({}, {{"QUORVEL_QUIT_AFTER_STARTUP", "1"}, {"HOME", ""}}));
    EXPECT_EQ(program().waitForExit(20000), std::optional<int>(0)) << qPrintable(program().output());
    EXPECT_FALSE(program().output().contains("cannot start")) << qPrintable(program().output());
}

TEST_F(InstalledProgram, AMissingOrDamagedPartIsNamedWithItsPlaceAndTheProgramStops)
{
    startThroughLink();
    const QString ostrel = installed("lib/quorvel/libOstrel.so");
    const QString veskin = installed("lib/quorvel/libVeskin.so");

    // The resources folder gone: both places looked in are named.
    ASSERT_TRUE(QDir().rename(installed("share/quorvel"), installed("share/quorvel-away")));
    QString said = refusal();
    EXPECT_TRUE(said.contains("cannot start without its resources folder")) << qPrintable(said);
    EXPECT_TRUE(said.contains(installed("share/quorvel"))) << qPrintable(said);
    ASSERT_TRUE(QDir().rename(installed("share/quorvel-away"), installed("share/quorvel")));

    // A plug-in missing.
    ASSERT_TRUE(QFile::rename(veskin, veskin + ".away"));
    said = refusal();
    EXPECT_TRUE(said.contains("libVeskin.so is missing from " + installed("lib/quorvel"))) << qPrintable(said);
    ASSERT_TRUE(QFile::rename(veskin + ".away", veskin));

    // A plug-in cut short, as by a broken download.
    {
        QFile file(ostrel);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(4096));
    }
    said = refusal();
    EXPECT_TRUE(said.contains("libOstrel.so cannot be loaded")) << qPrintable(said);
}

}  // namespace
