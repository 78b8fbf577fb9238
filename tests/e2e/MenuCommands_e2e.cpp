// The menu commands in the real program: Compare PDFs (Ctrl+O) asks for both documents
// in the desktop's file dialogs, where the user types the paths; the viewer then shows
// the comparison, and Page Down (Next Page) its second page pair.
#include "fixtures/PdfFixtures.h"
#include "harness/E2eTest.h"

namespace {

bool isBlue(QRgb c)
{
    return qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 110;
}

// Not the green of the page-box outline.
bool isOrange(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 90 && qGreen(c) < 170 && qBlue(c) < 70;
}

class MenuCommandsE2e : public e2e::E2eTest {
protected:
    // Page 1 a blue square, page 2 an orange one; the second document moves both 40 pt right.
    void writeDocuments()
    {
        for (const auto &[name, x] : {std::pair{"a.pdf", 100.0}, std::pair{"b.pdf", 140.0}}) {
            PdfFixture::Page one, two;
            one.rects.push_back({PdfRect(x, 400, x + 100, 300), 0x2040C0});
            two.rects.push_back({PdfRect(x, 400, x + 100, 300), 0xE08020});
            PdfFixture::writeFixture(scratchPath(name), {one, two});
        }
    }

    // The viewer start-up opens while no documents are loaded: visible and untitled.
    std::optional<e2e::Window> untitledViewer()
    {
        std::optional<e2e::Window> found;
        waitUntil([&] {
            const e2e::ToolResult untitled = xdotool({"search", "--onlyvisible", "--name", "^$"});
            for (const QByteArray &id : untitled.out.split('\n'))
                if (const auto w = refreshed(e2e::Window{QString::fromLatin1(id.trimmed()), {}});
                    w && !id.trimmed().isEmpty() && w->rect.width() > 300 && w->rect.width() < 1280)
                    found = w;
            return found.has_value();
        });
        return found;
    }

    // Types the path into the dialog's file name field and accepts it.
    bool choose(const QString &title, const QString &path)
    {
        const std::optional<e2e::Window> dialog = waitForWindow(title);
        return dialog && type(*dialog, path) && key(*dialog, "Return") && waitForWindowGone(*dialog);
    }
};

TEST_F(MenuCommandsE2e, CompareTwoTypedPathsThenStepToPageTwo)
{
    writeDocuments();
    ASSERT_TRUE(startProgram({}));
    ASSERT_TRUE(waitForWindow("Quorvel Control", 15000)) << qPrintable(program().output());
    const std::optional<e2e::Window> viewer = untitledViewer();
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(raiseWindow(*viewer));

    ASSERT_TRUE(key(*viewer, "ctrl+o"));
    ASSERT_TRUE(choose("Select PDF file 1", scratchPath("a.pdf"))) << qPrintable(program().output());
    ASSERT_TRUE(choose("Select PDF file 2", scratchPath("b.pdf"))) << qPrintable(program().output());

    const std::optional<e2e::Window> compared = waitForWindow("a / b @ 100 %", 15000);
    ASSERT_TRUE(compared) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*compared, QPoint(300, 0)));
    const std::optional<e2e::Window> placed = refreshed(*compared);
    ASSERT_TRUE(placed);
    ASSERT_TRUE(raiseWindow(*placed));
    QImage shot = waitForPicture(*placed, "page1", [](const QImage &s) { return e2e::countPixels(s, isBlue) > 5000; });
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());
    EXPECT_LT(e2e::countPixels(shot, isOrange), 100);

    ASSERT_TRUE(key(*placed, "Next"));
    ASSERT_TRUE(raiseWindow(*placed));
    shot = waitForPicture(*placed, "page2", [](const QImage &s) {
        return e2e::countPixels(s, isOrange) > 5000 && e2e::countPixels(s, isBlue) < 100;
    });
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());
}

}  // namespace
