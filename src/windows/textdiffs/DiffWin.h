#pragma once
// The "Text differences" window: the page text of PDF 1 and of PDF 2 side by side,
// changed lines tinted, changed characters marked, the connector canvas between the
// panes and the difference count under it. It follows the comparison as an observer:
// a new page (or a change of the parameters while it is shown) arms a zero-time
// timer, so one burst of notifications costs one text extraction and one diff. The
// texts are read on a thread of the window's own (PageTextReader) and come back
// together; each pane's document is then made on a worker of its own while the diff
// passes run, and both go in together once made, with the marks the passes handed
// over meanwhile. A pair still on its way after kLateMs shows "Please wait…", one that
// cannot be read the reason.
// Made and found through clsTextDiffsWindow; closing it destroys it.
#include "engine/coordinator/PageTextReader.h"
#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "foundation/roles/ifMenuItemHandler.h"
#include "pdf/clsPageText.h"
#include "textdiff/TextDiffProcessor.h"
#include "windows/workaroundWindow.h"

#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CustomScrollableEditField;
struct PreparedPaneText;
class DirectionalButton;
class DiffWinAdoptBtn;
class HighlightDefinition;
class QAction;
class QCheckBox;
class QLabel;
class QPainter;
class QTimer;
class WexDiffCanvas;
class myBevelButton;

class DiffWin : public workaroundWindow, public ifPDFRasterizationObserver, public ifMenuItemHandler {
public:
    // Follows the given coordinator, which must outlive the window or drop it.
    explicit DiffWin(clsRasterizationManager *manager, QWidget *parent = nullptr);
    ~DiffWin() override;

    // How long a page pair's texts may be on their way before the panes say so.
    static constexpr int kLateMs = 300;
    static const QString &pleaseWaitText();

    // The open handling: lays the controls out, loads the panes' definition, makes
    // a first (empty) diff, subscribes, restores the placement and arms the refresh.
    void Event_Open();
    bool isClosed() const { return mClosed; }

    // Controls, by the names the rest of the window and its tests use.
    CustomScrollableEditField &EditFieldLeft() const { return *mEditFieldLeft; }
    CustomScrollableEditField &EditFieldRight() const { return *mEditFieldRight; }
    WexDiff::TextDiffProcessor &DiffProcessor() const { return *mDiffProcessor; }
    QTimer &Timer1() const { return *mTimer1; }
    QLabel &Label1() const { return *mLabel1; }
    QLabel &Label2() const { return *mLabel2; }
    QLabel &labelDiffs() const { return *mLabelDiffs; }
    WexDiffCanvas &DiffCanvas() const { return *mDiffCanvas; }
    QCheckBox &cbLimitToCrop() const { return *mCbLimitToCrop; }
    QLabel &stFontSize() const { return *mStFontSize; }
    QLabel &stFontSize1() const { return *mStFontSize1; }
    myBevelButton &myBBFontSize() const { return *mMyBBFontSize; }
    myBevelButton &myBBFont() const { return *mMyBBFont; }
    // The adopt-button member with that index; null when there is none.
    DiffWinAdoptBtn *adoptBtn(int64_t index) const;
    // The index of the newest member added since the last connector rebuild; 0: none.
    int64_t maxAdoptBtnIdx() const { return mMaxAdoptBtnIdx; }

    // The sizes the size chooser offers, in points.
    static const std::vector<int> &fontSizes();

    clsPageTextPtr PDF1PageText() const { return mPDF1PageText; }
    clsPageTextPtr PDF2PageText() const { return mPDF2PageText; }

    // Observer notifications the window acts on.
    void newPage() override;
    void paramsChanged() override;
    void clear() override;

    // The window's one menu item of its own, "FileClose": closes it as its close
    // button does; the shared bar's Close View (Ctrl+W) ends in the same close.
    bool handlesMenuItem(const QString &itemName) const override;
    bool doMenuItem(const QString &itemName) override;

    // Puts both texts into the panes and restarts the diff.
    void showText(const QString &left, const QString &right);
    // Re-places the canvas, both panes, the right heading and the count for the
    // window's width; nothing vertical (the anchoring does that).
    void repositionControls();
    // Asks the viewers to highlight the text run behind line number lineNumber (from
    // 1) of a pane: document 1 for the left pane, 2 for the right.
    void zoomToLine(qint64 pdfNum, int64_t lineNumber);
    // Whether line number lineNumber (from 1) of that document's pane shows a run.
    bool lineHasRun(qint64 pdfNum, int64_t lineNumber) const;
    // Nothing is on its way into the panes: no texts still being made for them and no
    // marks held until they come. What the panes show then is what the last diff found.
    bool panesSettled() const { return !mComingTexts && !mComing && !mHeldChars; }

    // The adopt-button set. A member registers itself and gets the set's next index
    // (one more than the highest present); addAdoptBtn adds one marker at canvas row
    // y beside that side's edge of the canvas.
    int64_t registerAdoptBtn(DiffWinAdoptBtn &member);
    void addAdoptBtn(int64_t y, WexDiff::Side side, const WexDiff::Difference &difference);
    // A click on a marker changes nothing.
    void adoptBtn_Action(DirectionalButton &button);

protected:
    void Event_close() override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void CreateControls();
    void wirePane(CustomScrollableEditField &pane, WexDiff::Side side);
    void wireProcessor();
    void loadSyntaxDefintion();
    void layoutVertically();
    void placeCountLabel();
    void handleResizeEvent();
    void updateDiffCanvas();
    void createAdoptBtnTemplate();
    void closeAdoptBtns();
    void DiffCanvas_PaintMarker(QPainter &g, const WexDiff::Difference &difference, int64_t leftTop,
                                int64_t leftBottom, int64_t rightTop, int64_t rightBottom);
    int64_t DiffCanvas_VerticalOffset(WexDiff::Side side, int64_t line, bool top) const;
    void handleVerticalScrollEvent();
    void restartDiff();
    void Timer1_Action();
    // The texts of the pair asked for as `asked` have come (or why not).
    void pageTextsRead(qint64 asked, const PageTextReader::Text &text1, const PageTextReader::Text &text2);
    // The texts asked for are late: the panes say so, and show no marks meanwhile.
    void showTextsLate();
    // A pane's coming text is made (side 0 left, 1 right): once both are, the passes start on them.
    void comingTextMade(int side, const QString &text);
    // A pane's coming text is ready to show: once both are, both go in.
    void comingTextReady(int side, PreparedPaneText prepared);
    void putComingTexts();
    // Forgets the texts on their way into the panes, and the marks held for them.
    void dropComingTexts();
    // Texts that stand for no page's: no marks, no lines to zoom to, no count.
    void showWithoutDiff(const QString &left, const QString &right);
    void DiffProcessor_MarkCharacters(const std::shared_ptr<const WexDiff::Differences> &chars);
    void cbLimitToCrop_Action();
    void createFontChoosers(QWidget *form);
    void applyFontSize();
    void myBBFontSize_Open();
    void myBBFontSize_MenuAction(const QAction *item);
    void myBBFont_Open();
    void myBBFont_MenuAction(const QAction *item);
    clsRasterizationManager *manager() const;

    clsRasterizationManager *mManager = nullptr;
    CustomScrollableEditField *mEditFieldLeft = nullptr;
    CustomScrollableEditField *mEditFieldRight = nullptr;
    std::unique_ptr<WexDiff::TextDiffProcessor> mDiffProcessor;
    QTimer *mTimer1 = nullptr;
    QLabel *mLabel1 = nullptr;
    QLabel *mLabel2 = nullptr;
    QLabel *mLabelDiffs = nullptr;
    WexDiffCanvas *mDiffCanvas = nullptr;
    QCheckBox *mCbLimitToCrop = nullptr;
    QLabel *mStFontSize = nullptr;
    QLabel *mStFontSize1 = nullptr;
    myBevelButton *mMyBBFontSize = nullptr;
    myBevelButton *mMyBBFont = nullptr;
    // Owned by the canvas, their parent; gone from here when closed.
    std::map<int64_t, QPointer<DiffWinAdoptBtn>> mAdoptBtns;
    int64_t mMaxAdoptBtnIdx = 0;

    clsPageTextPtr mPDF1PageText;
    clsPageTextPtr mPDF2PageText;
    bool mSettingUp = false;
    bool mOpened = false;
    bool mClosed = false;
    bool mClosing = false;
    bool mInVerticalScroll = false;
    // Both panes are being given their texts: one diff follows, not one per pane.
    bool mPuttingTexts = false;
    // The texts both panes are about to be given: a diff started meanwhile runs on
    // them, and its marks wait for the panes to hold them.
    std::optional<std::pair<QString, QString>> mComingTexts;
    std::shared_ptr<const WexDiff::Differences> mHeldChars;
    struct ComingTexts;
    std::unique_ptr<ComingTexts> mComing;
    // A diff run has been started and has not yet handed its characters over.
    bool mDiffRunning = false;
    // The pair's texts asked for last; answers to earlier questions are dropped.
    qint64 mTextsAsked = 0;
    bool mTextsComing = false;
    QTimer *mTextsLate = nullptr;
    std::unique_ptr<PageTextReader> mPageTexts;  // made on the first question
};
