/*
 * Turns values into log lines and delivers each line to the subscribed receivers, then to the file
 * writer if one is set. The debugPropVal overloads build the text and end in debug(), which holds
 * one mutex for the whole delivery and marks its thread with tDelivering. On a marked thread a
 * nested debug() goes to stderr alone, and changes to the state skip the lock. gDebuggingON gates
 * the receivers only, not the file writer. A value with several fields takes several debug()
 * calls, so lines of other threads may fall between them.
 */
#include "foundation/modDebug.h"

#include "platform/pdflib/PdfTypes.h"
#include "platform/shapes/Shapes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <syslog.h>
#include <utility>
#include <vector>

namespace modDebug {

std::atomic<bool> gDebuggingON{true};

namespace {

struct LogState {
    // A receiver that leaves while a line is delivered is set to null and its
    // entry dropped once the line is through, so that the places do not move.
    std::vector<ifDebugReceiver *> subscribers;
    std::shared_ptr<clsDebugLogger> logger;
};

// Built on first use, so a call made during static initialisation still finds it constructed.
LogState &state()
{
    static LogState s;
    return s;
}

// Set while this thread delivers a line: a receiver that logs would otherwise wait
// for the lock it already holds.
thread_local bool tDelivering = false;

// Its destructor also runs when a receiver throws, so the thread never stays marked. debug()
// declares it after the lock, hence it is destroyed before the unlock and the sweep of null
// entries still happens under the mutex.
struct DeliveringMark {
    DeliveringMark() { tDelivering = true; }
    ~DeliveringMark()
    {
        tDelivering = false;
        std::erase(state().subscribers, nullptr);
    }
};

// Runs a change of the receivers under the lock. A receiver that changes them
// from its handler runs on the delivering thread, which holds the lock already
// and is the only one that can touch the state until the line is through.
template <typename Change>
void changeState(Change &&change)
{
    if (tDelivering) {
        change(state());
        return;
    }
    const std::lock_guard<std::mutex> hold(MySemaphore());
    change(state());
}

// The caller's rest begins with the possessive: name Zoom and rest "'s value = 2" log "Property
// Zoom's value = 2".
void line(const QString &name, const QString &rest)
{
    debug(QStringLiteral("Property ") + name + rest);
}

}  // namespace

std::mutex &MySemaphore()
{
    static std::mutex permit;  // created once, also when two threads log first together
    return permit;
}

void debug(const QString &message)
{
    if (tDelivering) {
        std::fprintf(stderr, "modDebug.debug - line logged from inside a receiver: %s\n",
                     message.toLocal8Bit().constData());
        return;
    }
    // The mutex is not recursive: code that holds MySemaphore() itself must not log, unless it
    // runs inside a delivery.
    const std::lock_guard<std::mutex> hold(MySemaphore());
    const DeliveringMark mark;
    LogState &s = state();
    if (gDebuggingON.load(std::memory_order_relaxed)) {
        // Only the receivers subscribed when the line began hear it; one that has
        // left by the time its turn comes is skipped. A failing receiver ends the
        // delivery of this line.
        const size_t count = s.subscribers.size();
        // Indexed, not iterated: a handler that subscribes another receiver may make the vector
        // reallocate. Entries below count keep their places, because a removal during delivery
        // only nulls them.
        for (size_t i = 0; i < count; ++i) {
            if (ifDebugReceiver *const receiver = s.subscribers[i])
                receiver->handleMessage(message);
        }
    }
    // A copy: a receiver may replace the file writer meanwhile.
    if (const std::shared_ptr<clsDebugLogger> logger = s.logger)
        logger->handleMessage(message);
}

void specialDebug(const QString &) {}

QString formatLogInteger(qint64 value)
{
    // Formatted through a double, as the log always did: very large values lose digits.
    const double d = static_cast<double>(value);
    // A double holds integers exactly up to 2^53, so 9007199254740993 is logged as
    // 9007199254740992.
    return QString::number(d, 'f', 0);
}

QString formatLogReal(double value)
{
    if (value == 0)
        value = 0;  // no "-0"
    // Infinities and NaN leave here, before the steps that expect decimals.
    if (!std::isfinite(value))
        return QString::number(value);
    QString text = QString::number(value, 'f', 15);
    // One zero at most is dropped: 0.5 is written with fifteen decimals and keeps fourteen.
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    // QString::number always writes a point and no group separators, so the replacement touches
    // only the decimal point and gives it the default locale's form.
    const QString sep = QLocale().decimalPoint();
    text.replace(QLatin1Char('.'), sep);
    return text;
}

void debugResultValues(qint64 numBad, double percentBad)
{
    debug(QStringLiteral("Values for result:"));
    // The QVariant leads the count to the integer formatting. Passed bare, a qint64 would convert
    // equally well to the bool and the double overload.
    debugPropVal(QStringLiteral("   Num Bad"), QVariant::fromValue<qint64>(numBad));
    debugPropVal(QStringLiteral("   Pct Bad"), QVariant::fromValue<double>(percentBad));
}

void debugPropVal(const QString &name, const PdfRect &r)
{
    debug(QStringLiteral("Values for ") + name + QStringLiteral(":"));
    debugPropVal(QStringLiteral("   left"), r.Left);
    debugPropVal(QStringLiteral("   right"), r.Right);
    debugPropVal(QStringLiteral("   bottom"), r.Bottom);
    debugPropVal(QStringLiteral("   top"), r.Top);
    debugPropVal(QStringLiteral("   WIDTH"), r.Width());
    debugPropVal(QStringLiteral("   HEIGHT"), r.Height());
}

void debugPropVal(const QString &name, const PdfMatrix &m)
{
    debug(QStringLiteral("Values for ") + name + QStringLiteral(":"));
    debugPropVal(QStringLiteral("   a"), m.a);
    debugPropVal(QStringLiteral("   b"), m.b);
    debugPropVal(QStringLiteral("   c"), m.c);
    debugPropVal(QStringLiteral("   d"), m.d);
    debugPropVal(QStringLiteral("   x"), m.x);
    debugPropVal(QStringLiteral("   y"), m.y);
}

void debugPropVal(const QString &name, const std::shared_ptr<RectShape> &shape)
{
    if (!shape) {
        debug(name + QStringLiteral(" is NIL"));
        return;
    }
    debug(QStringLiteral("Values for ") + name + QStringLiteral(":"));
    debugPropVal(QStringLiteral("   X"), shape->X());
    debugPropVal(QStringLiteral("   Y"), shape->Y());
    debugPropVal(QStringLiteral("   WIDTH"), shape->Width());
    debugPropVal(QStringLiteral("   HEIGHT"), shape->Height());
}

void debugPropVal(const QString &name, bool value)
{
    line(name, value ? QStringLiteral("'s value = TRUE") : QStringLiteral("'s value = FALSE"));
}

void debugPropVal(const QString &name, double value)
{
    line(name, QStringLiteral("'s value = ") + formatLogReal(value));
}

void debugPropVal(const QString &name, const QString &value)
{
    line(name, QStringLiteral("'s value = ") + value);
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and QString a user-defined one.
void debugPropVal(const QString &name, const char *value)
{
    if (!value) {
        debug(name + QStringLiteral(" is NIL"));
        return;
    }
    debugPropVal(name, QString::fromUtf8(value));
}

// Unpacks the variant and hands the value to the overload for its type. Built-in types have
// constant ids and fit the switch; the program's own types get theirs at run time, so they are
// compared as meta types below it.
void debugPropVal(const QString &name, const QVariant &value)
{
    if (!value.isValid()) {
        debug(name + QStringLiteral(" is NIL"));
        return;
    }
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::Bool:
        debugPropVal(name, value.toBool());
        return;
    case QMetaType::QString:
        debugPropVal(name, value.toString());
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
        // Calls line() directly, as there is no integer overload to pass the value to.
        line(name, QStringLiteral("'s value = ") + formatLogInteger(value.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        debugPropVal(name, value.toDouble());
        return;
    default:
        break;
    }
    if (type == QMetaType::fromType<PdfRect>()) {
        debugPropVal(name, value.value<PdfRect>());
        return;
    }
    if (type == QMetaType::fromType<PdfMatrix>()) {
        debugPropVal(name, value.value<PdfMatrix>());
        return;
    }
    if (type == QMetaType::fromType<std::shared_ptr<RectShape>>()) {
        debugPropVal(name, value.value<std::shared_ptr<RectShape>>());
        return;
    }
    if (type == QMetaType::fromType<ValuePair>()) {
        const ValuePair pair = value.value<ValuePair>();
        debug(QStringLiteral("Values for ") + name + QStringLiteral(":"));
        debugPropVal(QStringLiteral("   left"), pair.left);
        debugPropVal(QStringLiteral("   right"), pair.right);
        return;
    }
    // A type not named above, an unsigned integer for instance, leaves this line in the log
    // without its value.
    line(name, QStringLiteral("'s type not supported!"));
}

// Keeps the bare pointer without owning it, so a receiver must unsubscribe before it is destroyed.
// Duplicates are not filtered: subscribed twice, it hears each line twice and needs two
// unSubscribe calls.
void subscribe(ifDebugReceiver *receiver)
{
    if (!receiver)
        return;
    changeState([receiver](LogState &s) { s.subscribers.push_back(receiver); });
}

void unSubscribe(ifDebugReceiver *receiver)
{
    if (!receiver)
        return;
    // Outside a delivery this waits for the lock, so a line under way on another thread is
    // finished before the entry goes.
    changeState([receiver](LogState &s) {
        auto &list = s.subscribers;
        const auto it = std::find(list.begin(), list.end(), receiver);
        if (it == list.end())
            return;
        if (tDelivering)
            *it = nullptr;
        else
            list.erase(it);
    });
}

void makeFileLogger(const QString &logFilePath)
{
    // Made before the lock is taken. The constructor only stores the path, so a path that cannot
    // be written shows up with the first message, not here.
    auto logger = std::make_shared<clsDebugLogger>(logFilePath);
    changeState([&logger](LogState &s) { s.logger = std::move(logger); });
}

void removeFileLogger()
{
    // The old writer is let go outside the lock.
    std::shared_ptr<clsDebugLogger> old;
    changeState([&old](LogState &s) { old = std::exchange(s.logger, nullptr); });
}

QString defaultLogFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Qt may name a desktop folder that does not exist, hence the check on disk before the home
    // folder takes over.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("QuorvelLog.txt"));
}

}  // namespace modDebug

clsDebugLogger::clsDebugLogger(const QString &logFilePath) : mLogFile(logFilePath) {}

std::shared_ptr<clsDebugLogger> clsDebugLogger::fromFileName(const QString &fileName)
{
    // A relative name is resolved against the executable's folder, not the working directory;
    // QDir::filePath returns an absolute one unchanged.
    return std::make_shared<clsDebugLogger>(
        QDir(QCoreApplication::applicationDirPath()).filePath(fileName));
}

// Opens and closes the file for each message, so one deleted in between is created again by the
// next. An empty path turns writing off.
void clsDebugLogger::handleMessage(const QString &message)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (mLogFile.isEmpty())
        return;
    QFile file(mLogFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Failures go to syslog because debug(), called from within a delivery, would reach
        // neither the receivers nor the file.
        syslog(LOG_CRIT, "exception = %serr number: %d", file.errorString().toLocal8Bit().constData(),
               static_cast<int>(file.error()));
        return;
    }
    const QByteArray bytes = (stamp + QStringLiteral(": ") + message + QLatin1Char('\n')).toUtf8();
    // Compares bytes, not characters: an accented letter can take two bytes in UTF-8.
    if (file.write(bytes) != bytes.size()) {
        syslog(LOG_CRIT, "exception = %serr number: %d", file.errorString().toLocal8Bit().constData(),
               static_cast<int>(file.error()));
    }
    file.close();
}
