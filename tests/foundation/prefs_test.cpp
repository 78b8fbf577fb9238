#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

const QString kBase = QStringLiteral("Varnholt Systems Quorvel 4");

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        primary = root.filePath("appdata");
        older = root.filePath("config");
        QDir().mkpath(primary);
        QDir().mkpath(older);
        presenter.emplace(std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
            alerts.append(r.message);
            return 0;
        }));
    }
    void TearDown() override { presenter.reset(); }

    QString primaryFile() const { return QDir(primary).filePath(kBase + ".plist"); }
    QString olderFile() const { return QDir(older).filePath(kBase + ".plist"); }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static void writePrefs(const QString &path, const QString &key, const QVariant &value)
    {
        tqDictionary d;
        d.setValue(key, value);
        ASSERT_TRUE(tqXMLDictionary::SaveXML(d, path, true));
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir root;
    QString primary, older;
    QStringList alerts;
    std::optional<modRoles::ScopedRole<modV4Globals::ifAlertPresenter>> presenter;
};

}  // namespace

TEST_F(PrefsTest, NoFileAnywhere)
{
    tqXMLPrefs prefs(primary, older, kBase);
    EXPECT_FALSE(prefs.hasPref("anything"));
    EXPECT_FALSE(prefs.getPref("anything").isValid());
    EXPECT_EQ(prefs.prefsFile(), primaryFile());
    EXPECT_TRUE(prefs.savePrefsOK());
    EXPECT_TRUE(QFile::exists(primaryFile()));
    EXPECT_FALSE(QFile::exists(olderFile()));
}

TEST_F(PrefsTest, OlderCopyIsTakenOverAndLeftAlone)
{
    writePrefs(olderFile(), "fromOld", QString("old"));
    const QByteArray before = read(olderFile());
    tqXMLPrefs prefs(primary, older, kBase);
    EXPECT_EQ(prefs.getPref("fromOld").toString(), "old");
    prefs.putPref("added", true);
    ASSERT_TRUE(prefs.savePrefsOK());
    EXPECT_EQ(read(olderFile()), before);
    tqXMLPrefs again(primary, QString(), kBase);
    EXPECT_EQ(again.getPref("fromOld").toString(), "old");
    EXPECT_EQ(again.getPref("added"), QVariant(true));
}

TEST_F(PrefsTest, BothCopiesReadOnlyTheNewOne)
{
    writePrefs(primaryFile(), "new", true);
    writePrefs(olderFile(), "onlyInOld", true);
    tqXMLPrefs prefs(primary, older, kBase);
    EXPECT_TRUE(prefs.hasPref("new"));
    EXPECT_FALSE(prefs.hasPref("onlyInOld"));
}

TEST_F(PrefsTest, DamagedNewCopyFallsBackToTheOlderOne)
{
    const QByteArray damaged[] = {
        "", "<plist version=\"1.0\"><dict><key>a</key>", "\x00\x01\x02 garbage",
        "<plist version=\"1.0\"><dict><key>when</key><date>yesterday</date></dict></plist>",
        "<plist version=\"1.0\"><array/></plist>",
        // past the reader's limits (a file damaged into a flood of elements)
        "<plist version=\"1.0\"><dict><key>good</key><array>" +
            QByteArray("<true/>").repeated(tqXMLDictionary::kMaxElements) + "</array></dict></plist>"};
    for (const QByteArray &bytes : damaged) {
        write(primaryFile(), bytes);
        writePrefs(olderFile(), "good", QString("older"));
        tqXMLPrefs prefs(primary, older, kBase);
        EXPECT_EQ(prefs.getPref("good").toString(), "older") << bytes.constData();
        EXPECT_FALSE(prefs.hasPref("when"));
        ASSERT_TRUE(prefs.savePrefsOK());
        tqXMLPrefs again(primary, QString(), kBase);
        EXPECT_EQ(again.getPref("good").toString(), "older");  // the damaged file was replaced
    }
}

TEST_F(PrefsTest, IntegersKeepTheirLow32Bits)
{
    tqXMLPrefs prefs(primary, older, kBase);
    const std::pair<int64_t, int64_t> table[] = {
        {Q_INT64_C(4294967297), 1}, {Q_INT64_C(2147483648), -2147483648LL}, {-1, -1}, {123, 123}};
    for (const auto &[in, out] : table) {
        prefs.putIntegerPref("n", in);
        EXPECT_EQ(prefs.getPref("n").toLongLong(), out) << in;
    }
    prefs.putPref("twice", 1);
    prefs.putPref("twice", QString("second"));
    prefs.putPref("flag", true);
    prefs.putPref("colour", QColor(Qt::green));
    ASSERT_TRUE(prefs.savePrefsOK());
    EXPECT_EQ(QString::fromUtf8(read(primaryFile())).count("<key>twice</key>"), 1);
    tqXMLPrefs again(primary, QString(), kBase);
    EXPECT_EQ(again.getPref("n").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(again.getPref("n").toLongLong(), 123);
    EXPECT_EQ(again.getPref("twice").toString(), "second");
    EXPECT_EQ(again.getPref("flag").metaType().id(), QMetaType::Bool);
    EXPECT_EQ(again.getPref("colour"), QVariant(false));
}

TEST_F(PrefsTest, SaveFailureTellsTheUser)
{
    const QString blocked = root.filePath("blocked");
    write(blocked, "a file where the folder should be");
    tqXMLPrefs prefs(blocked, QString(), kBase);
    prefs.putPref("x", true);
    EXPECT_FALSE(prefs.savePrefsOK());
    EXPECT_EQ(alerts, QStringList{"Could not save prefs"});
    tqXMLPrefs none(QString(), QString(), kBase);
    EXPECT_FALSE(none.savePrefsOK());
    EXPECT_EQ(alerts.last(), "Prefs file is NIL!!!");
}

TEST_F(PrefsTest, UnreadableFileLeavesTheConstructor)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    writePrefs(primaryFile(), "x", true);
    QFile::setPermissions(primaryFile(), QFileDevice::Permissions{});
    EXPECT_THROW(tqXMLPrefs(primary, older, kBase), std::runtime_error);
}

TEST_F(PrefsTest, DefaultPlacesFollowTheStandardFolders)
{
    EXPECT_EQ(tqXMLPrefs::userPrefsFolder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const QString base = "Quorvel test store " + QString::number(QCoreApplication::applicationPid());
    {
        tqXMLPrefs prefs(base, false);
        EXPECT_EQ(prefs.prefsFile(), QDir(tqXMLPrefs::userPrefsFolder()).filePath(base + ".plist"));
        prefs.putPref("k", true);
        ASSERT_TRUE(prefs.savePrefsOK());
    }
    tqXMLPrefs again(base, false);
    EXPECT_EQ(again.getPref("k"), QVariant(true));
    QFile::remove(again.prefsFile());
    modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(primary, older, kBase);
    EXPECT_FALSE(modV4Globals::gThePrefs->hasPref("k"));
    modV4Globals::gThePrefs.reset();
}
