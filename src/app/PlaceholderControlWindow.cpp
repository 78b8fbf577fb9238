/*
 * Shows the state of the comparison in a simple control window: a text label, the difference
 * picture, a page selector and a button that checks all pages. The window subscribes to the PDF
 * coordinator, whose callbacks set two flags, mAwaitingDifference and mPageFailed; showState then
 * rebuilds the whole text from these flags and the coordinator. Page changes run both ways: the
 * selector asks the coordinator for a page, and followPages copies the coordinator's count and
 * page back to the selector.
 */
#include "app/PlaceholderControlWindow.h"

#include "app/App.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modRoles.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifFloatingWindowsRole.h"
#include "pdf/clsDynaPDFMBS.h"
#include "model/clsPDFRasterParams.h"
#include "view/PictureViewContainer.h"
#include "view/contPageSelector.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString documentLine(const char *name, const clsDynaPDFMBSPtr &pdf)
{
    // A missing document reads "none"; otherwise only the file name is shown, so /docs/a.pdf gives
    // "PDF 1: a.pdf".
    const QString file = pdf ? QFileInfo(pdf->importFilePath()).fileName() : QString("none");
    return QString("%1: %2").arg(name, file);
}

}  // namespace

PlaceholderControlWindow::PlaceholderControlWindow()
{
    setObjectName("winController");
    setWindowTitle("Quorvel");
    mLabel = new QLabel(this);
    mLabel->setAlignment(Qt::AlignCenter);
    mLabel->setMargin(24);
    mLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(mLabel, 0);
    mView = new PictureViewContainer(central);
    mView->setTitle(QStringLiteral("Difference"));
    layout->addWidget(mView, 1);
    connect(mView, &PictureViewContainer::containerScrollEvent, mView, &PictureViewContainer::doScroll);
    mCheckAllPages = new QPushButton(QStringLiteral("Check All Pages"), central);
    mCheckAllPages->setObjectName("pbCheckAllPages");
    mCheckAllPages->setAutoDefault(false);
    layout->addWidget(mCheckAllPages, 0, Qt::AlignHCenter);
    connect(mCheckAllPages, &QPushButton::clicked, this, &PlaceholderControlWindow::checkAllPages);
    mPageSelector = new contPageSelector(central);
    mPageSelector->setObjectName("contPageSelector1");
    mPageSelector->setFixedSize(168, 27);
    layout->addWidget(mPageSelector, 0, Qt::AlignHCenter);
    setCentralWidget(central);
    resize(720, 760);
    // The coordinator is fetched once and kept, so the destructor unsubscribes from the same
    // object. Without one the window still opens, and the methods below test for null.
    mManager = modSingletonInstances::thePDFManager();
    if (mManager)
        mManager->subscribe(this);
    mPageSelector->setCoordinator(mManager.get());
    // The selector stays disabled until followPages finds at least one page.
    connect(mPageSelector, &contPageSelector::Open3, this, [this] { mPageSelector->setEnabled(false); });
    // Asks for a page only when it differs from the current one, so a selector that merely reports
    // the coordinator's own page does not start the work again.
    connect(mPageSelector, &contPageSelector::valueChanged, this, [this](int64_t page) {
        if (mManager && page != mManager->getCurrentPageNum())
            mManager->setPage(page);
    });
    showState();
}

void PlaceholderControlWindow::pdfLoaded(qint64, clsDynaPDFMBS *)
{
    showState();
    followPages();
}

void PlaceholderControlWindow::followPages()
{
    if (!mManager)
        return;
    const qint64 count = mManager->getNumPages();
    // The count goes in before the page, so the selector has the new range when the page arrives.
    mPageSelector->setNumPages(count);
    mPageSelector->setEnabled(count >= 1);
    mPageSelector->setPage(mManager->getCurrentPage());
}

void PlaceholderControlWindow::moveEvent(QMoveEvent *event)
{
    workaroundWindow::moveEvent(event);
    // A move can bring the window to a screen with another scale factor, so the selector is
    // refreshed for it.
    mPageSelector->refreshForScale(modV4ClassExtenders::getBackingScaleFactorPercent(this));
}

void PlaceholderControlWindow::resizeEvent(QResizeEvent *event)
{
    workaroundWindow::resizeEvent(event);
    mPageSelector->refreshForScale(modV4ClassExtenders::getBackingScaleFactorPercent(this));
}

PlaceholderControlWindow::~PlaceholderControlWindow()
{
    if (mManager)
        mManager->unSubscribe(this);
}

void PlaceholderControlWindow::Event_close()
{
    modRoles::get<ifApplicationRole>().setFloaterShowing(ifApplicationRole::Floater::ControlWindow, false);
    // The quit waits for the next turn of the event loop, so this close handler finishes before
    // the application starts to shut down.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void PlaceholderControlWindow::checkAllPages()
{
    if (!mManager || !mManager->getPDFsValid())
        return;
    modRoles::get<ifFloatingWindowsRole>().showAutoCheckWindow();
    // Disabled before the start, because a callback made during doAutocheck may enable the button
    // again; disabling it afterwards would undo that.
    mCheckAllPages->setEnabled(false);
    mManager->doAutocheck(modV4Globals::gLastUsedExportSettings, nullptr);
    // A check that could not start has sent its cancellation already.
    if (!mManager->AutocheckInProgress())
        mCheckAllPages->setEnabled(true);
}

void PlaceholderControlWindow::autoCheckComplete(const std::vector<double> &) { mCheckAllPages->setEnabled(true); }

void PlaceholderControlWindow::autoCheckCancelled(bool) { mCheckAllPages->setEnabled(true); }

void PlaceholderControlWindow::rasterizationBegun()
{
    // Both flags are reset before showState runs. A leftover mPageFailed would hide
    // "comparing...", since the failure is tested first.
    mAwaitingDifference = true;
    mPageFailed = false;
    mView->Clear();
    showState();
}

void PlaceholderControlWindow::picReady(const clsRasterizationResult &result)
{
    // Type 3 is tested before mFailed, so such a result never sets mPageFailed; a failed
    // difference is reported through differenceFailed in showState. Other successful results leave
    // the wait going.
    if (result.mType == 3) {
        mAwaitingDifference = false;
        showDifference();
    } else if (result.mFailed) {
        mAwaitingDifference = false;
        mPageFailed = true;
    }
    showState();
    followPages();
}

void PlaceholderControlWindow::showDifference()
{
    const QImage diff = mManager ? mManager->getPDiff(false) : QImage();
    if (diff.isNull())
        return;
    // The page in points is the picture over its resolution factor.
    const double r = mManager->getRasterParams().rasterizeFactor();
    // Picks the smaller ratio so the whole page fits. With r = 2, a picture of 1224 x 1584 and a
    // view of 306 x 792, the width gives 306 * 2 / 1224 = 0.5 and the height 1.0, so the scale is
    // 0.5. A view without width or height gives 0 and leaves the scale alone.
    const double fit = std::min(mView->getDisplayWidth() * r / diff.width(), mView->getDisplayHeight() * r / diff.height());
    if (fit > 0)
        mView->setScaleFactor(fit, false);
    mView->setDisplayPic(2);
}

void PlaceholderControlWindow::showState()
{
    QStringList lines{QString("Quorvel %1").arg(App::getShortVersion())};
    if (mManager) {
        lines << documentLine("PDF 1", mManager->getPDF1()) << documentLine("PDF 2", mManager->getPDF2());
        // The page line needs both documents. Its tests run from failure to waiting to result, so
        // pixel counts appear only once a difference picture exists. The share is a fraction:
        // 0.0125 is shown as 1.250 %.
        if (mManager->getPDF1() && mManager->getPDF2()) {
            QString page = QString("Page %1 of %2: ").arg(mManager->getCurrentPage()).arg(mManager->getNumPages());
            if (mPageFailed)
                page += "the page could not be rendered";
            else if (mAwaitingDifference)
                page += "comparing...";
            else if (mManager->differenceFailed())
                page += "the difference could not be computed";
            else if (mManager->getPDiff(false).isNull())
                page += "comparing...";
            else
                page += QString("%1 changed pixels (%2 %)")
                            .arg(mManager->getNumDiffPixels())
                            .arg(mManager->getPercentDiffPixels() * 100.0, 0, 'f', 3);
            lines << page;
        }
    }
    mLabel->setText(lines.join('\n'));
}
