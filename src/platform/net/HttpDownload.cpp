/*
 * Streams one GET into a file, driving libcurl's multi interface in a loop on the calling thread.
 * Each slice goes to writeToFile, which checks the stop flag and the size, writes, and then tells
 * the caller's hooks. Its reasons for refusing a slice are kept in Sink, because libcurl itself
 * reports a plain write error for them. After the loop, httpDownload weighs those flags, libcurl's
 * code and the final flush in a fixed order to fill the result.
 */
#include "platform/net/HttpDownload.h"

#include "platform/net/CurlCommon.h"

#include <curl/curl.h>

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace qvnet {

namespace {

// While nothing arrives the loop wakes this often to look at the stop flag.
constexpr int kStopPollMs = 20;
constexpr size_t kFileBufferBytes = 1 << 20;
constexpr long kCurlBufferBytes = 512 * 1024;

// The result of fclose goes unread, which is why httpDownload flushes and checks the stream itself
// before it reports success.
struct FileCloser {
    void operator()(std::FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};

struct Sink {
    std::FILE *file = nullptr;
    CURL *curl = nullptr;
    int64_t received = 0;
    int64_t maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    int writeErrno = 0;  // read at the failing write: later calls overwrite errno
    const std::atomic<bool> *cancel = nullptr;
    const DownloadProgress *progress = nullptr;
    const std::function<void(const char *, size_t)> *onWritten = nullptr;
};

size_t writeToFile(char *data, size_t size, size_t count, void *user)
{
    auto *s = static_cast<Sink *>(user);
    const size_t n = size * count;
    // Returning a count other than n makes libcurl end the transfer, so 0 is the way to stop from
    // in here.
    if (s->cancel && s->cancel->load())
        return 0;
    // With maxBytes 100 and 90 received, a slice of 10 still fits; one of 11 would make 101 and is
    // refused whole, with none of it written.
    if (s->received + static_cast<int64_t>(n) > s->maxBytes) {
        s->tooLarge = true;
        return 0;
    }
    if (std::fwrite(data, 1, n, s->file) != n) {
        s->writeFailed = true;
        s->writeErrno = errno;
        return 0;
    }
    s->received += static_cast<int64_t>(n);
    // Reached only when fwrite took the whole slice, so a digest built in onWritten covers the
    // same bytes that received counts.
    if (s->onWritten && *s->onWritten)
        (*s->onWritten)(data, n);
    if (s->progress && *s->progress) {
        curl_off_t total = -1;
        curl_easy_getinfo(s->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        (*s->progress)(s->received, total);
    }
    return n;
}


QString cannotWrite(const QString &path, int number)
{
    return QStringLiteral("the file \u201C%1\u201D could not be written: %2")
        .arg(path, QString::fromLocal8Bit(std::strerror(number)));
}

DownloadResult failed(int code, GetResult::Failure failure, const QString &error)
{
    DownloadResult r;
    r.code = code;
    r.failure = failure;
    r.error = error;
    return r;
}

}  // namespace

DownloadResult httpDownload(const DownloadRequest &request, const std::atomic<bool> *cancel,
                            const DownloadProgress &progress)
{
    // Refused before the file is opened, so a bad address leaves an existing file at filePath
    // untouched.
    if (!isFetchable(request.url))
        return failed(CURLE_UNSUPPORTED_PROTOCOL, GetResult::Failure::BadUrl,
                      QStringLiteral("not an http(s) address: ") + request.url.toString());
    detail::initialiseCurlOnce();
    // Opening with w empties an existing file at once, and its old content stays lost if the
    // transfer fails later.
    const std::unique_ptr<std::FILE, FileCloser> file(
        std::fopen(QFile::encodeName(request.filePath).constData(), "wbe"));
    if (!file) {
        // Taken before the message is built, since the calls that build it may change errno.
        const int number = errno;
        return failed(CURLE_WRITE_ERROR, GetResult::Failure::Other, cannotWrite(request.filePath, number));
    }
    // Allowed only before the first write on the stream.
    std::setvbuf(file.get(), nullptr, _IOFBF, kFileBufferBytes);

    // Destroyed in reverse order: multi first, then curl, then the file, so the file is still open
    // while libcurl cleans up.
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
    if (!curl || !multi)
        return failed(CURLE_FAILED_INIT, GetResult::Failure::Other, QStringLiteral("curl init failed"));

    Sink sink;
    sink.file = file.get();
    sink.curl = curl.get();
    sink.maxBytes = std::max<int64_t>(0, request.maxBytes);
    sink.cancel = cancel;
    sink.progress = &progress;
    sink.onWritten = &request.onWritten;
    char message[CURL_ERROR_SIZE] = {0};
    CURL *c = curl.get();
    detail::setAddressAndTrust(c, request.url, request.caFile, message);
    // A redirection may lead only to https, even when the first address was http.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
    // libcurl reads 0 as its own default of several minutes, so zero and negative values become 1
    // ms.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<int64_t>(1, request.connectTimeout.count())));
    // No limit on the total time is set: a large file may take as long as it needs while it keeps
    // above this speed.
    if (request.lowSpeedBytes > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request.lowSpeedBytes));
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max<int64_t>(1, request.lowSpeedTime.count())));
    }
    // Stops a body whose announced length is too big before it is fetched; writeToFile guards
    // those that announce none. libcurl takes 0 as no limit, so with maxBytes 0 writeToFile alone
    // refuses the first byte.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.maxBytes));
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kCurlBufferBytes);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

    // The multi interface waits in slices, so a stop is seen while the server is silent.
    curl_multi_add_handle(multi.get(), c);
    // Unless libcurl says otherwise, a transfer that stops running brought nothing.
    CURLcode code = CURLE_GOT_NOTHING;
    bool cancelled = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        // Looked at before the stop flag, so a transfer that finished in this round keeps its own
        // result.
        int queued = 0;
        if (CURLMsg *m = curl_multi_info_read(multi.get(), &queued); m && m->msg == CURLMSG_DONE) {
            code = m->data.result;
            break;
        }
        if (cancel && cancel->load()) {
            cancelled = true;
            break;
        }
        if (running == 0)
            break;
        // Returns early when a socket is ready, so the 20 ms delay a stop at most and do not slow
        // a busy transfer.
        curl_multi_poll(multi.get(), nullptr, 0, kStopPollMs, nullptr);
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi.get(), c);

    DownloadResult result;
    result.httpStatus = status;
    result.bytes = sink.received;
    // The last buffered bytes reach the file here, so a full disk may show only now. The errno of
    // an earlier failed write is kept, being nearer to the cause.
    const bool flushed = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    if (!flushed && !sink.writeFailed)
        sink.writeErrno = errno;
    // A stop seen in writeToFile comes back from libcurl as a write error; the second test turns
    // it into Cancelled. A flag set after the transfer ended with CURLE_OK does not make it
    // cancelled.
    if (cancelled || (cancel && cancel->load() && code != CURLE_OK)) {
        result.code = CURLE_ABORTED_BY_CALLBACK;
        result.failure = GetResult::Failure::Cancelled;
        result.error = QStringLiteral("stopped");
    } else if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.code = CURLE_FILESIZE_EXCEEDED;
        result.failure = GetResult::Failure::TooLarge;
        result.error = QStringLiteral("the file is larger than the %1 a download may take")
                           .arg(QLocale::c().formattedDataSize(sink.maxBytes, 1));
    } else if (sink.writeFailed || (code == CURLE_OK && !flushed)) {
        result.code = CURLE_WRITE_ERROR;
        result.failure = GetResult::Failure::Other;
        result.error = cannotWrite(request.filePath, sink.writeErrno);
    } else if (code != CURLE_OK) {
        result.code = code;
        // The handle has left multi but keeps its timings, which failureOf needs to tell TooSlow
        // from Timeout.
        result.failure = detail::failureOf(code, c);
        result.error = detail::failureInWords(code, request.url);
        result.detail = QString::fromUtf8(message[0] ? message : curl_easy_strerror(code));
    } else {
        // A 404 arrives here as well, with the error page in the file; judging httpStatus is left
        // to the caller.
        result.ok = true;
    }
    return result;
}

}  // namespace qvnet
