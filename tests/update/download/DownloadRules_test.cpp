// The download's rules: the progress bar's range, the failure texts, the offered
// place and name, when a version may be skipped and when a cancel quits; and the
// hand-over of the checked installer to the desktop.
#include "DownloadTestSupport.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/roles/ifApplicationRole.h"
#include "update/DiriUpdateChecker.h"
#include "update/download/DiriDownloadRules.h"
#include "update/download/DiriInstallerLaunch.h"
#include "update/download/DiriStreamingDigest.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Checks the small decisions around a download with literal inputs and expected results: scaling
// of the progress, wording, digest comparison, file names, skipping and quitting. After that it
// feeds the MD5 digest in slices and hands an installer to the desktop. The launch tests replace
// the outer ends, with a recorder in place of the application's quit and a catcher in place of the
// desktop's file handler, so the test program goes on and no installer is opened.
struct ProgressCase {
    qint64 received, total, value, maximum;
};

TEST(DownloadRules, ProgressIsShownInAtMost1999Units)
{
    // The rows fit a whole-number divisor of total / 1000. A total of 1999 gives 1 and stays as it
    // is; 2000 gives 2, so 1500 of 2000 becomes 750 of 1000. Totals of 0 and -1 must come back
    // unchanged, with no division, and the last row exceeds 32 bits.
    for (const ProgressCase &c : {ProgressCase{600, 1000, 600, 1000}, ProgressCase{600, 1001, 600, 1001},
                                  ProgressCase{1500, 2000, 750, 1000}, ProgressCase{2500000, 10000000, 250, 1000},
                                  ProgressCase{1999, 1999, 1999, 1999}, ProgressCase{5, 0, 5, 0},
                                  ProgressCase{70, -1, 70, -1},
                                  ProgressCase{qint64(3) << 32, qint64(4) << 32, 750, 1000}}) {
        const Diri::ProgressRange r = Diri::ScaleProgress(c.received, c.total);
        EXPECT_EQ(r.value, c.value) << c.received << "/" << c.total;
        EXPECT_EQ(r.maximum, c.maximum) << c.received << "/" << c.total;
    }
}

TEST(DownloadRules, FailureTextsAndDigests)
{
    EXPECT_EQ(Diri::TransferErrorMessage(-1), "An error has occurred.  (-1)");
    EXPECT_EQ(Diri::TransferErrorMessage(7), "An error has occurred.  (7)");
    EXPECT_TRUE(Diri::DigestsMatch("d41d8cd98f00b204e9800998ecf8427e", "D495655882F9D46F63A4F23FEACB0C09"));
    // Equal as text and yet no match: a missing expected digest must not let a file through.
    EXPECT_FALSE(Diri::DigestsMatch("", ""));
    EXPECT_FALSE(Diri::DigestsMatch("d41d8cd98f00b204e9800998ecf8427e", "d44248aea83174f7ddde5bc7b0908a85"));
}

TEST(DownloadRules, TheOfferedNameIsAPlainFileNameOnTheDesktopOrAtHome)
{
    // Only a plain last element is taken; anything else gives the product's own name
    // with the extension the name had.
    const struct {
        // Both kinds of slash separate, so a/b\c.deb yields c.deb. ../../.bashrc ends in a dot
        // file and falls back to the product's name without extension, while .hidden.deb keeps
        // .deb. The row with a NUL needs QStringLiteral, as an ordinary C string would end there.
        QString name;
        QString offered;
    } names[] = {
        {"quorvel_4.1.0_amd64.deb", "quorvel_4.1.0_amd64.deb"},
        {"quorvel 4.1.0.deb", "quorvel 4.1.0.deb"},
        {"a/b\\c.deb", "c.deb"},
        {"../../.bashrc", "Quorvel-4.1.0-update"},
        {".hidden.deb", "Quorvel-4.1.0-update.deb"},
        {"..", "Quorvel-4.1.0-update"},
        {"", "Quorvel-4.1.0-update"},
        {"setup/", "Quorvel-4.1.0-update"},
        {QStringLiteral("bad\nname.deb"), "Quorvel-4.1.0-update.deb"},
        {QStringLiteral("setup.d\teb"), "Quorvel-4.1.0-update"},
        {QStringLiteral("x\u0000.rpm"), "Quorvel-4.1.0-update.rpm"},
        {"   ", "Quorvel-4.1.0-update"},
    };
    for (const auto &row : names)
        EXPECT_EQ(Diri::PlainFileName(row.name, "Quorvel", "4.1.0"), row.offered) << row.name.toStdString();
    // A product name that is no plain name itself is not used either.
    EXPECT_EQ(Diri::PlainFileName(".bashrc", "../x", "1"), "update");

    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Qt may give the home folder when there is no desktop, so the expectation is worked out from
    // the machine the test runs on; cleanPath keeps a trailing slash from making two equal folders
    // differ.
    const bool hasDesktop = QFileInfo(desktop).isDir() && QDir::cleanPath(desktop) != QDir::cleanPath(QDir::homePath());
    EXPECT_EQ(Diri::DownloadFolder(), hasDesktop ? desktop : QDir::homePath());
    EXPECT_EQ(Diri::SuggestedDownloadPath("x/../setup.deb", "Quorvel", "4.1.0"),
              QDir(Diri::DownloadFolder()).filePath("setup.deb"));
}

TEST(DownloadRules, AVersionMayBeSkippedUnlessTheRunningOneIsBelowTheMinimum)
{
    // The running version comes first, the minimum second. Equality is enough to skip, and an
    // empty minimum sets no bound.
    EXPECT_FALSE(Diri::MaySkip("1.0", "1.1"));
    EXPECT_TRUE(Diri::MaySkip("1.1", "1.1"));
    EXPECT_TRUE(Diri::MaySkip("1.2", "1.1"));
    EXPECT_TRUE(Diri::MaySkip("1.0", ""));
    EXPECT_EQ(Diri::CannotSkipMessage("1.1"),
              "You cannot skip versions until you have updated to version 1.1 or beyond.");
}

TEST(DownloadRules, ACancelQuitsOnlyForARequiredUpdateWhenTheCheckerSaysSo)
{
    QTemporaryDir dir;
    class Checker : public Diri::UpdateChecker {
    public:
        using Diri::UpdateChecker::UpdateChecker;
        using Diri::UpdateChecker::setResult;
    } checker(dir.path(), "Diri_Preferences");
    for (const qint64 result : {Diri::UpdateChecker::kUpdatesOffered, Diri::UpdateChecker::kWindowAlreadyOpen,
                                Diri::UpdateChecker::kNoRunYet}) {
        checker.setResult(result);
        EXPECT_FALSE(Diri::CancelQuitsProgram(checker)) << result;
    }
    // Both conditions are needed: the required result quits with the flag as constructed, and the
    // same result no longer does once the flag is off.
    checker.setResult(Diri::UpdateChecker::kRequiredUpdateOffered);
    EXPECT_TRUE(Diri::CancelQuitsProgram(checker));
    checker.QuitOnCancelIfRequired = false;
    EXPECT_FALSE(Diri::CancelQuitsProgram(checker));
}

TEST(StreamingDigest, SlicesOfAnySizeGiveTheFilesDigestAndAnUnfinishedOneIsDropped)
{
    const QByteArray bytes = downloadtest::installerBytes(3 * 1024 * 1024 + 333);
    Diri::StreamingDigest digest;
    qsizetype at = 0;
    for (const qsizetype slice : {1, 7, 16384, 1 << 20, 3, 2 << 20}) {
        // Of the 3146061 bytes the first five slices take 1064971; the sixth is cut from 2097152
        // to the remaining 2081090. The add after the loop then passes zero bytes, which must
        // leave the digest unchanged.
        const qsizetype n = std::min(slice, bytes.size() - at);
        digest.add(bytes.constData() + at, size_t(n));
        at += n;
    }
    digest.add(bytes.constData() + at, size_t(bytes.size() - at));
    EXPECT_EQ(digest.finish(), downloadtest::md5Of(bytes).toUpper());
    EXPECT_EQ(Diri::StreamingDigest().finish(), "D495655882F9D46F63A4F23FEACB0C09");
    // Destroyed with bytes added and finish not called; the destructor has to cope with that.
    Diri::StreamingDigest dropped;
    dropped.add(bytes.constData(), size_t(bytes.size()));
}

// Counts the call and returns, so the test can look at what the launch left behind.
class QuitRecorder : public ifApplicationRole {
public:
    int quits = 0;
    void quitApplication() override { ++quits; }
};

TEST(InstallerLaunch, TheVerifiedFileGoesToTheFileHandlerAndTheProgramQuits)
{
    QTemporaryDir dir;
    const QString installer = dir.filePath("quorvel_4.1.0_amd64.deb");
    QFile f(installer);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("installer");
    f.close();
    const QFile::Permissions before = QFile::permissions(installer);
    const auto app = std::make_shared<QuitRecorder>();
    modRoles::ScopedRole<ifApplicationRole> role(app);
    downloadtest::FileCatcher catcher;
    EXPECT_TRUE(Diri::LaunchInstallerAndQuit(installer, nullptr));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(installer));
    EXPECT_EQ(app->quits, 1);
    EXPECT_EQ(QFile::permissions(installer), before) << "never made executable";
    EXPECT_EQ(downloadtest::contentOf(installer), "installer");
}

TEST(InstallerLaunch, WithoutAHandlerAnAlertNamesTheFolderAndTheProgramStays)
{
    const auto app = std::make_shared<QuitRecorder>();
    modRoles::ScopedRole<ifApplicationRole> role(app);
    QStringList alerts;
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> presenter(std::make_shared<modV4Globals::AlertPresenterFunction>(
        [&](const modV4Globals::AlertRequest &r) {
            alerts.append(r.message);
            return 0;
        }));
    // The file went before it could be opened: nothing is handed on.
    downloadtest::FileCatcher catcher;
    QTemporaryDir dir;
    // The path lies in a fresh empty folder, so the file does not exist. The catcher is in place
    // all the same and would show a URL handed on by mistake.
    EXPECT_FALSE(Diri::LaunchInstallerAndQuit(dir.filePath("gone.deb"), nullptr));
    EXPECT_TRUE(catcher.opened.isEmpty());
    EXPECT_EQ(app->quits, 0);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(Diri::InstallerNotOpenedMessage("/home/u/Desktop/setup.deb"),
              "The installer \"setup.deb\" could not be opened. It has been saved in the folder \"/home/u/Desktop\"; "
              "open it from there.");
}

}  // namespace
