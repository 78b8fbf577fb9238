#include "update/download/DiriURLConnectionObj.h"

#include "foundation/modDebug.h"
#include "update/DiriWebFetch.h"
#include "update/download/DiriStreamingDigest.h"

#include <memory>
#include <stdexcept>

namespace Diri {

URLConnectionObj::URLConnectionObj(QObject *parent) : QObject(parent) {}

URLConnectionObj::~URLConnectionObj() = default;

void URLConnectionObj::clearError()
{
    mErrorNumber = -1;
    mErrorMessage.clear();
    mGotError = false;
    mFileReceived = false;
}

void URLConnectionObj::GetAsyncronous(const QString &address, const QString &file, qint64 timeoutSeconds)
{
    clearError();
    Disconnect();
    mDigest.clear();
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isAllowedUpdateAddress(url))
        throw std::invalid_argument("not a secure web address: " + loggable(url).toStdString());
    qvnet::DownloadRequest request;
    request.url = url;
    request.filePath = file;
    request.caFile = caFile;
    request.maxBytes = maxBytes;
    const auto seconds = std::chrono::seconds(std::max<qint64>(1, timeoutSeconds));
    request.connectTimeout = seconds;
    request.lowSpeedBytes = lowSpeedBytesPerSecond;
    request.lowSpeedTime = lowSpeedSeconds > 0 ? std::chrono::seconds(lowSpeedSeconds) : seconds;
    mAddress = address;
    mFile = file;
    // The digest is taken of the bytes as they are written, beside the transfer: the
    // same digest HashOfFile would read back, without a second pass over the file.
    auto digest = std::make_shared<StreamingDigest>();
    request.onWritten = [digest](const char *data, size_t size) { digest->add(data, size); };
    mJob = std::make_unique<qvnet::HttpDownloadJob>(request, [digest](qvnet::DownloadResult &result) {
        const QString hex = digest->finish();
        if (result.ok && result.httpStatus == 200)
            result.fileDigest = hex;
    });
    connect(mJob.get(), &qvnet::HttpDownloadJob::progressed, this, &URLConnectionObj::ReceivingProgressed);
    connect(mJob.get(), &qvnet::HttpDownloadJob::finished, this, &URLConnectionObj::transferEnded);
}

void URLConnectionObj::Disconnect()
{
    if (!mJob)
        return;
    mJob->stop();
    // The thread sees the stop within milliseconds; joined here so the file is closed
    // before the caller deletes or renames it.
    mJob.reset();
}

void URLConnectionObj::transferEnded(const qvnet::DownloadResult &result)
{
    // The job goes once this call is over: it may not die inside its own signal.
    std::unique_ptr<qvnet::HttpDownloadJob> job = std::move(mJob);
    if (job) {
        job->join();
        job.release()->deleteLater();
    }
    if (!result.ok) {
        mGotError = true;
        mErrorNumber = result.code;
        mErrorMessage = result.error;
        modDebug::debug(QStringLiteral("Diri.URLConnectionObj.transferEnded - %1: %2 (%3%4)")
                            .arg(loggable(QUrl(mAddress)), result.error)
                            .arg(result.code)
                            .arg(result.detail.isEmpty() ? QString() : QStringLiteral(": ") + result.detail));
        emit error(mErrorNumber, mErrorMessage);
        return;
    }
    mDigest = result.fileDigest;
    emit fileReceived(mAddress, result.httpStatus, mFile);
    mFileReceived = true;
}

}  // namespace Diri
