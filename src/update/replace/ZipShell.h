#pragma once
// Packs a file or folder into a ZIP archive, unpacks one and names its first entry, with
// the system's zip, unzip and zipinfo. Each tool is started with its arguments as a list,
// never through a shell. An archive's listing is checked whole before anything is
// unpacked: one that cannot be listed, or with an entry that could land or point outside
// the folder (every link followed, the archive's own and those in the folder), that a
// script could split or a tool read as an option or a pattern, or that unpacks to more than the limit or by a ratio a bomb has,
// is refused. While the tool unpacks, no file may grow past the largest size the
// archive lists, and the tool is stopped once the files pass the limit or one passes
// its listed size. An unpack that fails, is stopped or is closed is taken back: the
// folder is as it was.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace Diri {

struct ZipEntry;
class ArchiveAlias;
class UnpackJournal;

// What a run of an archive tool is held to: a question asked while it runs (a reason
// stops it) and the largest file it may write (negative: no limit).
struct ToolWatch {
    std::function<QString()> stopWhy;
    qint64 largestFile = -1;
};

class ZipShell : public QObject {
    Q_OBJECT
public:
    enum class Operation : qint64 { None = 0, Compress = 1, Decompress = 2 };
    enum Mode { Synchronous = 0, Asynchronous = 1 };

    explicit ZipShell(QObject *parent = nullptr);
    ~ZipShell() override;

    int mode() const { return mMode; }
    void setMode(int mode) { mMode = mode; }
    // The folder that holds zip, unzip and zipinfo ("/usr/bin").
    void setToolFolder(const QString &folder) { mToolFolder = folder; }
    // The most an unpack may write, in bytes; the room free on the folder's disk when
    // that is less.
    static constexpr qint64 kDefaultUnpackLimit = qint64(4) * 1024 * 1024 * 1024;
    void setUnpackLimit(qint64 bytes) { mUnpackLimit = bytes; }
    qint64 unpackLimit() const { return mUnpackLimit; }
    // How the room free on a folder's disk is read, in bytes (negative: not known); the
    // file system's own count unless set, and again when set to nothing.
    using FreeSpaceReading = std::function<qint64(const QString &folder)>;
    void setFreeSpaceReading(FreeSpaceReading reading);

    // The archive of source: beside it when destination is empty, inside destination
    // when that is a folder, else destination itself. The archived item is its top
    // entry. An archive that was there is replaced only once the new one is whole.
    bool Compress(const QString &source, const QString &destination = {});
    // Unpacks archive into destination (the archive's folder when empty), replacing
    // files of the same names; the folder is left as it was when it fails.
    bool Decompress(const QString &archive, const QString &destination = {});
    // The first entry the archive lists, without a trailing "/"; always synchronous.
    QString ContentsOf(const QString &archive);

    Operation CurrentOperation() const { return mCurrentOperation; }
    bool IsRunning() const { return mProcess && mProcess->state() != QProcess::NotRunning; }
    // Stops a running tool; the instance is idle afterwards and nothing is reported.
    void Close();

    // The tool's exit status for the last run (-1 when it was refused or did not run).
    int ErrorCode() const { return mErrorCode; }
    // Why the last operation failed or was refused; empty after a success.
    QString ErrorMessage() const { return mErrorMessage; }

signals:
    void CompressCompleted(const QString &archive);
    void DecompressCompleted(const QString &archive, const QString &folder);
    void Error();

private:
    struct Run {
        int exitCode = -1;
        QString output;
        QString error;
        QString stopped;  // why the watch stopped the tool
    };
    using Watch = ToolWatch;
    QString tool(const QString &name) const;
    // Synchronous run of a tool; exit code -1 (and a message) when it could not run.
    Run runTool(const QString &name, const QStringList &arguments, const QString &workingFolder = {},
                const Watch &watch = {}) const;
    bool refuse(const QString &message);
    // archive is named in messages; the tools read it at toolPath.
    QString checkArchive(const QString &archive, const QString &toolPath, const QString &folder,
                         std::vector<ZipEntry> &entries) const;
    QString unpackOverrun() const;
    bool start(const QString &toolName, const QStringList &arguments, const QString &workingFolder,
               const Watch &watch = {});
    void DoCompleted(int exitCode, const QString &errorOutput, const QString &stopped = {});
    QString unpackFailure(int exitCode, const QString &errorOutput, const QString &stopped) const;
    void resetToIdle();

    int mMode = Synchronous;
    QString mToolFolder = QStringLiteral("/usr/bin");
    Operation mCurrentOperation = Operation::None;
    Operation mPending = Operation::None;
    QString ResultFolderItem;
    QString ZipFile;
    QString mPartialArchive;  // where zip writes until the archive is whole
    std::unique_ptr<QProcess> mProcess;
    qint64 mUnpackLimit = kDefaultUnpackLimit;
    FreeSpaceReading mFreeSpace;
    quint64 mWriteLimit = 0;  // of the unpack under way: the setting or the free room
    std::unique_ptr<UnpackJournal> mJournal;
    std::unique_ptr<ArchiveAlias> mAlias;  // what the unpacking tool reads
    QTimer mWatchTimer;  // asks the running tool's watch
    std::function<QString()> mStopWhy;
    QString mStopped;
    int mErrorCode = -1;
    QString mErrorMessage;
};

}  // namespace Diri
