// The update check in the real program against an HTTPS server of the test's own
// (its CA and the server's key in the preferences): Help > "Check for Updates
// Now..." with a packet that offers nothing says the copy is up to date; with a
// packet whose signature does not hold it shows the error alert with "Try Again"
// and "Later", and "Later" closes it. While the server keeps its answer back, the
// start-up's windows open and paint, a check asked for shows that it is checking
// and its Cancel stops it without another word, and an update found afterwards
// comes in front.

#include "UpdateServerE2e.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

namespace {


class UpdateCheckE2e : public e2e::UpdateServerE2e {
protected:
    bool checkNow(const e2e::Window &control)
    {
        if (!key(control, "alt+h"))
            return false;
        QThread::msleep(300);
        return key(control, "Down Down Return");
    }
    // Until the server has had n requests for the packet's address.
    bool waitForPacketRequests(int n)
    {
        return waitUntil([&] { return server.requests(packetPath()) >= n; }, 20000);
    }
    // The alert: a small window without a title (a message box names none).
    std::optional<e2e::Window> alert()
    {
        std::optional<e2e::Window> box;
        waitUntil([&] {
            // Titled with the program's name, as a viewer without documents is; smaller.
            for (const e2e::Window &w : findWindows("Quorvel"))
                if (w.rect.width() > 100 && w.rect.width() < 700 && w.rect.height() > 60 && w.rect.height() < 400)
                    box = w;
            return box.has_value();
        });
        if (box && moveWindow(*box, {0, 0}))
            box = refreshed(*box);
        return box;
    }
};

bool ink(QRgb c) { return qGray(c) < 100; }

// Rows of a picture that hold dark text.
int inkRows(const QImage &shot)
{
    int rows = 0;
    for (int y = 0; y < shot.height(); ++y)
        rows += e2e::countPixels(shot, QRect(0, y, shot.width(), 1), ink) > 0 ? 1 : 0;
    return rows;
}

// The buttons in the alert's bottom band, right-aligned, each about 85 pixels wide
// with its caption in dark ink.
int buttons(const QImage &shot)
{
    const int band = shot.height() - 40;
    int found = 0;
    for (int right = shot.width() - 10; right > 90; right -= 95)
        found += e2e::countPixels(shot, QRect(right - 85, band, 85, 30), ink) > 20 ? 1 : 0;
    return found;
}

TEST_F(UpdateCheckE2e, UpToDateThenTheSignatureErrorWithTryAgainAndLater)
{
    ASSERT_TRUE(server.isListening());
    server.setPage(packetPath(), signer.packet("[]\n"), "text/plain");
    storeServerSettings(0);  // no check of its own at start-up: only the one asked for
    ASSERT_TRUE(startProgram({}, {{"QUORVEL_TEST", ""}}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {1000, 0}));

    ASSERT_TRUE(checkNow(*control));
    const std::optional<e2e::Window> upToDate = alert();
    ASSERT_TRUE(upToDate) << qPrintable(program().output());
    const QImage good = waitForPicture(*upToDate, "up-to-date", [](const QImage &s) { return inkRows(s) > 20; });
    ASSERT_FALSE(good.isNull());
    EXPECT_EQ(server.requests(packetPath()), 2) << "the redirect walk's HEAD and the fetch";
    EXPECT_EQ(buttons(good), 1) << "OK alone";
    ASSERT_TRUE(key(*upToDate, "Return"));
    ASSERT_TRUE(waitForWindowGone(*upToDate));

    // The same packet signed by another key.
    server.setPage(packetPath(), updatetest::PacketSigner().packet("[]\n"), "text/plain");
    ASSERT_TRUE(checkNow(*control));
    const std::optional<e2e::Window> error = alert();
    ASSERT_TRUE(error) << qPrintable(program().output());
    const QImage bad = waitForPicture(*error, "signature-error", [](const QImage &s) { return inkRows(s) > 20; });
    ASSERT_FALSE(bad.isNull());
    EXPECT_EQ(buttons(bad), 2) << "Try Again and Later";
    EXPECT_GT(error->rect.width(), upToDate->rect.width());
    // "Later" is the cancel button.
    ASSERT_TRUE(key(*error, "Escape"));
    ASSERT_TRUE(waitForWindowGone(*error));
    QThread::msleep(300);
    EXPECT_EQ(server.requests(packetPath()), 4) << "no fetch again after Later";
}

bool light(QRgb c) { return qGray(c) > 200; }

// Share of the pixels of area that are alike in both pictures.
double alike(const QImage &a, const QImage &b, const QRect &area)
{
    qint64 same = 0;
    qint64 all = 0;
    for (int y = area.top(); y <= area.bottom() && y < a.height() && y < b.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < a.width() && x < b.width(); ++x, ++all)
            same += e2e::isNear(a.pixel(x, y), b.pixel(x, y), 16) ? 1 : 0;
    return all > 0 ? static_cast<double>(same) / static_cast<double>(all) : 0.0;
}

TEST_F(UpdateCheckE2e, TheStartUpWindowsOpenWhileTheServerKeepsItsAnswerAndTheUpdateComesInFrontAfter)
{
    ASSERT_TRUE(server.isListening());
    publishUpdates(QJsonArray{QJsonObject{
        {"AppName", "Quorvel"},
        {"Version", "99.0.0"},
        {"ReleaseNotes", "<p>Faster.</p>"},
        {"LinuxBinary64bit",
         QJsonObject{{"URL", server.url("/q.tgz").toString()}, {"Hash", "00"}, {"ExecutableName", "quorvel"}}}}});
    storeServerSettings();  // a first start: its check is due
    server.holdAnswers();
    ASSERT_TRUE(startProgram({}, {{"QUORVEL_TEST", ""}}));
    ASSERT_TRUE(waitForPacketRequests(1)) << "the start-up check asked the server: " << qPrintable(program().output());

    // The server still holds the walk's first request: the control window opens
    // and paints meanwhile.
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {0, 0}));
    ASSERT_TRUE(raiseWindow(*control));
    const QImage painted = waitForPicture(*control, "control-while-the-server-waits", [&](const QImage &s) {
        return e2e::countPixels(s, light) > s.width() * s.height() / 2;
    });
    ASSERT_FALSE(painted.isNull()) << qPrintable(program().output());
    EXPECT_EQ(server.requests(packetPath()), 1) << "still the first request, unanswered";
    EXPECT_TRUE(findWindows("Update Available").empty());

    server.letAnswersGo();
    std::optional<e2e::Window> update = waitForWindow("Update Available", 20000);
    ASSERT_TRUE(update) << qPrintable(program().output());
    // Moved over the control window, the offer is what shows there.
    ASSERT_TRUE(moveWindow(*update, {0, 0}));
    update = refreshed(*update);
    ASSERT_TRUE(update);
    const int bar = update->rect.height() - 448;
    const QImage front = waitForPicture(*update, "update-in-front", [&](const QImage &s) {
        // The black frame left of the notes and the headline's ink.
        return e2e::countPixels(s, QRect(148, bar + 104, 1, 250), [](QRgb c) { return e2e::isDark(c, 40); }) > 240 &&
               e2e::countPixels(s, QRect(149, bar + 14, 400, 20), ink) > 100;
    });
    EXPECT_FALSE(front.isNull()) << qPrintable(program().output());
}

TEST_F(UpdateCheckE2e, CheckingShowsWhileTheServerWaitsTheWindowsTakeInputAndCancelSaysNothingMore)
{
    ASSERT_TRUE(server.isListening());
    server.setPage(packetPath(), signer.packet("[]\n"), "text/plain");
    storeServerSettings(0);  // no check of its own at start-up
    ASSERT_TRUE(startProgram({}, {{"QUORVEL_TEST", ""}}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {600, 0}));
    ASSERT_TRUE(raiseWindow(*control));
    control = refreshed(*control);
    ASSERT_TRUE(control);
    ASSERT_FALSE(waitForPicture(*control, "control-before", [&](const QImage &s) {
                     return e2e::countPixels(s, light) > s.width() * s.height() / 2;
                 }).isNull());

    server.holdAnswers();
    ASSERT_TRUE(checkNow(*control));
    std::optional<e2e::Window> checking = waitForWindow("Checking for Updates");
    ASSERT_TRUE(checking) << qPrintable(program().output());
    ASSERT_TRUE(waitForPacketRequests(1));
    const QImage dialog = waitForPicture(*checking, "checking", [](const QImage &s) { return inkRows(s) > 10; });
    ASSERT_FALSE(dialog.isNull());
    EXPECT_GT(e2e::countPixels(dialog, QRect(dialog.width() - 100, dialog.height() - 40, 100, 40), ink), 20)
        << "Cancel at the bottom right";

    // The program takes input and paints while the server still holds the request:
    // the control window's File menu opens over its content.
    const QRect below(control->rect.left(), control->rect.top() + 30, 200, 150);
    const QImage screenBefore = screenshot("screen-before-the-menu");
    ASSERT_FALSE(screenBefore.isNull());
    ASSERT_TRUE(key(*control, "alt+f"));
    const QImage menu = waitForScreen("file-menu-while-checking", [&](const QImage &s) {
        return alike(s, screenBefore, below) < 0.8;
    });
    EXPECT_FALSE(menu.isNull()) << qPrintable(program().output());
    EXPECT_EQ(server.requests(packetPath()), 1) << "the request is still held";
    ASSERT_TRUE(key(*control, "Escape"));

    checking = refreshed(*checking);
    ASSERT_TRUE(checking);
    ASSERT_TRUE(key(*checking, "Escape"));
    ASSERT_TRUE(waitForWindowGone(*checking));
    server.letAnswersGo();

    // The next check's alert is the first one: the cancelled check said nothing.
    ASSERT_TRUE(checkNow(*control));
    const std::optional<e2e::Window> upToDate = alert();
    ASSERT_TRUE(upToDate) << qPrintable(program().output());
    const QImage shot = waitForPicture(*upToDate, "up-to-date", [](const QImage &s) { return inkRows(s) > 20; });
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(buttons(shot), 1) << "OK alone: the up-to-date alert, no error of the cancelled check";
    EXPECT_EQ(server.requests(packetPath()), 3) << "the cancelled check's HEAD, then a HEAD and a fetch";
    ASSERT_TRUE(key(*upToDate, "Return"));
    ASSERT_TRUE(waitForWindowGone(*upToDate));
}

}  // namespace
