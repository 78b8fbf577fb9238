// The build date is the moment the program was built: the build records it in a
// generated file, SOURCE_DATE_EPOCH when the build sets it, else the clock's time.
#include "app/App.h"
#include "app/AppBuildMoment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The moment a record holds, if it holds one.
std::optional<qint64> momentIn(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto m = QRegularExpression("kSecondsSinceEpoch = (\\d+);").match(QString::fromUtf8(f.readAll()));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

// Runs the build's step that writes the record, with SOURCE_DATE_EPOCH as given.
bool record(const QString &out, const std::optional<QString> &sourceDateEpoch)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("SOURCE_DATE_EPOCH");
    if (sourceDateEpoch)
        env.insert("SOURCE_DATE_EPOCH", *sourceDateEpoch);
    p.setProcessEnvironment(env);
    p.start(QUORVEL_CMAKE_COMMAND, {"-DOUT=" + out, "-P", QUORVEL_BUILD_MOMENT_SCRIPT});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

TEST(BuildMomentTest, TheProgramShowsTheMomentItsBuildRecorded)
{
    const std::optional<qint64> recorded = momentIn(QUORVEL_BUILD_MOMENT_FILE);
    ASSERT_TRUE(recorded) << QUORVEL_BUILD_MOMENT_FILE;
    EXPECT_EQ(App::BuildDate(), QDateTime::fromSecsSinceEpoch(*recorded));
    EXPECT_EQ(App::BuildDate().timeSpec(), Qt::LocalTime);
    EXPECT_LE(App::BuildDate(), QDateTime::currentDateTime());
}

TEST(BuildMomentTest, TheRecordTakesSourceDateEpochElseTheClock)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("AppBuildMoment.cpp");

    ASSERT_TRUE(record(out, QString("1680169106")));
    EXPECT_EQ(momentIn(out), 1680169106);
    // The same moment again leaves the file as it is: nothing recompiles.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(record(out, QString("1680169106")));
    EXPECT_EQ(QFileInfo(out).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    const qint64 before = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(record(out, std::nullopt));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    const std::optional<qint64> now = momentIn(out);
    ASSERT_TRUE(now);
    EXPECT_GE(*now, before);
    EXPECT_LE(*now, after);

    // A value that is no number of seconds stops the build rather than being guessed at.
    EXPECT_FALSE(record(out, QString("yesterday")));
    EXPECT_EQ(momentIn(out), now);
}
