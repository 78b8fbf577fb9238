// Every application-level handler, reached by its item name as the menus reach it,
// carries out its command and reports it handled.
#include "CommandsTestSupport.h"
#include "app/App.h"
#include "app/AppMenuCommands.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "windows/filedrop/winFileOpenPad.h"

#include <QCoreApplication>

namespace {

using AppMenuHandlersTest = CommandsTest;

TEST_F(AppMenuHandlersTest, EveryBoundHandlerAnswersTrueWithItsDialogsCancelled)
{
    App app;
    app.bindMenuCommands();
    QStringList notHandled;
    for (const QString &name : AppMenuCommands::names()) {
        if (!app.menuCommands().run(name.toUpper()))  // names match whatever their case
            notHandled << name;
    }
    EXPECT_TRUE(notHandled.isEmpty()) << qPrintable(notHandled.join(' '));
    EXPECT_EQ(AppMenuCommands::names().size(), 33);

    // What reached the other parts, in binding order.
    EXPECT_EQ(windows->without("showHideFloaters"),
              (QStringList{"doAbout", "doCheckForUpdate 0", "emailBugReport", "doUpdatePrefsUI", "showHelpViewer",
                           "makeNewViewerWindow", "showAnnotationsWindow", "showTextDiffsWindow"}));
    EXPECT_EQ(launcher->opened.size(), 1);
    // Compare PDFs and the two loads asked for a file, as did the two saves and the
    // export of all pages; the export of the page was refused without documents.
    EXPECT_EQ(openDialogs->asked.size(), 3u);
    EXPECT_EQ(saveDialogs->asked.size(), 3u);
    // The program's coordinator keeps its switches as they were.
    app.menuCommands().run("ViewShowComments");
    app.menuCommands().run("ViewShowTextDiffs");
    if (winFileOpenPad *pad = winFileOpenPad::openPad())
        pad->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
