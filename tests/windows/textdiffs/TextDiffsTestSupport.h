#pragma once
// The text differences window on a coordinator of its own (see CoordinatorTest),
// reached through the floating windows role as the program reaches it, with a
// preferences store in a scratch folder.
#include "../../engine/coordinator/CoordinatorTestSupport.h"
#include "fixtures/LinesPage.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"
#include "platform/widgets/CustomScrollableEditField.h"
#include "controls/myBevelButton.h"
#include "windows/clsFloatingWindows.h"
#include "windows/textdiffs/DiffWin.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QLabel>
#include <QTest>
#include <QTimer>

// Writes down the highlight requests the window sends to the viewers.
struct BoxObserver : ifPDFRasterizationObserver {
    std::vector<std::pair<qint64, PdfRect>> boxes;
    int cleared = 0;
    void hiliteBBox(qint64 pdfNum, const PdfRect &rect) override { boxes.emplace_back(pdfNum, rect); }
    void clearHilitedBBox() override { ++cleared; }
};

using PdfFixture::linesPage;

class TextDiffsWindowTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(prefsDir.path(), QString(), QStringLiteral("prefs"));
        windows = std::make_shared<clsFloatingWindows>(coordinator.get());
        mRole.emplace(windows);
        coordinator->subscribe(&boxes);
    }
    void TearDown() override
    {
        mRole.reset();
        windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        modV4Globals::gThePrefs.reset();
        CoordinatorTest::TearDown();
    }

    DiffWin *window() const { return windows->textDiffs().existingWindow(); }

    // Loads the pair and opens the window as the menu command does.
    DiffWin &openOn(const std::vector<std::string> &left, const std::vector<std::string> &right)
    {
        loadPair(write(QStringLiteral("a.pdf"), linesPage(left)), write(QStringLiteral("b.pdf"), linesPage(right)));
        coordinator->setShowTextDiffs(true);
        EXPECT_NE(window(), nullptr);
        return *window();
    }

    // Waits until the window has fetched (the page texts come from a thread of their
    // own, after the empty panes' first count), compared and counted.
    bool waitForCount(DiffWin &w, const QString &text)
    {
        const bool counted = waitFor(
            [&] { return w.PDF1PageText() && w.labelDiffs().text() == text && w.DiffProcessor().CharDiffs(); });
        if (!counted)
            ADD_FAILURE() << "the count reads \"" << w.labelDiffs().text().toStdString() << "\"";
        return counted;
    }

    QTemporaryDir prefsDir;
    std::shared_ptr<clsFloatingWindows> windows;
    BoxObserver boxes;

private:
    std::optional<modRoles::ScopedRole<ifFloatingWindowsRole>> mRole;
};
