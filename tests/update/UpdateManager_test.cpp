// When an automatic check is due, what a check's result leads to, and the two
// preference keys.
#include "UpdateTestSupport.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"
#include "update/clsDiriUpdateManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace updatetest;

namespace {

// Every test gets its own temporary folder, an empty preference store in the global slot, a fake
// application role and an alert list in place of real windows. The usual path is to store keys,
// make a manager with a fixed clock, run a check, then read the checker's run count, the log, the
// alerts and the last-check stamp. The order of the members matters: the roles are declared after
// the objects they use, so they are released first.
class UpdateManagerTest : public ::testing::Test {
protected:
    // The folder has to be set before a manager is made, because a checker keeps its own
    // preference file there.
    void SetUp() override
    {
        app->folder = dir.path();
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "prefs");
    }
    // The store is a global, so without the reset it would outlive this test's folder and be found
    // by whatever runs next.
    void TearDown() override { modV4Globals::gThePrefs.reset(); }

    // A manager on the preferences stored so far, at the clock's moment.
    std::shared_ptr<clsDiriUpdateManager> manager(const QDateTime &now, qint64 answer = Diri::UpdateChecker::kNoUpdate)
    {
        // Every call also replaces the fixture's checker, so a run count read afterwards belongs
        // to the newest manager alone and starts at 0.
        auto m = std::make_shared<clsDiriUpdateManager>();
        m->setClock([now] { return now; });
        checker = std::make_shared<ScriptedChecker>(dir.path(), answer);
        m->setUpdateChecker(checker);
        return m;
    }
    void store(const QString &key, const QVariant &value) { modV4Globals::gThePrefs->putPref(key, value); }

    QTemporaryDir dir;
    std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();
    modRoles::ScopedRole<ifApplicationRole> appRole{app};
    std::shared_ptr<ScriptedChecker> checker;
    QList<modV4Globals::AlertRequest> alerts;
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> alertRole{
        std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
            // The alert is kept and answered with 1 at once, so no test waits for a window.
            alerts.append(r);
            return 1;
        })};
};

// The fixed moment makes each limit exact: a week before it is 604800 seconds, and a month before
// it is 15 February at 10:30.
const QDateTime kNow(QDate(2026, 3, 15), QTime(10, 30));

// A weekly check is due from exactly 604800 seconds on, and 604799 is too early. A monthly one
// follows the calendar, not a number of days: from 12 December, 10 January is too early, while
// from 10 December it is due. A check on 28 February is a month old on 31 March, although February
// has no 31st.
TEST_F(UpdateManagerTest, WhenACheckIsDue)
{
    const struct {
        const char *what;
        QVariant frequency;  // invalid: no key stored
        QDateTime last;      // invalid: none
        QDateTime now;
        bool due;
        // What the manager reports after the check. It equals the stored code except on the first
        // start, where no key is stored and the schedule becomes 1, weekly.
        qint64 frequencyAfter;
    } cases[] = {
        {"weekly, exactly a week", 1, kNow.addSecs(-604800), kNow, true, 1},
        {"weekly, a second short", 1, kNow.addSecs(-604799), kNow, false, 1},
        {"monthly, a month to the minute", 2, QDateTime(QDate(2026, 2, 15), QTime(10, 30)), kNow, true, 2},
        {"monthly, the month before January", 2, QDateTime(QDate(2025, 12, 12), QTime(10, 30)),
         QDateTime(QDate(2026, 1, 10), QTime(10, 30)), false, 2},
        {"monthly, January after December's check", 2, QDateTime(QDate(2025, 12, 10), QTime(10, 30)),
         QDateTime(QDate(2026, 1, 10), QTime(10, 30)), true, 2},
        {"monthly on the 31st", 2, QDateTime(QDate(2026, 2, 28), QTime(9, 0)),
         QDateTime(QDate(2026, 3, 31), QTime(9, 0)), true, 2},
        {"off with a last check", 0, kNow.addYears(-3), kNow, false, 0},
        {"first start: no keys", QVariant(), QDateTime(), kNow, true, 1},
        {"no last check, off chosen", 0, QDateTime(), kNow, false, 0},
        {"schedule 5", 5, kNow.addSecs(-1), kNow, true, 5},
        {"schedule 5, last check in the future", 5, kNow.addSecs(60), kNow, false, 5},
        {"weekly, last check in the future", 1, kNow.addDays(3), kNow.addDays(9), false, 1},
        {"weekly, a week after a future check", 1, kNow.addDays(3), kNow.addDays(10), true, 1},
    };
    for (const auto &c : cases) {
        // Each row has a store under its own name, so no key of an earlier row can decide this
        // one.
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), c.what);
        // An invalid value must leave the key out altogether. A missing frequency means a first
        // start, which checks, while a stored 0 means off, which does not.
        if (c.frequency.isValid())
            store(clsDiriUpdateManager::kFrequencyKey, c.frequency);
        if (c.last.isValid())
            store(clsDiriUpdateManager::kLastCheckKey, c.last);
        const auto m = manager(c.now);
        m->checkForUpdatesIfNecessary();
        // With the last check three days ahead, the week is counted from that later moment: six
        // days after it nothing runs, seven days after it the check does.
        EXPECT_EQ(checker->runs, c.due ? 1 : 0) << c.what;
        EXPECT_EQ(m->updateCheckFrequency(), c.frequencyAfter) << c.what;
        EXPECT_TRUE(alerts.isEmpty()) << c.what << ": an automatic check shows no up-to-date alert";
        // A check that ran moves the stamp to the clock's moment, since the scripted answer is one
        // that stamps. One that did not run leaves the stored value, or none, as it was.
        EXPECT_EQ(m->lastChecked(), c.due ? c.now : c.last) << c.what;
    }
}

// Ten results are each run silently and then as asked for by the user. The log line and the stamp
// must be the same both ways; only the alert may differ.
TEST_F(UpdateManagerTest, EachResultItsLogLineAlertAndStamp)
{
    // Thirty days back, so that a new stamp can be told from one left alone.
    const QDateTime before = kNow.addDays(-30);
    const struct {
        qint64 result;
        const char *line;
        // Results 0, 1 and 2 count as a finished check. A required update, the failures and the
        // unknown codes leave the old stamp, so the next automatic check is not put off by them.
        bool stamps;
    } cases[] = {
        {0, "No updates available", true},
        {1, "Updates available, but ignored", true},
        {2, "Updates available", true},
        {3, "Required update available", false},
        {-100, "Update already in progress", false},
        {-70, "This OS is not supported (missing required tools)", false},
        {-50, "Aborted (no write permission)", false},
        {-1, "Error, user chose to try later", false},
        {-9999, "UNKNOWN RESULT", false},
        {42, "UNKNOWN RESULT", false},
    };
    for (const bool silent : {true, false}) {
        for (const auto &c : cases) {
            alerts.clear();
            const auto m = manager(kNow, c.result);
            m->setLastChecked(before);
            // The catcher hears messages only while it lives, so a new one in each pass holds the
            // lines of this run and no other.
            LogCatcher log;
            m->doCheckForUpdate(silent);
            EXPECT_EQ(checker->runs, 1);
            // The whole line has to match. A search for part of it would let "Updates available,
            // but ignored" pass for "Updates available".
            EXPECT_TRUE(log.lines().contains(QString::fromUtf8(c.line))) << c.result << log.lines().join("|").toStdString();
            EXPECT_EQ(m->lastChecked(), c.stamps ? kNow : before) << c.result;
            // Just one of the twenty runs speaks to the user: no update found, and the user had
            // asked.
            if (c.result == 0 && !silent) {
                // This has to stop the test when it fails, because the lines below read the first
                // alert.
                ASSERT_EQ(alerts.size(), 1);
                EXPECT_EQ(alerts[0].message, "This copy of Quorvel is up to date");
                EXPECT_EQ(alerts[0].explanation, "There are no updates available");
                EXPECT_EQ(alerts[0].firstCaption, "OK");
                EXPECT_TRUE(alerts[0].secondCaption.isEmpty());
                EXPECT_EQ(alerts[0].parent, nullptr);
            } else {
                EXPECT_TRUE(alerts.isEmpty()) << c.result;
            }
        }
    }
}

TEST_F(UpdateManagerTest, TheKeysGoBackAsTheyCameAndBadOnesAreMended)
{
    auto m = manager(kNow);
    m->setUpdateCheckFrequency(2);
    m->setLastChecked(kNow.addDays(-1));
    m->savePrefs();
    // The manager's savePrefs puts its values in the store, and this call writes the store to its
    // file. Both are needed before the file can be read back.
    ASSERT_TRUE(modV4Globals::gThePrefs->savePrefsOK());
    modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "prefs");
    // A new manager on a new store, so the values below come from the file and not from the memory
    // of the old pair.
    m = manager(kNow);
    EXPECT_EQ(m->updateCheckFrequency(), 2);
    EXPECT_EQ(m->lastChecked(), kNow.addDays(-1));

    // No last check survives the file as none (its empty value is written as false).
    m->setLastChecked({});
    m->setUpdateCheckFrequency(0);
    m->savePrefs();
    ASSERT_TRUE(modV4Globals::gThePrefs->savePrefsOK());
    modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "prefs");
    m = manager(kNow);
    EXPECT_FALSE(m->lastChecked().isValid());
    m->checkForUpdatesIfNecessary();
    // No last check would make any schedule due, as on a first start, so it is the 0 read back
    // from the file that holds the check off.
    EXPECT_EQ(checker->runs, 0) << "the stored off stays off";

    const struct {
        // A last check that is no date becomes ten years ago, which makes a check overdue instead
        // of blocking it. A frequency that is no whole number, such as 1.5, "yes" or true, becomes
        // 0, off. Text with a number in it is still read: " 2 " gives 2.
        QVariant last, frequency;
        QDateTime lastAfter;
        qint64 frequencyAfter;
    } bad[] = {
        {QStringLiteral("yesterday"), QStringLiteral("yes"), kNow.addYears(-10), 0},
        {true, true, kNow.addYears(-10), 0},
        {42, 1.5, kNow.addYears(-10), 0},
        {QDateTime(), QStringLiteral(" 2 "), QDateTime(), 2},
    };
    for (const auto &b : bad) {
        // The name is the same in each pass, but the store is never saved and both keys are set
        // again, so nothing carries over.
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "bad");
        store(clsDiriUpdateManager::kLastCheckKey, b.last);
        store(clsDiriUpdateManager::kFrequencyKey, b.frequency);
        m = manager(kNow);
        // The ten years are counted from the manager's clock, which gives 15 March 2016 at 10:30.
        EXPECT_EQ(m->lastChecked(), b.lastAfter) << b.last.toString().toStdString();
        EXPECT_EQ(m->updateCheckFrequency(), b.frequencyAfter) << b.frequency.toString().toStdString();
    }
}

TEST_F(UpdateManagerTest, WithoutAStoreNothingIsReadOrWritten)
{
    store(clsDiriUpdateManager::kFrequencyKey, 2);
    // Holds the store while the global slot is empty; without it the reset below would destroy the
    // stored 2.
    const auto keep = modV4Globals::gThePrefs;
    modV4Globals::gThePrefs.reset();
    const auto m = manager(kNow);
    m->savePrefs();
    // The 0 is an answer for now and must not be remembered. Were it kept, the manager would go on
    // reporting off once the store is back, and savePrefs would write that 0 over the user's 2.
    EXPECT_EQ(m->updateCheckFrequency(), 0);
    modV4Globals::gThePrefs = keep;
    EXPECT_EQ(m->updateCheckFrequency(), 2) << "read once the store exists";
    m->savePrefs();
    EXPECT_EQ(keep->getPref(clsDiriUpdateManager::kFrequencyKey).toLongLong(), 2);
}

TEST_F(UpdateManagerTest, ACheckThatCannotStartNeverStopsStartUp)
{
    // No checker is handed over here, so the manager has to make its own, and a folder that does
    // not exist makes that fail.
    app->folder = dir.filePath("no such folder");
    const auto m = std::make_shared<clsDiriUpdateManager>();
    m->setClock([] { return kNow; });
    LogCatcher log;
    // The automatic check catches the failure and logs it once, because an exception here would
    // end the start-up.
    EXPECT_NO_THROW(m->checkForUpdatesIfNecessary());
    EXPECT_TRUE(log.lines().filter("clsDiriUpdateManager.checkForUpdatesIfNecessary - the check failed").size() == 1)
        << log.lines().join("|").toStdString();
    EXPECT_FALSE(m->lastChecked().isValid());
    EXPECT_ANY_THROW(m->doCheckForUpdate(false)) << "asked for by the user, the failure reaches the caller";

    // With the folder there, the checker is made with the manager's settings; with
    // a server but no key to trust its answers by, its run asks nothing and gives
    // up: it claims no answer and stamps no check.
    app->folder = dir.path();
    // The failed attempts left no checker behind, so the next run makes one, and it picks up the
    // server stored only now.
    store(clsDiriUpdateManager::kServerKey, QStringLiteral("updates.example.org"));
    m->doCheckForUpdate(true);
    const auto made = m->updateChecker();
    EXPECT_EQ(made->Result(), Diri::UpdateChecker::kErrorGaveUp);
    EXPECT_FALSE(m->lastChecked().isValid());
    // The preference holds a bare host name; the scheme and the path come from the manager.
    EXPECT_EQ(made->UpdateURL, "https://updates.example.org/downloads/QRVL4/UpdateInformation.html");
    EXPECT_EQ(made->preferenceFile(), dir.filePath("Diri_Preferences"));
    EXPECT_TRUE(made->AllowRedirection);
    EXPECT_TRUE(made->DefaultUseTransparency);
    EXPECT_EQ(made->AllowedInteraction, 0xFFFF);
    EXPECT_TRUE(made->CAFile.isEmpty());
    EXPECT_EQ(made->Digest, Diri::SignatureDigest::Sha1);
    // Text that is no plain host name gives no address at all, rather than one with the stray path
    // built into it.
    EXPECT_EQ(clsDiriUpdateManager::updateURLFor("bad host/with/path"), QString());
}

}  // namespace

namespace {

// The skipped versions live in the checker's own file, not in the preference store, so savePrefs
// has to reach both.
TEST_F(UpdateManagerTest, QuitWritesTheSkippedVersionsAgain)
{
    const auto m = manager(kNow);
    checker->IgnoreVersion("4.1");
    const QString file = dir.filePath("Diri_Preferences");
    // The file exists by now, or the removal would fail. With it gone, whatever is read below was
    // written by savePrefs.
    ASSERT_TRUE(QFile::remove(file));
    m->savePrefs();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The quotation marks are part of the search, so a version such as 4.10 would not count as
    // 4.1.
    EXPECT_TRUE(written.readAll().contains("\"4.1\""));
}

// With no update server set, the real run asks nobody: the user's command says so,
// the start-up's check stays quiet, and neither counts as a check.
TEST_F(UpdateManagerTest, ACheckWithNoServerSetSaysSoOnlyWhenAskedFor)
{
    const auto m = std::make_shared<clsDiriUpdateManager>();
    m->setClock([] { return kNow; });
    m->doCheckForUpdate(true);
    // Tested between the two runs, so the one alert found later can only come from the second.
    EXPECT_TRUE(alerts.isEmpty());
    m->doCheckForUpdate(false);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message, "Quorvel cannot check for updates");
    EXPECT_EQ(alerts[0].explanation, "No update server is set in the preferences.");
    EXPECT_FALSE(m->lastChecked().isValid());
}

}  // namespace

namespace {

// What a start-up's check did, in the log: the reason it asked nobody, or why no
// check ran, never a choice the user did not make.
TEST_F(UpdateManagerTest, TheStartUpCheckLogsWhatHappened)
{
    // The first two rows have no keys for the schedule, so the check is due and the run itself
    // gives the reason. The last two are decided before any run: one by the stored 0, the other
    // because one day is less than a week.
    const struct {
        const char *what;
        QString server;       // none: no setting
        QVariant frequency;   // invalid: no key
        QDateTime last;       // invalid: none
        const char *line;
    } cases[] = {
        {"no update server set", {}, QVariant(), QDateTime(), "No update check: no update server is set"},
        {"a server without a key", "updates.example.org", QVariant(), QDateTime(),
         "No update check: no usable update server key is set"},
        {"automatic checks off", {}, 0, kNow.addDays(-30), "no check: automatic checks are off"},
        {"not due", {}, 1, kNow.addDays(-1), "no check: not due, the last check was 2026-03-14T10:30:00 (schedule 1)"},
    };
    for (const auto &c : cases) {
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), c.what);
        if (!c.server.isEmpty())
            store(clsDiriUpdateManager::kServerKey, c.server);
        if (c.frequency.isValid())
            store(clsDiriUpdateManager::kFrequencyKey, c.frequency);
        if (c.last.isValid())
            store(clsDiriUpdateManager::kLastCheckKey, c.last);
        const auto m = std::make_shared<clsDiriUpdateManager>();
        m->setClock([] { return kNow; });
        LogCatcher log;
        m->checkForUpdatesIfNecessary();
        // The filter looks for the text anywhere in a line, and one hit means the reason was
        // logged once and not repeated by a second layer.
        EXPECT_EQ(log.lines().filter(QString::fromUtf8(c.line)).size(), 1) << c.what << ": "
                                                                            << log.lines().join("|").toStdString();
        EXPECT_TRUE(log.lines().filter("user chose").isEmpty()) << c.what;
        EXPECT_TRUE(alerts.isEmpty()) << c.what;
    }
}

// One result code covers every way of giving up, so the manager has to ask the checker for its
// reason to choose the line.
TEST_F(UpdateManagerTest, EachWayOfGivingUpItsOwnLogLine)
{
    using GaveUp = Diri::UpdateChecker::GaveUp;
    const struct {
        GaveUp why;
        const char *line;
    } cases[] = {
        {GaveUp::UserChoseLater, "Error, user chose to try later"},
        {GaveUp::NoErrorDialog, "Error, the check gave up (no error dialog allowed)"},
        {GaveUp::Cancelled, "The user cancelled the check"},
        {GaveUp::Failed, "Error, the check failed"},
        {GaveUp::NoServer, "No update check: no update server is set"},
    };
    for (const auto &c : cases) {
        const auto m = manager(kNow);
        // Takes the place of the checker that manager() had just set, and must do so before the
        // run, which uses the one set last.
        checker = std::make_shared<ScriptedChecker>(dir.path(), Diri::UpdateChecker::kErrorGaveUp, c.why);
        m->setUpdateChecker(checker);
        LogCatcher log;
        m->doCheckForUpdate(true);
        EXPECT_EQ(log.lines().filter(QString::fromUtf8(c.line)).size(), 1) << c.line << ": "
                                                                            << log.lines().join("|").toStdString();
        // No last check was stored, so a valid date here would mean that giving up had been
        // counted as a check.
        EXPECT_FALSE(m->lastChecked().isValid()) << c.line;
    }
}

}  // namespace
