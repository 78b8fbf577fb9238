#pragma once
// Small controls of the pickers: their labels, the zoom segments and the
// alignment preview's canvas.
#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

class QButtonGroup;
class QLabel;
class QPainter;
class QToolButton;

// A plain-text label of the pickers' forms, in the small system font.
QLabel *newPickerLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text,
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// Fills `area` with `colour` where the picture, drawn at the top left, leaves it
// uncovered, or all of it when the picture has transparent pixels: a view repainted
// for every zoom step then writes each of its pixels once.
void fillAroundPicture(QPainter &painter, const QRect &area, const QImage &picture, const QColor &colour);

// Segments side by side, one checked at a time, each of a fixed width; a click on
// one reports its index. The control is as wide as its segments.
class clsSegmentedControl : public QWidget {
public:
    explicit clsSegmentedControl(QWidget *parent = nullptr);

    // Appends a segment; the first one appended with selected true starts checked.
    void addSegment(const QString &title, int width, bool selected);
    void sizeToFit();
    void setActionHandler(std::function<void(int index)> handler) { mAction = std::move(handler); }

    int segmentCount() const { return int(mSegments.size()); }
    QToolButton *segment(int index) const;
    int selectedIndex() const;

private:
    QButtonGroup *mGroup;
    std::vector<QToolButton *> mSegments;
    std::function<void(int)> mAction;
};

// A white canvas with a picture drawn unscaled at its top left.
class clsPreviewCanvas : public QWidget {
public:
    using QWidget::QWidget;
    void setPicture(const QImage &picture) { mPicture = picture; }
    const QImage &picture() const { return mPicture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage mPicture;
};
