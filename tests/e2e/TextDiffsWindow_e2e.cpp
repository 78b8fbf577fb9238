// "Text differences" in the real program: two one-page documents, one word changed
// and one line added, the window opened with the View menu's Show Text Differences
// key (Ctrl+Shift+Alt+T) in the viewer window; the changed line's tint, the two
// connectors, their markers and the count are checked on a screenshot, and the close
// button turns the choice off, so the key opens it again; Ctrl+W closes it.
#include "fixtures/LinesPage.h"
#include "harness/E2eTest.h"

namespace {

using PdfFixture::linesPage;

// The canvas's colours: a block changed on both sides, lines only in PDF 2.
bool isBothSides(QRgb c) { return e2e::isNear(c, qRgb(0xFF, 0x3B, 0x05), 24); }
bool isOnlyRight(QRgb c) { return e2e::isNear(c, qRgb(0x00, 0xAC, 0xDE), 24); }
// The changed lines' tint and the changed characters' mark.
bool isTint(QRgb c) { return e2e::isNear(c, qRgb(0xFA, 0xFA, 0x00), 24); }
bool isCharacterMark(QRgb c) { return e2e::isNear(c, qRgb(0xFF, 0x77, 0x77), 24); }

class TextDiffsWindowE2e : public e2e::E2eTest {};

TEST_F(TextDiffsWindowE2e, ShowTextDifferencesKeyOpensTheWindowWithTheChangesMarked)
{
    PdfFixture::writeFixture(scratchPath("a.pdf"),
                             linesPage({"Proof of the spring catalogue", "The quick brown fox jumps", "End of page"}));
    PdfFixture::writeFixture(scratchPath("b.pdf"), linesPage({"Proof of the spring catalogue", "The quick tall fox jumps",
                                                              "End of page", "A line only in the second"}));
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    // The key works in a window with the menu bar once a viewer shows the pair.
    const std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 15000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+t"));
    std::optional<e2e::Window> diffs = waitForWindow("Text differences");
    ASSERT_TRUE(diffs) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*diffs, {0, 0}));
    ASSERT_TRUE(raiseWindow(*diffs));
    diffs = refreshed(*diffs);
    ASSERT_TRUE(diffs);
    const QImage shot = waitForPicture(*diffs, "shown", [](const QImage &img) {
        return e2e::countPixels(img, isCharacterMark) > 40 && e2e::countPixels(img, isOnlyRight) > 40;
    }, 15000);
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());

    // Both panes tint the changed line; the connectors lie between the panes, in the
    // middle third of the window, with white-and-black markers beside them.
    const QRect middle(shot.width() / 3, 0, shot.width() / 3, shot.height());
    EXPECT_GT(e2e::countPixels(shot, QRect(0, 0, shot.width() / 3, shot.height()), isTint), 300);
    EXPECT_GT(e2e::countPixels(shot, QRect(2 * shot.width() / 3, 0, shot.width() / 3, shot.height()), isTint), 300);
    const QRect connectors = e2e::boundsOf(shot, isBothSides).united(e2e::boundsOf(shot, isOnlyRight));
    EXPECT_TRUE(middle.contains(connectors)) << connectors.x() << "," << connectors.y() << " "
                                             << connectors.width() << "x" << connectors.height();
    const QRect band = connectors.adjusted(0, -8, 0, 8);
    EXPECT_GT(e2e::countPixels(shot, band, [](QRgb c) { return e2e::isNear(c, qRgb(255, 255, 255), 4); }), 40);
    EXPECT_GT(e2e::countPixels(shot, band, [](QRgb c) { return e2e::isDark(c, 40); }), 20);

    // The close button turns the choice off, so the key opens a new window; Ctrl+W
    // closes that one.
    ASSERT_TRUE(closeWindow(*diffs));
    ASSERT_TRUE(waitForWindowGone(*diffs)) << qPrintable(program().output());
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+t"));
    const std::optional<e2e::Window> again = waitForWindow("Text differences");
    ASSERT_TRUE(again) << qPrintable(program().output());
    ASSERT_TRUE(key(*again, "ctrl+w"));
    EXPECT_TRUE(waitForWindowGone(*again)) << qPrintable(program().output());
}

}  // namespace
