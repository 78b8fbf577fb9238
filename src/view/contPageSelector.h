#pragma once
// The page navigation strip of the viewer and control windows: first and previous
// page buttons, a pop-up that lists the pages and shows the current one, next and last
// page buttons, in a thin rounded frame. It never moves the comparison: it raises
// valueChanged with the page the user asked for, and the host moves the coordinator
// and then tells the selector the count and the page. The arrows' states always follow
// the coordinator's current page and page count. A host that lets it take the focus
// (setTakesFocus) gets the keyboard too, while the selector is enabled: Left or Up
// and Right or Down step a page back or on, Home and End go to the first and the
// last page (where those arrows are enabled), and Space, Return, Enter, F4 or
// Alt+Down open the page list. Main thread only.
#include "foundation/modV4Alerts.h"

#include <QWidget>
#include <cstdint>

class QAction;
class clsRasterizationManager;
class myBevelButton;
class myButton;

// The frame under the buttons.
class contPageSelectorFrame : public QWidget {
    Q_OBJECT
public:
    explicit contPageSelectorFrame(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
};

class contPageSelector : public QWidget, public ifDarkmodeResponder {
    Q_OBJECT
public:
    explicit contPageSelector(QWidget *parent = nullptr);
    ~contPageSelector() override;

    int64_t mCurrentScalingFactorPercent = 100;
    bool mSelfUpdateInProgress = false;

    // The coordinator the arrows follow (the program's one when none is set).
    void setCoordinator(clsRasterizationManager *coordinator) { mCoordinator = coordinator; }

    contPageSelectorFrame *Canvas1() const { return mCanvas; }
    myButton *myButtonFirst() const { return mFirst; }
    myButton *myButtonBack() const { return mBack; }
    myButton *myButtonForward() const { return mForward; }
    myButton *myButtonLast() const { return mLast; }
    myBevelButton *myBevelButton1() const { return mPopup; }

    // Opens now unless it has (the first show opens it otherwise): registers for the
    // appearance, raises Open3, then sets the arrows.
    void ensureOpened();
    bool isOpened() const { return mOpened; }

    // Whether Tab and clicks give the selector the focus while it is enabled (the
    // viewer's does not take it; the control window's does).
    void setTakesFocus(bool takes);
    void enableButtons();
    void refreshForDarkMode() override;
    void refreshForScale(int64_t scalePercent);
    void setEnabled(bool enabled);
    void setNumPages(int64_t count);
    void setPage(int64_t page);

    // The most rows the pop-up lists; a larger count lists this many.
    static constexpr int64_t kMostRows = 100000;

signals:
    void Open3();
    void valueChanged(int64_t page);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void myButtonFirst_Action();
    void myButtonBack_Action();
    void myButtonForward_Action();
    void myButtonLast_Action();
    void myBevelButton1_MenuAction(QAction *item);
    // The arrow a key stands for, or null.
    myButton *arrowForKey(int key) const;
    bool hostListens() const;
    bool listsPages(int64_t rows) const;
    clsRasterizationManager *coordinator() const;

    contPageSelectorFrame *mCanvas = nullptr;
    myButton *mFirst = nullptr;
    myButton *mBack = nullptr;
    myButton *mForward = nullptr;
    myButton *mLast = nullptr;
    myBevelButton *mPopup = nullptr;
    clsRasterizationManager *mCoordinator = nullptr;
    bool mOpened = false;
    bool mRegistered = false;
    bool mTakesFocus = false;
    bool mEnabled = true;
};
