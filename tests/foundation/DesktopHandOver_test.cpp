// Files and web pages handed to the desktop: the user hears of it when no program
// opens them (the desktop's opener ends with status 3 then), and nothing otherwise.
#include "EventLoopWait.h"
#include "foundation/modDesktopHandOver.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DesktopHandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        mPath = qgetenv("PATH");
        // Only the stand-in opener is found.
        qputenv("PATH", dir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("PATH", mPath); }

    void opener(const QByteArray &body)
    {
        QFile file(dir.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    QTemporaryDir dir;
    QStringList alerts;
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> presenter{
        std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
            alerts << r.message + QStringLiteral(" | ") + r.explanation;
            return 1;
        })};

private:
    QByteArray mPath;
};

TEST_F(DesktopHandOverTest, NoProgramForTheFileOrPageSaysWhatWasNotOpenedAndWhere)
{
    // No opener at all, then one that finds no program (xdg-open's status 3).
    for (const QByteArray &body : {QByteArray(), QByteArray("exit 3")}) {
        if (!body.isEmpty())
            opener(body);
        alerts.clear();
        // One after the other: two openers run side by side end in either order.
        modDesktopHandOver::openFile(QStringLiteral("/tmp/reports/Results.pdf"));
        ASSERT_TRUE(testsupport::waitFor([&] { return alerts.size() == 1; }, 120000)) << body.toStdString();
        modDesktopHandOver::openWebPage(QStringLiteral("https://quorvel.example/"));
        ASSERT_TRUE(testsupport::waitFor([&] { return alerts.size() == 2; }, 120000)) << body.toStdString();
        EXPECT_EQ(alerts[0].section(QStringLiteral(" | "), 0, 0), QStringLiteral("Results.pdf could not be opened."));
        EXPECT_TRUE(alerts[0].contains(QStringLiteral("/tmp/reports."))) << alerts[0].toStdString();
        EXPECT_EQ(alerts[1].section(QStringLiteral(" | "), 0, 0), QStringLiteral("The web page could not be opened."));
        EXPECT_TRUE(alerts[1].contains(QStringLiteral("https://quorvel.example/"))) << alerts[1].toStdString();
    }
}

TEST_F(DesktopHandOverTest, AnOpenerThatSucceedsIsLeftAloneAndGetsTheTargetAsOneArgument)
{
    // The target reaches the opener whole, spaces and quotes included, never a shell.
    const QString seen = dir.filePath(QStringLiteral("seen"));
    opener("printf '%s|%s' \"$#\" \"$1\" > '" + seen.toLocal8Bit() + "'");
    const QString target = QStringLiteral("/tmp/a folder/it's \"here\"; rm -rf x.pdf");
    modDesktopHandOver::openFile(target);
    // Left alone: once the opener's end has been handled, and what that posted has run,
    // no alert has come.
    QObject watcher;
    bool ended = false;
    for (QProcess *process : QCoreApplication::instance()->findChildren<QProcess *>())
        if (process->program() == modDesktopHandOver::desktopOpener() && process->state() != QProcess::NotRunning)
            QObject::connect(process, &QProcess::finished, &watcher, [&ended] { ended = true; });
    ASSERT_TRUE(testsupport::waitFor([&] { return ended; }, 120000)) << "the opener never ended";
    EXPECT_TRUE(testsupport::outlastTimers(std::chrono::milliseconds(1)));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    EXPECT_GT(QFile(seen).size(), 0);
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("1|") + target);
}

}  // namespace
