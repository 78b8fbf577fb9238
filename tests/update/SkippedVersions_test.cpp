// The skipped versions and their file: written at once after each skip and at
// quit, atomically; a damaged file starts an empty list instead of stopping.
#include "UpdateTestSupport.h"
#include "update/DiriUpdateChecker.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Diri::UpdateChecker;

namespace {

class SkippedVersionsTest : public ::testing::Test {
protected:
    QString file() const { return dir.filePath("Diri_Preferences"); }
    void write(const QByteArray &text) const
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QJsonObject stored() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    std::unique_ptr<UpdateChecker> make() const
    {
        return std::make_unique<UpdateChecker>(dir.path(), QStringLiteral("Diri_Preferences"));
    }
    QTemporaryDir dir;
};

TEST_F(SkippedVersionsTest, EachSkipIsWrittenAtOnceAndReadBack)
{
    {
        const auto checker = make();
        EXPECT_TRUE(checker->ignoredVersions().isEmpty());
        checker->IgnoreVersion("4.1");
        checker->IgnoreVersion("4.1");
        checker->IgnoreVersion("");
        checker->IgnoreVersion("4.2b1");
        EXPECT_EQ(stored().value("IgnoreVersionsPref").toArray(), QJsonArray({"4.1", "4.2b1"}))
            << "on disk before the checker goes";
    }
    EXPECT_EQ(make()->ignoredVersions(), QStringList({"4.1", "4.2b1"}));
    make()->ResetIgnored();
    EXPECT_EQ(stored(), QJsonObject({{"IgnoreVersionsPref", QJsonArray()}}));
}

TEST_F(SkippedVersionsTest, ADamagedFileLoadsAsAnEmptyListAndIsWrittenAnew)
{
    updatetest::LogCatcher log;
    for (const QByteArray &text :
         {QByteArray("{\"IgnoreVersionsPref\": [\"4.1\""), QByteArray("[\"4.1\"]"),
          QByteArray("{\"IgnoreVersionsPref\": \"4.1\"}"), QByteArray("\x01\x02\xff"), QByteArray("  ")}) {
        write(text);
        std::unique_ptr<UpdateChecker> checker;
        EXPECT_NO_THROW(checker = make()) << text.toStdString();
        EXPECT_TRUE(checker->ignoredVersions().isEmpty()) << text.toStdString();
        checker.reset();
        EXPECT_EQ(stored(), QJsonObject({{"IgnoreVersionsPref", QJsonArray()}})) << text.toStdString();
    }
    EXPECT_FALSE(log.lines().filter("Diri.UpdateChecker.LoadPrefs - damaged").isEmpty());

    write("{\"Other\": 1, \"IgnoreVersionsPref\": [\"4.1\", 5]}");
    EXPECT_EQ(make()->ignoredVersions(), QStringList({"4.1", "5"}));
    EXPECT_FALSE(stored().contains("Other"));
}

}  // namespace
