/*
 * Answers HTTP requests for tests from plain sockets, with OpenSSL on top for HTTPS. An accept
 * thread hands each new socket to a thread of its own, which reads one request, copies the answer
 * set for its path, writes it and closes. The setters and the connection threads share the answer
 * and request maps under mMutex; delay, hold and stop are atomics read while waiting. The
 * constructor must finish the certificate and the listener before it starts the accept thread, and
 * the destructor raises mStop before it joins.
 */
#include "TestHttpServer.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>

namespace testnet {

namespace {

// The longest one poll waits before its loop looks at the stop flag again.
constexpr int kPollMs = 20;

// A connection, plain or TLS, read and written with the stop flag watched.
class Connection {
public:
    // Takes over both the socket and the SSL object, which is null for a plain connection. The
    // stop flag is only referenced, so it must outlive the connection.
    Connection(int socket, SSL *ssl, const std::atomic<bool> &stop) : mSocket(socket), mSsl(ssl), mStop(stop) {}
    ~Connection()
    {
        if (mSsl) {
            // The close notice needs the socket still open. SSL_set_fd leaves closing the socket
            // to its owner, so the close below is the only one.
            SSL_shutdown(mSsl);
            SSL_free(mSsl);
        }
        ::close(mSocket);
    }

    bool waitReadable() const
    {
        while (!mStop) {
            // Bytes OpenSSL has already decrypted are no longer in the socket, so poll would not
            // report them and the wait could go on with data at hand.
            if (mSsl && SSL_pending(mSsl) > 0)
                return true;
            pollfd p{mSocket, POLLIN, 0};
            const int n = ::poll(&p, 1, kPollMs);
            if (n > 0)
                return true;
            if (n < 0)
                return false;
        }
        return false;
    }

    bool handshake()
    {
        if (!mSsl)
            return true;
        for (;;) {
            const int r = SSL_accept(mSsl);
            if (r == 1)
                return true;
            const int e = SSL_get_error(mSsl, r);
            if ((e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) || !waitReadable())
                return false;
        }
    }

    // Reads up to the blank line after the headers.
    QByteArray readRequest()
    {
        QByteArray request;
        char buffer[4096];
        // A read may end anywhere, so the whole buffer is searched each time for the blank line.
        // Without one, reading ends at 65536 bytes or more and what has come is returned; a stop,
        // an error or an early close gives an empty array.
        while (!request.contains("\r\n\r\n") && request.size() < 65536) {
            if (!waitReadable())
                return {};
            const int n = mSsl ? SSL_read(mSsl, buffer, sizeof buffer)
                               : static_cast<int>(::recv(mSocket, buffer, sizeof buffer, 0));
            if (n <= 0) {
                if (mSsl && SSL_get_error(mSsl, n) == SSL_ERROR_WANT_READ)
                    continue;
                return {};
            }
            request.append(buffer, n);
        }
        return request;
    }

    bool write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size() && !mStop) {
            // A send may take less than it is offered, so done advances by what went out. 150000
            // bytes go as 65536, 65536 and 18928 when each call takes its whole chunk, with the
            // stop flag read in between.
            const int chunk = static_cast<int>(std::min<qsizetype>(bytes.size() - done, 65536));
            const int n = mSsl ? SSL_write(mSsl, bytes.constData() + done, chunk)
                               : static_cast<int>(::send(mSocket, bytes.constData() + done, chunk, MSG_NOSIGNAL));
            if (n <= 0)
                return false;
            done += n;
        }
        return done == bytes.size();
    }

    void holdUntilStopped() const
    {
        // The body is empty because clientGaveUp polls for up to kPollMs itself, which paces the
        // loop while the client is quiet.
        while (!mStop && !clientGaveUp()) {
        }
    }

    // Waits up to a poll's time; true when the client has closed its end.
    bool clientGaveUp() const
    {
        pollfd p{mSocket, POLLIN, 0};
        ::poll(&p, 1, kPollMs);
        char c;
        // A readable socket that yields 0 bytes is at its end. MSG_PEEK leaves any byte that did
        // come in place.
        return (p.revents & POLLIN) && ::recv(mSocket, &c, 1, MSG_PEEK) == 0;
    }

    bool stopped() const { return mStop; }

private:
    int mSocket;
    SSL *mSsl;
    const std::atomic<bool> &mStop;
};

// Waits out the answer delay and any hold; false when the client hung up or the
// server stops first.
bool waitToAnswer(const Connection &c, const std::atomic<int> &delayMs, const std::atomic<bool> &hold)
{
    const auto from = std::chrono::steady_clock::now();
    // The delay is read once, so a later change leaves this request alone, while hold is read on
    // every turn. With no hold and a delay of 0 the loop is skipped and the client is not checked.
    const auto delay = std::chrono::milliseconds(delayMs.load());
    while (hold || std::chrono::steady_clock::now() - from < delay) {
        if (c.stopped() || c.clientGaveUp())
            return false;
    }
    return true;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

}  // namespace

TestHttpServer::TestHttpServer(Scheme scheme) : mScheme(scheme)
{
    // A client that hangs up mid-answer must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    // On failure mListener stays -1 and no thread starts, which isListening() shows to the test.
    if (mScheme == Scheme::Https && !makeCertificate())
        return;
    mListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    const int yes = 1;
    ::setsockopt(mListener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(mListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(mListener, 16) != 0) {
        ::close(mListener);
        mListener = -1;
        return;
    }
    socklen_t length = sizeof address;
    ::getsockname(mListener, reinterpret_cast<sockaddr *>(&address), &length);
    mPort = ntohs(address.sin_port);
    mAcceptor = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer()
{
    // The order matters: once the accept thread is joined, mConnections can no longer grow and is
    // walked without the lock. Holding mMutex over these joins would deadlock with a serve()
    // waiting for it. The listener and the TLS context go last, when no thread uses them.
    mStop = true;
    if (mAcceptor.joinable())
        mAcceptor.join();
    for (std::thread &t : mConnections)
        t.join();
    if (mListener >= 0)
        ::close(mListener);
    if (mSslContext)
        SSL_CTX_free(static_cast<SSL_CTX *>(mSslContext));
}

QString TestHttpServer::hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(mPort); }

QUrl TestHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("%1://%2%3").arg(mScheme == Scheme::Https ? "https" : "http", hostAndPort(), path));
}

void TestHttpServer::setPage(const QString &path, const QByteArray &body, const QByteArray &contentType, int status,
                             bool streamed)
{
    const std::lock_guard lock(mMutex);
    // A fresh Answer replaces whatever was set for the path, so no option of an earlier setter
    // lingers.
    Answer a;
    a.status = status;
    a.contentType = contentType;
    a.body = body;
    a.streamed = streamed;
    mAnswers[path] = a;
}

void TestHttpServer::setPageAnnouncing(const QString &path, const QByteArray &body, qint64 declaredLength)
{
    const std::lock_guard lock(mMutex);
    Answer a;
    a.contentType = "application/octet-stream";
    a.body = body;
    // With a 10-byte body and 100 declared, the header says 100 and the connection closes after
    // 10. A negative value falls back to the body's real size.
    a.declaredLength = declaredLength;
    mAnswers[path] = a;
}

void TestHttpServer::setDrip(const QString &path, const QByteArray &body, int chunkBytes, int pauseMs)
{
    const std::lock_guard lock(mMutex);
    Answer a;
    a.contentType = "application/octet-stream";
    a.body = body;
    // At least 1, because serve() takes a chunk size of 0 or less to mean the body goes out in one
    // piece.
    a.chunkBytes = std::max(1, chunkBytes);
    a.pauseMs = std::max(0, pauseMs);
    mAnswers[path] = a;
}

void TestHttpServer::setStallAfterHeaders(const QString &path, qint64 length)
{
    const std::lock_guard lock(mMutex);
    Answer a;
    a.contentType = "application/octet-stream";
    a.declaredLength = length;
    a.stallAfterHeaders = true;
    mAnswers[path] = a;
}

void TestHttpServer::setRedirect(const QString &path, const QString &location)
{
    const std::lock_guard lock(mMutex);
    Answer a;
    a.status = 302;
    a.location = location.toUtf8();
    mAnswers[path] = a;
}

void TestHttpServer::setStall(const QString &path)
{
    const std::lock_guard lock(mMutex);
    Answer a;
    a.stall = true;
    mAnswers[path] = a;
}

int TestHttpServer::requests(const QString &path) const
{
    const std::lock_guard lock(mMutex);
    // A path never asked for gives 0 and adds no entry. serve() counts before it looks at the
    // method or waits, so HEAD requests and held or stalled ones are included.
    return mRequests.value(path);
}

int TestHttpServer::refusedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(s);  // bound, never listened on: the port is free and refuses
    return ntohs(address.sin_port);
}

SilentPort::SilentPort() : mSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The chain ends at the first step that fails, and mPort then stays 0.
    if (mSocket >= 0 && ::bind(mSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::listen(mSocket, 16) == 0 && ::getsockname(mSocket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        mPort = ntohs(address.sin_port);
}

SilentPort::~SilentPort()
{
    if (mSocket >= 0)
        ::close(mSocket);
}

void TestHttpServer::acceptLoop()
{
    while (!mStop) {
        pollfd p{mListener, POLLIN, 0};
        // accept is called only once a connection is waiting; blocking in it would keep the
        // destructor's join from returning.
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        const int socket = ::accept(mListener, nullptr, nullptr);
        if (socket < 0)
            continue;
        const std::lock_guard lock(mMutex);
        // A thread for each connection lets others be served while one is held or stalled.
        // Finished threads stay in the vector until the destructor joins them.
        mConnections.emplace_back([this, socket] { serve(socket); });
    }
}

void TestHttpServer::serve(int socket)
{
    SSL *ssl = nullptr;
    if (mSslContext) {
        ssl = SSL_new(static_cast<SSL_CTX *>(mSslContext));
        SSL_set_fd(ssl, socket);
    }
    // From here on c closes the socket and frees ssl on every return.
    Connection c(socket, ssl, mStop);
    if (!c.handshake())
        return;
    const QByteArray request = c.readRequest();
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    // An empty request splits into a single empty word and ends here, uncounted.
    if (words.size() < 2)
        return;
    // The target is used as sent, query and percent signs included, so "/a?b=1" does not find an
    // answer set for "/a".
    const QString path = QString::fromUtf8(words[1]);
    Answer a;
    {
        const std::lock_guard lock(mMutex);
        ++mRequests[path];
        const auto it = mAnswers.constFind(path);
        if (it == mAnswers.cend()) {
            a.status = 404;
            a.contentType = "text/html";
            a.body = "<html><body>Not found</body></html>";
        } else {
            // Copied so that the lock is not held during slow sends. The answer is fixed here,
            // before any delay or hold: a page changed while this request waits reaches only later
            // ones.
            a = *it;
        }
    }
    if (a.stall) {
        c.holdUntilStopped();
        return;
    }
    if (!waitToAnswer(c, mAnswerDelayMs, mHold))
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status) + "\r\n";
    if (!a.contentType.isEmpty())
        head += "Content-Type: " + a.contentType + "\r\n";
    if (!a.location.isEmpty())
        head += "Location: " + a.location + "\r\n";
    // A declared length of 0 or more wins, and -1 means the body's size. A redirect, with neither,
    // announces 0.
    if (!a.streamed)
        head += "Content-Length: " + QByteArray::number(a.declaredLength >= 0 ? a.declaredLength : a.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // HEAD gets the same headers as GET, length included, and leaves before the body or the stall
    // after the headers.
    if (!c.write(head) || words[0] == "HEAD")
        return;
    if (a.stallAfterHeaders) {
        c.holdUntilStopped();
        return;
    }
    if (a.chunkBytes <= 0) {
        c.write(a.body);
        return;
    }
    // A 10-byte body in chunks of 4 goes out as 4, 4 and 2, since mid() shortens the last slice.
    for (qsizetype done = 0; done < a.body.size() && !mStop; done += a.chunkBytes) {
        if (!c.write(a.body.mid(done, a.chunkBytes)))
            return;
        // The poll without descriptors is a plain sleep, cut up so that a stop is noticed: a pause
        // of 50 ms becomes 20, 20 and 10.
        for (int waited = 0; waited < a.pauseMs && !mStop; waited += kPollMs)
            ::poll(nullptr, 0, std::min(kPollMs, a.pauseMs - waited));
    }
}

bool TestHttpServer::makeCertificate()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // The field counts from zero, so 2 means X.509 version 3, the one that allows the
        // extensions below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::time(nullptr)));
        // Valid from an hour ago until a day from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate needs.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The first two let the certificate act as its own CA; the last holds the names a client
        // checks the host against.
        for (const auto &[nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                         std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"},
                                         std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}}) {
            X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            // X509_add_ext stores a copy, so ext is freed here either way, and freeing null does
            // nothing.
            ok = ok && ext && X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signed last, because the signature covers all the fields and extensions set above.
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        mCaFile = mDir.filePath(QStringLiteral("test-ca.pem"));
        FILE *f = std::fopen(mCaFile.toLocal8Bit().constData(), "w");
        // Only the certificate is written out; the private key stays in memory.
        ok = f && PEM_write_X509(f, cert);
        if (f)
            std::fclose(f);
        SSL_CTX *context = SSL_CTX_new(TLS_server_method());
        ok = ok && context && SSL_CTX_use_certificate(context, cert) == 1 && SSL_CTX_use_PrivateKey(context, key) == 1;
        // Stored even when a step failed, so that the destructor frees it. The context holds its
        // own references to the certificate and key, which can be released below.
        mSslContext = context;
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace testnet
