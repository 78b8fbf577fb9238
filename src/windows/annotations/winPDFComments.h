#pragma once
// "Comments": the floating window that lists the annotations of the current page of
// both documents (PDF 1's first, pop-ups left out) above a "Details" box for the
// selected one. It mirrors the display choice that shows annotations: the
// coordinator opens and closes it, each parameter change shows or hides it, and
// closing it switches the choice off. A selection in the list goes to the viewers
// only through the coordinator, which hands it back to every observer, this window
// among them; a selection made elsewhere selects the matching row. Made and found
// through clsAnnotationsWindow; closing it destroys it. Main thread only.
#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "windows/workaroundWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class clsAnnotationRow;
class clsRasterizationManager;

class winPDFComments : public workaroundWindow, public ifPDFRasterizationObserver {
public:
    // Follows the given coordinator, which must outlive the window or drop it.
    explicit winPDFComments(clsRasterizationManager *manager, QWidget *parent = nullptr);
    ~winPDFComments() override;

    // The open handling: subscribes, restores the placement (an absent one counts as
    // 0: top 50, the minimum size) and lists the current page.
    void Event_Open();
    // From the start of its closing on.
    bool isClosed() const { return mClosed; }

    // The controls, by their form names.
    QTreeWidget &Listbox1() const { return *mListbox1; }
    QGroupBox &GroupBox1() const { return *mGroupBox1; }
    QLineEdit &tfType1() const { return *mTfType1; }
    QLineEdit &tfDate1() const { return *mTfDate1; }
    QLineEdit &tfUser1() const { return *mTfUser1; }
    QLabel &StaticText4() const { return *mStaticText4; }
    QLabel &StaticText5() const { return *mStaticText5; }
    QLabel &StaticText6() const { return *mStaticText6; }
    QPlainTextEdit &taContents1() const { return *mTaContents1; }
    QLabel &StaticText1() const { return *mStaticText1; }

    // The list's selected row, -1 when none; setting it runs the selection change
    // handling before it returns (when the selection changes).
    int ListIndex() const;
    void setListIndex(int row);
    // Row `row` of the list; null outside it.
    clsAnnotationRow *row(int row) const;
    int ListCount() const;

    // Observer notifications the window acts on.
    void clear() override;
    void newPage() override;
    void paramsChanged() override;
    void selectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomToAnnotation) override;

    // The details box: emptied, or filled from one annotation.
    void clearDetails();
    void fillDetails(const DynaPDFAnnotationExMBS &annotation);

    // The list's handlers.
    void Listbox1_Change();
    void Listbox1_DoubleClick();

protected:
    void Event_close() override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void Layout();
    void placeControls();
    void savePlacement();
    clsRasterizationManager *manager() const;

    clsRasterizationManager *mManager = nullptr;
    QTreeWidget *mListbox1 = nullptr;
    QGroupBox *mGroupBox1 = nullptr;
    QLineEdit *mTfType1 = nullptr;
    QLineEdit *mTfDate1 = nullptr;
    QLineEdit *mTfUser1 = nullptr;
    QLabel *mStaticText4 = nullptr;
    QLabel *mStaticText5 = nullptr;
    QLabel *mStaticText6 = nullptr;
    QPlainTextEdit *mTaContents1 = nullptr;
    QLabel *mStaticText1 = nullptr;

    // True only while selectAnnotation moves the list's selection itself: the
    // notification its own change handling sends back is ignored.
    bool mSelfUpdateInProgress = false;
    bool mOpened = false;
    bool mClosed = false;
};
