// The installer's download in the real program: the splash's check finds one newer
// update on an HTTPS server of the test's own, "Download Installer" (Return) opens
// the save dialog "Select Download Location" with the installer's name offered, Return
// there saves it, and the window reaches "Ready to install": the status line in ink,
// the progress bar gone, the checked installer in the user's folder and no partial file.

#include "UpdateServerE2e.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

const QString kInstallerPath = QStringLiteral("/downloads/quorvel_99.0.0_amd64.deb");
constexpr int kWidth = 712;
constexpr int kHeight = 448;
const QRect kStatus(19, 425, 356, 20);
const QRect kProgress(20, 403, 117, 20);
const QRect kOK(522, 403, 170, 20);
const QRect kNotes(154, 89, 533, 283);

QByteArray installer()
{
    QByteArray b(600 * 1024, Qt::Uninitialized);
    for (int i = 0; i < b.size(); ++i)
        b[i] = char((i * 31 + i / 1021) & 0xff);
    return b;
}

class UpdateDownloadE2e : public e2e::UpdateServerE2e {
protected:
    void publish()
    {
        server.setPage(kInstallerPath, installer(), "application/vnd.debian.binary-package");
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(installer(), QCryptographicHash::Md5).toHex());
        const QJsonObject update{
            {"AppName", "Quorvel"},
            {"Version", "99.0.0"},
            {"ReleaseNotes", "<h1>Quorvel 99</h1><p>Faster comparisons of long documents.</p>"},
            {"LinuxBinary64bit", QJsonObject{{"URL", server.url(kInstallerPath).toString()},
                                             {"Hash", hash},
                                             {"ExecutableName", "quorvel"}}}};
        publishUpdates(QJsonArray{update});
    }
};

bool ink(QRgb c) { return qGray(c) < 100; }
bool white(QRgb c) { return qGray(c) > 240; }

TEST_F(UpdateDownloadE2e, DownloadInstallerSavesTheCheckedInstallerAndIsReadyToInstall)
{
    ASSERT_TRUE(server.isListening());
    publish();
    storeServerSettings();
    ASSERT_TRUE(startProgram({}, {{"QUORVEL_TEST", ""}}));
    std::optional<e2e::Window> window = waitForWindow("Update Available", 20000);
    ASSERT_TRUE(window) << qPrintable(program().output());
    // The rest of the start-up opens its windows; the control window goes out of the way
    // and the update window comes over the others.
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {1280, 0}));
    QThread::msleep(500);
    ASSERT_TRUE(moveWindow(*window, {0, 0}));
    ASSERT_TRUE(raiseWindow(*window));
    window = refreshed(*window);
    ASSERT_TRUE(window);
    const int bar = window->rect.height() - kHeight;
    const auto painted = [&](const QImage &s) {
        // The notes on the viewer's own white: the window has been drawn.
        return e2e::countPixels(s.copy(0, bar, kWidth, kHeight), kNotes, white) > kNotes.width() * kNotes.height() / 2;
    };
    const QImage before = waitForPicture(*window, "choosing", painted);
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(e2e::countPixels(before.copy(0, bar, kWidth, kHeight), kStatus, ink), 0) << "no status line yet";

    // "Download Installer" is the default button.
    ASSERT_TRUE(key(*window, "Return"));
    std::optional<e2e::Window> dialog = waitForWindow("Select Download Location", 10000);
    ASSERT_TRUE(dialog) << qPrintable(program().output());
    QThread::msleep(300);
    // The offered name in the offered folder.
    ASSERT_TRUE(key(*dialog, "Return"));
    ASSERT_TRUE(waitForWindowGone(*dialog));

    ASSERT_TRUE(raiseWindow(*window));
    window = refreshed(*window);
    ASSERT_TRUE(window);
    const QString home = program().home();
    const QString desktop = QDir(home).filePath("Desktop");
    const QString saved =
        QDir(QFileInfo(desktop).isDir() ? desktop : home).filePath("quorvel_99.0.0_amd64.deb");
    const QImage choosing = before.copy(0, bar, kWidth, kHeight);
    // The bar gone: its place shows what it showed before the download.
    const auto barChanged = [&](const QImage &content) {
        int changed = 0;
        for (int y = kProgress.top(); y <= kProgress.bottom(); ++y)
            for (int x = kProgress.left(); x <= kProgress.right(); ++x)
                changed += qGray(content.pixel(x, y)) != qGray(choosing.pixel(x, y)) ? 1 : 0;
        return changed;
    };
    // The file is in place before the window says so: wait for the window itself
    // (while downloading, its status line has ink too, and the OK button is dimmed).
    const QImage ready = waitForPicture(*window, "ready-to-install", [&](const QImage &s) {
        const QImage content = s.copy(0, bar, kWidth, kHeight);
        return QFile::exists(saved) && painted(s) && e2e::countPixels(content, kStatus, ink) > 40 &&
               barChanged(content) < 20 && e2e::countPixels(content, kOK, ink) > 20;
    });
    ASSERT_FALSE(ready.isNull()) << qPrintable(program().output());
    const QImage content = ready.copy(0, bar, kWidth, kHeight);
    // The status line "Ready to install" in ink, the bar gone.
    EXPECT_GT(e2e::countPixels(content, kStatus, ink), 40);
    EXPECT_LT(barChanged(content), 20) << "no progress bar left";
    // "Quit && Launch Installer" in the OK button's place.
    EXPECT_GT(e2e::countPixels(content, kOK, ink), 20);

    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer());
    EXPECT_FALSE(QFile::exists(saved + ".part"));
    EXPECT_EQ(server.requests(kInstallerPath), 2) << "the redirect walk's HEAD and the download";

    // The window manager's close is Cancel: the window goes, the program stays, the
    // installer stays where the user saved it.
    ASSERT_TRUE(closeWindow(*window));
    EXPECT_TRUE(waitForWindowGone(*window));
    EXPECT_TRUE(program().isRunning());
    EXPECT_TRUE(QFile::exists(saved));
}

}  // namespace
