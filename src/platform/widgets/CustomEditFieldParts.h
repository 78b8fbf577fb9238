#pragma once
// Private to CustomEditField's files: the pieces of the editor area that several of
// its parts (content, painting, input) reach.
#include "platform/widgets/CustomEditField.h"

#include <QCoreApplication>
#include <QFont>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPlainTextDocumentLayout>
#include <QString>
#include <QTextBlock>
#include <QWheelEvent>
#include <QWidget>

namespace editfield {

// The folding marks' column, right of the line numbers.
constexpr int kFoldColumn = 12;

// A font by the name the pane's settings store ("System", "SmallSystem" or a family).
QFont fontNamed(const QString &name);

}  // namespace editfield

// Fixed-height lines: every shown line is one line height high, whatever its
// characters' fonts would make it, so lines sit at whole multiples of it. It
// keeps its own numbers, since the document (and so the layout) outlives the
// field's members while the editor is taken down.
class CustomEditField::Layout : public QPlainTextDocumentLayout {
public:
    explicit Layout(QTextDocument *document) : QPlainTextDocumentLayout(document) {}

    int lineHeight = 1;
    int extraWidth = 0;  // the left margin and the room kept right of the longest line

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        QRectF r = QPlainTextDocumentLayout::blockBoundingRect(block);
        r.setHeight(block.isVisible() ? lineHeight : 0);
        return r;
    }
    QSizeF documentSize() const override
    {
        QSizeF s = QPlainTextDocumentLayout::documentSize();
        s.setWidth(s.width() + extraWidth);
        return s;
    }
};

class CustomEditField::Gutter : public QWidget {
public:
    explicit Gutter(CustomEditField &field) : QWidget(&field), mField(field) { setCursor(Qt::ArrowCursor); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        mField.paintGutter(*this, e->rect());
    }
    void mousePressEvent(QMouseEvent *e) override { mField.gutterPressed(e->position().toPoint(), false, false); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { mField.gutterPressed(e->position().toPoint(), true, false); }
    void mouseReleaseEvent(QMouseEvent *e) override { mField.gutterPressed(e->position().toPoint(), false, true); }
    void wheelEvent(QWheelEvent *e) override { QCoreApplication::sendEvent(mField.viewport(), e); }

private:
    CustomEditField &mField;
};

// Scroll changes made while one is alive are told when the last one ends, in
// the order horizontal, vertical, so one change of both is told as one.
class CustomEditField::ScrollBatch {
public:
    explicit ScrollBatch(CustomEditField &f) : mF(f) { ++mF.mBatch; }
    ~ScrollBatch()
    {
        if (--mF.mBatch == 0)
            mF.noticeScroll();
    }
    ScrollBatch(const ScrollBatch &) = delete;
    ScrollBatch &operator=(const ScrollBatch &) = delete;

private:
    CustomEditField &mF;
};
