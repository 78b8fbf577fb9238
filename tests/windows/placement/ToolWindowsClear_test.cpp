// The tool windows (Document Check, Text differences, Comments) as stand-ins of their
// sizes and minimums, opened one after another beside a control window and a viewer
// whose picture shows notes, on displays of 1024 x 768, 1280 x 800 and 1600 x 1000: each
// keeps clear of the tool windows opened before it, of the viewer's bars (its menu bar
// and status line, its row of controls below the picture), of every title bar and (but
// Comments, which may go over it to leave notes in view) of the control window where
// the display has a place for it that covers none of them; Comments, among those places,
// hides no more of the notes than the best of them. And however many notes a page holds,
// the placement weighs a bounded sample of them.
#include "ControlWindowStandIn.h"
#include "foundation/modV4Globals.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace modV4Globals;

namespace {

std::string describe(const QRect &r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

QRect titleBarOf(const QWidget &w)
{
    const QRect f = w.frameGeometry();
    return QRect(f.left(), f.top(), f.width(), w.geometry().top() - f.top());
}

// Shown, framed, and left alone long enough for a guessed frame to be corrected.
bool shown(QWidget &w)
{
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    QTest::qWait(60);
    return true;
}

// A viewer as the placement meets it: a picture marked as the picture view marks it,
// showing notes (in the picture's coordinates), with the menu bar and status line above
// it and the row of controls below it marked as its bars.
class ViewerStandIn {
public:
    static constexpr int kTop = 49, kLeft = 207, kRight = 20, kBottom = 88;

    explicit ViewerStandIn(std::function<QList<QRect>(int)> notes) : mPicture(new QWidget(&mWindow))
    {
        mWindow.setMinimumSize(732, 419);
        mWindow.resize(940, 779);
        markPictureArea(mPicture);
        setMarkAreas(mPicture, std::move(notes));
        setBarAreas(&mWindow, [this] {
            const QRect p = mPicture->geometry();
            return QList<WindowPart>{
                {QRect(QPoint(0, 0), QPoint(mWindow.width() - 1, p.top() - 1)), WindowPartKind::TopBar},
                {QRect(QPoint(0, p.bottom() + 1), QPoint(mWindow.width() - 1, mWindow.height() - 1)),
                 WindowPartKind::Bar}};
        });
    }

    // Centred on the display as the viewer's form opens, then placed as the registry
    // places the first viewer; its picture laid out for the size it got.
    bool open(const QRect &display)
    {
        mWindow.move(display.center() - QPoint(mWindow.width() / 2, mWindow.height() / 2));
        placeClearOfControlWindow(&mWindow);
        mPicture->setGeometry(kLeft, kTop, mWindow.width() - kLeft - kRight, mWindow.height() - kTop - kBottom);
        return shown(mWindow);
    }

    QWidget &window() { return mWindow; }
    // The bars on the screen: the title bar, menu bar and status line; the lower row.
    QList<QRect> bars() const
    {
        const QRect f = mWindow.frameGeometry(), c = mWindow.geometry();
        return {QRect(f.topLeft(), QPoint(f.right(), c.top() + kTop - 1)),
                QRect(QPoint(f.left(), c.bottom() + 1 - kBottom), f.bottomRight())};
    }
    // The notes on the screen, cut to the picture.
    QList<QRect> notesOnScreen(const QList<QRect> &notes) const
    {
        QList<QRect> on;
        const QRect picture(mWindow.geometry().topLeft() + mPicture->pos(), mPicture->size());
        for (const QRect &n : notes)
            if (const QRect r = n.translated(picture.topLeft()) & picture; !r.isEmpty())
                on << r;
        return on;
    }

private:
    QWidget mWindow;
    QWidget *mPicture;
};

struct ToolKind {
    const char *name;
    QSize size, minimum;
    bool keptAbove, listsNotes;
};
const ToolKind kCheck{"Document Check", {187, 511}, {187, 300}, true, false};
const ToolKind kDiffs{"Text differences", {829, 418}, {725, 300}, false, false};
const ToolKind kComments{"Comments", {400, 500}, {400, 500}, true, true};

qint64 areaOf(const QRect &r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

qint64 hidden(const QRect &frame, const QList<QRect> &notes)
{
    qint64 n = 0;
    for (const QRect &r : notes)
        n += areaOf(frame & r);
    return n;
}

// The places a frame of that size may take on the display, over none of keepClear.
std::vector<QRect> placesClearOf(const QRect &display, QSize frame, const QList<QRect> &keepClear)
{
    std::vector<QRect> places;
    for (int y = display.top(); y + frame.height() <= display.bottom() + 1; y += 2)
        for (int x = display.left(); x + frame.width() <= display.right() + 1; x += 2) {
            const QRect r(QPoint(x, y), frame);
            if (std::none_of(keepClear.begin(), keepClear.end(), [&](const QRect &k) { return r.intersects(k); }))
                places.push_back(r);
        }
    return places;
}

// Notes in the picture's coordinates: a few small ones near the page's top, or one that
// fills the page.
const QList<QRect> kFewNotes{QRect(90, 40, 120, 40), QRect(210, 40, 120, 40), QRect(90, 300, 200, 30)};
const QList<QRect> kPageNote{QRect(20, 10, 600, 780)};

}  // namespace

TEST(ToolWindowsClear, EachKeepsClearOfTheOthersAndOfTheViewersBarsAndHidesTheFewestNotes)
{
    const struct {
        const char *name;
        QRect display;
    } displays[] = {{"1024x768", QRect(0, 0, 1024, 768)},
                    {"1280x800", QRect(0, 0, 1280, 800)},
                    {"1600x1000", QRect(0, 0, 1600, 1000)}};
    const struct {
        const char *name;
        QList<QRect> notes;
    } pages[] = {{"no notes", {}}, {"a few notes", kFewNotes}, {"a note over the page", kPageNote}};
    // As a user opens them, and as a restart brings Text differences and Comments back
    // before Document Check is opened.
    const std::vector<std::vector<ToolKind>> orders{{kCheck, kDiffs, kComments}, {kDiffs, kComments, kCheck}};
    for (const auto &d : displays)
        for (const auto &page : pages)
            for (const auto &order : orders) {
                SCOPED_TRACE(std::string(d.name) + ", " + page.name + ", " + order.front().name + " first");
                setDisplayAreasForTesting(QList<QRect>{d.display});
                support::ControlWindowStandIn control(QRect(d.display.topLeft() + QPoint(4, 30), QSize(357, 700)));
                ASSERT_TRUE(shown(control.window()));
                const QList<QRect> notes = page.notes;
                ViewerStandIn viewer([notes](int most) { return notes.mid(0, most); });
                ASSERT_TRUE(viewer.open(d.display));
                const QList<QRect> notesOnScreen = viewer.notesOnScreen(notes);

                std::vector<std::unique_ptr<QWidget>> opened;
                QList<QRect> keepClear = viewer.bars() << titleBarOf(control.window());
                for (const ToolKind &kind : order) {
                    auto w = std::make_unique<QWidget>();
                    w->setWindowFlags(kind.keptAbove ? Qt::Tool | Qt::WindowStaysOnTopHint : Qt::Window);
                    w->setMinimumSize(kind.minimum);
                    w->resize(kind.size);
                    w->move(0, 50);  // its form's place
                    placeNewWindow(w.get(), kind.listsNotes);
                    ASSERT_TRUE(shown(*w)) << kind.name;
                    const QRect frame = w->frameGeometry();
                    EXPECT_TRUE(d.display.contains(frame.adjusted(4, 0, -4, -4))) << kind.name << " " << describe(frame);
                    // Comments may go over the control window to leave the notes in view;
                    // without notes, and the others, keep clear of it too.
                    const bool overControl = kind.listsNotes && !notesOnScreen.isEmpty();
                    const QList<QRect> clearOf =
                        overControl ? keepClear : keepClear + QList<QRect>{control.window().frameGeometry()};
                    const std::vector<QRect> room = placesClearOf(d.display, frame.size(), clearOf);
                    for (const QRect &k : clearOf)
                        EXPECT_TRUE(room.empty() || !frame.intersects(k))
                            << kind.name << " " << describe(frame) << " over " << describe(k)
                            << " with room clear of it, e.g. " << describe(room.front());
                    if (kind.listsNotes && !room.empty()) {
                        qint64 fewest = hidden(room.front(), notesOnScreen);
                        for (const QRect &r : room)
                            fewest = std::min(fewest, hidden(r, notesOnScreen));
                        EXPECT_EQ(hidden(frame, notesOnScreen), fewest) << kind.name << " " << describe(frame);
                    }
                    keepClear << frame;
                    opened.push_back(std::move(w));
                }
                setDisplayAreasForTesting(std::nullopt);
            }
}

// A page of 100,000 notes, each over the whole page, as a hostile file makes it: the
// placement asks the picture for no more than a bounded sample of them, and weighs no
// more than that sample of what it is given, so its work is that of a page with a few
// notes.
TEST(ToolWindowsClear, TheNotesWeighedAreABoundedSampleWhateverThePageHolds)
{
    constexpr int kNotes = 100000;
    setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1280, 800)});
    support::ControlWindowStandIn control(QRect(4, 30, 357, 700));
    ASSERT_TRUE(shown(control.window()));
    int mostAskedFor = 0;
    // A picture that hands out every note whatever it is asked for.
    ViewerStandIn viewer([&](int most) {
        mostAskedFor = std::max(mostAskedFor, most);
        QList<QRect> all;
        all.reserve(kNotes);
        for (int i = 0; i < kNotes; ++i)
            all << QRect(20 + i % 317, 10 + i / 317, 600, 780);
        return all;
    });
    ASSERT_TRUE(viewer.open(QRect(0, 0, 1280, 800)));
    QWidget comments;
    comments.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    comments.setMinimumSize(400, 500);
    comments.resize(400, 500);
    resetPlacementWork();
    placeNewWindow(&comments, true);
    const PlacementWork work = placementWork();
    EXPECT_GT(mostAskedFor, 0);
    EXPECT_LE(mostAskedFor, kMostNotesWeighed);
    EXPECT_GT(work.notesWeighed, 0);
    EXPECT_LE(work.notesWeighed, kMostNotesWeighed);
    // Every rectangle costed: each place looked at (lined up with the edges of what is on
    // the screen, so at most (4P + 6)^2 + 4P + 4 of them for P parts) against every part,
    // for the few sizes and rooms a placement tries. P is the windows' parts and the
    // sample, not the page: every note weighed would make that 10^16.
    const qint64 parts = windowParts(&control.window(), {}).size() + windowParts(&viewer.window(), {}).size() +
                         kMostNotesWeighed;
    constexpr qint64 kSizesAndRoomsTried = 20;
    EXPECT_LE(work.rectsCosted, kSizesAndRoomsTried * ((4 * parts + 6) * (4 * parts + 6) + 4 * parts + 4) * parts)
        << parts << " parts";
    setDisplayAreasForTesting(std::nullopt);
}
