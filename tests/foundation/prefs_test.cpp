/*
 * Runs tqXMLPrefs against real files in a temporary folder and checks which copy is read, what a
 * save writes and what the user is told. A test puts files in place, constructs a tqXMLPrefs,
 * which reads at once, and then compares values, bytes on disk and recorded alerts. What was saved
 * is proved by a second tqXMLPrefs with an empty older folder, so its values can come only from
 * the primary copy. The fixture's presenter collects alerts in lists; tests that loop over cases
 * clear those lists and rebuild the files themselves.
 */
#include "../model/LogCapture.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/PrefsFileReading.h"
#include "foundation/tqXMLPrefs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

const QString kBase = QStringLiteral("Varnholt Systems Quorvel 4");

// Googletest makes a new fixture object for each test, so folders and alert lists start empty per
// test, but not per round of a loop inside a test.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on paths
        // below a folder that was not made.
        ASSERT_TRUE(root.isValid());
        primary = root.filePath("appdata");
        older = root.filePath("config");
        QDir().mkpath(primary);
        QDir().mkpath(older);
        // The callback writes to the lists through this, so it must not be called after the
        // fixture is gone. It returns 0 as the answer to each alert, so no test waits for a user.
        presenter.emplace(std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
            alerts.append(r.message);
            explanations.append(r.explanation);
            return 0;
        }));
    }
    void TearDown() override { presenter.reset(); }

    // The stores are given kBase without an extension; the file on disk is expected under kBase
    // plus .plist, here and in the older folder.
    QString primaryFile() const { return QDir(primary).filePath(kBase + ".plist"); }
    QString olderFile() const { return QDir(older).filePath(kBase + ".plist"); }

    // Truncates what was there before. ASSERT_TRUE leaves only this helper, so after a failed open
    // the calling test goes on, already marked as failed. The file is closed when f goes out of
    // scope, before the caller reads it.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The dictionary holds one key, so a test can tell by that key which file a value came from.
    static void writePrefs(const QString &path, const QString &key, const QVariant &value)
    {
        tqDictionary d;
        d.setValue(key, value);
        ASSERT_TRUE(tqXMLDictionary::SaveXML(d, path, true));
    }
    // A missing or unreadable file gives the same empty array as an empty file. Where that
    // difference matters, a test has to check existence as well.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir root;
    QString primary, older;
    QStringList alerts, explanations;
    // Declared last and so destroyed first, while the lists its callback appends to still exist,
    // even if TearDown did not reset it.
    std::optional<modRoles::ScopedRole<modV4Globals::ifAlertPresenter>> presenter;
};

}  // namespace

TEST_F(PrefsTest, NoFileAnywhere)
{
    tqXMLPrefs prefs(primary, older, kBase);
    EXPECT_FALSE(prefs.hasPref("anything"));
    EXPECT_FALSE(prefs.getPref("anything").isValid());
    EXPECT_EQ(prefs.prefsFile(), primaryFile());
    // A save with nothing put still creates the primary file, and it must not create one in the
    // older folder.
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
    // With no older folder to fall back on, finding fromOld here shows that the save wrote the
    // taken-over keys along with the added one.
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
    // The copies are not merged: once the primary copy can be read, a key found only in the older
    // one stays unknown.
    EXPECT_FALSE(prefs.hasPref("onlyInOld"));
}

TEST_F(PrefsTest, DamagedNewCopyFallsBackToTheOlderOne)
{
    // Among these are an XML text that breaks off, a date that is no date, a top level that is an
    // array instead of a dictionary, and an array of kMaxElements entries, which together with the
    // elements around it exceeds the limit.
    const QByteArray damaged[] = {
        "", "<plist version=\"1.0\"><dict><key>a</key>", "\x00\x01\x02 garbage",
        "<plist version=\"1.0\"><dict><key>when</key><date>yesterday</date></dict></plist>",
        "<plist version=\"1.0\"><array/></plist>",
        // past the reader's limits (a file damaged into a flood of elements)
        "<plist version=\"1.0\"><dict><key>good</key><array>" +
            QByteArray("<true/>").repeated(tqXMLDictionary::kMaxElements) + "</array></dict></plist>"};
    for (const QByteArray &bytes : damaged) {
        // Both files are written anew each round, because the save at the end of the round before
        // replaced the primary one.
        write(primaryFile(), bytes);
        writePrefs(olderFile(), "good", QString("older"));
        tqXMLPrefs prefs(primary, older, kBase);
        // The flood case has a key good of its own, holding an array. Getting the string from the
        // older copy shows that nothing read before the refusal is kept.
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
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1. 2147483648 is 2^31, which sets only the
    // sign bit and therefore comes back as -2147483648. Values that fit, such as -1 and 123, are
    // unchanged.
    const std::pair<int64_t, int64_t> table[] = {
        {Q_INT64_C(4294967297), 1}, {Q_INT64_C(2147483648), -2147483648LL}, {-1, -1}, {123, 123}};
    for (const auto &[in, out] : table) {
        prefs.putIntegerPref("n", in);
        EXPECT_EQ(prefs.getPref("n").toLongLong(), out) << in;
    }
    prefs.putPref("twice", 1);
    // A second put replaces the first even when the type changes from number to string; the count
    // of the key in the saved text below makes sure that no duplicate is written.
    prefs.putPref("twice", QString("second"));
    prefs.putPref("flag", true);
    prefs.putPref("colour", QColor(Qt::green));
    ASSERT_TRUE(prefs.savePrefsOK());
    EXPECT_EQ(QString::fromUtf8(read(primaryFile())).count("<key>twice</key>"), 1);
    tqXMLPrefs again(primary, QString(), kBase);
    EXPECT_EQ(again.getPref("n").metaType().id(), QMetaType::LongLong);
    // 123 is the last value of the table, as each round of the loop put to the same key n.
    EXPECT_EQ(again.getPref("n").toLongLong(), 123);
    EXPECT_EQ(again.getPref("twice").toString(), "second");
    EXPECT_EQ(again.getPref("flag").metaType().id(), QMetaType::Bool);
    // A colour does not survive the round trip: after saving and reading again the key is there,
    // but with the value false.
    EXPECT_EQ(again.getPref("colour"), QVariant(false));
}

TEST_F(PrefsTest, SaveFailureTellsTheUser)
{
    // An ordinary file where the folder should be makes the save fail for root too, which removed
    // permissions would not do.
    const QString blocked = root.filePath("blocked");
    write(blocked, "a file where the folder should be");
    tqXMLPrefs prefs(blocked, QString(), kBase);
    prefs.putPref("x", true);
    EXPECT_FALSE(prefs.savePrefsOK());
    EXPECT_EQ(alerts, QStringList{"Could not save prefs"});
    // With no folder at all there is no file name to save to, and this case has its own message.
    // The alert from the first store is still in the list, hence the look at the last one.
    tqXMLPrefs none(QString(), QString(), kBase);
    EXPECT_FALSE(none.savePrefsOK());
    EXPECT_EQ(alerts.last(), "Prefs file is NIL!!!");
}

// What cannot be read is no crash: the older copy is read as the README says, the
// user hears once that nothing will be saved, and the place is left as it was.
TEST_F(PrefsTest, UnreadableFileReadsTheOlderCopyAndSaysOnceThatNothingIsSaved)
{
    struct Case {
        const char *what;
        std::function<void(const QString &)> make;
        const char *why;
    };
    // Each entry makes an obstacle at the given path and names the words the explanation must
    // contain. The folder gets a subfolder, so it is not empty and cannot be replaced by simply
    // renaming a file over it.
    std::vector<Case> cases{
        {"a folder", [](const QString &p) { QDir().mkpath(p + "/inside"); }, "is a folder"},
        {"a FIFO", [](const QString &p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "is not an ordinary file"},
    };
    if (geteuid() != 0)  // permissions do not bind root
        cases.push_back({"no permission",
                         [](const QString &p) {
                             // The file has to be written before its permissions are taken away.
                             // Its key fromNew makes it a valid preferences file, so only the
                             // missing permission stands in the way.
                             writePrefs(p, "fromNew", true);
                             QFile::setPermissions(p, QFileDevice::Permissions{});
                         },
                         "cannot be read"});
    for (const Case &c : cases) {
        alerts.clear();
        explanations.clear();
        QDir(primary).removeRecursively();
        QDir().mkpath(primary);
        c.make(primaryFile());
        writePrefs(olderFile(), "fromOld", QString("old"));
        // Must exist before the store is constructed, since the constructor already writes the
        // makeMe line looked for below.
        const LogCapture log;
        tqXMLPrefs prefs(primary, older, kBase);
        EXPECT_EQ(prefs.getPref("fromOld").toString(), "old") << c.what;
        prefs.tellWhatWasFound();
        // The second call must add nothing; the list is compared with exactly one alert
        // afterwards.
        prefs.tellWhatWasFound();
        ASSERT_EQ(alerts.size(), 1) << c.what;
        EXPECT_EQ(alerts[0], "The preferences cannot be saved.") << c.what;
        EXPECT_TRUE(explanations[0].contains(c.why)) << qPrintable(explanations[0]);
        EXPECT_TRUE(explanations[0].contains(olderFile())) << qPrintable(explanations[0]);
        EXPECT_TRUE(log.contains("tqXMLPrefs.makeMe - ")) << c.what;
        prefs.putPref("x", true);
        // Both saves fail without a further alert, because tellWhatWasFound has already said that
        // saving is impossible. Compare SaveFailureTellsTheUser, where nothing was announced
        // before and the failing save itself speaks.
        EXPECT_FALSE(prefs.savePrefsOK());
        EXPECT_FALSE(prefs.savePrefsOK());
        EXPECT_EQ(alerts.size(), 1) << "said once: " << qPrintable(alerts.join(", "));
        EXPECT_TRUE(log.contains("tqXMLPrefs.savePrefsOK - not saved")) << c.what;
        // Access may come back only after both saves; earlier, the "no permission" file would have
        // become an ordinary writable one.
        QFile::setPermissions(primaryFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(QFileInfo(primaryFile()).isDir(), std::string(c.what) == "a folder") << c.what;
    }
}

// A FIFO swapped in for the file between the look at the name and its opening does not
// hold the start: it is opened without waiting for a writer and refused, and the
// program starts with the older copy.
TEST_F(PrefsTest, FifoSwappedInWhileTheFileIsOpenedDoesNotHoldTheStart)
{
    writePrefs(primaryFile(), "fromNew", true);
    writePrefs(olderFile(), "fromOld", QString("old"));
    const QByteArray fifo = QFile::encodeName(primaryFile());
    bool swapped = false;
    // The hook runs on the thread that constructs the store, before a file is opened. The first
    // call swaps the primary file for a FIFO. std::exchange returns the former value, so it yields
    // false once and true from then on, and later calls leave the files alone.
    PrefsFileReading::setBeforeOpenForTesting([&] {
        if (std::exchange(swapped, true))
            return;  // the older copy is read as it is
        ASSERT_TRUE(QFile::remove(primaryFile()));
        ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    });
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    // Declared outside the thread, so that the store built there can be examined here after the
    // join.
    std::optional<tqXMLPrefs> prefs;
    // Construction gets a thread of its own so that an opening that blocks shows up as a timeout
    // instead of hanging the whole test run.
    std::thread start([&] {
        prefs.emplace(primary, older, kBase);
        done.set_value();
    });
    const bool returned = finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!returned) {
        // Let the blocked opening go before failing: a writer that comes and goes.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // With O_NONBLOCK, opening a FIFO for writing fails at once when no reader has it open, so
        // there may be no descriptor to close.
        if (writer >= 0)
            ::close(writer);
    }
    // Join before the assertion on returned: ASSERT_TRUE leaves the function, and destroying a
    // thread that is still joinable ends the program.
    start.join();
    // The hook refers to local variables of this test, so it has to be removed before they go out
    // of scope and before another test opens files.
    PrefsFileReading::setBeforeOpenForTesting({});
    ASSERT_TRUE(returned) << "the start waited on a FIFO";
    EXPECT_FALSE(prefs->hasPref("fromNew"));
    EXPECT_EQ(prefs->getPref("fromOld").toString(), "old");
    struct stat st {};
    // lstat looks at the name itself without opening it, so the check cannot block on the FIFO.
    ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it is";
    prefs->putPref("x", true);
    // The FIFO still occupies the name, so the save is refused instead of replacing it.
    EXPECT_FALSE(prefs->savePrefsOK());
}

// A file that is there but holds no preferences is kept aside under a name of its
// own, the user is told once, and the next save writes a new file in its place.
TEST_F(PrefsTest, DamagedOrOversizedFileIsKeptAsideAndToldOnce)
{
    // Used in two ways below. Cutting 30 bytes removes the 24 bytes of closing tags, the word kept
    // and the last two bytes of the opening string tag. Left whole but grown past the limit, it
    // begins with valid preferences, so finding no key mine shows that the size alone leads to
    // refusal.
    const QByteArray good = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>mine</key><string>kept</string></dict></plist>";
    const struct {
        const char *what;
        QByteArray bytes;
        qint64 size;  // the file is grown to this size (sparse) when larger than its bytes
        const char *why;
    } cases[] = {
        {"cut short", good.left(good.size() - 30), 0, "is damaged"},
        {"garbage", QByteArray("\x01\x02 not xml at all"), 0, "is damaged"},
        {"oversized", good, tqXMLDictionary::kMaxFileBytes + 1, "larger than 64 MB"},
    };
    for (const auto &c : cases) {
        alerts.clear();
        explanations.clear();
        QDir(primary).removeRecursively();
        QDir().mkpath(primary);
        QFile::remove(olderFile());
        write(primaryFile(), c.bytes);
        if (c.size > c.bytes.size()) {
            ASSERT_TRUE(QFile::resize(primaryFile(), c.size));
        }
        // Read after the file was grown, so that for the oversized case the comparison covers the
        // added zero bytes too.
        const QByteArray before = read(primaryFile());

        const LogCapture log;
        tqXMLPrefs prefs(primary, older, kBase);
        EXPECT_FALSE(prefs.hasPref("mine")) << c.what;
        // The name carries a time, so the file is searched by pattern; exactly one match is
        // required, since the folder was emptied at the start of the round.
        const QStringList aside = QDir(primary).entryList({kBase + ".plist.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << c.what;
        EXPECT_TRUE(QRegularExpression("\\.plist\\.damaged-\\d{4}-\\d\\d-\\d\\d-\\d{6}$").match(aside[0]).hasMatch())
            << qPrintable(aside[0]);
        EXPECT_EQ(read(QDir(primary).filePath(aside[0])), before) << c.what;
        // The damaged file is moved, not copied, and this happens during construction: the name is
        // free before anything is saved.
        EXPECT_FALSE(QFile::exists(primaryFile())) << c.what;

        prefs.tellWhatWasFound();
        prefs.tellWhatWasFound();
        ASSERT_EQ(alerts, QStringList{"The preferences file could not be read."}) << c.what;
        EXPECT_TRUE(explanations[0].contains(c.why)) << qPrintable(explanations[0]);
        EXPECT_TRUE(explanations[0].contains(aside[0])) << qPrintable(explanations[0]);
        EXPECT_TRUE(log.contains("tqXMLPrefs.makeMe - ") && log.contains(aside[0])) << c.what;

        prefs.putPref("fresh", true);
        ASSERT_TRUE(prefs.savePrefsOK()) << c.what;
        // Unlike an unreadable place, a damaged file does not block saving, so the successful save
        // adds no second alert.
        EXPECT_EQ(alerts.size(), 1);
        EXPECT_EQ(tqXMLPrefs(primary, QString(), kBase).getPref("fresh"), QVariant(true)) << c.what;
        EXPECT_EQ(read(QDir(primary).filePath(aside[0])), before) << "the copy kept aside stays";
    }
}

// A link is written through only to the very file that was read as preferences;
// a link to anything else is moved aside, and what it points to is never touched.
TEST_F(PrefsTest, LinkIsWrittenThroughOnlyToTheFileReadAsPreferences)
{
    const QString notes = root.filePath("notes.txt");
    const QByteArray notesText = "root:x:0:0:root:/root:/bin/bash\nmy own notes\n";
    const QString elsewhere = root.filePath("dotfiles/prefs.plist");
    QDir().mkpath(root.filePath("dotfiles"));
    const QString empty = root.filePath("empty.txt");
    const struct {
        const char *what;
        QString target;
        bool preferences;  // the target holds preferences
        const char *which = "";  // what the explanation says the target is
    } cases[] = {
        {"a text file", notes, false, ", which is not a preferences file"},
        {"nothing", root.filePath("missing.txt"), false, ", which does not exist"},
        {"a folder", root.filePath("dotfiles"), false, ", which is not a preferences file"},
        {"an empty file", empty, false, ", which is an empty file"},
        // It tells no size and is made as it is read: no empty file.
        {"the program's memory", "/proc/self/mem", false,
         ", which is part of the system's view of its running programs (/proc), not a preferences file"},
        {"preferences kept elsewhere", elsewhere, true},
    };
    for (const auto &c : cases) {
        alerts.clear();
        QDir(primary).removeRecursively();
        QDir().mkpath(primary);
        // The targets are made anew each round, so a case does not depend on what a former one did
        // to them.
        write(notes, notesText);
        write(empty, {});
        writePrefs(elsewhere, "mine", QString("kept"));
        // This is empty for the missing target, just as it would be for an empty file created
        // there, so a check of existence is needed further down.
        const QByteArray targetBefore = read(c.target);
        // QFile::link takes the target first and the name of the link second, so the primary name
        // becomes the link.
        ASSERT_TRUE(QFile::link(c.target, primaryFile()));

        tqXMLPrefs prefs(primary, older, kBase);
        prefs.tellWhatWasFound();
        prefs.putPref("fresh", true);
        ASSERT_TRUE(prefs.savePrefsOK()) << c.what;
        if (c.preferences) {
            EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join(", "));
            EXPECT_TRUE(QFileInfo(primaryFile()).isSymLink()) << "the link stays";
            // Opens the target by its own folder and base name, not through the link, to show that
            // the save arrived there and kept the key mine.
            EXPECT_EQ(tqXMLPrefs(root.filePath("dotfiles"), QString(), "prefs").getPref("fresh"), QVariant(true));
            EXPECT_EQ(tqXMLPrefs(root.filePath("dotfiles"), QString(), "prefs").getPref("mine").toString(), "kept");
            // The checks that follow expect the link to have been moved aside and do not apply to
            // the case in which it stays.
            continue;
        }
        EXPECT_EQ(read(c.target), targetBefore) << c.what;
        EXPECT_FALSE(QFileInfo::exists(root.filePath("missing.txt"))) << "nothing is made where a link points";
        ASSERT_EQ(alerts, QStringList{"The preferences file could not be read."}) << c.what;
        // The explanations are not cleared between rounds here, so the current one is the last.
        EXPECT_TRUE(explanations.last().contains("is a link to \u201C" + QDir::toNativeSeparators(c.target) + "\u201D" +
                                                 c.which))
            << qPrintable(explanations.last());
        // Qt lists a link whose target is missing only with QDir::System, and a link to a folder
        // counts as a folder, so all three filters are needed to find the link in each case.
        const QStringList aside = QDir(primary).entryList({kBase + ".plist.damaged-*"}, QDir::System | QDir::Files | QDir::Dirs);
        ASSERT_EQ(aside.size(), 1) << c.what;
        EXPECT_EQ(QFileInfo(QDir(primary).filePath(aside[0])).symLinkTarget(), c.target) << "the link itself is kept aside";
        EXPECT_FALSE(QFileInfo(primaryFile()).isSymLink()) << c.what;
        EXPECT_EQ(tqXMLPrefs(primary, QString(), kBase).getPref("fresh"), QVariant(true)) << c.what;
    }
    EXPECT_EQ(read(notes), notesText);
}

// The name is written through a link only while it leads to the very file that was
// read as preferences: a name that turns into a link while the program runs, or a link
// pointed elsewhere before quit, is left as it is and what it leads to is not touched.
TEST_F(PrefsTest, LinkMadeOrChangedAfterTheReadIsNotWrittenThrough)
{
    const QString notes = root.filePath("notes.txt");
    const QString dotfiles = root.filePath("dotfiles/" + kBase + ".plist");
    const QString otherPrefs = root.filePath("dotfiles/other.plist");
    QDir().mkpath(root.filePath("dotfiles"));
    // The third case matters most: being valid preferences is not enough. The file other.plist was
    // not the one read, so saving over it would lose its contents.
    const struct {
        const char *what;
        bool readThroughLink;  // the name was a link to dotfiles when read
        QString laterTarget;   // where the link leads at quit
    } cases[] = {
        {"a file turned into a link to notes", false, notes},
        {"a link pointed at notes", true, notes},
        {"a link pointed at other preferences", true, otherPrefs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        explanations.clear();
        // Removes the link of the round before, not the file it leads to.
        QFile::remove(primaryFile());
        write(notes, "my own notes");
        writePrefs(otherPrefs, "other", true);
        if (c.readThroughLink) {
            writePrefs(dotfiles, "mine", true);
            ASSERT_TRUE(QFile::link(dotfiles, primaryFile()));
        } else {
            writePrefs(primaryFile(), "mine", true);
        }
        tqXMLPrefs prefs(primary, older, kBase);
        ASSERT_TRUE(prefs.hasPref("mine"));
        const QByteArray laterBefore = read(c.laterTarget);
        // The change comes after the store has read its file and before it saves, so the store has
        // to look at the name again when saving.
        ASSERT_TRUE(QFile::remove(primaryFile()));
        ASSERT_TRUE(QFile::link(c.laterTarget, primaryFile()));
        prefs.putPref("fresh", true);
        EXPECT_FALSE(prefs.savePrefsOK());
        EXPECT_FALSE(prefs.savePrefsOK());
        EXPECT_EQ(read(c.laterTarget), laterBefore);
        EXPECT_EQ(QFileInfo(primaryFile()).symLinkTarget(), c.laterTarget) << "the link is left as it is";
        // Two refused saves, one alert: the second failure stays silent.
        EXPECT_EQ(alerts, QStringList{"Could not save prefs"});
        // value(0) gives an empty string for an empty list, so a missing explanation fails the
        // check instead of stopping the program.
        EXPECT_TRUE(explanations.value(0).contains("is a link")) << qPrintable(explanations.value(0));
    }
    EXPECT_EQ(read(notes), "my own notes");
}

TEST_F(PrefsTest, DefaultPlacesFollowTheStandardFolders)
{
    EXPECT_EQ(tqXMLPrefs::userPrefsFolder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // This test writes to the user's real data folder, so the process number keeps the name apart
    // from those of other runs going on at the same time.
    const QString base = "Quorvel test store " + QString::number(QCoreApplication::applicationPid());
    {
        tqXMLPrefs prefs(base, false);
        EXPECT_EQ(prefs.prefsFile(), QDir(tqXMLPrefs::userPrefsFolder()).filePath(base + ".plist"));
        prefs.putPref("k", true);
        ASSERT_TRUE(prefs.savePrefsOK());
    }
    // The first store is already destroyed, so the value has to come from the disk.
    tqXMLPrefs again(base, false);
    EXPECT_EQ(again.getPref("k"), QVariant(true));
    QFile::remove(again.prefsFile());
    modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(primary, older, kBase);
    EXPECT_FALSE(modV4Globals::gThePrefs->hasPref("k"));
    // The global would otherwise keep a store that points into this test's temporary folder, and
    // code that expects gThePrefs to be empty, as the Records test does, would see it when run in
    // the same process.
    modV4Globals::gThePrefs.reset();
}
