#pragma once
// The update code's download connection: an asynchronous GET whose body goes into a
// file, on a thread of its own (qvnet::HttpDownloadJob), its progress, its completion
// and its failure raised on the thread that started it. Each transfer first clears the
// error state; a failure records its number (libcurl's code) and message before error
// is raised, a completion sets the received flag after fileReceived has been handled.
// The MD5 digest of a file received with status 200 is taken on the transfer's thread
// as its bytes are written, so a large installer never holds up the window. Disconnect ends a transfer at once:
// nothing is raised for it afterwards. One transfer at a time.
#include "platform/net/HttpDownloadJob.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Diri {

class URLConnectionObj final : public QObject {
    Q_OBJECT
public:
    explicit URLConnectionObj(QObject *parent = nullptr);
    ~URLConnectionObj() override;

    // errorNumber -1, errorMessage empty, both flags false.
    void clearError();
    // Starts a GET of address written into file and returns at once. timeoutSeconds
    // bounds the connection and any stretch with almost nothing received. Raises
    // std::invalid_argument for an address that may not be fetched (state cleared).
    void GetAsyncronous(const QString &address, const QString &file, qint64 timeoutSeconds);
    void Disconnect();
    bool isTransferring() const { return mJob != nullptr; }

    qint64 errorNumber() const { return mErrorNumber; }
    QString errorMessage() const { return mErrorMessage; }
    bool gotError() const { return mGotError; }
    bool hasReceivedFile() const { return mFileReceived; }
    // The MD5 digest (upper-case hexadecimal, as Diri::HashOfFile gives it) of the
    // last file received with status 200; empty otherwise.
    QString receivedDigest() const { return mDigest; }

    // Settings of later transfers: the authorities to trust (empty: the system's),
    // the largest body, the low-speed limit in bytes a second (0: none) and the
    // stretch it is measured over (0: the transfer's time-out).
    QString caFile;
    qint64 maxBytes = qint64(4) * 1024 * 1024 * 1024;
    qint64 lowSpeedBytesPerSecond = 1024;
    int lowSpeedSeconds = 0;

signals:
    void ReceivingProgressed(qint64 received, qint64 total);
    void fileReceived(const QString &url, qint64 status, const QString &file);
    void error(qint64 number, const QString &message);

private:
    void transferEnded(const qvnet::DownloadResult &result);

    std::unique_ptr<qvnet::HttpDownloadJob> mJob;
    QString mAddress;
    QString mFile;
    qint64 mErrorNumber = 0;
    QString mErrorMessage;
    bool mGotError = false;
    bool mFileReceived = false;
    QString mDigest;
};

}  // namespace Diri
