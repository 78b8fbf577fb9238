#include "ZipShell.h"

#include "ZipEntryRules.h"
#include "foundation/modDebug.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>

namespace Diri {
namespace {

constexpr int kToolTimeoutMs = 120000;

// A probe file, made and removed: the only test of writing that also holds for root
// and for read-only mounts.
bool canWriteIn(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

QStringList lines(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList out = unified.split(QLatin1Char('\n'));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

}  // namespace

ZipShell::ZipShell(QObject *parent) : QObject(parent) {}

ZipShell::~ZipShell() { Close(); }

QString ZipShell::tool(const QString &name) const { return QDir(mToolFolder).filePath(name); }

ZipShell::Run ZipShell::runTool(const QString &name, const QStringList &arguments, const QString &workingFolder) const
{
    Run run;
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // No tool may wait on a question (a password, say).
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(tool(name), arguments);
    if (!process.waitForStarted() || !process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.error = QStringLiteral("%1 did not run: %2").arg(tool(name), process.errorString());
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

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
    if (source.isEmpty() || (!item.exists() && !item.isSymLink()))
        return refuse(QStringLiteral("there is nothing to archive at \"%1\"").arg(source));
    if (!QFileInfo(tool(QStringLiteral("zip"))).isExecutable())
        return refuse(QStringLiteral("the archive tool %1 is missing").arg(tool(QStringLiteral("zip"))));
    if (IsRunning())
        return refuse(QStringLiteral("the archive shell is busy"));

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

    QTemporaryFile partial(QDir(archiveFolder).filePath(QStringLiteral(".partial-XXXXXX.zip")));
    if (!partial.open())
        return refuse(QStringLiteral("the folder \"%1\" cannot be written").arg(archiveFolder));
    partial.close();
    partial.setAutoRemove(false);
    // zip adds to an archive that exists; it must start from nothing.
    QFile::remove(partial.fileName());

    ResultFolderItem = archive;
    mPartialArchive = partial.fileName();
    mPending = Operation::Compress;
    if (mMode != Synchronous)
        mCurrentOperation = Operation::Compress;
    // Run from the folder that holds the source, so the source itself is the top entry.
    return start(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-q"), QStringLiteral("-y"),
                                         mPartialArchive, QStringLiteral("--"), item.fileName()},
                 item.absolutePath());
}

// An entry that would be written through a link already in the folder, to a place
// outside it.
static QString refusalOfWayIn(const QString &folder, const QString &entry)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    QString path = folder;
    const QStringList parts = entry.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        path = QDir(path).filePath(part);
        const QFileInfo step(path);
        if (!step.isSymLink())
            continue;
        const QString target = step.canonicalFilePath();
        if (target.isEmpty() || (target != root && !target.startsWith(root + QLatin1Char('/'))))
            return QStringLiteral("the entry \"%1\" would be written through the link %2 out of the folder")
                .arg(entry, path);
    }
    return {};
}

QString ZipShell::checkArchive(const QString &archive, const QString &folder) const
{
    for (const QString &name : {QStringLiteral("unzip"), QStringLiteral("zipinfo")})
        if (!QFileInfo(tool(name)).isExecutable())
            return QStringLiteral("the archive tool %1 is missing").arg(tool(name));
    const Run test = runTool(QStringLiteral("unzip"), {QStringLiteral("-tqq"), archive});
    if (test.exitCode != 0)
        return QStringLiteral("\"%1\" is not a ZIP archive or is damaged").arg(QFileInfo(archive).fileName());
    const Run names = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive});
    const Run details = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-s"), archive});
    if (names.exitCode != 0 || details.exitCode != 0)
        return QStringLiteral("\"%1\" cannot be listed").arg(QFileInfo(archive).fileName());
    // One line per entry in both listings, in the same order; the long one starts with
    // the entry's mode, whose first letter marks a symbolic link.
    static const QRegularExpression entryLine(QStringLiteral(R"(^(\S+)\s+\d+\.\d+\s+\S+\s+\d+\s)"));
    QStringList modes;
    for (const QString &line : lines(details.output))
        if (const auto match = entryLine.match(line); match.hasMatch())
            modes.append(match.captured(1));
    const QStringList entries = lines(names.output);
    if (modes.size() != entries.size())
        return QStringLiteral("\"%1\" lists its entries in a way that cannot be checked")
            .arg(QFileInfo(archive).fileName());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (QString why = RefusalOfEntryName(entries.at(i)); !why.isEmpty())
            return why;
        if (QString why = refusalOfWayIn(folder, entries.at(i)); !why.isEmpty())
            return why;
        if (modes.at(i).startsWith(QLatin1Char('l'))) {
            const Run target = runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entries.at(i)});
            if (target.exitCode != 0)
                return QStringLiteral("the link \"%1\" cannot be read").arg(entries.at(i));
            if (QString why = RefusalOfLinkTarget(entries.at(i), target.output); !why.isEmpty())
                return why;
        }
    }
    return {};
}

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
    if (const QString why = checkArchive(file.absoluteFilePath(), folder); !why.isEmpty())
        return refuse(why);

    ResultFolderItem = folder;
    ZipFile = file.absoluteFilePath();
    mPending = Operation::Decompress;
    if (mMode != Synchronous)
        mCurrentOperation = Operation::Decompress;
    return start(QStringLiteral("unzip"), {QStringLiteral("-o"), QStringLiteral("-qq"), ZipFile,
                                           QStringLiteral("-d"), folder},
                 {});
}

QString ZipShell::ContentsOf(const QString &archive)
{
    const Run run = runTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), QFileInfo(archive).absoluteFilePath()});
    QString first = lines(run.output).value(0);
    if (first.endsWith(QLatin1Char('/')))
        first.chop(1);
    return first;
}

bool ZipShell::start(const QString &toolName, const QStringList &arguments, const QString &workingFolder)
{
    if (mMode == Synchronous) {
        const Run run = runTool(toolName, arguments, workingFolder);
        DoCompleted(run.exitCode, run.error);
        return mErrorCode == 0;
    }
    mProcess = std::make_unique<QProcess>();
    if (!workingFolder.isEmpty())
        mProcess->setWorkingDirectory(workingFolder);
    mProcess->setStandardInputFile(QProcess::nullDevice());
    connect(mProcess.get(), &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        const QString error = QString::fromUtf8(mProcess->readAllStandardError()).trimmed();
        DoCompleted(status == QProcess::NormalExit ? code : -1, error);
    });
    connect(mProcess.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            DoCompleted(-1, mProcess->errorString());
    });
    mProcess->start(tool(toolName), arguments);
    return true;
}

void ZipShell::DoCompleted(int exitCode, const QString &errorOutput)
{
    const Operation done = mPending;
    const bool report = mCurrentOperation != Operation::None;
    mErrorCode = exitCode;
    mErrorMessage.clear();
    if (exitCode == 0 && done == Operation::Compress
        && std::rename(QFile::encodeName(mPartialArchive).constData(), QFile::encodeName(ResultFolderItem).constData())
               != 0) {
        mErrorCode = -1;
        mErrorMessage = QStringLiteral("cannot put the archive at \"%1\"").arg(ResultFolderItem);
    } else if (exitCode != 0) {
        mErrorMessage = QStringLiteral("the archive tool failed (status %1): %2").arg(exitCode).arg(errorOutput);
    }
    const QString archive = done == Operation::Compress ? ResultFolderItem : ZipFile;
    const QString folder = QFileInfo(ResultFolderItem).absoluteFilePath();
    if (!mPartialArchive.isEmpty())
        QFile::remove(mPartialArchive);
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

void ZipShell::resetToIdle()
{
    ResultFolderItem.clear();
    ZipFile.clear();
    mPartialArchive.clear();
    mCurrentOperation = Operation::None;
    mPending = Operation::None;
    if (mProcess) {
        mProcess->disconnect(this);
        mProcess.release()->deleteLater();
    }
}

void ZipShell::Close()
{
    if (mProcess) {
        mProcess->disconnect(this);
        mProcess->kill();
        mProcess->waitForFinished(5000);
        mProcess.reset();
    }
    if (!mPartialArchive.isEmpty())
        QFile::remove(mPartialArchive);
    resetToIdle();
}

}  // namespace Diri
