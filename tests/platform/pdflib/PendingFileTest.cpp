// A file written out of sight: nothing of it shows before it is whole, it replaces the
// old file in one step, and the hidden files of writers that are gone are cleared away
// while everything else in the folder stays.
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/writing/PdfPendingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void writeAll(int fd, const std::string &bytes)
{
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// The number of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

class UnnamedFilesOff {
public:
    UnnamedFilesOff() { pdflib::PendingFile::setUnnamedFilesForTesting(false); }
    ~UnnamedFilesOff() { pdflib::PendingFile::setUnnamedFilesForTesting(true); }
};

}  // namespace

TEST(PendingFile, ShowsNothingUntilWholeThenReplacesTheOldFileInOneStep)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "hidden");
        std::optional<UnnamedFilesOff> off;
        if (!unnamed)
            off.emplace();
        QTemporaryDir dir;
        const QString target = dir.filePath("report.pdf");
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old report");
        }
        {
            pdflib::PendingFile file(target.toStdString(), "stem");
            writeAll(file.descriptor(), "the new report");
            EXPECT_EQ(file.hiddenFile().empty(), unnamed);
            const QStringList during = everythingIn(dir.path());
            if (unnamed) {
                EXPECT_EQ(during, QStringList{"report.pdf"});
                // It is made in the report's own folder: the rename cannot cross disks.
                char seen[4096] = {};
                const std::string self = "/proc/self/fd/" + std::to_string(file.descriptor());
                ASSERT_GT(::readlink(self.c_str(), seen, sizeof seen - 1), 0);
                EXPECT_TRUE(std::string(seen).rfind(dir.path().toStdString() + "/", 0) == 0) << seen;
            } else {
                ASSERT_EQ(during.size(), 2) << during.join(" ").toStdString();
                EXPECT_TRUE(QDir(dir.path()).filePath(during[0]).toStdString() == file.hiddenFile());
                EXPECT_TRUE(during[0].startsWith(QStringLiteral(".stem-%1-").arg(::getpid()))) << during[0].toStdString();
                EXPECT_TRUE(during[0].endsWith(".part"));
            }
            EXPECT_EQ(contents(target), "the old report");
            file.commit();
        }
        EXPECT_EQ(everythingIn(dir.path()), QStringList{"report.pdf"});
        EXPECT_EQ(contents(target), "the new report");

        // Never committed: the old file stays and nothing else is left.
        {
            pdflib::PendingFile file(target.toStdString(), "stem");
            writeAll(file.descriptor(), "half a report");
        }
        EXPECT_EQ(everythingIn(dir.path()), QStringList{"report.pdf"});
        EXPECT_EQ(contents(target), "the new report");

        // A name that cannot be taken (a folder stands there): the message names the
        // target, and nothing is left.
        const QString blocked = dir.filePath("folder.pdf");
        ASSERT_TRUE(QDir().mkdir(blocked));
        {
            pdflib::PendingFile file(blocked.toStdString(), "stem");
            try {
                file.commit();
                ADD_FAILURE() << "a folder was replaced";
            } catch (const pdflib::PdfError &e) {
                EXPECT_EQ(std::string(e.what()).rfind("cannot write " + blocked.toStdString() + ": ", 0), 0u) << e.what();
            }
        }
        EXPECT_EQ(everythingIn(dir.path()), (QStringList{"folder.pdf", "report.pdf"}));
        try {
            pdflib::PendingFile file(dir.filePath("missing/r.pdf").toStdString(), "stem");
            ADD_FAILURE() << "made in a missing folder";
        } catch (const pdflib::PdfError &e) {
            EXPECT_EQ(std::string(e.what()), "cannot create " + dir.filePath("missing/r.pdf").toStdString() +
                                                 ": No such file or directory");
        }
    }
}

// Only our own hidden files whose writer is gone: regular files of this user, never a
// link, a folder, a FIFO, another name, another user's file or one a writer holds.
TEST(PendingFile, ClearsTheHiddenFilesOfWritersThatAreGoneAndNothingElse)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const pid_t gone = endedProcess();
    const QString dead = QStringLiteral(".stem-%1-").arg(gone);
    const QString alive = QStringLiteral(".stem-%1-").arg(::getpid());
    const auto make = [&](const QString &name) {
        QFile f(d.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write("pages");
    };
    QStringList removed{dead + "1.part", dead + "ab3f.part"};
    QStringList kept{alive + "2.part", dead + "3.part.keep", dead + "xyz.part", dead + ".part", "stem-" + QString::number(gone) + "-4.part",
                     ".other-" + QString::number(gone) + "-5.part", QStringLiteral(".stem-0-6.part"), "report.pdf"};
    for (const QString &name : removed + kept)
        make(name);
    const QString outside = dir.filePath("outside.txt");
    make("outside.txt");
    kept << "outside.txt";
    ASSERT_TRUE(QFile::link(outside, d.filePath(dead + "7.part")));
    kept << dead + "7.part";
    ASSERT_TRUE(d.mkdir(dead + "8.part"));
    kept << dead + "8.part";
    ASSERT_EQ(::mkfifo(d.filePath(dead + "9.part").toLocal8Bit().constData(), 0600), 0);
    kept << dead + "9.part";
    // A writer on another machine that shares the folder: its number means nothing
    // here, its lock does.
    make(dead + "a.part");
    const int held = ::open(d.filePath(dead + "a.part").toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    kept << dead + "a.part";
    if (::geteuid() == 0) {
        make(dead + "b.part");
        ASSERT_EQ(::chown(d.filePath(dead + "b.part").toLocal8Bit().constData(), 65534, 65534), 0);
        kept << dead + "b.part";
    }

    {
        const UnnamedFilesOff off;
        pdflib::PendingFile file(d.filePath("report.pdf").toStdString(), "stem");
        kept << QFileInfo(QString::fromStdString(file.hiddenFile())).fileName();
        QStringList expected = kept;
        expected.sort();
        EXPECT_EQ(everythingIn(dir.path()), expected);
        kept.removeLast();
    }
    ::close(held);
    EXPECT_EQ(contents(outside), "pages") << "a link is never followed";
    QStringList expected = kept;
    expected.sort();
    // The lock is gone with its writer: the next one clears that file too.
    EXPECT_EQ(everythingIn(dir.path()), expected);
    EXPECT_EQ(pdflib::PendingFile::removeAbandoned(dir.path().toStdString(), "stem"), 1);
    expected.removeOne(dead + "a.part");
    EXPECT_EQ(everythingIn(dir.path()), expected);
}
