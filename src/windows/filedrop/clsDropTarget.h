#pragma once
// One picture target of the drop pad: shows its backdrop picture and hands every
// drag event to the pad, with the dragged items read afresh from the first one.
#include <QImage>
#include <QUrl>
#include <QWidget>
#include <functional>

class clsDropTarget : public QWidget {
public:
    explicit clsDropTarget(QWidget *parent = nullptr);

    // The picture shown, by name; set and redrawn.
    void setBackdrop(const QString &pictureName);
    QString backdrop() const { return mBackdrop; }

    // What the pad does with each event; items are the dragged URLs in the drag's order.
    std::function<void(const QList<QUrl> &items)> onDragEnter;
    std::function<void(const QList<QUrl> &items)> onDrop;
    std::function<void()> onRest;  // drag exit, mouse up

    // Whether a drag reaches the handlers at all: it must carry a PDF document
    // by the ending of its name, like a target that registered only that type.
    static bool acceptsDrag(const QList<QUrl> &items);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString mBackdrop;
};
