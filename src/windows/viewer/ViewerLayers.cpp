// The viewer's two layer lists: the layers the current page of each document uses,
// checked while visible; a burst of clicks is handed to the coordinator once, 500 ms
// after the last click or pointer movement over a list.
#include "windows/viewer/winPDFviewer.h"
#include "windows/viewer/WindowSplitter.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"

#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace {

constexpr int kTagRole = Qt::UserRole;

// The handles of the layers the current page's content opens, highest first; a
// handle the document does not list is left out.
std::vector<qint64> layerHandlesUsed(clsDynaPDFMBS &pdf)
{
    const qint64 count = pdf.GetOCGCount();
    std::vector<qint64> handles;
    for (const qint64 h : pdf.GetLayersUsed())
        if (h < count)
            handles.push_back(h);
    std::reverse(handles.begin(), handles.end());
    return handles;
}

// The choice for every layer of the document: what it shows now, with the listed
// rows' check states over it. The coordinator applies every element, so a layer the
// page does not list (used on another page only) must keep its own visibility.
std::vector<bool> layerChoice(const clsDynaPDFMBS *pdf, const QTreeWidget *list)
{
    if (!pdf)
        return {};
    std::vector<bool> states = pdf->layerVisibilities();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        const qint64 tag = row->data(0, kTagRole).toLongLong();
        if (tag >= 0 && size_t(tag) < states.size())
            states[size_t(tag)] = row->checkState(0) == Qt::Checked;
    }
    return states;
}

}  // namespace

void winPDFviewer::updateLayers(qint64 pdfNum)
{
    QTreeWidget *list = pdfNum == 1 ? mLbLayers1 : mLbLayers2;
    const bool wasUpdating = mSelfUpdateInProgress;
    mSelfUpdateInProgress = true;
    try {
        const clsDynaPDFMBSPtr pdf = pdfNum == 1 ? mManager->getPDF1() : mManager->getPDF2();
        list->clear();
        if (!pdf)
            throw std::runtime_error("no document");
        // The rows are the layers the page uses, each tagged with its handle.
        std::optional<LayerScan> &scan = mLayerScans[pdfNum == 1 ? 0 : 1];
        const void *page = pdfNum == 1 ? static_cast<const void *>(mManager->getPDF1PageObject().get())
                                       : static_cast<const void *>(mManager->getPDF2PageObject().get());
        if (!scan || scan->document != pdf.get() || scan->page != page)
            scan = LayerScan{pdf.get(), page, layerHandlesUsed(*pdf)};
        for (const qint64 h : scan->handles) {
            if (!pdf->getLayerNotEmpty(h))
                continue;
            auto *row = new QTreeWidgetItem(QStringList{pdf->getLayerName(h)});
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            row->setData(0, kTagRole, h);
            row->setCheckState(0, pdf->getLayerVisibility(h) ? Qt::Checked : Qt::Unchecked);
            list->addTopLevelItem(row);
        }
        list->setEnabled(true);
        (pdfNum == 1 ? mCnvsPDF1Layers : mCnvsPDF2Layers)->update();
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("winPDFviewer.updateLayers - ") + QString::fromUtf8(e.what()));
    }
    mSelfUpdateInProgress = wasUpdating;
}

void winPDFviewer::lbLayers_CellAction()
{
    mTimerPDFLayerAction->stop();
    mTimerPDFLayerAction->start();
}

void winPDFviewer::lbLayers_MouseMove()
{
    if (mTimerPDFLayerAction->isActive()) {
        mTimerPDFLayerAction->stop();
        mTimerPDFLayerAction->start();
    }
}

void winPDFviewer::timerPDFLayerAction_Action()
{
    const std::vector<bool> v1 = layerChoice(mManager->getPDF1().get(), mLbLayers1);
    const std::vector<bool> v2 = layerChoice(mManager->getPDF2().get(), mLbLayers2);
    mLbLayers1->setEnabled(false);
    mLbLayers2->setEnabled(false);
    const qint64 begunBefore = mRasterizationsBegun;
    mManager->setLayerVisibility(v1, v2);
    // A hand-over that changed nothing renders nothing, and nothing would rebuild
    // (and so enable) the lists again.
    if (mRasterizationsBegun == begunBefore) {
        updateLayers(1);
        updateLayers(2);
    }
}
