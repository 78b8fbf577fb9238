// The viewer's two layer lists: the layers the current page of each document uses,
// read on the window's own thread (PageLayersReader), checked while visible; a burst
// of clicks is handed to the coordinator once, 500 ms after the last click or pointer
// movement over a list.
#include "windows/viewer/winPDFviewer.h"
#include "windows/viewer/WindowSplitter.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"
#include "windows/viewer/ViewerStatusLine.h"

#include <QTimer>
#include <QTreeWidget>

#include <utility>

namespace {

constexpr int kTagRole = Qt::UserRole;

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

// A row that is no layer: "Please wait…" or why the layers could not be read.
void addNotice(QTreeWidget *list, const QString &text)
{
    auto *row = new QTreeWidgetItem(QStringList{text});
    row->setFlags(Qt::NoItemFlags);
    row->setData(0, kTagRole, qint64(-1));
    row->setToolTip(0, text);
    list->addTopLevelItem(row);
}

}  // namespace

bool winPDFviewer::layersComing() const
{
    for (const std::optional<LayerScan> &scan : mLayerScans)
        if (scan && !scan->layers)
            return true;
    return false;
}

void winPDFviewer::askLayers()
{
    std::optional<PageLayersReader::Page> pages[2];
    const qint64 asked = ++mLayersAsked;
    for (int i = 0; i < 2; ++i) {
        if (!mLayerScans[i] || mLayerScans[i]->layers)
            continue;
        // Which layers a page uses does not depend on which are shown.
        pages[i] = mManager->pageTextSource(i + 1, false);
        if (!pages[i]) {
            // Nothing on disk to read it from: the list stays empty.
            mLayerScans[i]->layers.emplace();
            continue;
        }
        mLayerScans[i]->asked = asked;
    }
    if (!pages[0] && !pages[1])
        return;
    if (!mLayersReader)
        mLayersReader = std::make_unique<PageLayersReader>(
            this, [this](qint64 a, const PageLayersReader::Layers &layers1, const PageLayersReader::Layers &layers2) {
                layersRead(a, layers1, layers2);
            });
    mLayersReader->ask(asked, std::move(pages[0]), std::move(pages[1]));
    if (!mLayersLate->isActive())
        mLayersLate->start();
}

void winPDFviewer::layersRead(qint64 asked, const PageLayersReader::Layers &layers1,
                              const PageLayersReader::Layers &layers2)
{
    // Only the newest question asks for every list that waits: an older answer stands
    // for a page no longer shown.
    if (asked != mLayersAsked)
        return;
    const PageLayersReader::Layers *read[2] = {&layers1, &layers2};
    for (int i = 0; i < 2; ++i)
        if (mLayerScans[i] && !mLayerScans[i]->layers && mLayerScans[i]->asked == asked) {
            mLayerScans[i]->layers = *read[i];
            updateLayers(i + 1);
        }
    if (layersComing())
        return;
    mLayersLate->stop();
    if (const std::optional<qint64> position = std::exchange(mSplitterPosWhenRead, std::nullopt))
        setSplitterPos(*position);
}

void winPDFviewer::showLayersLate()
{
    for (int i = 0; i < 2; ++i)
        if (mLayerScans[i] && !mLayerScans[i]->layers) {
            mLayerScans[i]->late = true;
            updateLayers(i + 1);
        }
}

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
        std::optional<LayerScan> &scan = mLayerScans[pdfNum == 1 ? 0 : 1];
        if (!scan || scan->document != pdf.get()) {
            scan.emplace();
            scan->document = pdf.get();
            // A page that could not be imported uses no layer.
            if (!(pdfNum == 1 ? mManager->getPDF1PageObject() : mManager->getPDF2PageObject()))
                scan->layers.emplace();
            else
                askLayers();
        }
        if (!scan->layers) {
            if (scan->late)
                addNotice(list, QString::fromUtf8(modViewerStatus::kPleaseWait));
            list->setEnabled(false);
        } else if (!scan->layers->failure.isEmpty()) {
            addNotice(list, scan->layers->failure);
            list->setEnabled(false);
        } else {
            // The rows are the layers the page uses, each tagged with its handle; one
            // the page uses has content in the working document, which holds that page.
            const std::vector<bool> visible = pdf->layerVisibilities();
            for (const PageLayersReader::Layer &layer : scan->layers->used) {
                auto *row = new QTreeWidgetItem(QStringList{layer.name});
                row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
                row->setData(0, kTagRole, layer.handle);
                const bool shown = size_t(layer.handle) < visible.size() && visible[size_t(layer.handle)];
                row->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
                list->addTopLevelItem(row);
            }
            list->setEnabled(true);
        }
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
