// The real check run against an HTTPS server of the test's own opens the real
// update window: the verified updates newest first, the notes and picture the
// packet names fetched from the server; no second check while it is open, and a
// new window after it closed.
#include "../PacketSigner.h"
#include "UpdateWindowSupport.h"

#include <QComboBox>
#include <QLabel>

using namespace updatewindowtest;

namespace {

// Turns the asynchronous check into a blocking step and compares what the checker reports with
// what the window shows. The fixture points the checker at the packet's address and at the
// signer's public key, and its Ended callback counts finished runs, which run() waits on. A test
// puts its pages on the server first, calls run(), then reads the checker's result and looks the
// window up through its static functions. The last test makes no run and asks for the window from
// a second thread instead.
const QString kPath = QStringLiteral("/downloads/QRVL4/UpdateInformation.html");

// Gives one bare object; the caller adds the brackets and commas of the array before the whole
// text goes to the signer.
QByteArray entry(const QString &version, const QString &notes, const QString &image)
{
    QJsonObject e{{"AppName", "Quorvel"},
                  {"Version", version},
                  {"ReleaseNotes", notes},
                  {"ImageURL", image},
                  {"LinuxBinary64bit",
                   QJsonObject{{"URL", "https://example.org/q.tgz"}, {"Hash", "EF"}, {"ExecutableName", "quorvel"}}}};
    return QJsonDocument(e).toJson(QJsonDocument::Compact);
}

class UpdateWindowCheckRun : public UpdateWindowTest {
protected:
    UpdateWindowCheckRun()
    {
        checker->UpdateURL = server.url(kPath).toString();
        checker->ServerPublicRSAKey = signer.publicKeyHex();
        checker->AllowRedirection = true;
        checker->AllowedInteraction = 0xFFFF;
        checker->Ended = [this] { ++ended; };
    }
    // One run, until it is over.
    void run()
    {
        // Read before Execute, so that a run which ends before Execute returns is counted too.
        const int before = ended;
        checker->Execute();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended > before; }, 60000)) << "the run never ended";
    }
    updatetest::PacketSigner signer;
    int ended = 0;
};

TEST_F(UpdateWindowCheckRun, TheCheckOpensTheWindowWithTheNewestUpdateItsNotesAndPicture)
{
    server.setPage("/notes/4.2.html", "<p>Four point two, from the server</p>");
    server.setPage("/pic.png", png(filled(30, 30, Qt::red)), "image/png");
    // The older version stands first in the packet, so 4.2.0 in row 0 below can only come from
    // sorting. Its notes start with an address and a line break, so the served page replaces the
    // paragraph after them.
    server.setPage(kPath, signer.packet("[" + entry("4.1.0", "<p>Older</p>", "") + "," +
                                        entry("4.2.0", https("/notes/4.2.html") + "\n<p>own</p>", https("/pic.png")) +
                                        "]"),
                   "text/plain");
    ASSERT_FALSE(DiriUpdateWindow::isOpen());
    run();
    EXPECT_EQ(checker->Result(), Diri::UpdateChecker::kUpdatesOffered);
    DiriUpdateWindow *w = DiriUpdateWindow::existing();
    ASSERT_TRUE(w) << "the check run opened the window";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Checker(), checker.get());
    ASSERT_EQ(w->pumUpdates()->count(), 2);
    EXPECT_EQ(w->pumUpdates()->itemText(0), "4.2.0");
    EXPECT_EQ(w->lblMain()->text(), "A new version of Quorvel is available!");
    ASSERT_TRUE(notesSettled(*w));
    EXPECT_EQ(w->hvNotes()->toPlainText(), "Four point two, from the server");
    ASSERT_TRUE(picturesSettled(*w));
    EXPECT_EQ(w->BackgroundImage().size(), QSize(30, 30));
    // Half of 255 is 127.5, hence the tolerance of one.
    EXPECT_NEAR(w->BackgroundImage().pixelColor(3, 3).alpha(), 128, 1) << "the checker's transparency default";

    const int fetches = server.requests(kPath);
    run();
    EXPECT_EQ(checker->Result(), Diri::UpdateChecker::kWindowAlreadyOpen);
    EXPECT_EQ(server.requests(kPath), fetches) << "nothing fetched while the window is open";
    EXPECT_EQ(DiriUpdateWindow::existing(), w);
    EXPECT_EQ(w->pumUpdates()->count(), 2);

    w->Cancel();
    EXPECT_FALSE(DiriUpdateWindow::isOpen());
    run();
    EXPECT_EQ(checker->Result(), Diri::UpdateChecker::kUpdatesOffered);
    EXPECT_TRUE(DiriUpdateWindow::isOpen()) << "a new window after the first closed";
}

TEST_F(UpdateWindowCheckRun, TheWindowIsMadeOnTheMainThreadOnly)
{
    bool raised = false;
    // The exception has to be caught inside the thread, as one that leaves a thread's function
    // ends the whole program. The flag can be a plain bool because it is read after join().
    std::thread worker([&] {
        try {
            DiriUpdateWindow::instance();
        } catch (const std::exception &) {
            raised = true;
        }
    });
    worker.join();
    EXPECT_TRUE(raised);
    EXPECT_FALSE(DiriUpdateWindow::isOpen());
}

}  // namespace
