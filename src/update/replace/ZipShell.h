#pragma once
// Packs a file or folder into a ZIP archive, unpacks one and names its first entry, with
// the system's zip, unzip and zipinfo. Each tool is started with its arguments as a list,
// never through a shell. An archive is checked whole before anything is unpacked: a
// damaged one, or one with an entry that could land outside the folder or that a
// script could split, is refused and the folder stays as it was.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace Diri {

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

    // The archive of source: beside it when destination is empty, inside destination
    // when that is a folder, else destination itself. The archived item is its top
    // entry. An archive that was there is replaced only once the new one is whole.
    bool Compress(const QString &source, const QString &destination = {});
    // Unpacks archive into destination (the archive's folder when empty), replacing
    // files of the same names.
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
    };
    QString tool(const QString &name) const;
    // Synchronous run of a tool; false (and a message) when it could not run.
    Run runTool(const QString &name, const QStringList &arguments, const QString &workingFolder = {}) const;
    bool refuse(const QString &message);
    QString checkArchive(const QString &archive, const QString &folder) const;
    bool start(const QString &toolName, const QStringList &arguments, const QString &workingFolder);
    void DoCompleted(int exitCode, const QString &errorOutput);
    void resetToIdle();

    int mMode = Synchronous;
    QString mToolFolder = QStringLiteral("/usr/bin");
    Operation mCurrentOperation = Operation::None;
    Operation mPending = Operation::None;
    QString ResultFolderItem;
    QString ZipFile;
    QString mPartialArchive;  // where zip writes until the archive is whole
    std::unique_ptr<QProcess> mProcess;
    int mErrorCode = -1;
    QString mErrorMessage;
};

}  // namespace Diri
