/*
 * Starts Xvfb with a fresh random cookie and reads from its standard output which display number
 * it took. The cookie goes into two files, one the server is started with and one for clients,
 * written when the number is known. mName is set last, so a start that fails on the way leaves it
 * empty and isRunning() false; the constructor then stops the server and mError holds the reason.
 */
#include "XvfbDisplay.h"

#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace e2e {

namespace {

constexpr quint16 kFamilyWild = 0xFFFF;  // matches the local socket under any host name

// Writes the length in two bytes, high byte first, then the field: "MIT-MAGIC-COOKIE-1" has 18
// characters and gets 0x00 0x12 in front, while an empty field is two zero bytes.
void putCounted(QByteArray &out, const QByteArray &field)
{
    out.append(char((field.size() >> 8) & 0xFF));
    out.append(char(field.size() & 0xFF));
    out.append(field);
}

// One entry in the X authority file format (big-endian counted fields).
bool writeAuthority(const QString &path, const QByteArray &displayNumber, const QByteArray &cookie)
{
    QByteArray entry;
    entry.append(char(kFamilyWild >> 8));
    entry.append(char(kFamilyWild & 0xFF));
    putCounted(entry, QByteArray());
    putCounted(entry, displayNumber);
    putCounted(entry, QByteArrayLiteral("MIT-MAGIC-COOKIE-1"));
    putCounted(entry, cookie);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Access is narrowed to the owner while the file is still empty, before the cookie goes in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(entry) == entry.size();
}

QByteArray randomCookie()
{
    QByteArray cookie(16, '\0');
    QRandomGenerator::system()->generate(cookie.begin(), cookie.end());
    return cookie;
}

}  // namespace

XvfbDisplay::XvfbDisplay(const QString &folder, QSize screen) : mScreen(screen)
{
    if (!start(folder))
        stop();
}

XvfbDisplay::~XvfbDisplay() { stop(); }

bool XvfbDisplay::start(const QString &folder)
{
    const QDir dir(folder);
    mCookie = randomCookie();
    const QByteArray &cookie = mCookie;
    // The server takes every cookie in its file whatever display it names; clients
    // look theirs up by display number, known only once the server has chosen it.
    const QString serverAuthority = dir.filePath("xvfb-server.auth");
    mClientAuthority = dir.filePath("xvfb-client.auth");
    if (!writeAuthority(serverAuthority, "0", cookie)) {
        mError = "cannot write " + serverAuthority;
        return false;
    }
    // Only the error output goes to the log: standard output has to stay a pipe, as "-displayfd 1"
    // makes the server write its number there.
    mServer.setStandardErrorFile(dir.filePath("xvfb.log"));
    detachFromRunner(mServer);
    const QString geometry = QString("%1x%2x24").arg(mScreen.width()).arg(mScreen.height());
    mServer.start("Xvfb", {"-displayfd", "1", "-screen", "0", geometry, "-nolisten", "tcp", "-auth",
                           serverAuthority, "-noreset"});
    if (!mServer.waitForStarted(5000)) {
        mError = "Xvfb did not start: " + mServer.errorString();
        return false;
    }
    // The number arrives once the server accepts connections.
    QByteArray line;
    const QDeadlineTimer deadline(10000);
    // The number may arrive in pieces, so reading goes on up to the newline, and stops early when
    // the server exits.
    while (!line.endsWith('\n') && !deadline.hasExpired() && mServer.state() == QProcess::Running) {
        if (mServer.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            line += mServer.readAllStandardOutput();
    }
    bool ok = false;
    const int number = line.trimmed().toInt(&ok);
    // Without its newline the text may be cut short, such as the "1" of "12", and would name
    // another display.
    if (!line.endsWith('\n') || !ok || number < 0) {
        mError = "Xvfb reported no display (see " + dir.filePath("xvfb.log") + ")";
        return false;
    }
    if (!writeAuthority(mClientAuthority, QByteArray::number(number), cookie)) {
        mError = "cannot write " + mClientAuthority;
        return false;
    }
    mName = ":" + QString::number(number);
    return true;
}

void XvfbDisplay::addTo(QProcessEnvironment &env) const
{
    env.insert("DISPLAY", mName);
    env.insert("XAUTHORITY", mClientAuthority);
}

void XvfbDisplay::stop()
{
    // mName keeps its value; isRunning() turns false through the state of the process.
    stopProcessGroup(mServer);
}

}  // namespace e2e
