// The update check in the real program against an HTTPS server of the test's own
// (its CA and the server's key in the preferences): Help > "Check for Updates
// Now..." with a packet that offers nothing says the copy is up to date; with a
// packet whose signature does not hold it shows the error alert with "Try Again"
// and "Later", and "Later" closes it.

#include "UpdateServerE2e.h"

#include <QDir>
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
    // The alert: a small window without a title (a message box names none).
    std::optional<e2e::Window> alert()
    {
        std::optional<e2e::Window> box;
        waitUntil([&] {
            for (const e2e::Window &w : findWindows(QString()))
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

}  // namespace
