#include "TextDiffsTestSupport.h"

#include "foundation/modV4WindowPlacement.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Two long texts that differ on every seventh line. A pass hands its results over
// through the event loop, so whatever comes right after starting one meets it running.
std::pair<QString, QString> longPair(int lines)
{
    QStringList left, right;
    for (int i = 0; i < lines; ++i) {
        left << QStringLiteral("Row %1 of the long listing, column %2").arg(i).arg(i * 31 % 97);
        right << (i % 7 ? left.back() : QStringLiteral("Row %1 of the listing, changed %2").arg(i).arg(i * 13));
    }
    return {left.join(u'\n'), right.join(u'\n')};
}

void runEventsFor(int msecs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

TEST_F(TextDiffsWindowTest, ANewTextDuringAPassLeavesNoLateResult)
{
    DiffWin &w = openOn({"a"}, {"a"});
    ASSERT_TRUE(waitForCount(w, QStringLiteral("No text differences detected")));
    const auto [left, right] = longPair(3000);
    w.showText(left, right);
    w.showText(QStringLiteral("one\ntwo"), QStringLiteral("one\nthree"));
    ASSERT_TRUE(waitForCount(w, QStringLiteral("1 text difference found")));
    // Long after the abandoned pass would have ended, the short pair's results stand.
    runEventsFor(500);
    EXPECT_EQ(w.labelDiffs().text(), QStringLiteral("1 text difference found"));
    ASSERT_TRUE(w.DiffProcessor().LineDiffs());
    EXPECT_EQ(w.DiffProcessor().LineDiffs()->size(), 1);
    EXPECT_LE(w.maxAdoptBtnIdx(), 2);
}

TEST_F(TextDiffsWindowTest, ClosingDuringAPassEndsQuietly)
{
    DiffWin &w = openOn({"a"}, {"a"});
    ASSERT_TRUE(waitForCount(w, QStringLiteral("No text differences detected")));
    const qsizetype subscribers = coordinator->subscriberCount();
    const auto [left, right] = longPair(3000);
    w.showText(left, right);
    w.close();
    EXPECT_EQ(window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pass that was running hands nothing to the window that is gone.
    runEventsFor(500);
    EXPECT_EQ(coordinator->subscriberCount(), subscribers - 1);
    EXPECT_FALSE(coordinator->getRasterParams().showTextDiffs());
}

TEST_F(TextDiffsWindowTest, TextsOutsideTheBasicPlaneAndEmptyPagesAreCompared)
{
    DiffWin &w = openOn({"a"}, {"a"});
    ASSERT_TRUE(waitForCount(w, QStringLiteral("No text differences detected")));
    // A character beyond the basic plane counts as one, as the engine counts.
    w.showText(QStringLiteral("Lot \U0001F4E6 A\nend"), QStringLiteral("Lot \U0001F4E6 B\nend"));
    ASSERT_TRUE(waitForCount(w, QStringLiteral("1 text difference found")));
    const WexDiff::Difference d = w.DiffProcessor().CharDiffs(0);
    EXPECT_EQ(d.LeftStart(), 6);
    EXPECT_EQ(d.LeftCount(), 1);
    EXPECT_EQ(w.maxAdoptBtnIdx(), 2);

    // One side empty: one block of lines, each line a character difference of its own.
    w.showText(QString(), QStringLiteral("first\nsecond"));
    ASSERT_TRUE(waitForCount(w, QStringLiteral("2 text\ndifferences found")));
    ASSERT_TRUE(w.DiffProcessor().LineDiffs());
    EXPECT_EQ(w.DiffProcessor().LineDiffs()->size(), 1);
    EXPECT_EQ(w.DiffProcessor().LineDiffs()->at(0).LeftEnd(), -1);
}

TEST_F(TextDiffsWindowTest, APlacementOffTheDisplaysComesBackOnTheFirst)
{
    for (const auto &[key, value] : {std::pair{"winTextDiffsLeft", 50000}, std::pair{"winTextDiffsTop", -40000},
                                     std::pair{"winTextDiffsWidth", 900}, std::pair{"winTextDiffsHeight", 500}})
        modV4Globals::gThePrefs->putIntegerPref(QString::fromLatin1(key), value);
    DiffWin &w = openOn({"a"}, {"b"});
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(w.geometry().topLeft())) << w.x() << "," << w.y();
    EXPECT_GE(w.width(), 725);
    // Its frame on the display (cut to it, as 900 is wider than the test screen), its
    // side borders passing the edges at most.
    const QMargins frame = modV4Globals::frameMargins(&w);
    EXPECT_TRUE(area.contains(w.frameGeometry().marginsRemoved(QMargins(frame.left(), 0, frame.right(), 0))))
        << w.frameGeometry().width() << " of " << area.width();
}
