#pragma once
// The drop pad "Drop File(s) Here": one PDF document as PDF 1, one as PDF 2, or two
// at once, ordered by the PDF 1 rule chosen on the pad ("pdf1SelectionOp").
#include "windows/workaroundWindow.h"

#include <QPointer>
#include <QUrl>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class FileFacts;
class clsDropTarget;

class winFileOpenPad : public workaroundWindow {
public:
    // The open pad, or nothing.
    static winFileOpenPad *openPad();
    // The open pad, or a new one (placed and given its rule, not yet shown).
    static winFileOpenPad &instance();
    // The View menu's toggle: closes the open pad, or makes one and brings it to
    // the front. Answers whether a pad is open afterwards.
    static bool toggle();

    // facts: the file system as the both-documents drop reads it (tests give their own).
    explicit winFileOpenPad(std::shared_ptr<const FileFacts> facts = nullptr);
    ~winFileOpenPad() override;

    clsDropTarget *Canvas1() const { return mCanvas1; }
    clsDropTarget *Canvas2() const { return mCanvas2; }
    clsDropTarget *Canvas3() const { return mCanvas3; }
    QLabel *Label1() const { return mLabel1; }
    QComboBox *puPDF1Selection() const { return mPuPDF1Selection; }
    QFrame *Separator1() const { return mSeparator1; }
    qint64 pdf1SelectionOp() const { return mPDF1SelectionOp; }

protected:
    void Event_close() override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void Event_Open();
    void puPDF1Selection_Change(int row);
    void savePlacement();

    void singleDragEnter(clsDropTarget *target, const QString &crossed, const QList<QUrl> &items);
    void bothDragEnter(const QList<QUrl> &items);
    void singleDrop(clsDropTarget *target, int slot, const QList<QUrl> &items);
    void bothDrop(const QList<QUrl> &items);

    std::shared_ptr<const FileFacts> mFacts;
    qint64 mPDF1SelectionOp = 0;
    bool mOpened = false;
    clsDropTarget *mCanvas1 = nullptr;
    clsDropTarget *mCanvas2 = nullptr;
    clsDropTarget *mCanvas3 = nullptr;
    QLabel *mLabel1 = nullptr;
    QComboBox *mPuPDF1Selection = nullptr;
    QFrame *mSeparator1 = nullptr;
};
