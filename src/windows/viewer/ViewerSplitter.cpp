// The viewer's side panel: the splitter between the layer lists and the picture, the
// vertical layout of the lists and their headers, and the headers' titles.
#include "windows/viewer/winPDFviewer.h"
#include "windows/viewer/WindowSplitter.h"

#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "view/PictureViewContainer.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>
#include <cmath>

namespace {
// Where a side panel opens when nothing else says (as the registry's default place).
constexpr qint64 kUsualSplitterPos = 200;

// The rows that are layers: "Please wait…" or why none could be read is no layer.
qint64 layerRows(const QTreeWidget *list)
{
    qint64 count = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        count += list->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() >= 0 ? 1 : 0;
    return count;
}
}  // namespace

void winPDFviewer::WindowSplitter1_Open()
{
    mWindowSplitter1->AddControl(mLbLayers1, true);
    mWindowSplitter1->AddControl(mLbLayers2, true);
    mWindowSplitter1->AddControl(mPictureViewContainer1, false);
    mWindowSplitter1->AddControl(mRectPleaseWait, false);
    mWindowSplitter1->AddControl(mLabelPleaseWait, false);
    positionLayerControls();
}

void winPDFviewer::positionLayerControls()
{
    // The lists and headers lie in the content area; the splitter bar starts at 25.
    const int H = mContent->height();
    const int h = int(std::trunc((H - 130) * 0.5));
    const int barTop = mWindowSplitter1->y();
    mLbLayers1->setGeometry(mLbLayers1->x(), mLbLayers1->y(), mLbLayers1->width(), h);
    mCnvsPDF1Layers->move(mCnvsPDF1Layers->x(),
                          int(std::trunc(mLbLayers1->y() + (h - mCnvsPDF1Layers->height()) * 0.5)) - barTop);
    mLbLayers2->setGeometry(mLbLayers2->x(), h + 40, mLbLayers2->width(), h);
    mCnvsPDF2Layers->move(mCnvsPDF2Layers->x(),
                          int(std::trunc(mLbLayers2->y() + (h - mCnvsPDF2Layers->height()) * 0.5)) - barTop);
}

void winPDFviewer::cnvsLayers_Paint(QPainter &g, qint64 pdfNum)
{
    const qint64 count = layerRows(pdfNum == 1 ? mLbLayers1 : mLbLayers2);
    const QString prefix = pdfNum == 1 ? QStringLiteral("PDF 1:   ") : QStringLiteral("PDF 2:   ");
    const QString text = count < 1 ? prefix + QStringLiteral("NO LAYERS")
                                   : prefix + QString::number(count) + QStringLiteral(" LAYERS");
    const QColor colour = count < 1 ? modV4Globals::getRedColor() : modV4Globals::getGreenColor();
    QFont font = g.font();
    font.setPixelSize(11);
    font.setBold(true);
    g.setFont(font);
    g.setPen(colour);
    g.setRenderHint(QPainter::TextAntialiasing);
    const QWidget *canvas = pdfNum == 1 ? static_cast<QWidget *>(mCnvsPDF1Layers) : mCnvsPDF2Layers;
    g.translate(canvas->width() / 2.0 + 1, canvas->height() / 2.0);
    g.rotate(270);
    // Centred on the drawing point, reading upward along the strip.
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(text);
    g.drawText(QPointF(-w / 2.0, (metrics.ascent() - metrics.descent()) / 2.0), text);
}

void winPDFviewer::WindowSplitter1_SplitterMoved(qint64 position, qint64)
{
    if (!mWindowSplitter1->IsDocked())
        mSplitterPos = position;
    modRoles::get<ifWindowRegistryRole>().saveWindowSplitterPos(this, position);
}

void winPDFviewer::WindowSplitter1_Docked(bool flag)
{
    mSplitterIsDocked = true;
    mWindowSplitter1->DoubleClickAction = 2;
    // A panel that was only ever collapsed has no open place of its own to go back
    // to; it opens at the usual width instead of staying shut.
    if (!flag)
        mWindowSplitter1->setPosition(mSplitterPos > mWindowSplitter1->MinBeforeArea ? mSplitterPos : kUsualSplitterPos);
}

void winPDFviewer::WindowSplitter1_Undocked(bool)
{
    mSplitterIsDocked = false;
    mWindowSplitter1->DoubleClickAction = 1;
}

void winPDFviewer::setSplitterPos(qint64 position)
{
    // Lists still being read may have rows: the place is applied, and decided again
    // once they are read.
    mSplitterPosWhenRead = layersComing() ? std::optional<qint64>(position) : std::nullopt;
    if (layerRows(mLbLayers1) == 0 && layerRows(mLbLayers2) == 0 && !mSplitterPosWhenRead) {
        mWindowSplitter1->setPosition(mWindowSplitter1->MinBeforeArea);
        mSplitterIsDocked = true;
        mSplitterPos = mWindowSplitter1->MinBeforeArea;
        mWindowSplitter1->DoubleClickAction = 2;
        return;
    }
    mWindowSplitter1->setPosition(position);
    mSplitterPos = position;
    mSplitterIsDocked = false;
    mWindowSplitter1->DoubleClickAction = 1;
}
