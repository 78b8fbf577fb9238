#include "Patience.h"
#include "RenderTestSupport.h"

#include "model/modThumbnailFolders.h"
#include "pdf/rendering/PictureReuse.h"
#include "pdf/rendering/clsThumbnailFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class Thumbnails : public RenderFixture {
protected:
    std::mutex lock;
    QStringList reports;
    clsThumbnailGeneratorThread::Reporter reporter()
    {
        return [this](const QString &m) {
            std::lock_guard<std::mutex> l(lock);
            reports << m;
        };
    }
    QStringList files(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Name);
    }
    QString manyPages(const char *name, int count)
    {
        std::vector<PdfFixture::Page> pages(static_cast<size_t>(count));
        for (auto &p : pages)
            p.rects.push_back(PdfFixture::Rect(PdfRect(100, 700, 500, 100)));
        PdfFixture::writeFixture(path(name), pages);
        return path(name);
    }
};

TEST_F(Thumbnails, OnePngPerPageNamedByItsNumber)
{
    std::vector<PdfFixture::Page> pages(3);
    pages[0].media = PdfRect(0, 842, 595, 0);
    pages[0].rects.push_back(PdfFixture::Rect(PdfRect(0, 842, 297, 421)));  // the top-left quarter black
    pages[1].media = PdfRect(0, 792, 612, 0);
    pages[1].rotate = 90;
    pages[2].media = PdfRect(0, 200, 300, 0);
    pages[2].rotate = 180;
    PdfFixture::writeFixture(path("three.pdf"), pages);

    clsThumbnailFolders folders(path("cache"));
    folders.setReporter(reporter());
    ASSERT_TRUE(folders.generateThumbnails(1, path("three.pdf"), 3));
    ASSERT_TRUE(folders.worker(1)->wait(20000));
    const QString folder = folders.getThumbnailFolder(1);
    EXPECT_EQ(QFileInfo(folder).fileName(), "QRVLTempPDF1");
    EXPECT_EQ(files(folder), QStringList({"0000000001.png", "0000000002.png", "0000000003.png"}));
    const QSize expected[] = {QSize(141, 200), QSize(200, 154), QSize(200, 133)};
    for (int i = 0; i < 3; ++i) {
        const QImage img(QDir(folder).filePath(clsThumbnailGeneratorThread::fileNameFor(i + 1)));
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), expected[i]) << i + 1;
    }
    const QImage first(QDir(folder).filePath("0000000001.png"));
    EXPECT_TRUE(isDark(first.pixel(10, 10)));
    EXPECT_FALSE(isDark(first.pixel(130, 190)));
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
    EXPECT_EQ(folders.getThumbnailFolder(3), QString());
    // The virtual pages find the folder through the registered lookup.
    folders.registerLookup();
    EXPECT_EQ(modThumbnailFolders::folderFor(1), folder);
    EXPECT_EQ(clsThumbnailGeneratorThread::fileNameFor(250), "0000000250.png");
}

TEST_F(Thumbnails, LoadingAgainStopsTheOldWorkerFirst)
{
    const QString big = manyPages("big.pdf", 60);
    const QString small = manyPages("small.pdf", 1);
    clsThumbnailFolders folders(path("cache"));
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(folders.generateThumbnails(2, big, 60));
        ASSERT_TRUE(folders.generateThumbnails(2, small, 1));  // before the first worker is done
        ASSERT_TRUE(folders.worker(2)->wait(20000));
        EXPECT_EQ(files(folders.getThumbnailFolder(2)), QStringList({"0000000001.png"}));
    }
    // Any number but 1 is the second document's slot.
    EXPECT_EQ(folders.worker(7), folders.worker(2));
}

TEST_F(Thumbnails, FoldersArePrivateAndLinksAreNeverFollowed)
{
    QDir().mkpath(path("victim"));
    QFile keep(path("victim/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    QDir().mkpath(path("cache"));
    // A link planted in the folder's place, and one inside a real folder.
    ASSERT_TRUE(QFile::link(path("victim"), path("cache/QRVLTempPDF1")));
    QDir().mkpath(path("cache/QRVLTempPDF2"));
    ASSERT_TRUE(QFile::link(path("victim"), path("cache/QRVLTempPDF2/inside")));
    QFile old(path("cache/QRVLTempPDF2/0000000001.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    clsThumbnailFolders folders(path("cache"));
    EXPECT_TRUE(QFileInfo::exists(path("victim/keep.txt")));
    for (qint64 n : {1, 2}) {
        const QString f = folders.getThumbnailFolder(n);
        const QFileInfo info(f);
        EXPECT_TRUE(info.isDir() && !info.isSymLink()) << n;
        EXPECT_TRUE(files(f).isEmpty()) << n;
        struct stat sb {};
        ASSERT_EQ(::lstat(QFile::encodeName(f).constData(), &sb), 0);
        EXPECT_EQ(sb.st_mode & 0777, 0700u) << n;
    }
    // The default place is the user's own cache folder, not the shared temporary one.
    clsThumbnailFolders defaults;
    EXPECT_FALSE(defaults.getThumbnailFolder(1).startsWith(QDir::tempPath() + "/QRVL"));
}

TEST_F(Thumbnails, ProblemsAreReported)
{
    const struct {
        QString file;
        QStringList expected;
    } cases[] = {
        {QString(), {"PDF File is NIL or doesn't exist"}},
        {path("missing.pdf"), {"PDF File is NIL or doesn't exist"}},
    };
    for (const auto &c : cases) {
        reports.clear();
        clsThumbnailGeneratorThread t;
        t.setReporter(reporter());
        t.setPDFFile(c.file);
        t.setOutputDir(path("out"));
        t.setMaxDimPixels(100);
        t.Run();
        ASSERT_TRUE(t.wait(15000));
        EXPECT_EQ(reports, c.expected);
    }
    // A file the library cannot open.
    PdfFixture::writeDamaged(path("damaged.pdf"));
    reports.clear();
    {
        clsThumbnailGeneratorThread t;
        t.setReporter(reporter());
        t.setPDFFile(path("damaged.pdf"));
        t.setOutputDir(path("out"));
        t.setMaxDimPixels(100);
        t.Run();
        ASSERT_TRUE(t.wait(15000));
    }
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].startsWith("Could not open "));
    EXPECT_EQ(reports[1], "Could not setPDF");
    // A folder that cannot take the files ends the run after the first page.
    reports.clear();
    clsThumbnailGeneratorThread t;
    t.setReporter(reporter());
    t.setPDFFile(manyPages("two.pdf", 2));
    t.setOutputDir(path("no/such/folder"));
    t.setMaxDimPixels(100);
    t.Run();
    ASSERT_TRUE(t.wait(15000));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("cannot write ")) << reports[0].toStdString();
}

TEST_F(Thumbnails, APausedWorkerWaitsAndStillStops)
{
    const QString doc = manyPages("five.pdf", 5);
    clsThumbnailFolders folders(path("cache"));
    folders.setPaused(true);  // a check runs while the document is loaded
    ASSERT_TRUE(folders.generateThumbnails(1, doc, 5));
    EXPECT_TRUE(folders.worker(1)->isPaused());
    EXPECT_FALSE(folders.worker(1)->wait(200));
    EXPECT_TRUE(files(folders.getThumbnailFolder(1)).isEmpty());
    folders.setPaused(false);
    ASSERT_TRUE(folders.worker(1)->wait(20000));
    EXPECT_EQ(files(folders.getThumbnailFolder(1)).size(), 5);

    // Stopping a paused worker ends it at once.
    folders.setPaused(true);
    ASSERT_TRUE(folders.generateThumbnails(1, doc, 5));
    folders.stopAll();
    EXPECT_FALSE(folders.worker(1)->isRunning());
}

namespace {

// The nice values of this process's threads that bear `name`.
std::vector<int> niceOfThreadsNamed(const QByteArray &name)
{
    std::vector<int> nices;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid) + QStringLiteral("/comm"));
        QFile stat(tasks.filePath(tid) + QStringLiteral("/stat"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name || !stat.open(QIODevice::ReadOnly))
            continue;
        // The fields after the name in brackets, which may hold spaces; the nice value is the 19th.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16)
            nices.push_back(fields[16].toInt());
    }
    return nices;
}

}  // namespace

// The thumbnails wait for the processors the pair on display and the check leave idle:
// the run's thread has the lowest priority, and only it (the thread that started it keeps its own).
TEST_F(Thumbnails, TheRunsThreadHasTheLowestPriority)
{
    const int ours = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
    const QString doc = manyPages("five.pdf", 5);
    clsThumbnailFolders folders(path("cache"));
    folders.setPaused(true);  // the run's thread stays until it is stopped
    ASSERT_TRUE(folders.generateThumbnails(1, doc, 5));
    std::vector<int> nices;
    const auto until = std::chrono::steady_clock::now() + testsupport::patient(std::chrono::seconds(10));
    while ((nices = niceOfThreadsNamed("qv-thumbnails")).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(nices.size(), 1u);
    EXPECT_EQ(nices[0], 19);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(::gettid())), ours);
    folders.stopAll();
}

namespace {

// A process number that no process bears any more: a child's, once it has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

// Each run has a folder of its own, gone when the run ends; what a crashed run left
// goes at the next start, while the folders of runs still going stay untouched.
TEST_F(Thumbnails, EachRunHasAFolderOfItsOwnThatGoesWhenTheRunEnds)
{
    const QString small = manyPages("small.pdf", 2);
    QString run;
    {
        clsThumbnailFolders folders(path("cache"));
        clsThumbnailFolders another(path("cache"));
        run = folders.runFolder();
        EXPECT_TRUE(folders.getThumbnailFolder(1).startsWith(run + "/"));
        EXPECT_NE(another.runFolder(), run);
        ASSERT_TRUE(folders.generateThumbnails(1, small, 2));
        ASSERT_TRUE(folders.worker(1)->wait(20000));
        EXPECT_EQ(files(folders.getThumbnailFolder(1)).size(), 2);
        // The other run's files are not this one's to empty.
        EXPECT_TRUE(QFileInfo(another.getThumbnailFolder(1)).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(run));
    EXPECT_EQ(files(path("cache")), QStringList());
}

TEST_F(Thumbnails, WhatEndedRunsLeftGoesAndLiveRunsKeepTheirs)
{
    const QString cache = path("cache");
    QDir().mkpath(path("victim"));
    QFile keep(path("victim/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    const auto folder = [&](const QString &name) {
        const QString f = cache + "/" + name;
        EXPECT_TRUE(QDir().mkpath(f + "/QRVLTempPDF1"));
        QFile png(f + "/QRVLTempPDF1/0000000001.png");
        EXPECT_TRUE(png.open(QIODevice::WriteOnly));
        return f;
    };
    const QString ended = QString("QRVLThumbnails-%1-1").arg(endedProcess());
    const QString crashed = folder(ended);
    ASSERT_TRUE(QFile::link(path("victim"), crashed + "/QRVLTempPDF1/inside"));
    // A run still going: its process is there (here: the test's parent).
    const QString live = folder(QString("QRVLThumbnails-%1-1").arg(::getppid()));
    // A run of another process namespace, whose number means nothing here: its lock is held.
    const QString locked = folder(QString("QRVLThumbnails-%1-2").arg(endedProcess()));
    const int lock = ::open(QFile::encodeName(locked + "/.owner.lock").constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // A link in a run folder's place, the slot folders of an earlier version, and
    // something that is not the program's.
    ASSERT_TRUE(QFile::link(path("victim"), cache + QString("/QRVLThumbnails-%1-3").arg(endedProcess())));
    folder("QRVLTempPDF2");
    folder("someone-elses");

    EXPECT_EQ(clsThumbnailFolders::removeLeftovers(cache), 3);
    ::close(lock);
    EXPECT_FALSE(QFileInfo::exists(crashed));
    EXPECT_TRUE(QFileInfo::exists(live + "/QRVLTempPDF1/0000000001.png"));
    EXPECT_TRUE(QFileInfo::exists(locked + "/QRVLTempPDF1/0000000001.png"));
    EXPECT_TRUE(QFileInfo::exists(cache + "/someone-elses"));
    EXPECT_FALSE(QFileInfo::exists(cache + "/QRVLTempPDF2"));
    EXPECT_EQ(files(cache).filter("QRVLThumbnails-").size(), 2);
    EXPECT_TRUE(QFileInfo::exists(path("victim/keep.txt")));
    // Once the lock is let go, that one is an ended run's too.
    EXPECT_EQ(clsThumbnailFolders::removeLeftovers(cache), 1);
    EXPECT_FALSE(QFileInfo::exists(locked));
}

// A page on display, drawn whole as its thumbnail would be, is the thumbnail scaled down
// (here a red picture stands for it); the other pages are drawn.
TEST_F(Thumbnails, APageOnDisplayDrawnWholeIsScaledNotDrawnAgain)
{
    const QString doc = manyPages("shown.pdf", 2);
    const std::optional<FileStamp> stamp = FileStamp::of(doc);
    ASSERT_TRUE(stamp);
    modPictureReuse::forgetForTests();
    QImage shown(612, 792, QImage::Format_RGB32);
    shown.fill(Qt::red);
    modPictureReuse::Key key;
    key.path = doc;
    key.stamp = *stamp;
    key.page = 1;
    key.clip = PdfRect(0, 792, 612, 0);
    key.pixelsPerPoint = 1;
    key.render = key.target = {612, 792};
    {
        modPictureReuse::Drawing drawing(key);
        drawing.kept(shown, {});
    }
    clsThumbnailFolders folders(path("cache"));
    folders.setReporter(reporter());
    ASSERT_TRUE(folders.generateThumbnails(1, doc, 2));
    ASSERT_TRUE(folders.worker(1)->wait(20000));
    const QDir folder(folders.getThumbnailFolder(1));
    const QImage first(folder.filePath("0000000001.png")), second(folder.filePath("0000000002.png"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(first.size(), second.size());
    EXPECT_EQ(first.pixel(first.width() / 2, first.height() / 2), qRgb(255, 0, 0));
    EXPECT_EQ(second.pixel(second.width() / 2, second.height() / 2), qRgb(0, 0, 0));
    modPictureReuse::forgetForTests();
}
