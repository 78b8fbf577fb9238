// The update window's download through its buttons, on the offscreen platform against
// an HTTPS server of the test's own: the save dialog, the redirect walk, the checked
// installer and "Ready to install", its hand-over to the desktop; each bad answer in
// the status line with no file left; Stop, Cancel for a required update, events after
// a cancel; the progress bar's range; the payment question; skipping versions.
#include "../window/UpdateWindowSupport.h"
#include "DownloadTestSupport.h"
#include "foundation/modV4Alerts.h"
#include "update/download/DiriDownloadRules.h"
#include "update/download/DiriInstallerDownload.h"
#include "update/download/DiriSaveLocation.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

using namespace downloadtest;
using Stage = DiriUpdateWindow::Stage;

namespace {

const QString kPath = QStringLiteral("/downloads/quorvel_4.1.0_amd64.deb");
// How long a transfer's end is waited for: only one that never comes takes it.
constexpr int kEndMs = 120000;

class QuitCountingApp : public updatetest::FakeApp {
public:
    int quits = 0;
    void quitApplication() override { ++quits; }
};

class UpdateWindowDownload : public updatewindowtest::UpdateWindowTest {
protected:
    UpdateWindowDownload()
    {
        quitting->folder = dir.path();
        target = downloads.filePath("quorvel_4.1.0_amd64.deb");
    }
    ~UpdateWindowDownload() override
    {
        // A window left open by a quit that only was counted.
        checker->QuitOnCancelIfRequired = false;
    }

    // One update whose installer lies at url with the digest given.
    DiriUpdateWindow &openWithInstaller(const QString &url, const QString &hash, const QString &minimum = {},
                                        bool payment = false)
    {
        auto update = updatewindowtest::makeUpdate({"4.1.0"});
        auto binary = std::make_shared<Diri::BinaryInformation>(false);
        binary->URL = url;
        binary->Hash = hash;
        update->Binaries()["LinuxBinary64bit"] = binary;
        update->MinimumRequiredVersion = minimum;
        update->RequiresPayment = payment;
        lastList = {update};
        DiriUpdateWindow &w = open(lastList);
        // Beyond any pause of a loaded machine: a test of a stall sets its own.
        w.tmrTimeout()->setInterval(60000);
        return w;
    }

    // Answers the next modal dialog of type T once it shows.
    template <class T>
    void whenModal(std::function<void(T *)> answer)
    {
        auto *poll = new QTimer(&guard);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                answer(dialog);
            }
        });
        poll->start();
    }
    // Types path into the dialog's name field and accepts it, as a user would.
    // selectFile would leave the field as it is once it has the focus, which the dialog
    // gives it some time after it shows, and the offered name would be saved instead.
    static void answerWith(QFileDialog *d, const QString &path)
    {
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name)
            name->setText(path);
        // A dialog that would save elsewhere is dismissed, so the test fails instead of
        // waiting on it.
        const bool answered = name && d->selectedFiles() == QStringList{path};
        EXPECT_TRUE(answered) << "the save dialog did not take the name: " << qPrintable(d->selectedFiles().join(", "));
        if (answered)
            QMetaObject::invokeMethod(d, "accept");
        else
            d->reject();
    }
    void saveAs(const QString &path)
    {
        whenModal<QFileDialog>([path](QFileDialog *d) { answerWith(d, path); });
    }
    // The OK press with the dialog answered by path; waits for the stage to leave
    // Downloading.
    Stage download(DiriUpdateWindow &w, const QString &path, int timeoutMs = kEndMs)
    {
        saveAs(path);
        w.btnOK()->click();
        (void)QTest::qWaitFor([&] { return w.CurrentStage() != Stage::Downloading; }, timeoutMs);  // the stage tells
        return w.CurrentStage();
    }
    Diri::InstallerDownload *transfer(DiriUpdateWindow &w)
    {
        return w.findChild<Diri::InstallerDownload *>("urlConnectionObj1");
    }

    std::shared_ptr<QuitCountingApp> quitting = std::make_shared<QuitCountingApp>();
    modRoles::ScopedRole<ifApplicationRole> quitRole{quitting};
    QTemporaryDir downloads;
    QString target;
    QObject guard;
    updatetest::LogCatcher log;
};

TEST_F(UpdateWindowDownload, AGoodDownloadIsReadyToInstallAndOKHandsItToTheDesktopAndQuits)
{
    const QByteArray body = installerBytes(400000);
    server.setPage(kPath, body, "application/vnd.debian.binary-package");
    // The installer's address moves once; the name offered is the address's own.
    server.setRedirect("/get/quorvel%204.1.0.deb", server.url(kPath).toString());
    DiriUpdateWindow &w = openWithInstaller(QString::fromLatin1(server.url("/get/quorvel%204.1.0.deb").toEncoded()),
                                            md5Of(body).toUpper());
    QString title, folder, offered;
    whenModal<QFileDialog>([&](QFileDialog *d) {
        title = d->windowTitle();
        folder = d->directory().absolutePath();
        offered = d->selectedFiles().value(0);
        answerWith(d, target);
    });
    w.btnOK()->click();
    EXPECT_EQ(title, "Select Download Location");
    EXPECT_EQ(folder, QDir(Diri::DownloadFolder()).absolutePath());
    EXPECT_EQ(QFileInfo(offered).fileName(), "quorvel 4.1.0.deb");
    // Downloading: the way out is Stop.
    EXPECT_FALSE(w.btnOK()->isEnabled());
    EXPECT_FALSE(w.btnSkipVersion()->isVisible());
    EXPECT_FALSE(w.pumUpdates()->isEnabled());

    ASSERT_TRUE(QTest::qWaitFor([&] { return w.CurrentStage() == Stage::InstallerReady; }, kEndMs))
        << qPrintable(w.lblInstallMessage()->text()) << "\n" << qPrintable(log.lines().join("\n"));
    EXPECT_EQ(w.lblInstallMessage()->text(), "Ready to install");
    EXPECT_TRUE(w.lblInstallMessage()->isVisible());
    EXPECT_FALSE(w.pbProgress()->isVisible());
    EXPECT_TRUE(w.btnOK()->isEnabled());
    EXPECT_EQ(w.btnOK()->text(), "Quit && Launch Installer");
    EXPECT_EQ(w.btnCancel()->text(), "&Cancel");
    EXPECT_FALSE(w.tmrTimeout()->isActive());
    EXPECT_EQ(contentOf(target), body);
    EXPECT_EQ(filesIn(downloads.path()), QStringList{"quorvel_4.1.0_amd64.deb"});
    EXPECT_EQ(server.requests(kPath), 2) << "the walk's HEAD and the download";

    downloadtest::FileCatcher catcher;
    w.btnOK()->click();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(target));
    EXPECT_EQ(quitting->quits, 1);
    EXPECT_EQ(contentOf(target), body) << "handed on, neither run nor changed";
}

struct BadCase {
    const char *name;
    std::function<QString(testnet::TestHttpServer &, const QByteArray &)> arrange;  // the installer's address
    // "<server>" stands for the test server's host and port, "<address>" for the
    // installer's address.
    QString message;
    // The server goes silent: the stall timer is what ends the transfer.
    bool stalls = false;
};

void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

class UpdateWindowBadDownload : public UpdateWindowDownload, public ::testing::WithParamInterface<BadCase> {};

TEST_P(UpdateWindowBadDownload, ShowsItsMessageWithTryLaterAndLeavesNoFile)
{
    const QByteArray body = installerBytes(100000);
    const QString url = GetParam().arrange(server, body);
    DiriUpdateWindow &w = openWithInstaller(url, md5Of(body));
    // Short where the stall is the failure; elsewhere beyond any pause of a loaded
    // machine, so the failure told is the case's own.
    w.tmrTimeout()->setInterval(GetParam().stalls ? 400 : 60000);
    EXPECT_EQ(download(w, target), Stage::Failed);
    EXPECT_EQ(w.lblInstallMessage()->text(),
              QString(GetParam().message).replace("<server>", server.hostAndPort()).replace("<address>", url));
    EXPECT_TRUE(w.lblInstallMessage()->isVisible());
    // The whole message is seen: its line is as tall as its text, between the notes and
    // the window's foot.
    const QLabel &line = *w.lblInstallMessage();
    EXPECT_GE(line.height(), line.heightForWidth(line.width()));
    EXPECT_GT(line.geometry().top(), w.hvNotes()->geometry().bottom());
    EXPECT_LE(line.geometry().bottom(), line.parentWidget()->height());
    EXPECT_EQ(w.btnCancel()->text(), "Try Later");
    EXPECT_FALSE(w.btnOK()->isEnabled());
    EXPECT_FALSE(w.pbProgress()->isVisible());
    EXPECT_FALSE(w.btnSkipVersion()->isVisible());
    EXPECT_FALSE(w.tmrTimeout()->isActive());
    EXPECT_TRUE(filesIn(downloads.path()).isEmpty());
}

const QString kGeneric = QStringLiteral("An error has occurred.");

// Each failure names its reason under the generic line.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateWindowBadDownload,
    ::testing::Values(
        BadCase{"a wrong digest",
                [](auto &s, const QByteArray &b) {
                    s.setPage(kPath, b.left(b.size() - 1) + "?", "application/octet-stream");
                    return s.url(kPath).toString();
                },
                "The downloaded file appears to be corrupted."},
        BadCase{"cut short",
                [](auto &s, const QByteArray &b) {
                    s.setPageAnnouncing(kPath, b.left(5000), b.size());
                    return s.url(kPath).toString();
                },
                kGeneric + "  (18)\nThe connection ended before the whole file had arrived; try again later."},
        BadCase{"more than announced",
                [](auto &s, const QByteArray &b) {
                    s.setPageAnnouncing(kPath, b + "more", b.size() - 100);
                    return s.url(kPath).toString();
                },
                "The downloaded file appears to be corrupted."},
        BadCase{"a 10 GB length",
                [](auto &s, const QByteArray &b) {
                    s.setPageAnnouncing(kPath, b, qint64(10) * 1000 * 1000 * 1000);
                    return s.url(kPath).toString();
                },
                kGeneric + "  (63)\nThe file is larger than the 4.0 GiB a download may take."},
        BadCase{"a stall",
                [](auto &s, const QByteArray &b) {
                    s.setStallAfterHeaders(kPath, b.size());
                    return s.url(kPath).toString();
                },
                "The operation has timed out.", true},
        BadCase{"a server that never answers",
                [](auto &s, const QByteArray &) {
                    s.setStall(kPath);
                    return s.url(kPath).toString();
                },
                "The operation has timed out.", true},
        BadCase{"404", [](auto &s, const QByteArray &) { return s.url(kPath).toString(); },
                kGeneric + "\nThe server has no installer at this address (HTTP 404)."},
        BadCase{"500",
                [](auto &s, const QByteArray &b) {
                    s.setPage(kPath, b, "text/html", 500);
                    return s.url(kPath).toString();
                },
                kGeneric + "\nThe server failed to give the installer (HTTP 500); try again later."},
        BadCase{"a redirect loop",
                [](auto &s, const QByteArray &) {
                    s.setRedirect("/a", s.url("/b").toString());
                    s.setRedirect("/b", s.url("/a").toString());
                    return s.url("/a").toString();
                },
                kGeneric + "\nThe server sent a redirection (HTTP 302) where the installer should be."},
        BadCase{"a redirect to http",
                [](auto &s, const QByteArray &) {
                    s.setRedirect("/a", QStringLiteral("http://%1%2").arg(s.hostAndPort(), kPath));
                    return s.url("/a").toString();
                },
                kGeneric + "\nA redirection to an address that is not secure was refused: http://<server>" + kPath + "."},
        BadCase{"a file address", [](auto &, const QByteArray &) { return QStringLiteral("file:///etc/passwd"); },
                kGeneric + "\nThe address is not a secure web address: file:///etc/passwd."},
        BadCase{"an unknown host",
                [](auto &, const QByteArray &) { return QStringLiteral("https://nohost.invalid/setup.deb"); },
                kGeneric + "\nNo answer from https://nohost.invalid/setup.deb: the server \u201Cnohost.invalid\u201D could "
                           "not be found; check the address and the network connection."},
        BadCase{"no network",
                [](auto &s, const QByteArray &) {
                    QUrl u = s.url(kPath);
                    u.setPort(testnet::TestHttpServer::refusedPort());
                    return u.toString();
                },
                kGeneric + "\nNo answer from <address>: the server \u201C127.0.0.1\u201D could not be reached; check the "
                           "network connection, or try again later."}));

TEST_F(UpdateWindowDownload, AFolderThatCannotHoldTheFileEndsInAWriteError)
{
    const QByteArray body = installerBytes(1000);
    server.setPage(kPath, body, "application/octet-stream");
    QFile blocker(downloads.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DiriUpdateWindow &w = openWithInstaller(https(kPath), md5Of(body));
    EXPECT_EQ(download(w, downloads.filePath("blocker/setup.deb")), Stage::Failed);
    EXPECT_EQ(w.lblInstallMessage()->text(), kGeneric + "  (23)\nThe file \u201C" + downloads.filePath("blocker/setup.deb") +
                                                 ".part\u201D could not be written: Not a directory.");
    EXPECT_EQ(filesIn(downloads.path()), QStringList{"blocker"});
}

TEST_F(UpdateWindowDownload, ANameThatIsNoPlainFileNameIsNeverOffered)
{
    // Decoded, the address's last part is "../../.bashrc": a dot-file two folders up.
    const QString address = QString::fromLatin1(server.url("/downloads/..%2F..%2F.bashrc").toEncoded());
    ASSERT_TRUE(address.endsWith("/downloads/..%2F..%2F.bashrc")) << address.toStdString();
    DiriUpdateWindow &w = openWithInstaller(address, md5Of("x"));
    QString offered;
    whenModal<QFileDialog>([&](QFileDialog *d) {
        offered = d->selectedFiles().value(0);
        d->reject();
    });
    w.btnOK()->click();
    EXPECT_EQ(QFileInfo(offered).fileName(), "Quorvel-4.1.0-update");
    EXPECT_EQ(QFileInfo(offered).absolutePath(), QDir(Diri::DownloadFolder()).absolutePath());
    EXPECT_EQ(server.requests("/downloads/..%2F..%2F.bashrc"), 0);
}

TEST_F(UpdateWindowDownload, DismissingTheSaveDialogReturnsToTheChoice)
{
    server.setPage(kPath, installerBytes(1000), "application/octet-stream");
    DiriUpdateWindow &w = openWithInstaller(https(kPath), md5Of(installerBytes(1000)));
    whenModal<QFileDialog>([](QFileDialog *d) { d->reject(); });
    w.btnOK()->click();
    EXPECT_EQ(w.CurrentStage(), Stage::ChoosingUpdate);
    EXPECT_TRUE(w.btnOK()->isEnabled());
    EXPECT_EQ(w.btnCancel()->text(), "Remind Me Later");
    EXPECT_TRUE(w.btnSkipVersion()->isVisible());
    EXPECT_FALSE(w.pbProgress()->isVisible());
    EXPECT_FALSE(w.lblInstallMessage()->isVisible());
    EXPECT_FALSE(w.SelectedBinary());
    EXPECT_EQ(server.requests(kPath), 0);
    // And the choice works again.
    EXPECT_EQ(download(w, target), Stage::InstallerReady);
}

TEST_F(UpdateWindowDownload, StopEndsTheTransferClosesTheWindowAndLeavesNoFile)
{
    // Forty seconds of transfer: it is still under way when the stop comes.
    server.setDrip(kPath, installerBytes(400000), 200, 20);
    DiriUpdateWindow &w = openWithInstaller(https(kPath), md5Of(installerBytes(400000)));
    QPointer<DiriUpdateWindow> window(&w);
    saveAs(target);
    w.btnOK()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pbProgress()->value() > 0; }, kEndMs));
    EXPECT_TRUE(QFile::exists(Diri::InstallerDownload::partialPath(target)));
    EXPECT_EQ(w.btnCancel()->text(), "Stop");
    w.btnCancel()->click();
    EXPECT_EQ(w.CurrentStage(), Stage::Cancelled);
    EXPECT_TRUE(filesIn(downloads.path()).isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(DiriUpdateWindow::isOpen());
    EXPECT_EQ(quitting->quits, 0);
    QTest::qWait(100);
    EXPECT_TRUE(filesIn(downloads.path()).isEmpty());
}

TEST_F(UpdateWindowDownload, CancelWithARequiredUpdateQuitsAndIgnoresWhatTheTransferSaysAfterwards)
{
    updatetest::ScriptedChecker required(dir.path(), Diri::UpdateChecker::kRequiredUpdateOffered);
    required.Execute();
    required.CAFile = server.caFile();
    // Forty seconds of transfer: it is still under way when the stop comes.
    server.setDrip(kPath, installerBytes(400000), 200, 20);
    auto update = updatewindowtest::makeUpdate({"4.1.0"});
    auto binary = std::make_shared<Diri::BinaryInformation>(false);
    binary->URL = https(kPath);
    binary->Hash = md5Of(installerBytes(400000));
    update->Binaries()["LinuxBinary64bit"] = binary;
    lastList = {update};
    DiriUpdateWindow &w = DiriUpdateWindow::instance();
    w.ChooseUpdate(required, lastList);
    w.tmrTimeout()->setInterval(60000);
    saveAs(target);
    w.btnOK()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pbProgress()->value() > 0; }, kEndMs));
    Diri::InstallerDownload *d = transfer(w);
    ASSERT_TRUE(d);

    w.btnCancel()->click();
    EXPECT_EQ(quitting->quits, 1) << "Stop of a required update quits";
    EXPECT_EQ(w.CurrentStage(), Stage::Cancelled);
    EXPECT_TRUE(w.isVisible()) << "the quit closes it, not the cancel";
    EXPECT_TRUE(filesIn(downloads.path()).isEmpty());
    const QString status = w.lblInstallMessage()->text();
    const int value = w.pbProgress()->value();
    // What a transfer could still say once cancelled changes nothing.
    emit d->progressed(399000, 400000);
    emit d->failed("late failure");
    emit d->ready(target);
    w.tmrTimeout()->start(1);
    QTest::qWait(50);
    EXPECT_EQ(w.CurrentStage(), Stage::Cancelled);
    EXPECT_EQ(w.lblInstallMessage()->text(), status);
    EXPECT_EQ(w.pbProgress()->value(), value);
    EXPECT_FALSE(w.btnOK()->isEnabled());
    EXPECT_TRUE(filesIn(downloads.path()).isEmpty());

    // Set not to quit, the same cancel closes the window.
    required.QuitOnCancelIfRequired = false;
    w.Cancel();
    EXPECT_EQ(quitting->quits, 1);
    EXPECT_FALSE(DiriUpdateWindow::isOpen());
}

TEST_F(UpdateWindowDownload, TheInstallersAddressIsWalkedInTheBackgroundAndStopEndsTheWalk)
{
    // Only the stop can end the walk: neither a request's time-out nor the limit do.
    DiriUpdateWindow::setTransferTimeoutForTesting(600);
    DiriUpdateWindow::setTransferTimeLimitForTesting(std::chrono::minutes(10));
    server.setPage(kPath, installerBytes(1000), "application/octet-stream");
    DiriUpdateWindow &w = openWithInstaller(https(kPath), md5Of(installerBytes(1000)));
    QPointer<DiriUpdateWindow> window(&w);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(5);
    server.holdAnswers();
    saveAs(target);
    w.btnOK()->click();
    EXPECT_TRUE(w.InstallerWalkUnderWay()) << "the button returns before the server answers";
    EXPECT_EQ(w.CurrentStage(), Stage::Downloading);
    EXPECT_EQ(w.btnCancel()->text(), "Stop");
    EXPECT_EQ(w.pbProgress()->maximum(), 0) << "a busy bar while the address is walked";
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests(kPath) >= 1; }, kEndMs)) << "the walk's HEAD";
    // The server holds its answer until let go: what the window does meanwhile, it
    // does while the walk waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 20; }, kEndMs));
    EXPECT_TRUE(w.InstallerWalkUnderWay());
    EXPECT_FALSE(transfer(w)) << "no download before the walk's end";

    // Stop, and the window's end after it, do not wait for the walk.
    EXPECT_TRUE(updatetest::endsWithoutRescue(
        [&] {
            w.btnCancel()->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        [&] { server.letAnswersGo(); }))
        << "the walk was waited out, not stopped";
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(quitting->quits, 0);
    server.letAnswersGo();
    QTest::qWait(50);
    EXPECT_EQ(server.requests(kPath), 1) << "the stopped walk starts no download";
    EXPECT_TRUE(filesIn(downloads.path()).isEmpty());
}

TEST_F(UpdateWindowDownload, ASlowWalkEndsAtTheOneLimitOfTheAttempt)
{
    // Each request's own time-out is ten minutes: only a limit over the whole walk ends it.
    const struct {
        const char *what;
        bool answers;  // false: the server holds every answer
        QString message;
    } cases[] = {
        // Five hops, each answered well within its own time-out: the walk ends before its
        // third hop is answered, and the server is told as slow, not as silent.
        {"five slow hops", true,
         kGeneric + "\nThe update server was too slow: the answer did not come within 1 second."},
        {"a server that never answers", false, "The operation has timed out."},
    };
    for (int i = 1; i <= 5; ++i)
        server.setRedirect(QStringLiteral("/hop%1").arg(i),
                           i < 5 ? QStringLiteral("/hop%1").arg(i + 1) : server.url(kPath).toString());
    server.setPage(kPath, installerBytes(1000), "application/octet-stream");
    DiriUpdateWindow::setTransferTimeoutForTesting(600);
    DiriUpdateWindow::setTransferTimeLimitForTesting(std::chrono::milliseconds(1000));
    for (const auto &c : cases) {
        server.setAnswerDelay(c.answers ? 400 : 0);
        if (!c.answers)
            server.holdAnswers();
        const int hop1Before = server.requests("/hop1");
        DiriUpdateWindow &w = openWithInstaller(https("/hop1"), md5Of(installerBytes(1000)));
        EXPECT_EQ(download(w, target), Stage::Failed) << c.what;
        EXPECT_EQ(w.lblInstallMessage()->text(), c.message) << c.what;
        EXPECT_EQ(w.btnCancel()->text(), "Try Later") << c.what;
        EXPECT_EQ(server.requests("/hop1"), hop1Before + 1) << c.what;
        EXPECT_EQ(server.requests("/hop4"), 0) << c.what << ": the walk ended before its fourth hop";
        EXPECT_EQ(server.requests(kPath), 0) << c.what << ": the installer was never asked for";
        EXPECT_TRUE(filesIn(downloads.path()).isEmpty()) << c.what;
        EXPECT_FALSE(w.InstallerWalkUnderWay()) << c.what;
        server.letAnswersGo();
        w.Cancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(UpdateWindowDownload, TheBarShowsTheScaledProgressAndABusyBarWithoutALength)
{
    server.setStallAfterHeaders(kPath, 10000000);
    DiriUpdateWindow &w = openWithInstaller(https(kPath), md5Of("x"));
    saveAs(target);
    w.btnOK()->click();
    // The download starts once the address is walked, in the background.
    ASSERT_TRUE(QTest::qWaitFor([&] { return transfer(w) != nullptr; }, kEndMs));
    Diri::InstallerDownload *d = transfer(w);
    EXPECT_TRUE(w.tmrTimeout()->isActive());
    emit d->progressed(2500000, 10000000);
    EXPECT_EQ(w.pbProgress()->maximum(), 1000);
    EXPECT_EQ(w.pbProgress()->value(), 250);
    emit d->progressed(600, 1001);
    EXPECT_EQ(w.pbProgress()->maximum(), 1001);
    EXPECT_EQ(w.pbProgress()->value(), 600);
    emit d->progressed(70, -1);
    EXPECT_EQ(w.pbProgress()->minimum(), 0);
    EXPECT_EQ(w.pbProgress()->maximum(), 0);
    EXPECT_EQ(w.CurrentStage(), Stage::Downloading);
}

TEST_F(UpdateWindowDownload, AnUpdateToBePaidForAsksFirstAndCancelChangesNothing)
{
    server.setPage(kPath, installerBytes(1000), "application/octet-stream");
    DiriUpdateWindow &w = openWithInstaller(https(kPath), md5Of(installerBytes(1000)), {}, true);
    QString text, title;
    QStringList buttons;
    Qt::WindowModality modality = Qt::NonModal;
    whenModal<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        title = box->windowTitle();
        modality = box->windowModality();
        for (QAbstractButton *b : box->buttons())
            buttons.append(b->text());
        box->button(QMessageBox::Cancel)->click();
    });
    w.btnOK()->click();
    EXPECT_EQ(text, "This update is not free and will require payment. Proceed anyway?");
    EXPECT_EQ(title, QCoreApplication::applicationName());
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_TRUE(buttons.contains("Proceed"));
    EXPECT_EQ(buttons.size(), 2);
    EXPECT_EQ(w.CurrentStage(), Stage::ChoosingUpdate);
    EXPECT_TRUE(w.btnOK()->isEnabled());

    whenModal<QMessageBox>([&](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == "Proceed")
                b->click();
    });
    EXPECT_EQ(download(w, target), Stage::InstallerReady);
}

TEST_F(UpdateWindowDownload, ARequiredVersionCannotBeSkippedTheOthersLeaveTheList)
{
    QStringList messages;
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> presenter(std::make_shared<modV4Globals::AlertPresenterFunction>(
        [&](const modV4Globals::AlertRequest &r) {
            messages.append(r.message);
            return 0;
        }));
    DiriUpdateWindow &w = open({{"4.3"}, {"4.2"}, {"4.1"}});
    lastList[0]->MinimumRequiredVersion = "4.1";  // above the running 4.0.47
    lastList[1]->MinimumRequiredVersion = "4.0.47";
    w.btnSkipVersion()->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "You cannot skip versions until you have updated to version 4.1 or beyond.");
    EXPECT_EQ(w.pumUpdates()->count(), 3);
    EXPECT_TRUE(checker->ignoredVersions().isEmpty());

    // The running version equal to the minimum may skip; row 0 is shown next.
    w.pumUpdates()->setCurrentIndex(1);
    w.btnSkipVersion()->click();
    EXPECT_EQ(checker->ignoredVersions(), QStringList{"4.2"});
    EXPECT_EQ(w.pumUpdates()->count(), 2);
    EXPECT_EQ(w.pumUpdates()->currentIndex(), 0);
    EXPECT_EQ(w.selectedRowUpdate()->Version, "4.3");
    EXPECT_EQ(w.CurrentStage(), Stage::ChoosingUpdate);
    EXPECT_TRUE(w.pumUpdates()->isVisible());

    w.pumUpdates()->setCurrentIndex(1);
    w.btnSkipVersion()->click();
    EXPECT_EQ(checker->ignoredVersions(), (QStringList{"4.2", "4.1"}));
    EXPECT_EQ(w.pumUpdates()->count(), 1);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(UpdateWindowDownload, SkippingTheOnlyVersionClosesTheWindowWithoutQuitting)
{
    DiriUpdateWindow &w = open({{"4.2"}});
    const QString temporary = w.RelativeToFolderItem();
    ASSERT_TRUE(QFile::exists(temporary));
    w.btnSkipVersion()->click();
    EXPECT_EQ(checker->ignoredVersions(), QStringList{"4.2"});
    EXPECT_FALSE(DiriUpdateWindow::isOpen());
    EXPECT_EQ(quitting->quits, 0);
    EXPECT_FALSE(QFile::exists(temporary));
}

}  // namespace
