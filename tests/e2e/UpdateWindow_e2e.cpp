// The update window in the real program, started as a user starts it (the splash runs
// the due check): an HTTPS server of the test's own publishes one newer update whose
// notes and picture it also serves, and the window comes up after the splash with the
// notes as HTML, the half-transparent picture behind the controls and the frame
// round the notes; the window manager's close is "Remind Me Later" and closes it.

#include "UpdateServerE2e.h"

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

constexpr int kWidth = 712;
constexpr int kHeight = 448;
const QRect kNotes(149, 84, 543, 293);

QByteArray orangePicture()
{
    QImage picture(356, 224, QImage::Format_RGB32);
    picture.fill(QColor(255, 128, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

class UpdateWindowE2e : public e2e::UpdateServerE2e {
protected:
    void publish()
    {
        server.setPage("/notes/99.html",
                       "<html><body><h1>Quorvel 99</h1><p>Faster comparisons of long documents.</p>"
                       "<ul><li>One</li><li>Two</li></ul></body></html>");
        server.setPage("/pictures/99.png", orangePicture(), "image/png");
        const QJsonObject update{
            {"AppName", "Quorvel"},
            {"Version", "99.0.0"},
            {"ReleaseNotes", server.url("/notes/99.html").toString() + "\n<p>See the web page.</p>"},
            {"ImageURL", server.url("/pictures/99.png").toString()},
            {"LinuxBinary64bit", QJsonObject{{"URL", server.url("/q.tgz").toString()},
                                             {"Hash", "00"},
                                             {"ExecutableName", "quorvel"}}}};
        publishUpdates(QJsonArray{update});
    }
};

// The picture's orange at half strength over the window's light background.
bool halfOrange(QRgb c) { return qRed(c) > 200 && qGreen(c) > 130 && qGreen(c) < 215 && qBlue(c) < 150; }
bool black(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; }
bool ink(QRgb c) { return qGray(c) < 100; }

TEST_F(UpdateWindowE2e, AfterTheSplashTheWindowShowsTheNotesAndThePicture)
{
    ASSERT_TRUE(server.isListening());
    publish();
    storeServerSettings();
    ASSERT_TRUE(startProgram({}, {{"QUORVEL_TEST", ""}}));
    std::optional<e2e::Window> window = waitForWindow("Update Available", 20000);
    ASSERT_TRUE(window) << qPrintable(program().output());
    // The start-up windows open before or after the check's answer: either way the
    // update window must not lie behind them (nothing here raises it).
    ASSERT_TRUE(waitForControlWindow()) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*window, {0, 0}));
    window = refreshed(*window);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->rect.width(), kWidth);
    const int bar = window->rect.height() - kHeight;
    EXPECT_GE(bar, 0) << "the content area is 712 x 448 below the menu bar";

    // Painted in full: the notes' text on their white and the picture (a window not
    // yet painted is all black, which passes for ink).
    const QImage shot = waitForPicture(*window, "update-window", [&](const QImage &s) {
        const QImage content = s.copy(0, bar, kWidth, kHeight);
        return e2e::countPixels(content, kNotes.adjusted(10, 10, -10, -10), ink) > 300 &&
               e2e::countPixels(content, kNotes.adjusted(5, 5, -5, -5), [](QRgb c) { return qGray(c) > 240; }) >
                   kNotes.width() * kNotes.height() / 2 &&
               e2e::countPixels(content, QRect(5, 150, 130, 200), halfOrange) > 130 * 200 * 9 / 10;
    });
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());
    const QImage content = shot.copy(0, bar, kWidth, kHeight);
    // The picture behind the left column and under the headline, stretched to the area.
    EXPECT_GT(e2e::countPixels(content, QRect(5, 150, 130, 200), halfOrange), 130 * 200 * 9 / 10);
    EXPECT_GT(e2e::countPixels(content, QRect(600, 388, 100, 12), halfOrange), 100 * 12 * 8 / 10);
    // The black frame directly outside the notes.
    const QRect frame = kNotes.adjusted(-1, -1, 0, 0);
    EXPECT_GT(e2e::countPixels(content, QRect(frame.left(), frame.top() + 20, 1, 250), black), 240);
    EXPECT_GT(e2e::countPixels(content, QRect(frame.left() + 20, frame.top(), 500, 1), black), 480);
    // The notes from the server, on the viewer's own white.
    EXPECT_GT(e2e::countPixels(content, kNotes.adjusted(5, 5, -5, -5), [](QRgb c) { return qGray(c) > 240; }),
              kNotes.width() * kNotes.height() / 2);
    EXPECT_GE(server.requests("/notes/99.html"), 1);
    EXPECT_GE(server.requests("/pictures/99.png"), 1);
    // The headline in bold dark ink.
    EXPECT_GT(e2e::countPixels(content, QRect(149, 14, 400, 20), ink), 100);

    ASSERT_TRUE(closeWindow(*window));
    EXPECT_TRUE(waitForWindowGone(*window)) << "the close is Remind Me Later, which closes it";
    EXPECT_TRUE(program().isRunning()) << "an update that is not required: the program goes on";
}

}  // namespace
