/*
 * Shows the texts of two pages side by side, marks their line and character differences, and
 * follows the coordinator's page changes. A page change starts a zero-delay timer, which asks a
 * reader for both texts; the answer is matched by its request number. Two builders then prepare
 * the pane documents while the diff passes already run on the coming strings, and character marks
 * found early are held until both panes have their texts. The panes, the canvas and the processor
 * report back through callbacks set here. The rest lays out the controls and stores the window's
 * placement.
 */
#include "windows/textdiffs/DiffWin.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifMenuRole.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/tqXMLPrefs.h"
#include "platform/widgets/CustomScrollableEditField.h"
#include "platform/widgets/HighlightDefinition.h"
#include "controls/myBevelButton.h"
#include "textdiff/WexDiffCanvas.h"
#include "windows/textdiffs/DiffWinTexts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

// Fills the lines that differ and also draws the bar for lines this side lacks.
const QColor kLineTint(0xFA, 0xFA, 0x00);
const QColor kCharacterMark(0xFF, 0x77, 0x77);
// These strings are the keys in the stored preferences: changing one loses the placement or the
// choice a user has already saved.
const QString kPlacementKey = QStringLiteral("winTextDiffs");
const QString kLimitToCropKey = QStringLiteral("winTextDiffs_LimitToCrop");

// The form's design size; the controls keep their distance to the edges they are
// anchored to, measured in this size.
constexpr int kFormWidth = 829;
constexpr int kFormHeight = 418;

}  // namespace

// Only makes and wires the controls; subscribing, restoring the placement and asking for texts
// wait for Event_Open. The manager may be null: manager() then looks up the program's coordinator
// at each use.
DiffWin::DiffWin(clsRasterizationManager *manager, QWidget *parent) : workaroundWindow(parent), mManager(manager)
{
    setWindowTitle(QStringLiteral("Text differences"));
    setMinimumSize(725, 300);
    setMaximumSize(32000, 32000);
    // CreateControls parents the controls to the central widget, so this has to come first.
    setCentralWidget(new QWidget(this));
    modRoles::get<ifMenuRole>().installMainMenuBarOn(this);
    CreateControls();
    // Comes after CreateControls because the resize handler moves the controls through the
    // pointers set there.
    resize(kFormWidth, kFormHeight);
}

DiffWin::~DiffWin()
{
    // The panes go before the canvas and its markers: a scroll change they raise on
    // the way out must not reach a half-destroyed window.
    mDiffProcessor.reset();
    // These callbacks lead to restartDiff, updateDiffCanvas and handleVerticalScrollEvent, which
    // use mDiffProcessor without a null test, so they must not fire once it is reset. The line
    // painting callbacks test it themselves and can stay.
    for (CustomScrollableEditField *pane : {mEditFieldLeft, mEditFieldRight}) {
        pane->ScrollValuesChanged = nullptr;
        pane->VerticalScrollValueChanged = nullptr;
        pane->HorizontalScrollValueChanged = nullptr;
        pane->TextChanged = nullptr;
    }
    mDiffCanvas->VerticalOffset = nullptr;
    mDiffCanvas->PaintMarker = nullptr;
}

// The coordinator given to the constructor, or else the program's, looked up anew at each call.
// Callers test the result for null.
clsRasterizationManager *DiffWin::manager() const
{
    return mManager ? mManager : modSingletonInstances::thePDFManager().get();
}

// Both panes must exist before wirePane runs, since each one's callbacks capture the pointer to
// the opposite pane. The heights and rows set here are repeated in layoutVertically as the values
// for the design height, so a change to one needs the same change there.
void DiffWin::CreateControls()
{
    QWidget *form = centralWidget();
    mEditFieldLeft = new CustomScrollableEditField(form);
    mEditFieldLeft->setObjectName(QStringLiteral("EditFieldLeft"));
    mEditFieldLeft->setGeometry(20, 30, 287, 343);
    mEditFieldRight = new CustomScrollableEditField(form);
    mEditFieldRight->setObjectName(QStringLiteral("EditFieldRight"));
    mEditFieldRight->setGeometry(522, 30, 287, 343);
    for (CustomScrollableEditField *pane : {mEditFieldLeft, mEditFieldRight}) {
        pane->setTextFont(QStringLiteral("System"));
        pane->setTextSize(12);
        pane->setLineNumbersTextSize(12);
        pane->setDisplayLineNumbers(true);
    }

    mDiffProcessor = std::make_unique<WexDiff::TextDiffProcessor>();
    wireProcessor();

    mTimer1 = new QTimer(this);
    mTimer1->setObjectName(QStringLiteral("Timer1"));
    mTimer1->setSingleShot(true);
    // An interval of 0 runs the action once control is back in the event loop, so several starts
    // in a row end in one request for texts.
    mTimer1->setInterval(0);
    connect(mTimer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
    mTextsLate = new QTimer(this);
    mTextsLate->setSingleShot(true);
    // Texts that arrive within kLateMs replace the old ones directly; only a slower read puts the
    // wait notice in the panes.
    mTextsLate->setInterval(kLateMs);
    connect(mTextsLate, &QTimer::timeout, this, [this] { showTextsLate(); });
    // A reading still under way at quit is stopped before the rest is torn down (or
    // written off a grace later), whenever the window itself goes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { mPageTexts.reset(); });

    createFontChoosers(form);

    mLabel1 = new QLabel(QStringLiteral("PDF1"), form);
    mLabel1->setGeometry(20, 10, 100, 20);
    mLabel2 = new QLabel(QStringLiteral("PDF2"), form);
    mLabel2->setGeometry(618, 10, 100, 20);
    mLabelDiffs = new QLabel(form);
    mLabelDiffs->setObjectName(QStringLiteral("labelDiffs"));
    mLabelDiffs->setAlignment(Qt::AlignCenter);
    mLabelDiffs->setWordWrap(false);
    mLabelDiffs->setFont(modV4Globals::smallSystemFont());
    mLabelDiffs->setGeometry(306, 378, 64, 27);

    mDiffCanvas = new WexDiffCanvas(form);
    mDiffCanvas->setObjectName(QStringLiteral("DiffCanvas"));
    mDiffCanvas->setGeometry(306, 30, 64, 327);
    mDiffCanvas->BackgroundColor = QColor(0xFF, 0xFF, 0xFF);
    mDiffCanvas->MarkerColorBothSides = QColor(0xFF, 0x3B, 0x05);
    mDiffCanvas->MarkerColorOnlyLeft = QColor(0x00, 0xAC, 0xDE);
    mDiffCanvas->MarkerColorOnlyRight = QColor(0x6F, 0xBA, 0x78);
    mDiffCanvas->VerticalOffset = [this](WexDiffCanvas &, WexDiff::Side side, int64_t line, bool top) {
        return DiffCanvas_VerticalOffset(side, line, top);
    };
    mDiffCanvas->PaintMarker = [this](WexDiffCanvas &, QPainter &g, const WexDiff::Difference &d, int64_t leftTop,
                                      int64_t leftBottom, int64_t rightTop, int64_t rightBottom) {
        DiffCanvas_PaintMarker(g, d, leftTop, leftBottom, rightTop, rightBottom);
    };
    mDiffCanvas->Paint = [](WexDiffCanvas &canvas, QPainter &g, const QRegion &) {
        // Only the top and bottom edges show: the sides fall outside the canvas.
        g.setPen(QColor(0x80, 0x80, 0x80));
        g.setBrush(Qt::NoBrush);
        // On a canvas 64 wide the rectangle runs from x = -1 to x = 64, both just outside the
        // columns 0 to 63, while its bottom edge falls on the last row.
        g.drawRect(-1, 0, canvas.width() + 1, canvas.height() - 1);
    };

    createAdoptBtnTemplate();

    mCbLimitToCrop = new QCheckBox(QStringLiteral("Limit to Cropped Area"), form);
    mCbLimitToCrop->setObjectName(QStringLiteral("cbLimitToCrop"));
    mCbLimitToCrop->setGeometry(669, 383, 140, 20);
    mCbLimitToCrop->setChecked(true);
    // Without preferences or a stored choice the box stays ticked.
    if (modV4Globals::gThePrefs && modV4Globals::gThePrefs->hasPref(kLimitToCropKey))
        mCbLimitToCrop->setChecked(modV4Globals::gThePrefs->getPref(kLimitToCropKey).toBool());
    // clicked, not toggled: only the user's choice is stored and refetched.
    connect(mCbLimitToCrop, &QCheckBox::clicked, this, [this] { cbLimitToCrop_Action(); });

    wirePane(*mEditFieldLeft, WexDiff::Side::Left);
    wirePane(*mEditFieldRight, WexDiff::Side::Right);
    setTabOrder(mDiffCanvas, mEditFieldLeft);
    setTabOrder(mEditFieldLeft, mEditFieldRight);
    setTabOrder(mEditFieldRight, mCbLimitToCrop);
}

// Sets one pane's callbacks. Side, page number and opposite pane are captured by value, so each
// callback keeps its own side after this returns.
void DiffWin::wirePane(CustomScrollableEditField &pane, WexDiff::Side side)
{
    CustomScrollableEditField *other = side == WexDiff::Side::Left ? mEditFieldRight : mEditFieldLeft;
    const qint64 pdfNum = side == WexDiff::Side::Left ? 1 : 2;
    // Text set by the program under mPuttingTexts must not start a pass here: with two panes set
    // in turn, the first change would compare a new text with an old one.
    pane.TextChanged = [this](CustomScrollableEditField &) {
        if (!mSettingUp && !mPuttingTexts)
            restartDiff();
    };
    // Line differences are marked only once the panes hold the texts they are of.
    pane.UseBackgroundColorForLine = [this, side](CustomScrollableEditField &, int64_t line, QColor &color) {
        // While texts are coming, the processor's line differences belong to them and not to what
        // the pane shows, so nothing is tinted.
        const auto diffs = mDiffProcessor && !mComingTexts ? mDiffProcessor->LineDiffs() : nullptr;
        if (!diffs || !diffs->AllOf(side).Contains(WexDiff::IntRange(line, 1)))
            return false;
        color = kLineTint;
        return true;
    };
    pane.PaintAboveLine = [this, side](CustomScrollableEditField &, int64_t line, QPainter &g, int64_t, int64_t y,
                                       int64_t, int64_t) {
        const auto diffs = mDiffProcessor && !mComingTexts ? mDiffProcessor->LineDiffs() : nullptr;
        const auto range = diffs ? diffs->AllOf(side).FindRange(line) : std::nullopt;
        if (!range || range->Length() != 0)
            return;
        // Where the other side has lines this side lacks: a bar along the line's top.
        g.setPen(kLineTint);
        const int width = g.device() ? g.device()->width() : 0;
        g.drawLine(0, int(y), width, int(y));
        g.drawLine(0, int(y + 1), width, int(y + 1));
    };
    pane.ScrollValuesChanged = [this](CustomScrollableEditField &) {
        if (!mSettingUp)
            updateDiffCanvas();
    };
    pane.KeyDown = [other](CustomScrollableEditField &, const QString &key) {
        // Tab moves between the two panes instead of being typed; returning true reports the key
        // as handled.
        if (key != QStringLiteral("\t"))
            return false;
        other->SetFocus();
        return true;
    };
    pane.VerticalScrollValueChanged = [this](CustomScrollableEditField &) { handleVerticalScrollEvent(); };
    // Horizontal scrolling is carried over to the other pane; the vertical handler does no such
    // thing.
    pane.HorizontalScrollValueChanged = [other](CustomScrollableEditField &self) {
        other->setHScroll(self.getHScroll());
    };
    pane.controlClickInLine = [this, pdfNum](CustomScrollableEditField &, int64_t, int64_t lineNumber) {
        if (!lineHasRun(pdfNum, lineNumber))
            return;
        // The menu runs an event loop of its own, so the page can change while it is up. That is
        // why zoomToLine tests the line number again after the choice.
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("ZoomToLineMenu"));
        const QAction *zoom = menu.addAction(QStringLiteral("Zoom in to line"));
        if (menu.exec(QCursor::pos()) == zoom)
            zoomToLine(pdfNum, lineNumber);
    };
    pane.lineDoubleClicked = [this, pdfNum](CustomScrollableEditField &, int64_t, int64_t lineNumber) {
        zoomToLine(pdfNum, lineNumber);
    };
    pane.getFontForLineNum = [this, side](CustomScrollableEditField &, int64_t line) {
        const clsPageTextPtr &text = side == WexDiff::Side::Left ? mPDF1PageText : mPDF2PageText;
        // The line counts from 0 here, while lineHasRun and zoomToLine count from 1. Lines past
        // the page's offsets, or a pane without a page text, get an empty name.
        if (!text || line < 0 || line >= int64_t(text->getTextOffsetsArr().size()))
            return QString();
        const auto run = text->getAttributesAtOffset(text->getTextOffsetsArr()[size_t(line)]);
        // A subset font embedded in a PDF carries a tag before its name, as in ABCDEF+Name; the
        // tag says nothing about the font itself.
        return run ? DiffWinTexts::stripSubsetFontPrefix(run->FontName()) : QString();
    };
}

// Connects the processor's three requests: where to read the texts, and what to do when the line
// pass and the character pass have results.
void DiffWin::wireProcessor()
{
    // The processor asks for the texts on the main thread, so the panes are read
    // where they are written.
    mDiffProcessor->GetTexts = [this](WexDiff::TextDiffProcessorPrivate &, QString &left, QString &right, bool &,
                                      std::shared_ptr<const WexDiff::HighlightDefinition> &definition) {
        // The coming strings take precedence, so the passes can start before the panes hold them.
        // The definition is read from the left pane alone because loadSyntaxDefintion gives both
        // the same one.
        left = mComingTexts ? mComingTexts->first : mEditFieldLeft->Text();
        right = mComingTexts ? mComingTexts->second : mEditFieldRight->Text();
        definition = mEditFieldLeft->SyntaxDefinition();
    };
    mDiffProcessor->MarkLines = [this](WexDiff::TextDiffProcessorPrivate &, const auto &) {
        updateDiffCanvas();
        return true;
    };
    mDiffProcessor->MarkCharacters = [this](WexDiff::TextDiffProcessorPrivate &,
                                            const std::shared_ptr<const WexDiff::Differences> &chars) {
        DiffProcessor_MarkCharacters(chars);
    };
}

// Starts the passes again on the current texts. The flag goes up before Update, so a result
// reported from within that call would still leave it cleared; it stays up until the characters
// are marked or the processor is reset.
void DiffWin::restartDiff()
{
    mDiffRunning = true;
    mDiffProcessor->Update();
}

// Ends a run of passes: shows the count and marks the differing characters in both panes. It is
// called by the processor, and again by putComingTexts for differences that were held. A null
// result throws.
void DiffWin::DiffProcessor_MarkCharacters(const std::shared_ptr<const WexDiff::Differences> &chars)
{
    mDiffRunning = false;
    if (!chars)
        throw WexDiff::NilObjectException("DiffWin.DiffProcessor_MarkCharacters - no character differences");
    if (mComingTexts) {
        mHeldChars = chars;  // marked once the panes hold the texts
        return;
    }
    mLabelDiffs->setText(DiffWinTexts::differenceCountText(int64_t(chars->size())));
    // The label's width is computed from its text, so this follows setText.
    placeCountLabel();
    for (CustomScrollableEditField *pane : {mEditFieldLeft, mEditFieldRight}) {
        // Marks of the previous result go first, or they would remain beside the new ones.
        pane->InvalidateAllLines();
        pane->ClearHighlightedCharacterRanges();
    }
    // Each difference has a range on both sides, and either may be empty: 0 characters left and 5
    // right marks five characters in the right pane only.
    for (const WexDiff::Difference &d : chars->AllDiffs()) {
        mEditFieldLeft->HighlightCharacterRange(d.LeftStart(), d.LeftCount(), kCharacterMark, false);
        mEditFieldRight->HighlightCharacterRange(d.RightStart(), d.RightCount(), kCharacterMark, false);
    }
    mEditFieldLeft->Redraw();
    mEditFieldRight->Redraw();
}

// Gives both panes one shared definition, with line folding on only if it supports code blocks. If
// it cannot be loaded the panes stay as they were.
void DiffWin::loadSyntaxDefintion()
{
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->LoadFromXml(DiffWinTexts::getQRVLLangDef()))
        return;
    for (CustomScrollableEditField *pane : {mEditFieldLeft, mEditFieldRight}) {
        pane->setSyntaxDefinition(definition);
        pane->setEnableLineFoldings(definition->SupportsCodeBlocks());
    }
}

// Runs once; later calls return at the first test. It finishes the controls, subscribes, places
// the window and then asks for the first texts.
void DiffWin::Event_Open()
{
    if (mOpened)
        return;
    mOpened = true;
    // The controls open before the window: the choosers fill their lists and set
    // the panes' font and size.
    mMyBBFontSize->ensureOpened();
    mMyBBFont->ensureOpened();
    // Text and scroll changes raised by the first layout are ignored while this is set.
    mSettingUp = true;
    repositionControls();
    mSettingUp = false;
    loadSyntaxDefintion();
    restartDiff();
    if (clsRasterizationManager *m = manager())
        m->subscribe(this);
    if (modV4Globals::hasStoredPlacement(kPlacementKey))
        modV4Globals::restoreToolWindowPlace(this, kPlacementKey);
    else
        modV4Globals::placeNewWindow(this);
    newPage();
}

// Stops the timers, the reading and the passes before it tells the coordinator, so that none of
// them delivers into a closed window.
void DiffWin::Event_close()
{
    // Turning the choice off asks the role to close this window again; it is
    // closing already, so that request must find nothing to do.
    if (mClosing)
        return;
    mClosing = true;
    // Set before the coordinator is told, so a paramsChanged or a late reader answer arriving from
    // here on returns without touching the panes.
    mClosed = true;
    mTimer1->stop();
    mTextsLate->stop();
    if (mPageTexts)
        mPageTexts->requestStop();
    dropComingTexts();
    mDiffProcessor->Reset();
    mDiffRunning = false;
    if (clsRasterizationManager *m = manager()) {
        m->setShowTextDiffs(false);
        m->notifyListeners2ClearHighlightedBBox();
        m->unSubscribe(this);
    }
}

// The one menu item this window takes for itself, compared without regard to case.
bool DiffWin::handlesMenuItem(const QString &itemName) const
{
    return itemName.compare(QStringLiteral("FileClose"), Qt::CaseInsensitive) == 0;
}

bool DiffWin::doMenuItem(const QString &itemName)
{
    if (!handlesMenuItem(itemName))
        return false;
    close();
    return true;
}

// Called again before the timer fires, it only restarts the timer, so quick page changes cost one
// read.
void DiffWin::newPage()
{
    mTimer1->start();
}

// Follows the choice to show text differences. Being shown also asks for the texts again, since
// any parameter may have changed; being hidden keeps the window and its subscription.
void DiffWin::paramsChanged()
{
    clsRasterizationManager *m = manager();
    if (!m || mClosed)
        return;
    if (m->getRasterParams().showTextDiffs()) {
        show();
        mTimer1->start();
    } else {
        hide();
    }
}

// Raising the request number makes pageTextsRead reject an answer still under way: the answer to
// request 5 no longer matches once the number is 6.
void DiffWin::clear()
{
    // What is on its way stands for no pair any more.
    ++mTextsAsked;
    mTextsComing = false;
    mTextsLate->stop();
    dropComingTexts();
    mEditFieldRight->setText(QString());
    mEditFieldLeft->setText(QString());
}

const QString &DiffWin::pleaseWaitText()
{
    static const QString text = QStringLiteral("Please wait\u2026");
    return text;
}

// Requests the texts of the current pages. If either page has no source, nothing is asked and the
// panes keep what they show.
void DiffWin::Timer1_Action()
{
    clsRasterizationManager *m = manager();
    if (!m || mClosed)
        return;
    std::optional<PageTextReader::Page> page1 = m->pageTextSource(1), page2 = m->pageTextSource(2);
    if (!page1 || !page2)
        return;
    if (!mPageTexts)
        mPageTexts = std::make_unique<PageTextReader>(
            this, [this](qint64 asked, const PageTextReader::Text &text1, const PageTextReader::Text &text2) {
                pageTextsRead(asked, text1, text2);
            });
    // Texts being prepared for an earlier request are given up before the new one goes out.
    dropComingTexts();
    mTextsComing = true;
    mPageTexts->ask(++mTextsAsked, std::move(*page1), std::move(*page2), mCbLimitToCrop->isChecked());
    // The wait is timed from the first unanswered request. Restarting it each time would keep the
    // notice away for as long as the user pages on quickly.
    if (!mTextsLate->isActive())
        mTextsLate->start();
}

// Does nothing if the texts came, or were cleared, before the delay ran out.
void DiffWin::showTextsLate()
{
    if (mTextsComing && !mClosed)
        showWithoutDiff(pleaseWaitText(), pleaseWaitText());
}

// Puts plain messages or single texts in the panes, with no marks and no count.
void DiffWin::showWithoutDiff(const QString &left, const QString &right)
{
    // Passes already running on texts still coming go on: their marks wait for them.
    if (!mComingTexts) {
        mDiffProcessor->Reset();
        mDiffRunning = false;
    }
    // Without page texts, lineHasRun is false for each line, so a notice offers no zoom and has no
    // font names.
    mPDF1PageText.reset();
    mPDF2PageText.reset();
    {
        const QScopedValueRollback putting(mPuttingTexts, true);
        mEditFieldLeft->setText(left);
        mEditFieldRight->setText(right);
    }
    for (CustomScrollableEditField *pane : {mEditFieldLeft, mEditFieldRight})
        pane->ClearHighlightedCharacterRanges();
    updateDiffCanvas();
    mLabelDiffs->setText(QString());
}

// What is gathered for one pair of pages until both panes can be filled at once; index 0 is the
// left side, 1 the right. made holds the plain strings for the passes, ready the prepared
// documents for the panes.
struct DiffWin::ComingTexts {
    clsPageTextPtr pageTexts[2];
    std::optional<QString> made[2];
    std::optional<PreparedPaneText> ready[2];
    // Last, so their workers stop before the rest goes.
    std::unique_ptr<PaneTextBuilder> builds[2];
};

// Receives the reader's answer. With both texts there it starts the two builders; with one missing
// it shows that side's failure message beside the other side's text, without a comparison.
void DiffWin::pageTextsRead(qint64 asked, const PageTextReader::Text &read1, const PageTextReader::Text &read2)
{
    // An answer counts only if it belongs to the latest request.
    if (asked != mTextsAsked || mClosed)
        return;
    dropComingTexts();
    const clsPageTextPtr text1 = read1.text, text2 = read2.text;
    if (!text1 || !text2) {
        mTextsComing = false;
        mTextsLate->stop();
        showWithoutDiff(text1 ? text1->getText() : read1.failure, text2 ? text2->getText() : read2.failure);
        return;
    }
    // Each pane's document is made on a worker of its own while the other's is, and
    // while the passes run; the main thread only hears when each is done.
    mComing = std::make_unique<ComingTexts>();
    mComing->pageTexts[0] = text1;
    mComing->pageTexts[1] = text2;
    CustomScrollableEditField *const panes[] = {mEditFieldLeft, mEditFieldRight};
    for (const int side : {0, 1}) {
        // The lambda's own copy of the pointer keeps the page text alive for the builder even if
        // this pair is dropped.
        const clsPageTextPtr text = mComing->pageTexts[side];
        mComing->builds[side] = std::make_unique<PaneTextBuilder>(
            panes[side]->EditField(), [text] { return text->getText(); },
            [this, side](const QString &made) { comingTextMade(side, made); },
            [this, side](PreparedPaneText prepared) { comingTextReady(side, std::move(prepared)); });
    }
}

// Waits for both strings, in whichever order they come, and then starts the passes on them, ahead
// of the panes.
void DiffWin::comingTextMade(int side, const QString &text)
{
    mComing->made[side] = text;
    if (!mComing->made[0] || !mComing->made[1])
        return;
    mComingTexts.emplace(*mComing->made[0], *mComing->made[1]);
    // Held differences of earlier texts must not be marked on these.
    mHeldChars.reset();
    restartDiff();
}

// The second side to be ready triggers the swap, so the panes change together and never show texts
// of two different pairs.
void DiffWin::comingTextReady(int side, PreparedPaneText prepared)
{
    mComing->ready[side].emplace(std::move(prepared));
    if (mComing->ready[0] && mComing->ready[1])
        putComingTexts();
}

// Moves the prepared documents into the panes and then shows whatever the passes have found so
// far.
void DiffWin::putComingTexts()
{
    // Taken into a local, the builders and texts last until this method returns, while mComing is
    // already empty for any code reached from here.
    const std::unique_ptr<ComingTexts> coming = std::move(mComing);
    mTextsComing = false;
    mTextsLate->stop();
    {
        const QScopedValueRollback putting(mPuttingTexts, true);
        mEditFieldLeft->setText(std::move(*coming->ready[0]));
        mPDF1PageText = coming->pageTexts[0];
        mPDF2PageText = coming->pageTexts[1];
        mEditFieldRight->setText(std::move(*coming->ready[1]));
    }
    // Must come before the canvas update and the marking: while mComingTexts is set, the first
    // would show no differences and the second would hold them again.
    mComingTexts.reset();
    for (CustomScrollableEditField *pane : {mEditFieldLeft, mEditFieldRight})
        pane->ClearHighlightedCharacterRanges();
    updateDiffCanvas();
    // Nothing is held if the character pass is still running; its result then arrives later and is
    // marked directly.
    if (const std::shared_ptr<const WexDiff::Differences> held = std::move(mHeldChars))
        DiffProcessor_MarkCharacters(held);
}

// Gives up a pair that has not reached the panes. The processor is reset only if its passes were
// on that pair; otherwise they concern the texts shown and go on.
void DiffWin::dropComingTexts()
{
    mComing.reset();
    if (mComingTexts) {
        // Passes on texts that will not come would mark the ones shown.
        mDiffProcessor->Reset();
        mDiffRunning = false;
        mComingTexts.reset();
    }
    mHeldChars.reset();
}

// Compares two given strings instead of the pages' texts, dropping any pair still being prepared.
void DiffWin::showText(const QString &left, const QString &right)
{
    dropComingTexts();
    {
        // Holds back the restart from each pane's change, so the two texts cause one pass, started
        // below.
        const QScopedValueRollback putting(mPuttingTexts, true);
        mEditFieldLeft->setText(left);
        mEditFieldRight->setText(right);
    }
    restartDiff();
}

// The choice is stored if there are preferences, and the texts are read again either way, as the
// reader is what applies it.
void DiffWin::cbLimitToCrop_Action()
{
    if (modV4Globals::gThePrefs)
        modV4Globals::gThePrefs->putPref(kLimitToCropKey, mCbLimitToCrop->isChecked());
    mTimer1->start();
}

// Starts a pass on scrolling only if there are no line differences and none are being computed.
void DiffWin::handleVerticalScrollEvent()
{
    // Stops a scroll event raised during the restart from entering again.
    if (mInVerticalScroll)
        return;
    mInVerticalScroll = true;
    // Restarting a pass that is still running would let steady scrolling starve it.
    if (!mDiffProcessor->LineDiffs() && !mDiffRunning)
        restartDiff();
    mInVerticalScroll = false;
}

// The adopt buttons belong to the differences drawn so far, so they close first. While texts are
// coming the canvas is given null, as their differences do not fit the lines in the panes.
void DiffWin::updateDiffCanvas()
{
    closeAdoptBtns();
    mDiffCanvas->UpdateLineDiffs(mComingTexts ? nullptr : mDiffProcessor->LineDiffs());
}

// Lines count from 1: a page text with 3 offsets accepts 1 to 3, and refuses 0 and 4. A pane
// without a page text has no valid line.
bool DiffWin::lineHasRun(qint64 pdfNum, int64_t lineNumber) const
{
    const clsPageTextPtr &text = pdfNum == 1 ? mPDF1PageText : mPDF2PageText;
    return text && lineNumber >= 1 && lineNumber <= int64_t(text->getTextOffsetsArr().size());
}

void DiffWin::zoomToLine(qint64 pdfNum, int64_t lineNumber)
{
    if (!lineHasRun(pdfNum, lineNumber))
        return;
    const clsPageTextPtr &text = pdfNum == 1 ? mPDF1PageText : mPDF2PageText;
    const auto run = text->getAttributesAtOffset(text->getTextOffsetsArr()[size_t(lineNumber - 1)]);
    clsRasterizationManager *m = manager();
    if (!run || !m)
        return;
    m->notifyListeners2HighlightBBox(PdfRect(run->X1, run->Y1, run->X2, run->Y2), pdfNum);
}

// Centres the canvas and gives the panes the space beside it. At a width of 829 and a canvas of
// 64, the canvas starts at (829 - 64) / 2 - 1 = 381; the left pane is 361 wide, and the right one
// starts at 445 and is 364 wide, leaving 20 at the edge.
void DiffWin::repositionControls()
{
    const int w = centralWidget()->width();
    const int canvasLeft = (w - mDiffCanvas->width()) / 2 - 1;
    mDiffCanvas->move(canvasLeft, mDiffCanvas->y());
    mEditFieldLeft->resize(canvasLeft - mEditFieldLeft->x(), mEditFieldLeft->height());
    mEditFieldRight->move(canvasLeft + mDiffCanvas->width(), mEditFieldRight->y());
    mLabel2->move(mEditFieldRight->x(), mLabel2->y());
    mLabelDiffs->move(mDiffCanvas->x(), mLabelDiffs->y());
    mEditFieldRight->resize(w - mEditFieldRight->x() - mEditFieldLeft->x(), mEditFieldRight->height());
    placeCountLabel();
}

void DiffWin::placeCountLabel()
{
    // "differences found" is wider than the canvas in this toolkit's fonts: the
    // count grows to its text, centred under the canvas, and moves right just far
    // enough to leave the size chooser beside it readable.
    const QFontMetrics metrics(mLabelDiffs->font());
    int textWidth = 0;
    for (const QString &line : mLabelDiffs->text().split(QLatin1Char('\n')))
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // With the canvas at 381 and a text 100 wide, the label is 104 wide and centred at 381 + (64 -
    // 104) / 2 = 361. If the size chooser ends at 370, it starts at 375 instead.
    const int width = std::max(mDiffCanvas->width(), textWidth + 4);
    const int centred = mDiffCanvas->x() + (mDiffCanvas->width() - width) / 2;
    const int left = width > mDiffCanvas->width() ? std::max(centred, mMyBBFontSize->geometry().right() + 5) : centred;
    mLabelDiffs->setGeometry(left, mLabelDiffs->y(), width, mLabelDiffs->height());
}

void DiffWin::layoutVertically()
{
    // The anchoring: the panes and the canvas keep their distance to the bottom, the
    // bottom row moves with it, the check box also keeps its distance to the right.
    const int w = centralWidget()->width();
    const int h = centralWidget()->height();
    // The difference from the design height, negative in a smaller window. A central widget 518
    // high gives 100, so the panes become 443 high and the count moves to 478.
    const int dy = h - kFormHeight;
    mEditFieldLeft->resize(mEditFieldLeft->width(), 343 + dy);
    mEditFieldRight->resize(mEditFieldRight->width(), 343 + dy);
    mDiffCanvas->resize(mDiffCanvas->width(), 327 + dy);
    mLabelDiffs->move(mLabelDiffs->x(), 378 + dy);
    // The check box keeps its right edge 20 from the window's; it is widened to its
    // caption where the toolkit's font needs more than the form's 140.
    const int boxWidth = std::max(140, mCbLimitToCrop->sizeHint().width());
    // At the design width and 140 wide, the box starts at 829 - 20 - 140 = 669, its place in
    // CreateControls.
    mCbLimitToCrop->setGeometry(w - 20 - boxWidth, 383 + dy, boxWidth, mCbLimitToCrop->height());
    mStFontSize->move(mStFontSize->x(), 384 + dy);
    mStFontSize1->move(mStFontSize1->x(), 384 + dy);
    mMyBBFontSize->move(mMyBBFontSize->x(), 382 + dy);
    mMyBBFont->move(mMyBBFont->x(), 382 + dy);
}

// Lays everything out again and redraws the canvas, whose markers depend on the new sizes.
void DiffWin::handleResizeEvent()
{
    layoutVertically();
    repositionControls();
    updateDiffCanvas();
    // Sizes set before the window opens are not stored, so the design size cannot overwrite the
    // user's placement.
    if (modV4Globals::gThePrefs && mOpened)
        modV4Globals::saveWindowSizeAndPos(this, kPlacementKey);
}

void DiffWin::resizeEvent(QResizeEvent *event)
{
    workaroundWindow::resizeEvent(event);
    handleResizeEvent();
}

// A move changes nothing inside the window; it is only stored, under the same conditions as a
// resize.
void DiffWin::moveEvent(QMoveEvent *event)
{
    workaroundWindow::moveEvent(event);
    if (modV4Globals::gThePrefs && mOpened)
        modV4Globals::saveWindowSizeAndPos(this, kPlacementKey);
}
