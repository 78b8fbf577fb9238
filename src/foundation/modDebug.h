#pragma once
// The one diagnostic channel of the program. Any thread may log; every line is
// delivered whole, to every receiver and to the log file, before the next starts.
#include <QString>
#include <QVariant>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

struct PdfRect;
struct PdfMatrix;
class RectShape;

// A receiver of log lines (the debug window, the file writer).
// handleMessage runs on the logging thread, often a worker, while the log's lock is
// held: it must be thread-safe, must return quickly and must never log itself
// (queue the text and show it later on the main thread). It may subscribe and
// unsubscribe receivers, itself included. A receiver unsubscribes before it is
// destroyed.
class ifDebugReceiver {
public:
    virtual ~ifDebugReceiver() = default;
    virtual void handleMessage(const QString &message) = 0;
};

// Appends one time-stamped line per message to a text file. The file is opened and
// closed for every line, so each line is on disk when debug() returns.
class clsDebugLogger : public ifDebugReceiver {
public:
    explicit clsDebugLogger(const QString &logFilePath);
    // The file of that name beside the program.
    static std::shared_ptr<clsDebugLogger> fromFileName(const QString &fileName);

    void handleMessage(const QString &message) override;
    QString theLogFile() const { return mLogFile; }

private:
    QString mLogFile;  // empty: writes nothing
};

namespace modDebug {

// Whether lines reach the receivers. True from program start until the start-up
// decides; read freely by code that wants to skip building diagnostics.
extern std::atomic<bool> gDebuggingON;

// Delivers one line: to every receiver while gDebuggingON, then to the file writer
// when one is installed. Callable from any thread. A line logged from inside a
// receiver on the same thread cannot be delivered (it would wait for itself); it is
// written to stderr instead.
void debug(const QString &message);

// Discards the message (kept for the callers that use it).
void specialDebug(const QString &message);

// A pair of values spelled out as "left" and "right".
struct ValuePair {
    QVariant left;
    QVariant right;
    bool operator==(const ValuePair &) const = default;
};

// Spells a named value out as one or more lines, each through debug().
// Handled kinds: none (invalid QVariant), bool, QString, signed 32/64-bit integers,
// double and float, PdfRect, PdfMatrix, ValuePair, std::shared_ptr<RectShape>;
// everything else gives "...'s type not supported!".
void debugPropVal(const QString &name, const QVariant &value);
void debugPropVal(const QString &name, const PdfRect &rect);
void debugPropVal(const QString &name, const PdfMatrix &matrix);
void debugPropVal(const QString &name, const std::shared_ptr<RectShape> &shape);
void debugPropVal(const QString &name, bool value);
void debugPropVal(const QString &name, double value);
void debugPropVal(const QString &name, const QString &value);
void debugPropVal(const QString &name, const char *value);
// Integers of every width: signed 32/64-bit ones are written, the rest are
// "not supported" (as unsigned and 8/16-bit values always were).
template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
void debugPropVal(const QString &name, T value)
{
    if constexpr (std::is_signed_v<T> && (sizeof(T) == 4 || sizeof(T) == 8))
        debugPropVal(name, QVariant::fromValue<qint64>(static_cast<qint64>(value)));
    else
        debugPropVal(name, QVariant::fromValue<quint8>(0));  // an unsupported kind
}

// The lines of a result record: "Values for result:" then its count and percentage.
// The model's overload for its result record calls this.
void debugResultValues(qint64 numBad, double percentBad);

// Number texts of the log: the integer form "-##############0" (through a double)
// and the real form "-##############0.00000000000000#" with the locale's separator.
QString formatLogInteger(qint64 value);
QString formatLogReal(double value);

// Receivers. The same receiver may be subscribed more than once; unSubscribe removes
// the first entry only. Both wait while a line is being delivered on another thread,
// so once unSubscribe returns the receiver is not called again. From inside a
// handler they take effect at once: a receiver that leaves is not called for the
// rest of the line, one that joins hears from the next line on.
void subscribe(ifDebugReceiver *receiver);
void unSubscribe(ifDebugReceiver *receiver);

// Installs the file writer for the rest of the run (replacing an earlier one).
void makeFileLogger(const QString &logFilePath);
// Removes the file writer (tests only; the program never does).
void removeFileLogger();

// Where debug mode writes its log: "QuorvelLog.txt" on the Desktop, or in the home
// folder when there is no Desktop folder.
QString defaultLogFilePath();

// The lock that serialises deliveries.
std::mutex &MySemaphore();

}  // namespace modDebug

Q_DECLARE_METATYPE(modDebug::ValuePair)
