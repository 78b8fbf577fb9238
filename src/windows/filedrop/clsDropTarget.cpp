/*
 * Filters Qt's drag events for one picture widget and passes accepted ones on through optional
 * callbacks; an empty callback is skipped. On entering and on dropping, the URLs are read from the
 * event again and must pass acceptsDrag, while leaving and releasing the mouse both lead to
 * onRest.
 */
#include "windows/filedrop/clsDropTarget.h"
#include "controls/modNamedPictures.h"
#include "foundation/FileTypes.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

clsDropTarget::clsDropTarget(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void clsDropTarget::setBackdrop(const QString &pictureName)
{
    mBackdrop = pictureName;
    update();
}

// One match is enough: notes.txt together with a.pdf passes, so the callbacks must check the items
// they use. If FileTypes has no PDF type, a local file of any kind passes.
bool clsDropTarget::acceptsDrag(const QList<QUrl> &items)
{
    const auto pdf = FileTypes::Pdf();
    for (const QUrl &item : items)
        if (item.isLocalFile() && (!pdf || pdf->matches(item.toLocalFile())))
            return true;
    return false;
}

void clsDropTarget::paintEvent(QPaintEvent *)
{
    const QImage picture = modNamedPictures::namedPicture(mBackdrop);
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture);
}

void clsDropTarget::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> items = event->mimeData()->urls();
    if (!acceptsDrag(items)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (onDragEnter)
        onDragEnter(items);
}

void clsDropTarget::dragMoveEvent(QDragMoveEvent *event)
{
    // The picture was decided on entering; moving changes nothing.
    event->acceptProposedAction();
}

void clsDropTarget::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
    if (onRest)
        onRest();
}

void clsDropTarget::dropEvent(QDropEvent *event)
{
    const QList<QUrl> items = event->mimeData()->urls();
    if (!acceptsDrag(items)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // onRest is not called after a drop, so onDrop has to put the resting picture back.
    if (onDrop)
        onDrop(items);
}

void clsDropTarget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (onRest)
        onRest();
}
