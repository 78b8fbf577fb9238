#pragma once
// The zoom control: minus and plus (one preset step), a pop-up whose caption is the
// current percentage and whose menu holds the presets and the three fit choices,
// and three fit buttons, on a rounded frame. It zooms nothing itself: a new
// percentage reaches the host as valChangedEvent, a fit command asks the host for
// its percentage through the mode-set handler.
#include "controls/myBevelButton.h"
#include "controls/myButton.h"
#include "foundation/modV4Alerts.h"

#include <QList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class zoomCtrl2 : public QWidget, public ifDarkmodeResponder {
    Q_OBJECT
public:
    explicit zoomCtrl2(QWidget *parent = nullptr);
    ~zoomCtrl2() override;

    // The children, by the names the layout gives them.
    QWidget *Canvas1() const { return mCanvas; }
    myButton *myButtonPlus() const { return mPlus; }
    myBevelButton *BevelButton1() const { return mPopup; }
    myButton *myButtonFitWidth() const { return mFitWidth; }
    myButton *myButtonFitHeight() const { return mFitHeight; }
    myButton *myButtonFitPage() const { return mFitPage; }
    myButton *myButtonMinus() const { return mMinus; }

    // Puts the buttons on their window's Tab chain (a dialog whose every control the
    // keyboard reaches); they come in the order left to right.
    QList<QWidget *> putOnTabChain();

    int64_t currentMode = -1000;  // matches no mode, so the opening's setMode(0) runs in full
    int64_t mCurrentValue = 0;
    // The last percentage made current as a choice, or answered by a fit command.
    int64_t lastGoodVal = 0;
    bool mModesStick = false;
    bool uiUpdateInProgress = false;
    int64_t maxVal = 200;  // held for the host; nothing is clamped to it
    int64_t minVal = 25;

    // The host's answer to a mode change: the percentage that fits (0 when the host
    // has none). Without a handler the answer is 0.
    using ModeSetHandler = std::function<int64_t(int64_t mode)>;
    void setModeSetHandler(ModeSetHandler handler) { mModeSet = std::move(handler); }

    void fillPopup(const std::vector<int64_t> &presets);
    int64_t getCurrentVal() const { return mCurrentValue; }
    static QString getTextFromVal(int64_t value);
    static int64_t getValFromText(const QString &text);
    void refreshForDarkMode() override;
    void refreshForScale(int64_t scalePercent);
    void setComboBoxText(const QString &text);
    void setComboBoxValue(int64_t value);
    void setEnabled(bool enabled);
    void setListIndexFromValue(int64_t value);
    void setMode(int64_t mode);
    // Silent: shows the value (through the list when it is a preset, else in the
    // caption alone) and raises nothing; else as a choice of the user's
    // (valChangedEvent).
    void setValue(int64_t percent, bool silent);
    const std::vector<int64_t> &presets() const { return mPresetVals; }

    // Runs the opening now unless it has run (the first show runs it otherwise).
    void ensureOpened();

    // The handlers the layout binds (public so the host's tests can press them).
    void myButtonMinus_Action();
    void myButtonPlus_Action();
    void BevelButton1_MenuAction(QAction *item);

signals:
    void Open2();
    void valChangedEvent(qint64 percent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Event_Open();
    void setFitButtons(int64_t selectedMode);
    int64_t askModeSet(int64_t mode);
    void focusWindow();

    QWidget *mCanvas;
    myButton *mPlus;
    myBevelButton *mPopup;
    myButton *mFitWidth;
    myButton *mFitHeight;
    myButton *mFitPage;
    myButton *mMinus;
    std::vector<int64_t> mPresetVals;
    ModeSetHandler mModeSet;
    bool mOpened = false;
    bool mRegistered = false;
};
