// Two documents dropped together on the pad reach the real coordinator in the order
// of the PDF 1 rule and are compared.
#include "EventLoopWait.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/FileTypes.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "windows/filedrop/clsDropTarget.h"
#include "windows/filedrop/winFileOpenPad.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The control window's loads, as the program's control window hands them on.
class CoordinatorLoads : public ifControlWindowRole {
public:
    // Keeps a reference only, so the coordinator has to outlive this role. The test declares the
    // coordinator first, which makes it the later of the two to be destroyed.
    explicit CoordinatorLoads(clsRasterizationManager &coordinator) : mCoordinator(coordinator) {}
    // A load without a path is ignored, and the document already set in the coordinator stays.
    void loadPDF1(const std::optional<QString> &path) override { if (path) mCoordinator.setPDF1(*path); }
    void loadPDF2(const std::optional<QString> &path) override { if (path) mCoordinator.setPDF2(*path); }

private:
    clsRasterizationManager &mCoordinator;
};

// Allows two minutes by default, because rendering and comparing run on worker threads and take an
// unpredictable time.
bool waitFor(const std::function<bool()> &condition, int msecs = 120000)
{
    return testsupport::waitFor(condition, msecs);
}

TEST(DropPadComparison, BothDocumentsAreLoadedInRuleOrderAndCompared)
{
    FileTypes::_Initialize();
    QTemporaryDir dir;
    PdfFixture::Page page;
    page.texts.push_back({"Helvetica", 24, 72, 700, "Page one"});
    PdfFixture::writeFixture(dir.filePath("a-old.pdf"), {page});
    // The same page object is written a second time with one rectangle added, so the rectangle is
    // the only difference between the documents. It spans 300 to 400 across and 350 to 400 up,
    // which is 100 by 50 points.
    page.rects.push_back({PdfRect(300, 400, 400, 350)});
    PdfFixture::writeFixture(dir.filePath("b-new.pdf"), {page});

    QStringList alerts;
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> alertRole(
        std::make_shared<modV4Globals::AlertPresenterFunction>([&alerts](const modV4Globals::AlertRequest &r) {
            alerts << r.message + " | " + r.explanation;
            return 0;
        }));
    // Declared before the coordinator that holds a pointer to it, and so destroyed after it.
    clsRenderWorkerPool pool{2};
    clsRasterizationManager coordinator;
    coordinator.setRenderPool(&pool);
    modRoles::ScopedRole<ifControlWindowRole> loads(std::make_shared<CoordinatorLoads>(coordinator));

    {
        winFileOpenPad pad;
        pad.puPDF1Selection()->setCurrentIndex(0);  // alphabetically first
        QMimeData mime;
        // The URLs are given in the reverse of alphabetical order, so a pad that merely kept the
        // order of the drop would fail the file name checks.
        mime.setUrls({QUrl::fromLocalFile(dir.filePath("b-new.pdf")), QUrl::fromLocalFile(dir.filePath("a-old.pdf"))});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pad.Canvas3(), &enter);
        EXPECT_EQ(pad.Canvas3()->backdrop(), "DragToIcons_Both_HL");
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pad.Canvas3(), &drop);
        EXPECT_EQ(pad.Canvas3()->backdrop(), "DragToIcons_Both");
    }
    // Checked without waiting: both loads have to be finished when the drop event returns. Only
    // the comparison runs on afterwards.
    ASSERT_TRUE(coordinator.getPDFsValid()) << qPrintable(alerts.join("\n"));
    EXPECT_EQ(QFileInfo(coordinator.getPDF1FolderItem()).fileName(), "a-old.pdf");
    EXPECT_EQ(QFileInfo(coordinator.getPDF2FolderItem()).fileName(), "b-new.pdf");
    // 100 x 50 points changed at the program's 72 ppi default.
    EXPECT_TRUE(waitFor([&] { return coordinator.getNumDiffPixels() == 5000; })) << coordinator.getNumDiffPixels();
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join("\n"));
    // Background work is stopped in steps, first the coordinator's workers, then the pool, then
    // the difference threads, before the locals and the temporary folder they may use are
    // destroyed.
    coordinator.cancelAndJoinWorkers();
    pool.waitIdle(120000);
    clsRenderDifferenceThread::waitForAll(120000);
}

}  // namespace
