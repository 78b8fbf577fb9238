/*
 * Opens viewers through the registry and checks two things: which stored preferences a new viewer
 * accepts, and when closing one is allowed. Both tests deliver the deferred deletes by hand before
 * counting, since a closed viewer goes only then.
 */
#include "ViewerTestSupport.h"

TEST_F(ViewerTest, ARegistryPlaceRestoresItsStoredChoicesWithinRange)
{
    // With this on, closing the row's only viewer would be refused and the next row's would not
    // get place 0, whose keys are written here.
    modV4Globals::gMaintainOneOpenWindow = false;
    // An unknown display falls back to 0, while speed is clamped to 0..100 (250 gives 100, -20
    // gives 0). Splitter 6 is kept; 5 or text gives 200.
    const struct {
        QVariant display, speed, splitter;
        qint64 wantDisplay, wantSpeed, wantSplitter;
    } cases[] = {
        {QVariant(), QVariant(), QVariant(), 0, 50, 200},
        {qint64(2), qint64(80), qint64(6), 2, 80, 6},
        {qint64(7), qint64(250), qint64(5), 0, 100, 200},
        {qint64(-1), qint64(-20), QStringLiteral("wide"), 0, 0, 200},
    };
    for (const auto &c : cases) {
        // Blanked first, so that no row reads values left by the one before.
        for (const char *key : {"winViewer_0_DisplayPDF", "winViewer_0_AnimSpeed", "winViewer_0_SplitterPos"})
            modV4Globals::gThePrefs->putPref(QString::fromLatin1(key), QVariant());
        if (c.display.isValid())
            modV4Globals::gThePrefs->putPref(QStringLiteral("winViewer_0_DisplayPDF"), c.display);
        if (c.speed.isValid())
            modV4Globals::gThePrefs->putPref(QStringLiteral("winViewer_0_AnimSpeed"), c.speed);
        if (c.splitter.isValid())
            modV4Globals::gThePrefs->putPref(QStringLiteral("winViewer_0_SplitterPos"), c.splitter);
        winPDFviewer &v = newViewer();
        EXPECT_EQ(v.mPDFBeingDisplayed, c.wantDisplay);
        EXPECT_EQ(v.slidAnimSpeed()->value(), c.wantSpeed);
        EXPECT_EQ(registry->getWindowSplitterPos(&v), c.wantSplitter);
        EXPECT_GT(v.Timer1()->interval(), 0);
        v.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(registry->getViewerWindowCount(), 0);
    }
}

TEST_F(ViewerTest, CloseIsRefusedForTheOnlyViewerWhileOneIsKeptOpen)
{
    winPDFviewer &first = newViewer();
    modV4Globals::gMaintainOneOpenWindow = true;
    EXPECT_FALSE(first.close());
    EXPECT_EQ(registry->getViewerWindowCount(), 1);
    // One of the two is the viewer's own: the count ends at 1 once none is left.
    EXPECT_EQ(coordinator->subscriberCount(), 2);
    // In the same state, the argument alone turns the answer.
    EXPECT_TRUE(first.Event_CancelClose(false));
    EXPECT_FALSE(first.Event_CancelClose(true));

    winPDFviewer &second = newViewer();
    EXPECT_TRUE(first.close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry->getViewerWindowCount(), 1);
    EXPECT_EQ(coordinator->subscriberCount(), 2);
    modV4Globals::gMaintainOneOpenWindow = false;
    EXPECT_TRUE(second.close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry->getViewerWindowCount(), 0);
    EXPECT_EQ(coordinator->subscriberCount(), 1);
}
