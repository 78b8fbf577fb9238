// The update window's form and its choice of update: the controls as built, the
// updates newest first, one update hiding the chooser, the headline and explanation
// with their placeholders filled, and a choice that stays usable with many rows.
#include "UpdateWindowSupport.h"
#include "update/DiriLocale.h"

#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

using namespace updatewindowtest;

namespace {

// Opens the window with small made-up update lists and compares its texts, rows and state with
// literal values. Most tests go through open(), which hands back the window, while lastList holds
// the list it was given. The two helpers flatten the chooser and that list into strings, so one
// comparison covers the whole order. As there is one window at a time, the loops close it before
// they open the next.
QStringList rows(const DiriUpdateWindow &w)
{
    QStringList texts;
    for (int i = 0; i < w.pumUpdates()->count(); ++i)
        texts.append(w.pumUpdates()->itemText(i));
    return texts;
}

// Reads the list itself, not the chooser, so the two orders can be checked separately.
QStringList versions(const Diri::UpdateList &list)
{
    QStringList texts;
    for (const auto &u : list)
        texts.append(u->Version);
    return texts;
}

using UpdateWindowChoice = UpdateWindowTest;

TEST_F(UpdateWindowChoice, TheFormAsBuiltBeforeAnyUpdateIsHandedIn)
{
    // Made through instance() rather than open(), so no list has reached the window and its labels
    // still hold the texts they were built with.
    DiriUpdateWindow &w = DiriUpdateWindow::instance();
    EXPECT_EQ(&DiriUpdateWindow::instance(), &w) << "one window";
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(w.windowTitle(), "Update Available");
    EXPECT_EQ(w.centralWidget()->size(), QSize(712, 448));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "not resizable";
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinMaxButtonsHint);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Halving odd sizes can move a centre by a pixel in each direction, so a distance of 2 still
    // passes.
    EXPECT_LE((w.frameGeometry().center() - screen.center()).manhattanLength(), 2) << "centred";

    EXPECT_EQ(w.btnOK()->text(), "Download Installer");
    EXPECT_EQ(w.btnCancel()->text(), "Remind Me Later");
    EXPECT_EQ(w.btnSkipVersion()->text(), "Skip Version");
    EXPECT_EQ(w.lblMain()->text(), "Untitled");
    EXPECT_EQ(w.lblSecondary()->text(), "Untitled");
    EXPECT_EQ(w.Label1()->text(), "Release Notes:");
    EXPECT_EQ(w.lblInstallMessage()->text(), "Downloading...");
    EXPECT_EQ(w.lblVersions()->text(), "Available Versions:");
    EXPECT_FALSE(w.lblInstallMessage()->isVisible());
    EXPECT_FALSE(w.pbProgress()->isVisible());
    EXPECT_EQ(w.pbProgress()->value(), 0);
    EXPECT_TRUE(w.pumUpdates()->isVisible());
    EXPECT_EQ(w.pumUpdates()->count(), 0);
    EXPECT_EQ(w.btnOK()->geometry(), QRect(522, 403, 170, 20));
    EXPECT_EQ(w.btnCancel()->geometry(), QRect(380, 403, 130, 20));
    EXPECT_EQ(w.btnSkipVersion()->geometry(), QRect(149, 403, 150, 20));
    EXPECT_EQ(w.hvNotes()->geometry(), QRect(149, 84, 543, 293));
    EXPECT_EQ(w.pumUpdates()->geometry(), QRect(36, 87, 101, 20));
    // The label starts at 149 and is 631 wide, so it would end at 780 in an area 712 wide.
    EXPECT_EQ(w.lblMain()->geometry(), QRect(149, 14, 631, 20)) << "cut off at the window's edge";
    EXPECT_TRUE(w.lblMain()->font().bold());
    EXPECT_FALSE(w.hvNewWindow()->isVisible());
    EXPECT_LT(w.hvNewWindow()->geometry().right(), 0) << "left of the content area";
    EXPECT_FALSE(w.tmrTimeout()->isActive());
    EXPECT_EQ(w.tmrTimeout()->interval(), 5000);

    EXPECT_EQ(w.CurrentStage(), DiriUpdateWindow::Stage::ChoosingUpdate);
    EXPECT_FALSE(w.Loading());
    EXPECT_EQ(w.Checker(), nullptr);
    EXPECT_FALSE(w.SelectedUpdate());
    EXPECT_FALSE(w.SelectedBinary());
    EXPECT_FALSE(w.Initiater());
    EXPECT_TRUE(w.DeleteOnCancel().isEmpty());
    ASSERT_EQ(w.DeleteOnClose().size(), 1);
    EXPECT_TRUE(QFileInfo(w.RelativeToFolderItem()).isFile()) << "a temporary file of the window's own";
    // instance() was called twice above, yet the record holds a single entry.
    EXPECT_EQ(app->floaters, QStringList({"hide"}));
}

TEST_F(UpdateWindowChoice, NewestFirstByVersionNumberEqualOnesReversed)
{
    struct Case {
        QStringList given;
        QStringList shown;
    };
    // The first case fails if versions are compared as text, since "1.9.3" sorts after "1.10.0"
    // there. The second puts a final release above its beta and the beta above the alpha. In the
    // last, the ascending stable sort gives 1.0, 2.0, 2.0.0, and reversing that gives 2.0.0, 2.0,
    // 1.0.
    const Case cases[] = {
        {{"1.2.0", "1.10.0", "1.9.3"}, {"1.10.0", "1.9.3", "1.2.0"}},
        {{"3.0.0b2", "3.0.0", "3.0.0a5"}, {"3.0.0", "3.0.0b2", "3.0.0a5"}},
        {{"5.0d3", "5.0.0 (0)", "5.0.0"}, {"5.0.0", "5.0.0 (0)", "5.0d3"}},
        // 2.0 and 2.0.0 give one number: a stable sort keeps them, the reversal swaps.
        {{"2.0", "1.0", "2.0.0"}, {"2.0.0", "2.0", "1.0"}},
    };
    for (const Case &c : cases) {
        QList<UpdateSpec> specs;
        for (const QString &v : c.given)
            specs.append(UpdateSpec(v));
        DiriUpdateWindow &w = open(specs);
        EXPECT_EQ(rows(w), c.shown) << c.given.join(",").toStdString();
        EXPECT_EQ(versions(lastList), c.shown) << "the caller's list is reordered";
        EXPECT_EQ(w.pumUpdates()->currentIndex(), 0);
        EXPECT_EQ(w.selectedRowUpdate(), lastList.first()) << "each row carries its update";
        // Each case has three versions, so index 2 is the last row.
        EXPECT_EQ(w.rowUpdate(2), lastList.at(2));
        // isVisibleTo asks whether the control itself is hidden, whatever the state of the window
        // round it.
        EXPECT_TRUE(w.pumUpdates()->isVisibleTo(&w));
        EXPECT_TRUE(w.lblVersions()->isVisibleTo(&w));
        EXPECT_EQ(w.Checker(), checker.get());
        // Closes the window so that the next case starts with a new one and not with this one's
        // rows.
        w.Cancel();
    }
}

TEST_F(UpdateWindowChoice, OneUpdateHidesTheChooserAndNamesBothVersions)
{
    DiriUpdateWindow &w = open({{"4.1.0", "Quorvel"}});
    EXPECT_EQ(rows(w), QStringList({"4.1.0"}));
    EXPECT_EQ(w.pumUpdates()->currentIndex(), 0) << "the hidden chooser keeps its row";
    EXPECT_FALSE(w.pumUpdates()->isVisibleTo(&w));
    EXPECT_FALSE(w.lblVersions()->isVisibleTo(&w));
    EXPECT_EQ(w.lblMain()->text(), "A new version of Quorvel is available!");
    EXPECT_EQ(w.lblSecondary()->text(), "You have version 4.0.47. Would you like to install version 4.1.0?");
    EXPECT_EQ(w.CurrentStage(), DiriUpdateWindow::Stage::ChoosingUpdate);
}

TEST_F(UpdateWindowChoice, SeveralUpdatesNameTheRunningVersionAndEachRowShowsItsOwn)
{
    // Sorting puts 4.2.0 in row 0, and its empty name gives the generic "this application". Row 1
    // is 4.1.0, which has a name, so choosing it changes the headline.
    DiriUpdateWindow &w = open({{"4.1.0", "Quorvel"}, {"4.2.0", ""}});
    EXPECT_EQ(w.lblMain()->text(), "A new version of this application is available!");
    EXPECT_EQ(w.AppName(), "this application");
    EXPECT_EQ(w.lblSecondary()->text(),
              "You have version 4.0.47 and there are multiple updates available. Install one?");
    w.pumUpdates()->setCurrentIndex(1);
    EXPECT_EQ(w.lblMain()->text(), "A new version of Quorvel is available!");
    w.setAppName("  ");
    EXPECT_EQ(w.AppName(), "  ") << "blanks are a name";
}

// A translation that repeats every placeholder.
class RepeatingTexts final : public QTranslator {
public:
    // The base class reports empty while no translation file is loaded, and installTranslator
    // returns false for an empty translator, which would stop the test at its assertion.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "DiriLocale") != 0)
            return {};
        if (qstrcmp(source, "DiriLocale.kMainNotice") == 0)
            return QStringLiteral("<<AppName>>: <<AppName>>!");
        if (qstrcmp(source, "DiriLocale.kSecondaryNoticeOne") == 0)
            return QStringLiteral("<<ThisVersion>> <<NewVersion>> <<ThisVersion>> <<NewVersion>>");
        // A null string means that this translator has no such text, so the lookup goes on as if
        // it were not installed.
        return {};
    }
};

TEST_F(UpdateWindowChoice, EveryPlaceholderIsFilledWhereverItStandsAndOnlyOnce)
{
    RepeatingTexts texts;
    ASSERT_TRUE(QCoreApplication::installTranslator(&texts));
    // A name that looks like a placeholder is put in as it is, not filled again.
    DiriUpdateWindow &w = open({{"4.1.0", "Q <<NewVersion>>"}});
    // The window has made its texts by now, so the translator can go before they are compared, and
    // later tests do not meet it.
    QCoreApplication::removeTranslator(&texts);
    // Filling one placeholder after another over the whole text would turn the name into "Q
    // 4.1.0". It stays as given, so inserted text is not searched again.
    EXPECT_EQ(w.lblMain()->text(), "Q <<NewVersion>>: Q <<NewVersion>>!");
    EXPECT_EQ(w.lblSecondary()->text(), "4.0.47 4.1.0 4.0.47 4.1.0");
}

TEST_F(UpdateWindowChoice, AThousandVersionsStayChoosable)
{
    QList<UpdateSpec> specs;
    for (int i = 0; i < 1000; ++i)
        specs.append({QStringLiteral("5.%1.0").arg(i), "Quorvel", QStringLiteral("<p>notes of %1</p>").arg(i)});
    DiriUpdateWindow &w = open(specs);
    EXPECT_EQ(w.pumUpdates()->count(), 1000);
    EXPECT_EQ(w.pumUpdates()->itemText(0), "5.999.0");
    EXPECT_EQ(w.pumUpdates()->itemText(999), "5.0.0");
    // Rows run from 5.999.0 down to 5.0.0, so row 500 holds number 999 - 500 = 499.
    w.pumUpdates()->setCurrentIndex(500);
    EXPECT_TRUE(w.hvNotes()->toPlainText().contains("notes of 499"));
    EXPECT_TRUE(w.pumUpdates()->isEnabled());
}

TEST_F(UpdateWindowChoice, ChoosingARowDisplaysItOnce)
{
    DiriUpdateWindow &w = open({{"4.1.0"}, {"4.2.0"}, {"4.3.0"}});
    int loads = 0;
    // The window's own answer is kept and passed on by the counting wrapper. Without it the viewer
    // would lose the permit check that lets the window's load through.
    const auto permit = w.hvNotes()->CancelLoad;
    w.hvNotes()->CancelLoad = [&](const QUrl &url) {
        ++loads;
        return permit(url);
    };
    w.pumUpdates()->setCurrentIndex(2);
    EXPECT_EQ(loads, 1);
    // The count rises by one in all: clearing the selection loads nothing by itself, and the move
    // to row 0 that follows loads once.
    w.pumUpdates()->setCurrentIndex(-1);
    EXPECT_EQ(w.pumUpdates()->currentIndex(), 0) << "no selection selects the first row";
    EXPECT_EQ(loads, 2);
}

TEST_F(UpdateWindowChoice, EscapeAndTheWindowManagersCloseAreCancelAndTheTemporaryFileGoes)
{
    for (const bool escape : {true, false}) {
        DiriUpdateWindow &w = open({{"4.1.0"}});
        // The window deletes itself after closing, which leaves the reference w dangling. The
        // QPointer turns null at that moment and so tells whether w may still be used.
        QPointer<DiriUpdateWindow> alive(&w);
        // Copied now, as the window can no longer be asked for the path once it is gone.
        const QString temporary = w.RelativeToFolderItem();
        ASSERT_TRUE(QFileInfo::exists(temporary));
        if (escape) {
            w.activateWindow();
            // A key press belongs to the active window, so the test waits for activation before it
            // sends Escape.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            QTest::keyClick(&w, Qt::Key_Escape);
        } else {
            // What the window manager's close comes to.
            w.close();
            EXPECT_TRUE(alive && w.isVisible()) << "decided after the event";
            EXPECT_EQ(w.CurrentStage(), DiriUpdateWindow::Stage::ChoosingUpdate);
        }
        // Tests the pointer before it uses it, since the window may be deleted while the wait
        // handles events. The long limit costs time only when the window fails to close.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }, 120000)) << escape;
        EXPECT_FALSE(QFileInfo::exists(temporary));
        EXPECT_FALSE(DiriUpdateWindow::isOpen());
        // A deleteLater is carried out by the event loop. Sending the deferred deletions here
        // makes it happen before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive);
    }
}

}  // namespace
