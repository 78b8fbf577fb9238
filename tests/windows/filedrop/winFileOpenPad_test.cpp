// The drop pad driven with synthesized drags of file URLs: the pictures on each
// target, the alerts, the loads handed to the control window, and the PDF 1 rule
// kept in the preferences.
#include "ControlWindowStandIn.h"
#include "foundation/FileFacts.h"
#include "foundation/FileTypes.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "foundation/tqXMLPrefs.h"
#include "windows/filedrop/clsDropTarget.h"
#include "windows/filedrop/winFileOpenPad.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMoveEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace {

// Records loads, alerts and error reports in order as short texts.
class Recorder : public ifControlWindowRole, public ifStartupWindowsRole, public modV4Globals::ifAlertPresenter {
public:
    // One list for loads, alerts and error reports alike, so a comparison also proves their order
    // and that nothing else was called.
    QStringList calls;
    bool failLoads = false;
    void loadPDF1(const std::optional<QString> &path) override { load("loadPDF1", path); }
    void loadPDF2(const std::optional<QString> &path) override { load("loadPDF2", path); }
    void showErrorReport(const QString &, const QString &text) override { calls << "errorReport " + text; }
    int present(const modV4Globals::AlertRequest &r) override
    {
        // An alert with the stop flag is recorded without a suffix; any other gets " (caution)",
        // so the kind of alert is part of the compared text.
        calls << QString("alert %1|%2%3").arg(r.message, r.explanation, r.stop ? "" : " (caution)");
        return 1;
    }

private:
    void load(const char *what, const std::optional<QString> &path)
    {
        // Throws before anything is recorded, so a failed load leaves no entry of its own in the
        // list.
        if (failLoads)
            throw std::runtime_error("load failed");
        calls << QString("%1 %2").arg(what, path ? QFileInfo(*path).fileName() : "(none)");
    }
};

// The disk, with creation and modification dates a test sets.
class DatedFacts : public FileFacts {
public:
    bool exists(const QString &path) const override { return mDisk.exists(path); }
    bool isFolder(const QString &path) const override { return mDisk.isFolder(path); }
    // Keyed by full local path, with the creation date first and the modification date second. A
    // path without an entry gets an invalid QDateTime, while existence still comes from the real
    // disk.
    std::map<QString, std::pair<QDateTime, QDateTime>> dates;
    QDateTime created(const QString &path) const override { return dates.count(path) ? dates.at(path).first : QDateTime(); }
    QDateTime modified(const QString &path) const override { return dates.count(path) ? dates.at(path).second : QDateTime(); }

private:
    DiskFileFacts mDisk;
};

// Noon on the given day of one fixed month, so a higher number is simply a later date.
QDateTime at(int day)
{
    return QDateTime(QDate(2024, 1, day), QTime(12, 0));
}

class DropPadTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // One recorder fills all three roles below. It is declared before them because they are
    // initialized from it.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<DatedFacts> facts = std::make_shared<DatedFacts>();
    modRoles::ScopedRole<ifControlWindowRole> controlRole{recorder};
    modRoles::ScopedRole<ifStartupWindowsRole> startupRole{recorder};
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> alertRole{recorder};
    // Taken when the fixture is constructed, before SetUp replaces the global store, so that
    // TearDown can put the original back.
    std::shared_ptr<tqXMLPrefs> oldPrefs = modV4Globals::gThePrefs;

    void SetUp() override
    {
        FileTypes::_Initialize();
        // A new store in the temporary folder for each test: nothing is stored yet, and a rule or
        // position from one test cannot reach the next.
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "prefs");
    }
    void TearDown() override { modV4Globals::gThePrefs = oldPrefs; }

    // Writes a real file, since the pad looks at its contents. The default bytes are a PDF header
    // and an end marker, which is enough for the pad to accept it. The QFile closes, and so
    // flushes, when the function returns.
    QUrl file(const QString &name, const QByteArray &bytes = "%PDF-1.4\n%%EOF\n")
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return QUrl::fromLocalFile(path);
    }
    QUrl missing(const QString &name) { return QUrl::fromLocalFile(dir.filePath(name)); }

    // Sends an enter and then a move straight to the target, without the window system. Pictures
    // are therefore read after a move, which shows that they last beyond the moment of entering.
    static void enter(clsDropTarget *target, const QList<QUrl> &items)
    {
        QMimeData mime;
        mime.setUrls(items);
        QDragEnterEvent enterEvent(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enterEvent);
        QDragMoveEvent moveEvent(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &moveEvent);
    }
    static void leave(clsDropTarget *target)
    {
        QDragLeaveEvent leaveEvent;
        QApplication::sendEvent(target, &leaveEvent);
    }
    // A drop follows a drag in real use, so the target is first entered and shows its drag picture
    // before the drop event arrives.
    static void drop(clsDropTarget *target, const QList<QUrl> &items)
    {
        enter(target, items);
        QMimeData mime;
        mime.setUrls(items);
        QDropEvent dropEvent(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
    }
};

TEST_F(DropPadTest, FormAndPicturesAtRest)
{
    winFileOpenPad pad(facts);
    EXPECT_EQ(pad.windowTitle(), "Drop File(s) Here");
    EXPECT_EQ(pad.size(), QSize(253, 160));
    // The three targets are 77 wide and start at 6, 88 and 170. The last one ends at 247, which
    // leaves the same margin of 6 up to the width of 253.
    EXPECT_EQ(pad.minimumSize(), pad.maximumSize()) << "not resizable";
    EXPECT_FALSE(pad.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(pad.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(pad.Canvas1()->geometry(), QRect(6, 6, 77, 83));
    EXPECT_EQ(pad.Canvas2()->geometry(), QRect(88, 6, 77, 83));
    EXPECT_EQ(pad.Canvas3()->geometry(), QRect(170, 6, 77, 83));
    EXPECT_EQ(pad.Separator1()->geometry(), QRect(6, 95, 241, 4));
    EXPECT_EQ(pad.puPDF1Selection()->count(), 6);
    EXPECT_EQ(pad.puPDF1Selection()->itemText(5), "later modification date");
    EXPECT_EQ(pad.puPDF1Selection()->currentText(), "alphabetically first");
    EXPECT_EQ(pad.Canvas1()->backdrop(), "DragToIcons_1");
    EXPECT_EQ(pad.Canvas2()->backdrop(), "DragToIcons_2");
    EXPECT_EQ(pad.Canvas3()->backdrop(), "DragToIcons_Both");
    // Opening the pad shows the first rule but does not write it to the store.
    EXPECT_FALSE(modV4Globals::gThePrefs->hasPref("pdf1SelectionOp")) << "absent until the user chooses";
}

// The picture a drag shows on entering each target, and the way back to rest.
TEST_F(DropPadTest, DragFeedbackOnEachTarget)
{
    winFileOpenPad pad(facts);
    const QUrl a = file("a.pdf"), b = file("b.pdf"), c = file("c.pdf");
    const QUrl web("https://example.com/x.pdf");
    // Each case lists the items of a drag and the picture expected on the two single targets and
    // on the double one. A web address does not count as a document: with a file first and the
    // address second, the single targets still highlight and the double one refuses. With the
    // address first, all three refuse.
    const struct {
        QList<QUrl> items;
        const char *one, *two, *both;
    } cases[] = {
        {{a}, "DragToIcons_2_HL", "DragToIcons_2_HL", "DragToIcons_Both_Exed"},
        {{a, b}, "DragToIcons_1_Exed", "DragToIcons_2_Exed", "DragToIcons_Both_HL"},
        {{a, b, c}, "DragToIcons_1_Exed", "DragToIcons_2_Exed", "DragToIcons_Both_HL"},
        {{a, web}, "DragToIcons_2_HL", "DragToIcons_2_HL", "DragToIcons_Both_Exed"},
        {{web, a}, "DragToIcons_1_Exed", "DragToIcons_2_Exed", "DragToIcons_Both_Exed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items.size());
        const struct {
            clsDropTarget *target;
            const char *during, *rest;
        } targets[] = {{pad.Canvas1(), c.one, "DragToIcons_1"},
                       {pad.Canvas2(), c.two, "DragToIcons_2"},
                       {pad.Canvas3(), c.both, "DragToIcons_Both"}};
        for (const auto &t : targets) {
            enter(t.target, c.items);
            EXPECT_EQ(t.target->backdrop(), t.during);
            // Counts the targets that show their resting picture. Two others must always be at
            // rest; the entered one would add a third only if its drag picture were the same as
            // its resting one, which no case here has.
            const int atRest = int(pad.Canvas1()->backdrop() == "DragToIcons_1")
                               + int(pad.Canvas2()->backdrop() == "DragToIcons_2")
                               + int(pad.Canvas3()->backdrop() == "DragToIcons_Both");
            EXPECT_EQ(atRest, 2 + int(QString(t.during) == t.rest))
                << "the other targets stay at rest";
            leave(t.target);
            EXPECT_EQ(t.target->backdrop(), t.rest);
        }
    }
    // A mouse button released over a target puts it back to rest too.
    enter(pad.Canvas2(), {a, b});
    QTest::mouseRelease(pad.Canvas2(), Qt::LeftButton);
    EXPECT_EQ(pad.Canvas2()->backdrop(), "DragToIcons_2");
    // A drag with no PDF file by name reaches no handler: it is refused.
    EXPECT_FALSE(clsDropTarget::acceptsDrag({web}));
    EXPECT_FALSE(clsDropTarget::acceptsDrag({QUrl::fromLocalFile(dir.filePath("notes.txt"))}));
    // One PDF name anywhere in the list is enough to let the drag in, even when the address comes
    // first. Each target then decides for itself which picture to show.
    EXPECT_TRUE(clsDropTarget::acceptsDrag({web, a}));
}

TEST_F(DropPadTest, SingleTargetsLoadOneDocumentIntoTheirOwnSlot)
{
    winFileOpenPad pad(facts);
    // The header of lower.pdf is in small letters and is still accepted, so the check of the
    // contents ignores case.
    const QUrl a = file("a.pdf"), lower = file("lower.pdf", "%pdf-1.7\n"), b = file("b.pdf");
    // Four bytes of a correct beginning are too few, and an empty file fails in the same way: both
    // get the "doesn't appear" alert.
    const QUrl shortFile = file("short.pdf", "%PDF"), empty = file("empty.pdf", "");
    // A folder with a PDF name passes the check by name and is turned down only at the drop, with
    // an alert, whereas the plain folder in the table is refused silently.
    QDir().mkdir(dir.filePath("folder.pdf"));
    const QUrl folderPdf = QUrl::fromLocalFile(dir.filePath("folder.pdf"));
    const struct {
        clsDropTarget *target;
        QList<QUrl> items;
        QStringList expected;
    } cases[] = {
        {pad.Canvas1(), {a}, {"loadPDF1 a.pdf"}},
        {pad.Canvas2(), {lower}, {"loadPDF2 lower.pdf"}},
        {pad.Canvas1(), {a, b}, {}},
        {pad.Canvas2(), {a, QUrl("https://example.com/")}, {}},
        {pad.Canvas1(), {shortFile}, {"alert Oops|short.pdf doesn't appear to be a PDF file."}},
        {pad.Canvas2(), {empty}, {"alert Oops|empty.pdf doesn't appear to be a PDF file."}},
        {pad.Canvas1(), {QUrl::fromLocalFile(dir.path())}, {}},  // a folder: refused by the drag, not a PDF name
        {pad.Canvas2(), {folderPdf}, {"alert Oops|folder.pdf doesn't appear to be a PDF file."}},
        {pad.Canvas1(), {missing("gone.pdf")}, {"alert Oops|gone.pdf could not be opened or read."}},
    };
    // After every drop both targets must be back at rest, also when an alert was shown or nothing
    // was loaded. The case with a file and a web address shows that a highlighted target can still
    // decline the drop.
    for (const auto &c : cases) {
        recorder->calls.clear();
        drop(c.target, c.items);
        EXPECT_EQ(recorder->calls, c.expected) << qPrintable(c.items.first().toString());
        EXPECT_EQ(pad.Canvas1()->backdrop(), "DragToIcons_1");
        EXPECT_EQ(pad.Canvas2()->backdrop(), "DragToIcons_2");
    }
}

// The rule orders the two documents; ties go to the second item; any file that is
// not a PDF document stops both loads with one alert.
TEST_F(DropPadTest, BothDocumentsTargetOrdersByTheRule)
{
    winFileOpenPad pad(facts);
    const QUrl b = file("b.pdf"), A = file("A.pdf");
    const QString bp = b.toLocalFile(), ap = A.toLocalFile();
    // The two dates point in opposite directions: b.pdf has the earlier creation but the later
    // modification. A rule that read the wrong date would swap the documents. Rule 2, for example,
    // puts b.pdf first (day 1 before day 2), while rule 4 puts A.pdf first (day 1 before day 9).
    facts->dates[bp] = {at(1), at(9)};  // created earlier, modified later
    facts->dates[ap] = {at(2), at(1)};
    const struct {
        int rule;
        QStringList expected;
    } cases[] = {
        {0, {"loadPDF1 A.pdf", "loadPDF2 b.pdf"}}, {1, {"loadPDF1 b.pdf", "loadPDF2 A.pdf"}},
        {2, {"loadPDF1 b.pdf", "loadPDF2 A.pdf"}}, {3, {"loadPDF1 A.pdf", "loadPDF2 b.pdf"}},
        {4, {"loadPDF1 A.pdf", "loadPDF2 b.pdf"}}, {5, {"loadPDF1 b.pdf", "loadPDF2 A.pdf"}},
    };
    for (const auto &c : cases) {
        recorder->calls.clear();
        pad.puPDF1Selection()->setCurrentIndex(c.rule);
        EXPECT_EQ(pad.pdf1SelectionOp(), c.rule);
        // The files are dropped in the same order for all six rules, so any change in the loads
        // comes from the rule.
        drop(pad.Canvas3(), {b, A});
        EXPECT_EQ(recorder->calls, c.expected) << "rule " << c.rule;
        EXPECT_EQ(pad.Canvas3()->backdrop(), "DragToIcons_Both");
    }
    // Names equal but for case, and equal dates: the second item under both rules of a pair.
    QDir().mkdir(dir.filePath("x"));
    const QUrl same1 = file("x/Same.pdf"), same2 = file("same.pdf");
    facts->dates[same1.toLocalFile()] = {at(3), at(3)};
    facts->dates[same2.toLocalFile()] = {at(3), at(3)};
    for (int rule = 0; rule < 6; ++rule) {
        recorder->calls.clear();
        pad.puPDF1Selection()->setCurrentIndex(rule);
        drop(pad.Canvas3(), {same1, same2});
        EXPECT_EQ(recorder->calls, (QStringList{"loadPDF1 same.pdf", "loadPDF2 Same.pdf"})) << "rule " << rule;
    }
}

// Covers drops that load nothing, or not everything, on the double target. A missing second file
// is passed over silently here, while a single target raises an alert for it. Two bad files give
// one joint alert, and one bad file is named and also stops the good one.
TEST_F(DropPadTest, BothDocumentsTargetRefusals)
{
    winFileOpenPad pad(facts);
    const QUrl a = file("a.pdf"), b = file("b.pdf"), t1 = file("t1.pdf", "text"), t2 = file("t2.pdf", "");
    const QUrl web("https://example.com/x.pdf");
    const struct {
        QList<QUrl> items;
        QStringList expected;
    } cases[] = {
        {{a}, {}},  // one item: nothing, and the target returns to rest
        {{a, web}, {}},
        {{a, missing("gone.pdf")}, {}},
        {{t1, t2}, {"alert Oops|Neither dropped file appears to be a PDF file."}},
        {{t1, a}, {"alert Oops|t1.pdf doesn't appear to be a PDF file."}},
        {{a, t2}, {"alert Oops|t2.pdf doesn't appear to be a PDF file."}},
        {{a, b, t1}, {"loadPDF1 a.pdf", "loadPDF2 b.pdf"}},  // a third item is ignored
    };
    for (const auto &c : cases) {
        recorder->calls.clear();
        drop(pad.Canvas3(), c.items);
        EXPECT_EQ(recorder->calls, c.expected) << c.items.size();
        EXPECT_EQ(pad.Canvas3()->backdrop(), "DragToIcons_Both");
    }
    // A failing load goes to the error report; the picture the drag left stays.
    recorder->calls.clear();
    // From here the recorder throws on a load. The single error report shows that the exception
    // from the first load ends the drop, so the second document is not tried.
    recorder->failLoads = true;
    drop(pad.Canvas3(), {a, b});
    EXPECT_EQ(recorder->calls, (QStringList{"errorReport load failed"}));
    EXPECT_EQ(pad.Canvas3()->backdrop(), "DragToIcons_Both_HL");
}

// The rule is stored as soon as it is chosen and read by the next pad; a stored
// rule that names no row opens as the first.
TEST_F(DropPadTest, RuleIsKeptInThePreferences)
{
    {
        winFileOpenPad pad(facts);
        // The store is read while this pad is still open, so the rule has to be written on the
        // change itself and not when the pad closes.
        pad.puPDF1Selection()->setCurrentIndex(4);
        EXPECT_EQ(modV4Globals::gThePrefs->getPref("pdf1SelectionOp").toLongLong(), 4);
    }
    {
        winFileOpenPad pad(facts);
        EXPECT_EQ(pad.puPDF1Selection()->currentIndex(), 4);
        EXPECT_EQ(pad.pdf1SelectionOp(), 4);
    }
    // The rows run from 0 to 5, so 9 and -1 fall outside and "x" is no number at all. For 9 and -1
    // the stored value reading 0 afterwards also shows that the pad wrote the corrected rule back.
    for (const QVariant &bad : {QVariant(9), QVariant(-1), QVariant("x")}) {
        modV4Globals::gThePrefs->putPref("pdf1SelectionOp", bad);
        winFileOpenPad pad(facts);
        EXPECT_EQ(pad.puPDF1Selection()->currentIndex(), 0);
        EXPECT_EQ(pad.pdf1SelectionOp(), 0);
        EXPECT_EQ(modV4Globals::gThePrefs->getPref("pdf1SelectionOp").toLongLong(), 0);
    }
    // Without any store the pad must still open, with the first rule. TearDown puts the global
    // store back.
    modV4Globals::gThePrefs.reset();
    winFileOpenPad withoutStore(facts);
    EXPECT_EQ(withoutStore.pdf1SelectionOp(), 0);
}

// With nothing stored the pad opens beside the control window; a move is stored under
// "winFileDrop" and the next pad opens there, at its own size.
TEST_F(DropPadTest, PlacementIsRestoredPositionOnly)
{
    // A fixed display area makes the placement independent of the screen the test runs on. The
    // setting is global, so it is cleared again at the end of the test.
    modV4Globals::setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1600, 1000)});
    support::ControlWindowStandIn control(QRect(0, 50, 357, 741));
    {
        // Never placed: beside the control window, not over it.
        winFileOpenPad pad(facts);
        EXPECT_FALSE(QRect(pad.geometry().topLeft(), pad.frameGeometry().size())
                         .intersects(control.window().frameGeometry()));
        EXPECT_EQ(pad.geometry().top(), control.window().geometry().top());
        // A hidden window hears of its move only when told (the window system tells a shown one).
        pad.move(300, 200);
        QMoveEvent moved(QPoint(300, 200), QPoint(0, 50));
        QApplication::sendEvent(&pad, &moved);
    }
    EXPECT_EQ(modV4Globals::gThePrefs->getPref("winFileDropLeft").toInt(), 300);
    EXPECT_EQ(modV4Globals::gThePrefs->getPref("winFileDropTop").toInt(), 200);
    // A stored width that differs from the pad's own. The next pad must take its position from the
    // store and still be 253 by 160.
    modV4Globals::gThePrefs->putIntegerPref("winFileDropWidth", 600);
    {
        winFileOpenPad pad(facts);
        EXPECT_EQ(pad.geometry().topLeft(), QPoint(300, 200));
        EXPECT_EQ(pad.size(), QSize(253, 160));
    }
    modV4Globals::setDisplayAreasForTesting(std::nullopt);
}

// toggle() returns whether the pad is open afterwards: true on the first call, false on the
// second. In between, instance() has to hand out the same pad that openPad() reports and not make
// another.
TEST_F(DropPadTest, ToggleOpensOnePadAndClosesIt)
{
    // Also shows that no pad is left over from an earlier test; otherwise the first toggle would
    // close it instead of opening one.
    EXPECT_EQ(winFileOpenPad::openPad(), nullptr);
    EXPECT_TRUE(winFileOpenPad::toggle());
    winFileOpenPad *pad = winFileOpenPad::openPad();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(&winFileOpenPad::instance(), pad);
    EXPECT_FALSE(winFileOpenPad::toggle());
    // Delivers pending deleteLater() requests by hand, because the test body runs no event loop
    // that would do it. Only then is openPad() expected to be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(winFileOpenPad::openPad(), nullptr);
}

}  // namespace
