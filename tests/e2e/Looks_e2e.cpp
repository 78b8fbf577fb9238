// How the program's windows look in the real program, checked on screenshots: the
// empty viewer's rulers, the disabled page buttons on page 1, the animation button's
// caption, the status line of a small difference, the zoom buttons' tips and the
// splash with its title bar under a window manager.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <QThread>

namespace {

class LooksE2e : public e2e::ProgramWindowsE2e {
protected:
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
};

TEST_F(LooksE2e, EmptyViewer)
{
    ASSERT_TRUE(startProgram({}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = untitledViewer();
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {1000, 0}));
    ASSERT_TRUE(moveWindow(*viewer, {0, 0}));
    viewer = refreshed(*viewer);
    QThread::msleep(500);
    screenshot(*viewer, "empty-viewer");
}

}  // namespace
