// Page navigation on a real coordinator, and the Help menu's hand-overs.
#include "CommandsTestSupport.h"
#include "app/commands/HelpCommands.h"
#include "app/commands/PageCommands.h"
#include "foundation/tqXMLPrefs.h"

using namespace modMenuCommands;

namespace {

using PageTest = CommandsTest;

TEST_F(PageTest, NavigationWithNoneOneAndFivePairs)
{
    const PageMove all[] = {PageMove::First, PageMove::Last, PageMove::Next, PageMove::Previous};
    // No documents: nothing moves, every command is handled.
    for (PageMove m : all)
        EXPECT_TRUE(movePage(m, *coordinator));
    // With nothing loaded the current page reads 1, not 0.
    EXPECT_EQ(coordinator->getCurrentPage(), 1);

    loadPair(write("one1.pdf", textPages(1)), write("one2.pdf", textPages(1)));
    // Drops the notifications sent by loading, so the newPage count covers just the two moves that
    // cannot be made.
    observer.reset();
    EXPECT_TRUE(movePage(PageMove::Next, *coordinator));
    EXPECT_TRUE(movePage(PageMove::Previous, *coordinator));
    EXPECT_EQ(coordinator->getCurrentPage(), 1);
    EXPECT_EQ(observer.count("newPage"), 0) << "an impossible move renders nothing";

    loadPair(write("five1.pdf", textPages(5)), write("five2.pdf", textPages(5, {4})));
    // The steps build on each other from page 1: three times Next gives 4, Last gives 5, and
    // another Next stays at 5. Previous then gives 4, First gives 1, and a further Previous stays
    // at 1.
    const struct {
        PageMove move;
        qint64 page;
    } steps[] = {{PageMove::Next, 2}, {PageMove::Next, 3}, {PageMove::Next, 4}, {PageMove::Last, 5},
                 {PageMove::Next, 5}, {PageMove::Previous, 4}, {PageMove::First, 1}, {PageMove::Previous, 1}};
    for (const auto &s : steps) {
        EXPECT_TRUE(movePage(s.move, *coordinator));
        EXPECT_EQ(coordinator->getCurrentPage(), s.page);
    }
    settle();
}

using HelpTest = CommandsTest;

TEST_F(HelpTest, EachCommandHandsOverToItsWindowOrService)
{
    EXPECT_TRUE(showHelp());
    EXPECT_TRUE(checkForUpdatesNow());
    EXPECT_TRUE(editUpdateSchedule());  // cancelled or no more frequent: no check
    // With this answer the second schedule edit is followed by checkForUpdatesIfNecessary; the
    // first edit leaves doUpdatePrefsUI alone in the list.
    windows->prefsAnswer = true;
    EXPECT_TRUE(editUpdateSchedule());
    EXPECT_TRUE(showAbout());
    EXPECT_TRUE(emailBugReport());
    // Comparing the whole list checks the order too, and that no command made an extra call.
    EXPECT_EQ(windows->calls, (QStringList{"showHelpViewer", "doCheckForUpdate 0", "doUpdatePrefsUI", "doUpdatePrefsUI",
                                           "checkForUpdatesIfNecessary", "doAbout", "emailBugReport"}));
}

TEST_F(HelpTest, TheWebPageIsTheSettingWhenItIsAWebAddress)
{
    modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "prefs");
    const QString builtIn = QString::fromLatin1(kProductWebPageURL);
    const struct {
        QString stored;  // empty: no key
        QString opened;
    } cases[] = {
        {{}, builtIn},
        {"https://example.org/quorvel.html", "https://example.org/quorvel.html"},
        {"http://example.org/q", "http://example.org/q"},
        {"file:///etc/passwd", builtIn},
        {"javascript:alert(1)", builtIn},
        {"not a url at all", builtIn},
    };
    for (const auto &c : cases) {
        // The case without a key has to come first, because a stored value stays in the
        // preferences for the rounds after it.
        if (!c.stored.isEmpty())
            modV4Globals::gThePrefs->putPref("productWebPageURL", c.stored);
        launcher->opened.clear();
        EXPECT_TRUE(openWebSite());
        ASSERT_EQ(launcher->opened.size(), 1);
        // Just the http and https values are opened as stored. The file and javascript addresses
        // and the plain text give way to the built-in page.
        EXPECT_EQ(launcher->opened[0].toString(), c.opened) << qPrintable(c.stored);
    }
    // The preferences are global, so they are dropped here to keep later tests from reading this
    // test's address.
    modV4Globals::gThePrefs.reset();
}

}  // namespace
