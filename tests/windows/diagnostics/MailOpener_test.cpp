#include "EventLoopWait.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "windows/diagnostics/MailOpener.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString kAddress = QStringLiteral("help@quorvel.example");
const QByteArray kUrl = "mailto:help@quorvel.example?subject=Quorvel%20Bug%20Report&body=x";

class MailOpenerTest : public ::testing::Test {
protected:
    QStringList alerts;
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> presenter{
        std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
            alerts << r.message + QStringLiteral(" | ") + r.explanation;
            return 1000;
        })};

    // Runs the event loop until the condition holds; the time-out only catches what
    // never comes.
    static bool waitFor(const std::function<bool()> &condition, int msecs = 120000)
    {
        return testsupport::waitFor(condition, msecs);
    }
};

// A stand-in for the desktop's tool: a shell script with the given body.
QString script(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// What the desktop's tools do when no mail program is set up: xdg-email ends with
// status 3; a tool that is missing never starts.
TEST_F(MailOpenerTest, NoMailProgramIsToldWithTheAddressToWriteTo)
{
    QTemporaryDir dir;
    const QString exits3 = script(dir, QStringLiteral("exits3"), "echo 'no method available' >&2; exit 3");
    for (const QString &program : {QString(), dir.filePath(QStringLiteral("no-such-mailer")), exits3}) {
        alerts.clear();
        modMailOpener::openWith(program, kUrl, kAddress);
        ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); })) << program.toStdString();
        ASSERT_EQ(alerts.size(), 1) << program.toStdString();
        EXPECT_TRUE(alerts.first().startsWith(QStringLiteral("No e-mail program could be opened. | ")));
        EXPECT_TRUE(alerts.first().contains(kAddress)) << alerts.first().toStdString();
    }
}

// A tool that opened the mail program ends well or keeps running with it; a mail
// program that ends in failure long after it opened is the user's business.
TEST_F(MailOpenerTest, AMailProgramThatOpensOrKeepsRunningIsLeftAlone)
{
    QTemporaryDir dir;
    const QString opens = script(dir, QStringLiteral("opens"), "exit 0");
    modMailOpener::openWith(opens, kUrl, kAddress);
    modMailOpener::openWith(script(dir, QStringLiteral("runs"), "sleep 2"), kUrl, kAddress);
    // The late failure comes only once the test lets it, after the 50 ms watch.
    const QString gate = dir.filePath(QStringLiteral("gate"));
    const QString failsLate = script(dir, QStringLiteral("failsLate"),
                                     "while [ ! -e '" + gate.toLocal8Bit() + "' ]; do sleep 0.01; done; exit 1");
    modMailOpener::openWith(failsLate, kUrl, kAddress, 50ms);
    QObject watcher;
    int ended = 0;
    for (QProcess *process : QCoreApplication::instance()->findChildren<QProcess *>())
        if (process->program() == failsLate || process->program() == opens)
            QObject::connect(process, &QProcess::finished, &watcher, [&ended] { ++ended; });
    EXPECT_TRUE(testsupport::outlastTimers(100ms));
    QFile opened(gate);
    EXPECT_TRUE(opened.open(QIODevice::WriteOnly));
    ASSERT_TRUE(waitFor([&] { return ended == 2; }));
    // Once the ends have been handled and what they posted has run, any alert they would
    // wrongly bring has come.
    EXPECT_TRUE(testsupport::outlastTimers(1ms));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace
