#pragma once
// A small HTTP or HTTPS server on 127.0.0.1 for tests of transfers: pages a test
// sets, 404 for every other path, redirects, answers without a length, and paths
// that take the request and never answer (past any time-out). An HTTPS server makes
// a throw-away self-signed certificate for 127.0.0.1 when it starts; caFile() is
// the file a client trusts it by. Serves from threads of its own until destroyed.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testnet {

class TestHttpServer {
public:
    enum class Scheme { Http, Https };

    explicit TestHttpServer(Scheme scheme = Scheme::Https);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer &) = delete;
    TestHttpServer &operator=(const TestHttpServer &) = delete;

    bool isListening() const { return mListener >= 0; }
    int port() const { return mPort; }
    // "127.0.0.1:<port>"
    QString hostAndPort() const;
    QUrl url(const QString &path) const;
    // The PEM certificate of an HTTPS server (its own CA); empty for HTTP.
    QString caFile() const { return mCaFile; }

    // What a GET of path answers. streamed: without a Content-Length, the end of the
    // answer is the connection's.
    void setPage(const QString &path, const QByteArray &body, const QByteArray &contentType = "text/html",
                 int status = 200, bool streamed = false);
    // A page whose Content-Length announces declaredLength bytes whatever the body
    // holds (an answer cut short, or one longer than announced).
    void setPageAnnouncing(const QString &path, const QByteArray &body, qint64 declaredLength);
    // A page sent in slices of chunkBytes with pauseMs between them (a server that drips).
    void setDrip(const QString &path, const QByteArray &body, int chunkBytes, int pauseMs);
    // The headers of a page of length bytes, then nothing while the server lives (a
    // HEAD is answered in full).
    void setStallAfterHeaders(const QString &path, qint64 length);
    void setRedirect(const QString &path, const QString &location);
    // The request is read and never answered while the server lives.
    void setStall(const QString &path);
    // A slow server: every request (any path, HEAD too) is answered ms after it came.
    void setAnswerDelay(int ms) { mAnswerDelayMs = ms; }
    // While held, requests are read and counted but not answered; once let go, those
    // waiting (and all later ones) are answered as set.
    void holdAnswers() { mHold = true; }
    void letAnswersGo() { mHold = false; }

    // GETs of path so far (any answer).
    int requests(const QString &path) const;

    // A port on 127.0.0.1 where nobody listens (a connection is refused).
    static int refusedPort();

private:
    struct Answer {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        QByteArray location;
        bool streamed = false;
        bool stall = false;
        qint64 declaredLength = -1;
        int chunkBytes = 0;
        int pauseMs = 0;
        bool stallAfterHeaders = false;
    };
    void acceptLoop();
    void serve(int socket);
    bool makeCertificate();

    const Scheme mScheme;
    int mListener = -1;
    int mPort = 0;
    QTemporaryDir mDir;
    QString mCaFile;
    void *mSslContext = nullptr;  // SSL_CTX
    std::atomic<bool> mStop{false};
    std::atomic<int> mAnswerDelayMs{0};
    std::atomic<bool> mHold{false};
    mutable std::mutex mMutex;
    QMap<QString, Answer> mAnswers;
    QMap<QString, int> mRequests;
    std::vector<std::thread> mConnections;
    std::thread mAcceptor;
};

// A port on 127.0.0.1 that takes connections (the system completes them) and never
// says a word: a client's secure connection is never made. Closed when destroyed.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;
    int port() const { return mPort; }

private:
    int mSocket = -1;
    int mPort = 0;
};

}  // namespace testnet
