// Every modal dialog of the program, opened in turn under a window manager (openbox)
// with Document Check and Comments open (both kept above the other windows), at
// 1024 x 768, 1280 x 800 and 1600 x 1000: no window of the program lies over the
// dialog's frame, from the moment the server maps it (its first frame) to the one it
// settles in; the dialog lies on the screen, centred on the window it was opened from
// as far as the screen lets it be (but the ones that place themselves), its title bar
// offers no minimise or maximise button, it closes as a user closes it (a dialog with
// the OK/Cancel pair by its Cancel button, Escape pressing neither, or by Return, the
// default button, for some at one size; a file dialog, a question (No) and the ones
// with an Escape of their own by Escape), the two windows are back where they were,
// and the keys are back in the window the dialog was opened from. The dialogs come in
// four groups, one run each; the program shows its own alerts and the colour picker
// here (QUORVEL_TEST_DIALOGS=1), which other runs have logged instead. A fifth run
// starts with one document and walks the question it asks then, "Which PDF ?".
#include "ChangedBlock.h"
#include "ProgramWindowsE2e.h"
#include "fixtures/ManyPagesFixture.h"

#include <QDir>
#include <QThread>

#include <functional>
#include <iostream>

namespace {

const QMap<QString, QString> kDialogsShown{{"QUORVEL_TEST_DIALOGS", "1"}};
// The file whose absence holds an export's pages before they are drawn
// (src/pdf/rendering/ExportTestHold.h); no run makes it.
const QString kExportGate = QStringLiteral("let-the-export-go");
const QString kViewerTitle = QStringLiteral("a / b @ 100 %");
// Buttons in the control window's content.
const QRect kCheckAllPages(16, 254, 105, 22);
const QPoint kMapButton(288 + 21, 148 + 11);
const QPoint kCustomCrop(261 + 35, 567 + 11);
const QPoint kCustomAlign(123 + 64, 567 + 11);
const QPoint kHighlightWell(304 + 14, 385 + 14);

QString describe(const QRect &r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

class ModalDialogsE2e;

// One dialog: how the user opens it (from the control window or the viewer), and what
// closes it once it is checked.
struct DialogCase {
    const char *name;
    bool fromControl;
    // Opened over the window it was asked from (not over a dialog before it).
    bool overOpener;
    std::function<std::optional<e2e::Window>(ModalDialogsE2e &, const e2e::Window &opener)> open;
    std::function<bool(ModalDialogsE2e &, const e2e::Window &dialog)> close;
};

using Param = std::tuple<QSize, int>;

class ModalDialogsE2e : public e2e::ProgramWindowsE2e, public ::testing::WithParamInterface<Param> {
public:
    QSize screenSize() const override { return std::get<0>(GetParam()); }

protected:
    void SetUp() override
    {
        ProgramWindowsE2e::SetUp();
        if (HasFatalFailure())
            return;
        e2e::writeChangedBlockPair(scratchPath("a.pdf"), scratchPath("b.pdf"));
        // The Export save dialog starts in the PDFs' folder and suggests "Results.pdf":
        // there it asks whether to replace this one.
        PdfFixture::writeFixture(scratchPath("Results.pdf"), {PdfFixture::Page{}});
    }

public:
    using ProgramWindowsE2e::focusedWindow;

    // The window titled title that is not `other` (a question with its dialog's title).
    std::optional<e2e::Window> waitForAnother(const QString &title, const e2e::Window &other)
    {
        std::optional<e2e::Window> found;
        waitUntil(
            [&] {
                for (const e2e::Window &w : findWindows(title))
                    if (w.id != other.id)
                        found = w;
                return found.has_value();
            },
            10000);
        return found;
    }

    // A file dialog's file typed as a user types it, then Return.
    bool choose(const e2e::Window &dialog, const QString &file)
    {
        return key(dialog, "ctrl+a") && type(dialog, file) && key(dialog, "Return");
    }

    std::optional<e2e::Window> control, viewer, check, comments;
    QRect checkFrame, commentsFrame;
    std::optional<e2e::Window> saveDialog;  // under the overwrite question
    using ProgramWindowsE2e::clickControl;
    using ProgramWindowsE2e::controlButtonEnabled;
    using ProgramWindowsE2e::exportSettingsFor;
    using E2eTest::click;
    using E2eTest::closeWindow;
    using E2eTest::key;
    using E2eTest::refreshed;
    using E2eTest::scratchPath;
    using E2eTest::waitForWindow;
    using E2eTest::waitForWindowGone;
    using E2eTest::waitUntil;
    using E2eTest::catchInPassing;
    using E2eTest::findWindows;
    using ProgramWindowsE2e::windowsOver;
    using E2eTest::program;
    using Caught = E2eTest::Caught;

protected:
    using E2eTest::settledFrame;

    // What the window manager is let offer on the dialog's title bar, from the Motif
    // hints of its window: a list of what it should not offer ("minimise", "maximise").
    QStringList sizingOffered(const e2e::Window &dialog)
    {
        const e2e::ToolResult r =
            e2e::runTool("xprop", {"-id", dialog.id, "_MOTIF_WM_HINTS"}, clientEnvironment(), 5000);
        const QString text = QString::fromLatin1(r.out);
        const qsizetype at = text.indexOf('=');
        if (at < 0)
            return {"no hints: everything"};
        QList<quint32> v;
        for (const QString &part : text.mid(at + 1).split(',', Qt::SkipEmptyParts))
            v << part.trimmed().toUInt(nullptr, 16);
        if (v.size() < 3)
            return {"hints cut short: " + text.trimmed()};
        QStringList offered;
        // Functions (flag 1): all 1, minimise 8, maximise 16. Decorations (flag 2): all
        // 1, minimise 32, maximise 64.
        if (!(v[0] & 1) || (v[1] & 1))
            offered << "every function";
        if ((v[0] & 1) && (v[1] & 8))
            offered << "minimise";
        if ((v[0] & 1) && (v[1] & 16))
            offered << "maximise";
        if ((v[0] & 2) && (v[2] & (1 | 32 | 64)))
            offered << "minimise or maximise buttons";
        return offered;
    }

    // What the window manager itself offers on the dialog's title bar (its allowed
    // actions): openbox draws minimise and maximise by its own rules, whatever the
    // Motif hints ask (it lets them take away neither button).
    QStringList offeredByManager(const e2e::Window &dialog)
    {
        const e2e::ToolResult r =
            e2e::runTool("xprop", {"-id", dialog.id, "_NET_WM_ALLOWED_ACTIONS"}, clientEnvironment(), 5000);
        QStringList offered;
        const QString text = QString::fromLatin1(r.out);
        if (text.contains("_NET_WM_ACTION_MINIMIZE"))
            offered << "minimise";
        if (text.contains("_NET_WM_ACTION_MAXIMIZE_HORZ") || text.contains("_NET_WM_ACTION_MAXIMIZE_VERT"))
            offered << "maximise";
        if (text.contains("_NET_WM_ACTION_RESIZE"))
            offered << "resize";
        return offered;
    }

    // The frame of a dialog up, once it settled: on the screen, no window of ours over it,
    // no minimise or maximise button on its title bar, and centred on the window it was
    // opened from as far as the screen lets it be (opener: that window, when known).
    std::optional<QRect> inTheOpen(const e2e::Window &dialog, const char *name, const e2e::Window *opener = nullptr)
    {
        const std::optional<QRect> frame = settledFrame(dialog);
        if (!frame) {
            ADD_FAILURE() << name << " is gone";
            return frame;
        }
        screenshot(QString::fromLatin1(name).replace(' ', '-'));
        std::cout << screenSize().width() << "x" << screenSize().height() << " " << name << " "
                  << qPrintable(describe(*frame)) << "; the window manager offers "
                  << qPrintable(offeredByManager(dialog).join(", ")) << "\n";
        const QStringList over = windowsOver(dialog);
        EXPECT_TRUE(over.isEmpty()) << "over " << name << ": " << qPrintable(over.join("; "));
        EXPECT_TRUE(QRect(QPoint(-1, 0), screenSize() + QSize(2, 1)).contains(*frame))
            << name << " " << qPrintable(describe(*frame));
        const QStringList offered = sizingOffered(dialog);
        EXPECT_TRUE(offered.isEmpty()) << name << " offers " << qPrintable(offered.join(", "));
        if (const std::optional<e2e::Window> by = opener ? refreshed(*opener) : std::nullopt) {
            // Centred on it, then moved into the screen: a window manager may shift it a
            // little as it frames it.
            const QRect over = frameRect(*by);
            QRect expected(QPoint(0, 0), frame->size());
            expected.moveCenter(over.center());
            expected.moveLeft(std::clamp(expected.left(), 0, std::max(0, screenSize().width() - expected.width())));
            expected.moveTop(std::clamp(expected.top(), 0, std::max(0, screenSize().height() - expected.height())));
            const QPoint off = frame->topLeft() - expected.topLeft();
            EXPECT_LE(std::max(std::abs(off.x()), std::abs(off.y())), 40)
                << name << " at " << qPrintable(describe(*frame)) << ", not over its opener at " << qPrintable(describe(over));
        }
        return frame;
    }

    // No window lay over the dialog as the server mapped it: its first frame is whole,
    // not only the one it settles in. The plan of that moment, and the screen as the map
    // was read, are kept beside.
    void clearAtItsFirstFrame(const e2e::MapWatch &maps, const e2e::Window &dialog, const char *name)
    {
        const QString title = QString::fromUtf8(xdotool({"getwindowname", dialog.id}).out).trimmed();
        // The watch reads the server's events in its own time: it has read this map once
        // it has seen as many of that title as are up (a question may bear its dialog's).
        const size_t up = findWindows(title).size();
        std::vector<e2e::MapWatch::Mapped> mapped;
        waitUntil([&] { return (mapped = maps.mapsOf(title)).size() >= up; }, e2e::patient(5000), 50);
        ASSERT_FALSE(mapped.empty()) << name << " (\"" << qPrintable(title) << "\") was never seen mapping; seen: "
                                     << qPrintable(maps.titles().join(", "));
        // The last of that title: a question may bear the title of the dialog under it.
        const e2e::MapWatch::Mapped &first = mapped.back();
        const QString shot = QDir(artifactsFolder()).filePath(QString::fromLatin1(name).replace(' ', '-'));
        first.plan.save(shot + "-first-frame-stacking.png");
        if (!first.screen.isNull())
            first.screen.save(shot + "-first-frame-as-read.png");
        std::cout << screenSize().width() << "x" << screenSize().height() << " " << name << " mapped at "
                  << qPrintable(describe(first.frame)) << ": "
                  << (first.over.isEmpty() ? std::string("nothing over it")
                                           : "under " + first.over.join("; ").toStdString())
                  << "\n";
        EXPECT_TRUE(first.over.isEmpty()) << name << " mapped under " << qPrintable(first.over.join("; "));
    }

    // One document on the command line: the program asks which side it is for, its
    // floaters hidden meanwhile. Return and Escape answer nothing there; Space presses
    // the button with the focus, "PDF 1". No window of the program opened it: the keys
    // are then in one of its two windows, not lost to the desktop.
    void walkStartUpQuestion()
    {
        ASSERT_TRUE(startProgram({scratchPath("a.pdf")}, kDialogsShown));
        const std::optional<e2e::Window> question = waitForWindow("Which PDF ?", 15000);
        ASSERT_TRUE(question) << qPrintable(program().output());
        ASSERT_TRUE(inTheOpen(*question, "Which PDF"));
        ASSERT_TRUE(key(*question, "space"));
        ASSERT_TRUE(waitForWindowGone(*question)) << "Space answered nothing";
        control = waitForControlWindow();
        ASSERT_TRUE(control);
        const auto ours = [&] {
            const QString focused = focusedWindow();
            return xdotool({"getwindowpid", focused}).out.trimmed() == QByteArray::number(program().processId()) &&
                   !xdotool({"getwindowname", focused}).out.trimmed().isEmpty();
        };
        EXPECT_TRUE(waitUntil(ours, e2e::patient(3000), 100))
            << "after the question the keys are in " << qPrintable(focusedWindow()) << " "
            << xdotool({"getwindowname", focusedWindow()}).out.constData();
        ASSERT_TRUE(quitFrom(*control));
    }

    void walk(const DialogCase &c)
    {
        SCOPED_TRACE(c.name);
        const std::optional<e2e::Window> opener = refreshed(c.fromControl ? *control : *viewer);
        ASSERT_TRUE(opener);
        ASSERT_TRUE(raiseWindow(*opener) && xdotool({"windowfocus", "--sync", opener->id}).ok);
        // The window manager gives the keys back to the window it last knew active: it
        // is to know the opener as that before the dialog opens, however long a busy
        // machine takes it to hear of the focus.
        const auto openerActive = [&] {
            return focusedWindow() == opener->id &&
                   QString::fromUtf8(xdotool({"getactivewindow"}).out).trimmed() == opener->id;
        };
        if (!openerActive())
            xdotool({"windowactivate", "--sync", opener->id});
        ASSERT_TRUE(waitUntil(openerActive, e2e::patient(3000), 50))
            << c.name << ": the opener " << qPrintable(opener->id) << " never became the active window";
        const std::unique_ptr<e2e::MapWatch> maps = watchMaps();
        const std::optional<e2e::Window> dialog = c.open(*this, *opener);
        if (!dialog)
            screenshot(QString::fromLatin1(c.name).replace(' ', '-') + "-not-open");
        ASSERT_TRUE(dialog) << c.name << " did not open: " << qPrintable(program().output());
        clearAtItsFirstFrame(*maps, *dialog, c.name);
        ASSERT_TRUE(inTheOpen(*dialog, c.name, c.overOpener ? &*opener : nullptr));

        ASSERT_TRUE(c.close(*this, *dialog)) << c.name;
        ASSERT_TRUE(waitForWindowGone(*dialog)) << c.name << " did not close";
        waitUntil([&] {
            const std::optional<e2e::Window> k = refreshed(*check), m = refreshed(*comments);
            return k && m && frameRect(*k) == checkFrame && frameRect(*m) == commentsFrame;
        });
        EXPECT_EQ(settledFrame(*check), checkFrame) << "Document Check after " << c.name;
        EXPECT_EQ(settledFrame(*comments), commentsFrame) << "Comments after " << c.name;
        EXPECT_TRUE(waitUntil([&] { return focusedWindow() == opener->id; }, e2e::patient(3000), 100))
            << "after " << c.name << " the keys are in " << qPrintable(focusedWindow()) << ", not in "
            << qPrintable(opener->id);
    }
};

using Close = std::function<bool(ModalDialogsE2e &, const e2e::Window &)>;

bool pressEscape(ModalDialogsE2e &w, const e2e::Window &dialog) { return w.key(dialog, "Escape"); }

// Escape on two of the screens, Return (the default button: OK, with nothing changed) on
// 1280 x 800: either closes the dialog.
bool escapeOrReturn(ModalDialogsE2e &w, const e2e::Window &dialog)
{
    return w.key(dialog, w.screenSize().width() == 1280 ? "Return" : "Escape");
}

// The pair's Cancel clicked, as a user leaves a dialog built on the pair (Escape presses
// neither of its buttons). fromCorner is the button's middle from the dialog's
// bottom-right corner: the pair keeps its right edge there, and "Cancel" and "OK" both
// take the buttons' least width.
Close clickCancel(QPoint fromCorner)
{
    return [fromCorner](ModalDialogsE2e &w, const e2e::Window &dialog) {
        const std::optional<e2e::Window> now = w.refreshed(dialog);
        return now && w.click(*now, QPoint(now->rect.width(), now->rect.height()) - fromCorner);
    };
}

// Cancel on two of the screens, Return (the default button: OK, with nothing changed) on
// 1280 x 800: either closes the dialog.
Close cancelOrReturn(Close cancel)
{
    return [cancel](ModalDialogsE2e &w, const e2e::Window &dialog) {
        return w.screenSize().width() == 1280 ? w.key(dialog, "Return") : cancel(w, dialog);
    };
}

// Cancel's middle from the bottom-right corner, as each form puts the pair.
const QPoint kMapPagesCancel(154, 29);
const QPoint kMatchingPointsCancel(154, 29);
const QPoint kPreferencesCancel(154, 31);
const QPoint kExportSettingsCancel(143, 33);
const QPoint kProgressCancel(146, 30);

std::optional<e2e::Window> byKeys(ModalDialogsE2e &w, const e2e::Window &opener, const char *keys, const QString &title)
{
    return w.key(opener, keys) ? w.waitForWindow(title, 15000) : std::nullopt;
}

// The Help menu's item a few keys from its first ("Down Return"), as a user picks it.
std::optional<e2e::Window> fromHelpMenu(ModalDialogsE2e &w, const e2e::Window &control, const char *keys, const QString &title)
{
    if (!w.key(control, "alt+h"))
        return std::nullopt;
    // The menu opens later on a crowded machine: the wait grows with its load.
    QThread::msleep(std::uint64_t(e2e::patient(400)));
    return byKeys(w, control, keys, title);
}

const std::vector<DialogCase> &groups(int group)
{
    static const std::vector<DialogCase> all[4] = {
        {
            {"Map Pages", true, false,
             [](ModalDialogsE2e &w, const e2e::Window &c) {
                 return w.clickControl(c, kMapButton) ? w.waitForWindow("Map Pages") : std::nullopt;
             },
             cancelOrReturn(clickCancel(kMapPagesCancel))},
            {"Cust. Crop", true, false,
             [](ModalDialogsE2e &w, const e2e::Window &c) {
                 return w.clickControl(c, kCustomCrop) ? w.waitForWindow("Drag a Comparison Rectangle") : std::nullopt;
             },
             pressEscape},
            {"Save Settings", true, true, [](ModalDialogsE2e &w, const e2e::Window &c) { return byKeys(w, c, "ctrl+s", "Save As"); },
             pressEscape},
            {"Load Settings", true, true,
             [](ModalDialogsE2e &w, const e2e::Window &c) {
                 return byKeys(w, c, "ctrl+l", "Please Choose a Quorvel Settings File");
             },
             pressEscape},
            {"Export save dialog", false, true,
             [](ModalDialogsE2e &w, const e2e::Window &v) { return byKeys(w, v, "ctrl+e", "Export Comparison Result"); },
             pressEscape},
        },
        {
            {"Update Preferences", true, true,
             [](ModalDialogsE2e &w, const e2e::Window &c) { return fromHelpMenu(w, c, "Down Return", "Update Preferences"); },
             cancelOrReturn(clickCancel(kPreferencesCancel))},
            {"About", true, false,
             [](ModalDialogsE2e &w, const e2e::Window &c) { return fromHelpMenu(w, c, "Up Return", "About Quorvel"); },
             escapeOrReturn},
            {"Select PDF file 1", false, true,
             [](ModalDialogsE2e &w, const e2e::Window &v) { return byKeys(w, v, "ctrl+o", "Select PDF file 1"); }, pressEscape},
            {"Export Settings", false, true,
             [](ModalDialogsE2e &w, const e2e::Window &v) {
                 return w.exportSettingsFor(v, "ctrl+e", w.scratchPath("Results of a.pdf"));
             },
             clickCancel(kExportSettingsCancel)},
            {"Overwrite question", false, false,
             [](ModalDialogsE2e &w, const e2e::Window &v) -> std::optional<e2e::Window> {
                 w.saveDialog = byKeys(w, v, "ctrl+e", "Export Comparison Result");
                 if (!w.saveDialog || !w.key(*w.saveDialog, "Return"))
                     return std::nullopt;
                 return w.waitForAnother("Export Comparison Result", *w.saveDialog);
             },
             [](ModalDialogsE2e &w, const e2e::Window &question) {
                 // No, then the save dialog's Cancel.
                 return w.key(question, "Escape") && w.waitForWindowGone(question) && w.key(*w.saveDialog, "Escape");
             }},
        },
        {
            {"Colour picker", true, true,
             [](ModalDialogsE2e &w, const e2e::Window &c) {
                 return w.clickControl(c, kHighlightWell) ? w.waitForWindow("Select Color") : std::nullopt;
             },
             pressEscape},
            // An alert of the program's own: the control window closed by the window
            // manager asks whether to quit; Escape is its Cancel.
            {"Quit question", true, true,
             [](ModalDialogsE2e &w, const e2e::Window &c) {
                 return w.closeWindow(c) ? w.waitForWindow("Quorvel") : std::nullopt;
             },
             pressEscape},
            {"Select Matching Points", true, false,
             [](ModalDialogsE2e &w, const e2e::Window &c) -> std::optional<e2e::Window> {
                 if (!w.clickControl(c, kCustomAlign))
                     return std::nullopt;
                 QThread::msleep(std::uint64_t(e2e::patient(400)));
                 return byKeys(w, c, "Down Return", "Select Matching Points");
             },
             clickCancel(kMatchingPointsCancel)},
            {"Opening dialog", false, true,
             [](ModalDialogsE2e &w, const e2e::Window &v) -> std::optional<e2e::Window> {
                 // The pair asked for, PDF 1 a document of 2,000,000 pages whose read takes long.
                 const std::optional<e2e::Window> first = byKeys(w, v, "ctrl+o", "Select PDF file 1");
                 if (!first || !w.choose(*first, w.scratchPath("many.pdf")) || !w.waitForWindowGone(*first))
                     return std::nullopt;
                 const std::optional<e2e::Window> second = w.waitForWindow("Select PDF file 2");
                 if (!second || !w.choose(*second, w.scratchPath("b.pdf")))
                     return std::nullopt;
                 // Held between looks once its bar shows and the windows kept above made
                 // way for it (held before they had, it would hold them over it), so the
                 // read cannot end unseen; it runs on once Escape is pressed.
                 const std::optional<ModalDialogsE2e::Caught> caught =
                     w.catchInPassing("Opening PDF 1", "opening-dialog", [&w](const QImage &s) {
                         if (e2e::countPixels(s, [](QRgb c) {
                                 return qBlue(c) > 150 && qRed(c) < 120 && qBlue(c) > qRed(c) + 60;
                             }) <= 300)
                             return false;
                         const std::vector<e2e::Window> dialogs = w.findWindows("Opening PDF 1");
                         return !dialogs.empty() && w.windowsOver(dialogs.front()).isEmpty();
                     });
                 if (!caught || !w.program().pause())
                     return std::nullopt;
                 return caught->window;
             },
             [](ModalDialogsE2e &w, const e2e::Window &dialog) {
                 const bool pressed = w.key(dialog, "Escape");
                 return w.program().resume() && pressed;
             }},
        },
        {
            // Over the export of all pages, once the check of all pages has ended. Its
            // pages are held before they are drawn (QUORVEL_TEST_HOLD_EXPORT), so it is
            // still running however fast the machine, and Cancel ends it held.
            {"Progress", false, true,
             [](ModalDialogsE2e &w, const e2e::Window &v) -> std::optional<e2e::Window> {
                 if (!w.waitUntil([&] { return w.controlButtonEnabled(*w.control, kCheckAllPages); }, 60000, 300))
                     return std::nullopt;
                 const std::optional<e2e::Window> choices =
                     w.exportSettingsFor(v, "ctrl+shift+alt+e", w.scratchPath("All pages.pdf"));
                 return choices && w.key(*choices, "Return") ? w.waitForWindow("Progress") : std::nullopt;
             },
             // Cancel clicked stops the run (Escape presses neither button), and Return
             // is the OK of the notice that follows.
             [](ModalDialogsE2e &w, const e2e::Window &dialog) {
                 if (!clickCancel(kProgressCancel)(w, dialog))
                     return false;
                 QThread::msleep(std::uint64_t(e2e::patient(800)));
                 return w.key(dialog, "Return");
             }},
        },
    };
    return all[group];
}

TEST_P(ModalDialogsE2e, NoWindowOfOursLiesOverAModalDialogAndTheKeysComeBackAfterIt)
{
    const int group = std::get<1>(GetParam());
    QMap<QString, QString> environment = kDialogsShown;
    if (group == 2) {
        ASSERT_TRUE(PdfFixture::writeManyPages(scratchPath("many.pdf"), 2000000));
    } else if (group == 3) {
        // The export is held at its gate until Cancel, whatever it has to draw.
        environment.insert("QUORVEL_TEST_HOLD_EXPORT", scratchPath(kExportGate));
    }
    ASSERT_TRUE(startWindowManager());
    if (group == 4) {
        walkStartUpQuestion();
        return;
    }
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}, environment));
    control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    viewer = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(settledFrame(*control) && settledFrame(*viewer));
    control = refreshed(*control);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(control && viewer);

    ASSERT_TRUE(waitUntil([&] { return controlButtonEnabled(*control, kCheckAllPages); }, 20000, 300));
    ASSERT_TRUE(clickControl(*control, kCheckAllPages.center()));
    check = waitForWindow("Document Check");
    ASSERT_TRUE(check) << qPrintable(program().output());
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    comments = waitForWindow("Comments");
    ASSERT_TRUE(comments) << qPrintable(program().output());
    const std::optional<QRect> c1 = settledFrame(*check), c2 = settledFrame(*comments);
    ASSERT_TRUE(c1 && c2);
    checkFrame = *c1;
    commentsFrame = *c2;
    screenshot("before-dialogs");

    for (const DialogCase &c : groups(group)) {
        walk(c);
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(quitFrom(*control));
}

INSTANTIATE_TEST_SUITE_P(Screens, ModalDialogsE2e,
                         ::testing::Combine(::testing::Values(QSize(1024, 768), QSize(1280, 800), QSize(1600, 1000)),
                                            ::testing::Values(0, 1, 2, 3, 4)),
                         [](const ::testing::TestParamInfo<Param> &info) {
                             const QSize s = std::get<0>(info.param);
                             return std::to_string(s.width()) + "x" + std::to_string(s.height()) + "_group" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
