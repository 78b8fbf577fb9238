// A close of the last viewer refused while one is kept open says why in the status
// line, which then tells the page's result again.
#include "ViewerTestSupport.h"

#include "windows/viewer/ViewerStatusNotice.h"

#include <QCloseEvent>
#include <QSpontaneKeyEvent>

namespace {

const QString kKeptOpen = QStringLiteral("The last viewer stays open while \"Keep one viewer window open\" is ticked");

// What the window manager's close button sends.
bool closeFromTheWindowManager(QWidget &window)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // Handed over directly: sendEvent would clear the spontaneous mark.
    static_cast<QObject &>(window).event(&close);
    if (close.isAccepted()) {
        // What Qt does with a close it was given and that was taken.
        window.hide();
        if (window.testAttribute(Qt::WA_DeleteOnClose))
            window.deleteLater();
    }
    return close.isAccepted();
}

QColor textColour(const QLabel *label) { return label->palette().color(QPalette::WindowText); }

// Runs the event loop until the notices' timers started so far have run out.
bool outlastTheNotices() { return testsupport::outlastTimers(std::chrono::milliseconds(50)); }

}  // namespace

TEST_F(ViewerTest, ARefusedCloseSaysWhyInTheStatusLine)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    const QString result = v.stNumBadPxels()->text();
    ASSERT_TRUE(result.startsWith(QStringLiteral("Page 1 -")));

    EXPECT_FALSE(closeFromTheWindowManager(v));
    EXPECT_EQ(registry->getViewerWindowCount(), 1);
    EXPECT_EQ(v.stNumBadPxels()->text(), kKeptOpen);
    EXPECT_EQ(textColour(v.stNumBadPxels()), QApplication::palette().color(QPalette::WindowText));

    // With a second viewer the first may go, and nothing is said.
    winPDFviewer &second = newViewer();
    const QString secondLine = second.stNumBadPxels()->text();
    EXPECT_TRUE(closeFromTheWindowManager(second));
    EXPECT_EQ(second.stNumBadPxels()->text(), secondLine);
}

// The notice gives the line back as it was, text and colour, unless the line was
// rewritten meanwhile; a notice repeated while it shows still gives back the first text.
TEST(ViewerStatusNotice, GivesTheLineBackUnlessItWasRewritten)
{
    struct Case {
        const char *name;
        bool repeated;
        bool rewritten;
        QString after;
    };
    for (const Case &c : {Case{"alone", false, false, "Page 2 - 1.5 % differences (40 pixels)"},
                          Case{"repeated", true, false, "Page 2 - 1.5 % differences (40 pixels)"},
                          Case{"rewritten", false, true, "Rasterization in Progress"}}) {
        QLabel line(QStringLiteral("Page 2 - 1.5 % differences (40 pixels)"));
        QPalette red = line.palette();
        red.setColor(QPalette::WindowText, QColor(200, 0, 0));
        line.setPalette(red);
        modViewerStatus::showNotice(&line, QStringLiteral("A notice"), 1);
        EXPECT_EQ(line.text(), QStringLiteral("A notice")) << c.name;
        if (c.repeated) {
            // Repeated before its first millisecond is out, it stays past that.
            modViewerStatus::showNotice(&line, QStringLiteral("A notice"), 600000);
            ASSERT_TRUE(outlastTheNotices());
            EXPECT_EQ(line.text(), QStringLiteral("A notice")) << c.name << ": the repeat keeps it up";
            modViewerStatus::showNotice(&line, QStringLiteral("A notice"), 1);
        }
        if (c.rewritten)
            line.setText(QStringLiteral("Rasterization in Progress"));
        ASSERT_TRUE(outlastTheNotices());
        EXPECT_EQ(line.text(), c.after) << c.name;
        if (!c.rewritten) {
            EXPECT_EQ(textColour(&line), QColor(200, 0, 0)) << c.name;
        }
    }
}
