/*
 * Tests a process-wide log that hands a line to subscribed receivers and, if one is set, to a file
 * writer. The fixture subscribes a collector, and teardown resets the debug switch, the writer and
 * the default locale, since these are globals. The value tests compare the wording of lines; the
 * others cover delivery, including list and writer changes made from inside a handler, and many
 * threads at once. Receivers are called in the order they subscribed and the file writer after
 * them, which several expectations rest on.
 */
#include "foundation/modDebug.h"

#include "platform/pdflib/PdfTypes.h"
#include "platform/shapes/Shapes.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Lines can arrive from several threads at once, so both methods take the lock, and lines returns
// a copy that later messages do not change.
class Collector : public ifDebugReceiver {
public:
    void handleMessage(const QString &m) override
    {
        const std::lock_guard<std::mutex> hold(mLock);
        mLines.append(m);
    }
    QStringList lines() const
    {
        const std::lock_guard<std::mutex> hold(mLock);
        return mLines;
    }

private:
    mutable std::mutex mLock;
    QStringList mLines;
};

// Subscribes for the length of a test and puts the global state back afterwards.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        modDebug::gDebuggingON = true;
        modDebug::subscribe(&collector);
    }
    void TearDown() override
    {
        // Has to happen while the collector still exists, because the log was given its address.
        // The fixture's members are destroyed only after TearDown.
        modDebug::unSubscribe(&collector);
        modDebug::removeFileLogger();
        modDebug::gDebuggingON = true;
        QLocale::setDefault(QLocale::c());
    }
    Collector collector;
};

QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Text ending in a newline splits into one empty piece too many: a file of two lines gives
    // three. A file that cannot be opened gives an empty list, which the callers' size checks
    // catch before they index.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

TEST_F(LogTest, SpellsValuesByKind)
{
    modDebug::debugPropVal("n", QVariant());
    modDebug::debugPropVal("flag", true);
    modDebug::debugPropVal("flag", false);
    modDebug::debugPropVal("s", "text");
    modDebug::debugPropVal("i", 1234567);
    modDebug::debugPropVal("i", int64_t{-5});
    modDebug::debugPropVal("i", 0LL);
    modDebug::debugPropVal("d", 0.5);
    modDebug::debugPropVal("d", 1.0 / 3.0);
    modDebug::debugPropVal("u", 7u);
    modDebug::debugPropVal("c", int8_t{3});
    modDebug::debugPropVal("col", QVariant::fromValue(QColor(Qt::red)));
    // Integers pass through a double on the way: 2^53 + 1 has no exact double and comes out as
    // 9007199254740992, one less.
    modDebug::debugPropVal("big", int64_t{9007199254740993});
    const QStringList expected = {
        "n is NIL",
        "Property flag's value = TRUE",
        "Property flag's value = FALSE",
        "Property s's value = text",
        "Property i's value = 1234567",
        "Property i's value = -5",
        "Property i's value = 0",
        "Property d's value = 0.50000000000000",
        "Property d's value = 0.333333333333333",
        "Property u's type not supported!",
        "Property c's type not supported!",
        "Property col's type not supported!",
        "Property big's value = 9007199254740992",
    };
    EXPECT_EQ(collector.lines(), expected);
}

TEST_F(LogTest, RealsUseTheLocalesSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    modDebug::debugPropVal("d", 0.5);
    EXPECT_EQ(collector.lines(), QStringList{"Property d's value = 0,50000000000000"});
}

TEST_F(LogTest, SpellsCompoundValuesWithNestedNames)
{
    modDebug::debugPropVal("box", PdfRect(1, 4, 3, 2));
    modDebug::debugResultValues(42, 0.25);
    // A pair inside a pair: the inner one gets its own heading, but the indent does not grow with
    // depth.
    modDebug::debugPropVal("pair", QVariant::fromValue(modDebug::ValuePair{
                                       QVariant::fromValue(modDebug::ValuePair{1, true}), QString("x")}));
    auto shape = std::make_shared<RectShape>();
    shape->setWidth(8);
    modDebug::debugPropVal("shape", shape);
    const QStringList lines = collector.lines();
    // Checked before indexing: 7 lines for the rectangle (heading and six properties), 3 for the
    // result, 5 for the nested pair and 5 for the shape. So the pair starts at index 10 and the
    // shape at 15.
    ASSERT_EQ(lines.size(), 7 + 3 + 5 + 5);
    EXPECT_EQ(lines[0], "Values for box:");
    EXPECT_EQ(lines[1], "Property    left's value = 1.00000000000000");
    EXPECT_EQ(lines[5], "Property    WIDTH's value = 2.00000000000000");
    EXPECT_EQ(lines[6], "Property    HEIGHT's value = 2.00000000000000");
    EXPECT_EQ(lines[7], "Values for result:");
    EXPECT_EQ(lines[8], "Property    Num Bad's value = 42");
    EXPECT_EQ(lines[10], "Values for pair:");
    EXPECT_EQ(lines[11], "Values for    left:");
    EXPECT_EQ(lines[12], "Property    left's value = 1");
    EXPECT_EQ(lines[13], "Property    right's value = TRUE");
    EXPECT_EQ(lines[14], "Property    right's value = x");
    EXPECT_EQ(lines[15], "Values for shape:");
    EXPECT_EQ(lines[18], "Property    WIDTH's value = 8.00000000000000");
}

TEST_F(LogTest, SubscribersAndDebugMode)
{
    Collector other;
    modDebug::subscribe(&other);
    // The same receiver subscribed twice gets the line twice, and one unSubscribe takes away one
    // of the two.
    modDebug::subscribe(&other);
    modDebug::debug("twice");
    modDebug::unSubscribe(&other);
    modDebug::debug("once");
    modDebug::unSubscribe(&other);
    modDebug::unSubscribe(&other);  // not subscribed any more: nothing happens
    modDebug::debug("none");
    EXPECT_EQ(other.lines(), (QStringList{"twice", "twice", "once"}));
    EXPECT_EQ(collector.lines(), (QStringList{"twice", "once", "none"}));

    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    // The switch silences receivers only: the collector stays at three lines while the file still
    // gets its line.
    modDebug::gDebuggingON = false;
    modDebug::makeFileLogger(path);
    modDebug::debug("file only");
    EXPECT_EQ(collector.lines().size(), 3);
    const QStringList lines = fileLines(path);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: file only$").match(lines[0]).hasMatch())
        << lines[0].toStdString();
}

TEST_F(LogTest, FileIsAppendedToAndFailuresAreSwallowed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    {
        // The inner block closes the file, so its text is written out before the logger appends.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier run\n");
    }
    modDebug::makeFileLogger(path);
    modDebug::debug("new line");
    EXPECT_EQ(fileLines(path).size(), 2);
    EXPECT_EQ(fileLines(path).first(), "earlier run");
    // A folder that does not exist: the line is lost, the caller goes on.
    modDebug::makeFileLogger(dir.filePath("missing/log.txt"));
    modDebug::debug("lost");
    EXPECT_EQ(collector.lines().last(), "lost");
}

TEST_F(LogTest, ReceiverThatLogsDoesNotHang)
{
    struct Echo : ifDebugReceiver {
        void handleMessage(const QString &m) override
        {
            if (m == "outer")
                modDebug::debug("inner");
        }
    } echo;
    modDebug::subscribe(&echo);
    // The line logged from inside the handler does not reach the collector, although that is still
    // subscribed; only the outer one does.
    modDebug::debug("outer");
    modDebug::unSubscribe(&echo);
    EXPECT_EQ(collector.lines(), QStringList{"outer"});
}

namespace {

// Keeps its lines and runs a step of the test when a line arrives.
struct Scripted : ifDebugReceiver {
    std::function<void(const QString &)> onLine;
    QStringList lines;
    void handleMessage(const QString &m) override
    {
        // Recorded first, so the line counts even if the step takes this receiver off the list.
        lines.append(m);
        if (onLine)
            onLine(m);
    }
};

// Runs the body on its own thread: a log that waits for itself ends the test
// program with a message instead of hanging the suite.
void withinSeconds(const std::function<void()> &body)
{
    // A future from std::async waits for its task when destroyed, so leaving early would hang just
    // the same; hence the abort. On the good path, get passes on an exception thrown by the body.
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(std::chrono::seconds(15)) == std::future_status::timeout) {
        std::fprintf(stderr, "the log waited for itself\n");
        std::abort();
    }
    done.get();
}

}  // namespace

TEST_F(LogTest, ReceiversChangeTheListFromTheirHandlers)
{
    withinSeconds([] {
        // leaves during its own handler: hears that line, no later one
        Scripted leaver;
        leaver.onLine = [&](const QString &) { modDebug::unSubscribe(&leaver); };
        // joins another during a line: that one hears from the next line on
        Scripted late;
        Scripted joiner;
        joiner.onLine = [&](const QString &m) {
            if (m == "one")
                modDebug::subscribe(&late);
        };
        // sends a later receiver away during a line: it is not called for it
        Scripted victim;
        Scripted remover;
        remover.onLine = [&](const QString &m) {
            if (m == "two")
                modDebug::unSubscribe(&victim);
        };
        // The order matters: remover stands before victim, so victim is gone by the time its turn
        // for the second line comes. late joins during the first line and hears the second and
        // third.
        for (Scripted *r : {&leaver, &joiner, &remover, &victim})
            modDebug::subscribe(r);
        modDebug::debug("one");
        modDebug::debug("two");
        modDebug::debug("three");
        // leaver and victim have left already. The rest must go before these locals do, as the log
        // still has their addresses.
        for (Scripted *r : {&joiner, &remover, &late})
            modDebug::unSubscribe(r);
        modDebug::debug("four");
        EXPECT_EQ(leaver.lines, QStringList{"one"});
        EXPECT_EQ(joiner.lines, (QStringList{"one", "two", "three"}));
        EXPECT_EQ(late.lines, (QStringList{"two", "three"}));
        EXPECT_EQ(victim.lines, QStringList{"one"});
    });
    EXPECT_EQ(collector.lines(), (QStringList{"one", "two", "three", "four"}));
}

TEST_F(LogTest, ReceiverReplacesTheFileWriterFromItsHandler)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("first.txt"), second = dir.filePath("second.txt");
    withinSeconds([&] {
        modDebug::makeFileLogger(first);
        Scripted switcher;
        // The writer is chosen after the receivers have run. So the switching line lands in the
        // second file, the stopping line in neither, and the first file holds a single line.
        switcher.onLine = [&](const QString &m) {
            if (m == "switch")
                modDebug::makeFileLogger(second);
            else if (m == "stop")
                modDebug::removeFileLogger();
        };
        modDebug::subscribe(&switcher);
        for (const char *line : {"before", "switch", "after", "stop", "gone"})
            modDebug::debug(line);
        modDebug::unSubscribe(&switcher);
    });
    ASSERT_EQ(fileLines(first).size(), 1);
    EXPECT_TRUE(fileLines(first)[0].endsWith(": before"));
    const QStringList later = fileLines(second);
    ASSERT_EQ(later.size(), 2);  // the switching line reaches the new writer
    EXPECT_TRUE(later[0].endsWith(": switch"));
    EXPECT_TRUE(later[1].endsWith(": after"));
}

TEST_F(LogTest, ManyThreadsWriteWholeLinesAndLoseNone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    modDebug::makeFileLogger(path);
    constexpr int kThreads = 8, kLines = 200;
    std::vector<std::thread> threads;
    // The thread number is captured by value, as the loop changes it while the threads run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                modDebug::debug(QStringLiteral("thread %1 line %2 ").arg(t).arg(i) + QString(40, QLatin1Char('x')));
        });
    for (auto &th : threads)
        th.join();
    const QStringList lines = fileLines(path);
    ASSERT_EQ(lines.size(), kThreads * kLines);
    // The timestamp in front and the forty x at the end show up a line that was cut or mixed with
    // another. One digit is enough for the thread number, which ends at 7.
    const QRegularExpression whole("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: thread (\\d) line (\\d+) x{40}$");
    std::set<QString> seen;
    std::vector<int> next(kThreads, 0);
    for (const QString &l : lines) {
        const auto m = whole.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        const int t = m.captured(1).toInt();
        // next holds the line number expected from that thread: threads may interleave, but within
        // one of them 0, 1, 2 must follow in order.
        EXPECT_EQ(m.captured(2).toInt(), next[t]++);  // each thread's lines in its order
        seen.insert(m.captured(1) + "/" + m.captured(2));
    }
    // A repeated line would shrink the set below 1600 even if the line count still matched.
    EXPECT_EQ(seen.size(), size_t{kThreads * kLines});
    EXPECT_EQ(collector.lines().size(), kThreads * kLines);
}
