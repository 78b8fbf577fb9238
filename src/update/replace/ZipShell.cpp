/*
 * Packs and unpacks archives by running command-line tools as child processes, either blocking or
 * reporting by signals. Compress and Decompress check everything first, record the pending
 * operation in members and then call start(). Both modes end in DoCompleted, which settles the
 * result on disk, returns the instance to idle and only then reports. Because a synchronous run
 * reaches DoCompleted inside start(), the members it reads must be set before that call. An unpack
 * is guarded by a journal that is either kept or taken back, and Close() abandons whatever is
 * under way.
 */
#include "ZipShell.h"

#include "ZipArchiveAlias.h"
#include "ZipEntryRules.h"
#include "ZipLinkTargets.h"
#include "ZipListing.h"
#include "ZipPlaces.h"
#include "ZipUnpackJournal.h"
#include "foundation/modDebug.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <sys/resource.h>

namespace Diri {
namespace {

constexpr int kToolTimeoutMs = 120000;
// How often a running tool's watch is asked.
constexpr int kWatchMs = 50;
// A link's target is a path: anything longer is no link.
constexpr quint64 kLongestLinkTarget = 4096;

// A probe file, made and removed: the only test of writing that also holds for root
// and for read-only mounts.
bool canWriteIn(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // The name pattern picks an unused name, so no existing file is touched, and the probe is
    // deleted when it goes out of scope on return.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

// -1 stands for "not known", which roomOf() takes as a reason to go by the setting alone.
qint64 freeSpaceOnDisk(const QString &folder)
{
    const QStorageInfo disk(folder);
    return disk.isValid() ? disk.bytesAvailable() : -1;
}

// What an unpack may write: the setting, or the room free on the disk when that is less.
struct Room {
    quint64 bytes = 0;
    bool isFreeSpace = false;
};
// With 500 free and a setting of 1000 the result is 500, marked as free space; with -1 free it is
// 1000, unmarked. A negative setting becomes 0, since a cast straight to unsigned would turn it
// into a huge limit.
Room roomOf(qint64 free, qint64 setting)
{
    if (free >= 0 && free < setting)
        return {quint64(free), true};
    return {quint64(std::max<qint64>(0, setting)), false};
}

// The tools read default options from these: none may change how an archive is
// listed or unpacked from what was checked.
void withoutToolOptions(QProcess &process)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"UNZIP", "UNZIPOPT", "ZIPINFO", "ZIPINFOOPT", "ZIP", "ZIPOPT"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
}

// The tool may write no file larger than bytes: a write past it fails (the tool sees
// EFBIG, as on a full disk) instead of the signal ending the tool without a word.
void limitFileSizes(QProcess &process, qint64 bytes)
{
    if (bytes < 0)
        return;
    // This runs in the child between fork and exec, so it must stay at bare system calls. An
    // ignored signal stays ignored across exec, which is what carries the setting into the tool.
    // The number is captured by value because the process may start after this function has
    // returned.
    process.setChildProcessModifier([bytes] {
        const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    });
}

}  // namespace

ZipShell::ZipShell(QObject *parent) : QObject(parent), mFreeSpace(freeSpaceOnDisk)
{
    // Serves asynchronous runs only; runTool() asks its watch in its own loop. Once a reason is
    // kept the watch is not asked again, so the first reason is the one reported.
    connect(&mWatchTimer, &QTimer::timeout, this, [this] {
        if (!mProcess || !mStopWhy || !mStopped.isEmpty())
            return;
        mStopped = mStopWhy();
        if (!mStopped.isEmpty()) {
            mWatchTimer.stop();
            mProcess->kill();  // its end comes as finished, with the reason kept
        }
    });
}

ZipShell::~ZipShell() { Close(); }

void ZipShell::setFreeSpaceReading(FreeSpaceReading reading)
{
    // An empty function would throw when called, so the default is put back and mFreeSpace can be
    // called without a test.
    mFreeSpace = reading ? std::move(reading) : FreeSpaceReading(freeSpaceOnDisk);
}

QString ZipShell::tool(const QString &name) const { return QDir(mToolFolder).filePath(name); }

// Used for the listings and for synchronous operations. The exit code stays at its initial -1 on
// each early return, so callers can treat "did not start", "stopped" and "timed out" as failures
// with one test.
ZipShell::Run ZipShell::runTool(const QString &name, const QStringList &arguments, const QString &workingFolder,
                               const Watch &watch) const
{
    Run run;
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // No tool may wait on a question (a password, say).
    process.setStandardInputFile(QProcess::nullDevice());
    withoutToolOptions(process);
    limitFileSizes(process, watch.largestFile);
    process.start(tool(name), arguments);
    if (!process.waitForStarted()) {
        run.error = QStringLiteral("%1 did not run: %2").arg(tool(name), process.errorString());
        return run;
    }
    // 120000 ms gives the tool two minutes in all, counted from its start and not from its last
    // output.
    const QDeadlineTimer deadline(kToolTimeoutMs);
    // waitForFinished() also returns false when the process has already ended, so the state is
    // tested too; without that the loop could spin until the deadline.
    while (!process.waitForFinished(kWatchMs) && process.state() != QProcess::NotRunning) {
        if (watch.stopWhy)
            run.stopped = watch.stopWhy();
        if (!run.stopped.isEmpty() || deadline.hasExpired()) {
            process.kill();
            // Waiting after the kill makes sure the tool writes nothing more by the time the
            // caller takes its files back.
            process.waitForFinished();
            if (run.stopped.isEmpty())
                run.error = QStringLiteral("%1 did not end within %2 s").arg(tool(name)).arg(kToolTimeoutMs / 1000);
            return run;
        }
    }
    // After a crash or a signal exitCode() means nothing, so -1 replaces it and cannot be mistaken
    // for success.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

// Returns false in each case so that callers can refuse in one statement. The signal is queued:
// the caller gets its false first and the slots run later from the event loop.
bool ZipShell::refuse(const QString &message)
{
    mErrorCode = -1;
    mErrorMessage = message;
    modDebug::debug("ZipShell - " + message);
    if (mMode != Synchronous)
        QMetaObject::invokeMethod(this, &ZipShell::Error, Qt::QueuedConnection);
    return false;
}

bool ZipShell::Compress(const QString &source, const QString &destination)
{
    const QFileInfo item(source);
    // A link whose target is missing does not "exist" for QFileInfo, yet it can be archived,
    // because -y stores links as links.
    if (source.isEmpty() || (!item.exists() && !item.isSymLink()))
        return refuse(QStringLiteral("there is nothing to archive at \"%1\"").arg(source));
    if (!QFileInfo(tool(QStringLiteral("zip"))).isExecutable())
        return refuse(QStringLiteral("the archive tool %1 is missing").arg(tool(QStringLiteral("zip"))));
    if (IsRunning())
        return refuse(QStringLiteral("the archive shell is busy"));

    // For /a/b.txt the archive is /a/b.txt.zip without a destination and /out/b.txt.zip when the
    // destination is the folder /out. Any other destination is taken as the full file name, with
    // no suffix added.
    const QString name = item.fileName() + QStringLiteral(".zip");
    QString archive;
    if (destination.isEmpty())
        archive = QDir(item.absolutePath()).filePath(name);
    else if (QFileInfo(destination).isDir())
        archive = QDir(destination).filePath(name);
    else
        archive = QFileInfo(destination).absoluteFilePath();
    const QString archiveFolder = QFileInfo(archive).absolutePath();
    if (!canWriteIn(archiveFolder))
        return refuse(QStringLiteral("the folder \"%1\" cannot be written").arg(archiveFolder));

    // The partial archive lies in the same folder as the final one, so the rename in DoCompleted
    // stays within one folder and replaces an older archive in a single step.
    QTemporaryFile partial(QDir(archiveFolder).filePath(QStringLiteral(".partial-XXXXXX.zip")));
    if (!partial.open())
        return refuse(QStringLiteral("the folder \"%1\" cannot be written").arg(archiveFolder));
    partial.close();
    // Otherwise the end of this function would delete the file by its name, and in asynchronous
    // mode zip may still be writing it then. From here on DoCompleted or Close removes it.
    partial.setAutoRemove(false);
    // zip adds to an archive that exists; it must start from nothing.
    QFile::remove(partial.fileName());

    ResultFolderItem = archive;
    mPartialArchive = partial.fileName();
    // mPending tells DoCompleted what to finish in both modes; mCurrentOperation is set in
    // asynchronous mode only and decides whether signals are sent. In the call below, "--" ends
    // the options, so a source named "-x" is still read as a file.
    mPending = Operation::Compress;
    if (mMode != Synchronous)
        mCurrentOperation = Operation::Compress;
    // Run from the folder that holds the source, so the source itself is the top entry.
    return start(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-q"), QStringLiteral("-y"),
                                         mPartialArchive, QStringLiteral("--"), item.fileName()},
                 item.absolutePath());
}

// Returns why the archive is refused, or an empty string, and fills entries only in that last
// case. The checks run from names to sizes to link targets to places, so link data is read only
// from an archive whose listed sizes have passed.
QString ZipShell::checkArchive(const QString &archive, const QString &toolPath, const QString &folder,
                               std::vector<ZipEntry> &entries) const
{
    for (const QString &name : {QStringLiteral("unzip"), QStringLiteral("zipinfo")})
        if (!QFileInfo(tool(name)).isExecutable())
            return QStringLiteral("the archive tool %1 is missing").arg(tool(name));
    const QString archiveName = QFileInfo(archive).fileName();
    // The listing comes from the central directory alone: a bomb is refused before a
    // byte of it is inflated. Damaged data shows when the tool unpacks it, and the
    // unpack is taken back then.
    const Run names = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), toolPath});
    const Run details = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-l"), toolPath});
    // A tool that did not start or ran out of time gives -1 and so ends in this same message.
    if (names.exitCode != 0 || details.exitCode != 0)
        return QStringLiteral("\"%1\" is not a ZIP archive or is damaged").arg(archiveName);
    std::optional<std::vector<ZipEntry>> listed = ReadZipListing(names.output, details.output);
    if (!listed)
        return QStringLiteral("\"%1\" lists its entries in a way that cannot be checked").arg(archiveName);
    for (const ZipEntry &entry : *listed)
        if (QString why = RefusalOfEntryName(entry.name); !why.isEmpty())
            return why;

    const Room room = roomOf(mFreeSpace(folder), mUnpackLimit);
    if (QString why = RefusalOfSizes(*listed, room.bytes, room.isFreeSpace); !why.isEmpty())
        return why;

    const LinkTargets targets = ReadLinkTargets(archive, *listed, kLongestLinkTarget);
    if (!targets.error.isEmpty())
        return targets.error;
    QHash<QString, QString> linkTargets;
    for (const ZipEntry &entry : *listed) {
        if (entry.kind != ZipEntry::Kind::Link)
            continue;
        // A link without a recorded target yields an empty array here, which is put before
        // RefusalOfLinkTarget like any other target.
        const QByteArray target = targets.byName.value(entry.name);
        if (QString why = RefusalOfLinkTarget(entry.name, target); !why.isEmpty())
            return why;
        linkTargets.insert(entry.name, QString::fromUtf8(target));
    }
    // This has to wait until the map is complete, because an entry may pass through a link that is
    // listed after it.
    if (QString why = RefusalOfPlaces(folder, *listed, linkTargets); !why.isEmpty())
        return why;
    entries = std::move(*listed);
    return {};
}

// Nothing in the folder is replaced until the journal begins, after the checks. Journal and alias
// stay local until then, so a refusal drops them and leaves the instance idle.
bool ZipShell::Decompress(const QString &archive, const QString &destination)
{
    const QFileInfo file(archive);
    if (archive.isEmpty() || !file.isFile())
        return refuse(QStringLiteral("there is no archive at \"%1\"").arg(archive));
    if (IsRunning())
        return refuse(QStringLiteral("the archive shell is busy"));
    const QString folder = destination.isEmpty() ? file.absolutePath() : QFileInfo(destination).absoluteFilePath();
    if (!canWriteIn(folder))
        return refuse(QStringLiteral("the folder \"%1\" cannot be written").arg(folder));
    // The alias comes before the check because zipinfo reads through it, and the same one is
    // handed to unzip afterwards. It must live as long as the tool runs, hence the move into a
    // member.
    auto alias = std::make_unique<ArchiveAlias>(file.absoluteFilePath());
    if (alias->path().isEmpty())
        return refuse(QStringLiteral("the archive \"%1\" cannot be handed to the archive tools").arg(archive));
    std::vector<ZipEntry> entries;
    if (const QString why = checkArchive(file.absoluteFilePath(), alias->path(), folder, entries); !why.isEmpty())
        return refuse(why);
    auto journal = std::make_unique<UnpackJournal>(folder, entries);
    // A failed begin() has already put back what it moved, so there is nothing to undo here.
    if (QString why; !journal->begin(why))
        return refuse(why);

    mJournal = std::move(journal);
    mAlias = std::move(alias);
    // The room is read afresh, since it may have changed while the listing was being checked.
    mWriteLimit = roomOf(mFreeSpace(folder), mUnpackLimit).bytes;
    ResultFolderItem = folder;
    ZipFile = file.absoluteFilePath();
    mPending = Operation::Decompress;
    if (mMode != Synchronous)
        mCurrentOperation = Operation::Decompress;
    Watch watch;
    watch.stopWhy = [this] { return unpackOverrun(); };
    // A file that grows past the largest size listed is no entry of this archive.
    quint64 largest = 0;
    for (const ZipEntry &entry : entries)
        largest = std::max(largest, entry.size);
    // The extra byte lets an overrun show. With 1000 as the largest listed size the tool may write
    // 1001 bytes, which sizeMismatch() sees as too large and names the entry; a stop at exactly
    // 1000 would look like a correct size. The limit is shared by all files, so a small entry that
    // outgrows its own size is left to the watch.
    watch.largestFile = qint64(largest) + 1;
    return start(QStringLiteral("unzip"), {QStringLiteral("-o"), QStringLiteral("-qq"), mAlias->path(),
                                           QStringLiteral("-d"), folder},
                 {}, watch);
}

// Asked about every 50 ms while unzip runs. Only sizes that are too large count here, because a
// file still being written is rightly smaller than listed.
QString ZipShell::unpackOverrun() const
{
    if (!mJournal)
        return {};
    if (const quint64 written = mJournal->writtenBytes(); written > mWriteLimit)
        return QStringLiteral("the archive unpacked to more than %1 bytes and was stopped").arg(mWriteLimit);
    if (const QString larger = mJournal->sizeMismatch(true); !larger.isEmpty())
        return larger + QStringLiteral("; the unpacking was stopped");
    return {};
}

// Changes no member, so the error code and message of the last operation stay as they were. An
// entry "photos/" comes back as "photos".
QString ZipShell::ContentsOf(const QString &archive)
{
    const ArchiveAlias alias(QFileInfo(archive).absoluteFilePath());
    if (alias.path().isEmpty())
        return {};
    const Run run = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), alias.path()});
    QString first = ToolOutputLines(run.output).value(0);
    if (first.endsWith(QLatin1Char('/')))
        first.chop(1);
    return first;
}

// In synchronous mode the result is the final outcome; in asynchronous mode true means only that
// the tool was launched, and the outcome comes by signal.
bool ZipShell::start(const QString &toolName, const QStringList &arguments, const QString &workingFolder,
                     const Watch &watch)
{
    if (mMode == Synchronous) {
        const Run run = runTool(toolName, arguments, workingFolder, watch);
        DoCompleted(run.exitCode, run.error, run.stopped);
        // DoCompleted may turn an exit code of 0 into -1, for a wrong size or a failed rename, so
        // its verdict counts and not the tool's.
        return mErrorCode == 0;
    }
    mProcess = std::make_unique<QProcess>();
    if (!workingFolder.isEmpty())
        mProcess->setWorkingDirectory(workingFolder);
    mProcess->setStandardInputFile(QProcess::nullDevice());
    withoutToolOptions(*mProcess);
    limitFileSizes(*mProcess, watch.largestFile);
    connect(mProcess.get(), &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // Must be read before DoCompleted, which gives up mProcess.
        const QString error = QString::fromUtf8(mProcess->readAllStandardError()).trimmed();
        DoCompleted(status == QProcess::NormalExit ? code : -1, error, mStopped);
    });
    connect(mProcess.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // A tool that fails to start never emits finished. Other errors, such as a crash, are
        // followed by it, and handling them here too would complete the operation twice.
        if (e == QProcess::FailedToStart)
            DoCompleted(-1, mProcess->errorString());
    });
    mStopWhy = watch.stopWhy;
    // resetToIdle() leaves this text in place, so a reason from an earlier run would otherwise
    // fail this one.
    mStopped.clear();
    if (mStopWhy)
        mWatchTimer.start(kWatchMs);
    mProcess->start(tool(toolName), arguments);
    return true;
}

void ZipShell::DoCompleted(int exitCode, const QString &errorOutput, const QString &stopped)
{
    // Both values are copied now because resetToIdle() clears their sources before they are used
    // below.
    const Operation done = mPending;
    const bool report = mCurrentOperation != Operation::None;
    mErrorCode = stopped.isEmpty() ? exitCode : -1;
    mErrorMessage.clear();
    if (done == Operation::Decompress && mJournal) {
        mErrorMessage = unpackFailure(mErrorCode, errorOutput, stopped);
        if (mErrorMessage.isEmpty()) {
            mJournal->keep();
        } else {
            mJournal->takeBack();
            // unzip may end with 0 and still leave a file of the wrong size; the code must then
            // agree with the message.
            if (mErrorCode == 0)
                mErrorCode = -1;
        }
    } else if (exitCode == 0 && done == Operation::Compress
               && std::rename(QFile::encodeName(mPartialArchive).constData(),
                              QFile::encodeName(ResultFolderItem).constData())
                      != 0) {
        // The rename itself happens in the condition above, and only after zip ended with 0. When
        // it fails, an older archive at that path is still untouched.
        mErrorCode = -1;
        mErrorMessage = QStringLiteral("cannot put the archive at \"%1\"").arg(ResultFolderItem);
    } else if (exitCode != 0) {
        mErrorMessage = QStringLiteral("the archive tool failed (status %1): %2").arg(exitCode).arg(errorOutput);
    }
    const QString archive = done == Operation::Compress ? ResultFolderItem : ZipFile;
    const QString folder = QFileInfo(ResultFolderItem).absoluteFilePath();
    // After a successful rename nothing has this name any more and the removal does nothing; after
    // a failure it clears away the unfinished archive.
    if (!mPartialArchive.isEmpty())
        QFile::remove(mPartialArchive);
    // Going idle before any signal is sent lets a slot start the next operation on this same
    // instance.
    resetToIdle();
    if (mErrorCode != 0)
        modDebug::debug("ZipShell.DoCompleted - " + mErrorMessage);
    if (!report)
        return;
    if (mErrorCode != 0)
        emit Error();
    else if (done == Operation::Decompress)
        emit DecompressCompleted(archive, folder);
    else if (done == Operation::Compress)
        emit CompressCompleted(archive);
}

// Why an unpack that ran did not succeed; empty when it did.
QString ZipShell::unpackFailure(int exitCode, const QString &errorOutput, const QString &stopped) const
{
    // A stopped tool was killed and arrives here with -1, so without this test the reason would be
    // lost behind a general failure message.
    if (!stopped.isEmpty())
        return stopped;
    // A file larger than listed says more than the tool's own complaint about it.
    if (const QString larger = mJournal->sizeMismatch(true); !larger.isEmpty())
        return larger;
    switch (exitCode) {
    case 0:
        // Now that the tool is done each file must have exactly its listed size, so files that are
        // too short or absent also count as failures.
        return mJournal->sizeMismatch(false);
    case 1:
    case 2:
    case 3:
    case 51:
        // unzip's warnings, format errors and an archive that ends early.
        return QStringLiteral("\"%1\" is not a ZIP archive or is damaged (status %2): %3")
            .arg(QFileInfo(ZipFile).fileName())
            .arg(exitCode)
            .arg(errorOutput);
    default:
        return QStringLiteral("the archive tool failed (status %1): %2").arg(exitCode).arg(errorOutput);
    }
}

void ZipShell::resetToIdle()
{
    mWatchTimer.stop();
    mStopWhy = nullptr;
    // A journal that is still open takes the unpack back as it is destroyed; one already kept or
    // taken back does nothing more.
    mJournal.reset();
    mAlias.reset();
    ResultFolderItem.clear();
    ZipFile.clear();
    mPartialArchive.clear();
    mCurrentOperation = Operation::None;
    mPending = Operation::None;
    if (mProcess) {
        mProcess->disconnect(this);
        // This can run inside the process's own finished signal, where deleting it at once would
        // pull the object from under its caller. deleteLater() puts that off to the event loop.
        mProcess.release()->deleteLater();
    }
}

void ZipShell::Close()
{
    if (mProcess) {
        // Disconnecting first keeps the kill from reaching DoCompleted, which would report an
        // error for a run the caller chose to end.
        mProcess->disconnect(this);
        mProcess->kill();
        // The tool is given up to five seconds to end before the journal starts moving files back
        // beneath it.
        mProcess->waitForFinished(5000);
        mProcess.reset();
    }
    if (!mPartialArchive.isEmpty())
        QFile::remove(mPartialArchive);
    // A stopped unpack is taken back with the journal.
    resetToIdle();
}

}  // namespace Diri
