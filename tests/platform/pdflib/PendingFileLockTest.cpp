// A hidden part file (where the folder has no unnamed files) is locked by its writer
// for as long as it writes: the number in its name says nothing of a writer on another
// machine sharing the folder, or in another process namespace, where that number may
// be nobody's here. Another export never clears a file whose writer lives.
#include "platform/pdflib/writing/PdfPendingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <unistd.h>

namespace {

class UnnamedFilesOff {
public:
    UnnamedFilesOff() { pdflib::PendingFile::setUnnamedFilesForTesting(false); }
    ~UnnamedFilesOff() { pdflib::PendingFile::setUnnamedFilesForTesting(true); }
    UnnamedFilesOff(const UnnamedFilesOff &) = delete;
    UnnamedFilesOff &operator=(const UnnamedFilesOff &) = delete;
};

}  // namespace

TEST(PendingFileLock, ALiveWritersPartFileIsNeverClearedWhateverNumberItsNameCarries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const UnnamedFilesOff off;
    const std::string target = dir.filePath("report.pdf").toStdString();
    std::optional<pdflib::PendingFile> writer(std::in_place, target, "stem");
    ASSERT_FALSE(writer->hiddenFile().empty());
    ASSERT_EQ(::write(writer->descriptor(), "pages", 5), 5);
    // The writer's file as it is named where its number is no process here (no pid is
    // as large as INT_MAX).
    const QString elsewhere = dir.filePath(QStringLiteral(".stem-%1-1.part").arg(INT_MAX));
    ASSERT_TRUE(QFile::rename(QString::fromStdString(writer->hiddenFile()), elsewhere));

    for (int other = 0; other < 2; ++other) {
        pdflib::PendingFile next(target, "stem");  // another export clears what it may first
        EXPECT_TRUE(QFileInfo::exists(elsewhere)) << "the live writer's file was cleared";
        EXPECT_EQ(pdflib::PendingFile::removeAbandoned(dir.path().toStdString(), "stem"), 0);
    }
    EXPECT_TRUE(QFileInfo::exists(elsewhere));

    // Its writer gone, the lock goes with it: the file is cleared then.
    writer.reset();
    EXPECT_EQ(pdflib::PendingFile::removeAbandoned(dir.path().toStdString(), "stem"), 1);
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
}
