#pragma once
// One HTTP(S) GET streamed into a file, for answers too large to hold in memory: the
// bytes go to disk as they arrive, progress is reported per write, a size limit and a
// low-speed limit (a server that drips) end it, and a stop flag is looked at every few
// milliseconds even while nothing arrives. Certificates are always checked, as for
// httpGet. Blocks the calling thread: HttpDownloadJob runs it on a thread of its own.
#include "platform/net/HttpGet.h"

#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace qvnet {

struct DownloadRequest {
    QUrl url;
    // Made, or cut to nothing, before the first byte is written.
    QString filePath;
    // Until the connection stands and until the answer's headers are in.
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(30)};
    // Fewer than lowSpeedBytes in every lowSpeedTime ends the transfer as a time-out;
    // 0 bytes: no such limit.
    int64_t lowSpeedBytes = 1024;
    std::chrono::seconds lowSpeedTime{std::chrono::seconds(30)};
    // An announced or received body past this is an error, stopped at once.
    int64_t maxBytes = int64_t(4) * 1024 * 1024 * 1024;
    QString caFile;
    // 0: a redirect answer is the result, its status says so.
    int maxRedirects = 0;
    // Called on the transferring thread with each slice once it is written (a digest
    // taken as the bytes go by saves reading the file again).
    std::function<void(const char *data, size_t size)> onWritten;
};

struct DownloadResult {
    // The answer came whole (whatever its status); the file holds its body.
    bool ok = false;
    long httpStatus = 0;
    int64_t bytes = 0;
    // libcurl's code for the failure (23 a write error, 28 a time-out), 0 when ok.
    int code = 0;
    GetResult::Failure failure = GetResult::Failure::None;
    // Why it failed, in words a user can act on (what went wrong, what to do).
    QString error;
    // libcurl's own text of the failure, for the log; empty when it has none.
    QString detail;
    // What the job's afterTransfer step made of the file (its digest, say).
    QString fileDigest;
};

// Called on the transferring thread after each write: bytes so far and the announced
// total (-1 when none was announced).
using DownloadProgress = std::function<void(int64_t received, int64_t total)>;

DownloadResult httpDownload(const DownloadRequest &request, const std::atomic<bool> *cancel = nullptr,
                            const DownloadProgress &progress = {});

}  // namespace qvnet

Q_DECLARE_METATYPE(qvnet::DownloadResult)
