/*
 * Lays out the zoom buttons on a frame and turns their presses into a percentage or a fit mode.
 * The opening runs once, children first, then fills the pop-up and shows 100 % silently. Presets,
 * minus and plus end in setComboBoxText, which stores the value, raises valChangedEvent and then
 * updates the pop-up. Fit commands go through setMode, which asks the host's handler and sends a
 * nonzero answer down the same path. Row numbers are computed from mPresetVals, so the pop-up's
 * rows and that vector must keep the same order.
 */
#include "controls/zoomCtrl2.h"

#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The rounded frame behind the buttons: made 10 x 10, 207 x 27 once it opens.
class ZoomFrame : public QWidget {
public:
    explicit ZoomFrame(QWidget *parent) : QWidget(parent)
    {
        setGeometry(0, 0, 10, 10);
        // Presses on the frame pass through to the control beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    void ensureOpened()
    {
        if (mOpened)
            return;
        mOpened = true;
        resize(207, 27);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        ensureOpened();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QColor::fromRgb(modV4Globals::gDarkModeOn ? 0x333333 : 0x999999));
        p.setBrush(Qt::NoBrush);
        // Arcs 4 wide and high: a corner radius of 2; the outline covers the full size.
        p.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), 2, 2);
    }

private:
    bool mOpened = false;
};

// Each button names what it does: without a tip of its own it would show the
// whole control's.
myButton *iconButton(QWidget *parent, int left, bool border, const QString &layoutName, const QString &tip)
{
    auto *b = new myButton(parent);
    b->setToolTip(tip);
    b->setGeometry(left, 1, 25, 25);
    b->setDrawBorder(border);
    b->PDFResourceName = layoutName;
    b->setIconAlign(2);
    b->setAcceptFocus(false);
    return b;
}

}  // namespace

// No icon is loaded here: each icon button calls setPic from its Open2 signal, so these
// connections must exist before ensureOpened runs.
zoomCtrl2::zoomCtrl2(QWidget *parent) : QWidget(parent)
{
    resize(209, 28);
    setFocusPolicy(Qt::NoFocus);
    // Children in the layout's order of creation: the frame first, beneath the rest.
    mCanvas = new ZoomFrame(this);
    mPlus = iconButton(this, 27, true, QStringLiteral("Plus"), QStringLiteral("Zoom In"));
    connect(mPlus, &myButton::Open2, this, [this] { mPlus->setPic(QStringLiteral("Plus"), 100, false); });
    connect(mPlus, &PictureButton::Action, this, &zoomCtrl2::myButtonPlus_Action);

    mPopup = new myBevelButton(this);
    mPopup->setGeometry(52, 2, 78, 24);
    mPopup->setHasMenu(1);
    mPopup->setCaptionPlacement(1);
    mPopup->setCaptionAlign(0);
    mPopup->setCaptionDelta(10, -1);
    mPopup->setFont(modV4Globals::smallSystemFont());
    mPopup->setIconAlign(0);
    mPopup->mCurrVal = 0;
    mPopup->setAcceptFocus(false);
    connect(mPopup, &PictureButton::MenuAction, this, &zoomCtrl2::BevelButton1_MenuAction);

    mFitWidth = iconButton(this, 131, false, QStringLiteral("FitWidth"), QStringLiteral("Fit Width"));
    connect(mFitWidth, &myButton::Open2, this, [this] { mFitWidth->setPic(QStringLiteral("fitWidth"), 100, false); });
    connect(mFitWidth, &PictureButton::Action, this, [this] { setMode(-1); });
    mFitHeight = iconButton(this, 156, false, QStringLiteral("FitHeight"), QStringLiteral("Fit Height"));
    connect(mFitHeight, &myButton::Open2, this, [this] { mFitHeight->setPic(QStringLiteral("fitHeight"), 100, false); });
    connect(mFitHeight, &PictureButton::Action, this, [this] { setMode(-2); });
    mFitPage = iconButton(this, 181, false, QStringLiteral("FitPage"), QStringLiteral("Fit Page"));
    connect(mFitPage, &myButton::Open2, this, [this] { mFitPage->setPic(QStringLiteral("fitPage"), 100, false); });
    connect(mFitPage, &PictureButton::Action, this, [this] { setMode(-3); });

    mMinus = iconButton(this, 2, true, QStringLiteral("Minus"), QStringLiteral("Zoom Out"));
    connect(mMinus, &PictureButton::Action, this, &zoomCtrl2::myButtonMinus_Action);
    connect(mMinus, &myButton::Open2, this, [this] { mMinus->setPic(QStringLiteral("Minus"), 100, false); });
}

zoomCtrl2::~zoomCtrl2()
{
    if (mRegistered)
        modV4Globals::unRegisterDarkModeResponder(this);
}

void zoomCtrl2::ensureOpened()
{
    if (mOpened)
        return;
    // The children open before their container, as on a window's first show.
    static_cast<ZoomFrame *>(mCanvas)->ensureOpened();
    for (myButton *b : {mPlus, mFitWidth, mFitHeight, mFitPage, mMinus})
        b->ensureOpened();
    mPopup->ensureOpened();
    // Set before Event_Open, so an Open2 handler that calls ensureOpened again does not start a
    // second opening.
    mOpened = true;
    Event_Open();
}

void zoomCtrl2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureOpened();
}

void zoomCtrl2::Event_Open()
{
    // The presets come first because setValue looks 100 up among them (row 3). setMode(0) then
    // clears the fit flags and tells the host's handler, whose answer is dropped.
    fillPopup({25, 50, 75, 100, 125, 150, 175, 200, 300, 400, 500, 600, 800, 1000});
    setValue(100, true);
    setMode(0);
    emit Open2();
    modV4Globals::registerDarkModeResponder(this);
    mRegistered = true;
}

// Row layout for n presets: 0 to n - 1 are the presets, n is the separator, n + 1 to n + 3 are the
// fits. With the 14 opening presets the fits are rows 15, 16 and 17. setMode and
// BevelButton1_MenuAction compute with this layout, so a row added or moved here must be matched
// there. The current index and the caption are not reset; the caller selects a value afterwards.
void zoomCtrl2::fillPopup(const std::vector<int64_t> &presets)
{
    mPopup->deleteAllRows();
    mPresetVals = presets;
    for (const int64_t v : mPresetVals)
        mPopup->addrow(getTextFromVal(v));
    mPopup->addseparator();
    mPopup->addrow(QStringLiteral("Fit Width"));
    mPopup->addrow(QStringLiteral("Fit Height"));
    mPopup->addrow(QStringLiteral("Fit Page"));
}

QString zoomCtrl2::getTextFromVal(int64_t value) { return QString::number(value) + QStringLiteral(" %"); }

// Drops percent signs and spaces, reads the number at the start and cuts its fraction: "87.9 %"
// gives 87, "1e3" gives 1000, "12abc" gives 12. Text that does not start with a number gives 0.
int64_t zoomCtrl2::getValFromText(const QString &text)
{
    QString rest = text;
    rest.remove(QLatin1Char('%'));
    rest.remove(QLatin1Char(' '));
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(rest);
    if (!m.hasMatch())
        return 0;
    const double v = std::trunc(m.captured(0).toDouble());  // QString::toDouble reads the C locale
    if (!std::isfinite(v))
        return 0;
    // Converting a double outside the int64_t range is undefined, so values near the limits (about
    // 9.22e18) are pinned before the cast.
    if (v >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

void zoomCtrl2::refreshForDarkMode() { mCanvas->update(); }

void zoomCtrl2::refreshForScale(int64_t scalePercent)
{
    for (QObject *child : children())
        if (auto *b = qobject_cast<myButton *>(child))
            b->refreshForScale(scalePercent);
}

void zoomCtrl2::focusWindow()
{
    if (QWidget *w = window())
        w->setFocus();
}

void zoomCtrl2::setComboBoxText(const QString &text)
{
    const int64_t v = getValFromText(text);
    // Stored before the signal, so a handler that reads getCurrentVal sees the new percentage; the
    // pop-up still shows the old one at that moment.
    mCurrentValue = v;
    lastGoodVal = v;
    emit valChangedEvent(v);
    int64_t row = -1;
    for (size_t i = 0; i < mPresetVals.size(); ++i)
        if (mPresetVals[i] == v) {
            row = static_cast<int64_t>(i);
            break;
        }
    mPopup->setListIndex(row);
    // Needed after setListIndex, which empties the caption for -1: 87 is no preset, so its caption
    // comes from here.
    mPopup->setCaption(getTextFromVal(v));
    focusWindow();
}

void zoomCtrl2::setComboBoxValue(int64_t value) { setComboBoxText(QString::number(value)); }

QList<QWidget *> zoomCtrl2::putOnTabChain()
{
    const QList<PictureButton *> buttons{mMinus, mPlus, mPopup, mFitWidth, mFitHeight, mFitPage};
    QList<QWidget *> chain;
    for (PictureButton *b : buttons) {
        b->setAcceptFocus(true);
        chain << b;
    }
    modV4Globals::setTabChain(chain);
    return chain;
}

// Goes to each button's own setEnabled so that the dimmed pictures appear; the container widget
// itself is not disabled.
void zoomCtrl2::setEnabled(bool enabled)
{
    for (myButton *b : {mFitHeight, mFitWidth, mFitPage, mMinus, mPlus})
        b->setEnabled(enabled);
    mPopup->QWidget::setEnabled(enabled);
}

// A value that is no preset changes nothing, caption included.
void zoomCtrl2::setListIndexFromValue(int64_t value)
{
    for (size_t i = 0; i < mPresetVals.size(); ++i) {
        if (mPresetVals[i] == value) {
            mPopup->setListIndex(static_cast<int64_t>(i));
            mPopup->setCaption(mPopup->getCaptionForCurrentItem());
            return;
        }
    }
}

void zoomCtrl2::setValue(int64_t percent, bool silent)
{
    if (silent) {
        // Shown as a reported value is, only without telling the host: a percentage
        // that is no preset still reaches the caption (a follower at its leader's 87 %
        // must not read the 100 % it had).
        uiUpdateInProgress = true;
        if (std::find(mPresetVals.begin(), mPresetVals.end(), percent) != mPresetVals.end()) {
            setListIndexFromValue(percent);
        } else {
            mPopup->setListIndex(-1);
            mPopup->setCaption(getTextFromVal(percent));
        }
        uiUpdateInProgress = false;
    } else {
        setComboBoxValue(percent);
    }
    mCurrentValue = percent;
}

int64_t zoomCtrl2::askModeSet(int64_t mode) { return mModeSet ? mModeSet(mode) : 0; }

void zoomCtrl2::setFitButtons(int64_t selectedMode)
{
    mFitWidth->value = selectedMode == -1;
    mFitHeight->value = selectedMode == -2;
    mFitPage->value = selectedMode == -3;
    mFitPage->setPic(QStringLiteral("fitPage"), 100, false);
    mFitWidth->setPic(QStringLiteral("fitWidth"), 100, false);
    mFitHeight->setPic(QStringLiteral("fitHeight"), 100, false);
}

// Zero ends a fit, -1 to -3 are width, height and page. For -2 with 14 presets, row 14 + 2 = 16 is
// selected; if the handler answers 87, the caption becomes "87 %" and valChangedEvent carries 87.
// An answer of 0 shows "0 %" and raises no event. currentMode changes after the handler and the
// event, so both still see the previous mode there.
void zoomCtrl2::setMode(int64_t mode)
{
    if (mode == currentMode)
        return;
    if (mode == 0) {
        setFitButtons(0);
        currentMode = 0;
        askModeSet(0);
        return;
    }
    const int64_t presets = static_cast<int64_t>(mPresetVals.size());
    if (mode >= -3 && mode <= -1) {
        setFitButtons(mode);
        mPopup->setListIndex(presets - mode);  // the rows after the separator
    }
    const int64_t fitted = askModeSet(mode);
    mCurrentValue = fitted;
    mPopup->setCaption(getTextFromVal(fitted));
    if (fitted != 0)
        setComboBoxValue(fitted);
    lastGoodVal = fitted;
    if (mModesStick) {
        currentMode = mode;
    } else {
        // Without sticking modes a fit is a one-time command: back at 0, the same fit can be run
        // again instead of stopping at the test above.
        currentMode = 0;
        setFitButtons(0);
    }
    focusWindow();
}

void zoomCtrl2::myButtonMinus_Action()
{
    setMode(0);
    // Steps from the percentage shown, which need not be a preset: 87 goes to 75. The backward
    // walk finds the nearest lower preset only if they are in ascending order. At the smallest
    // preset the value stays, though a fit mode has already ended.
    const int64_t shown = getValFromText(mPopup->caption());
    for (auto it = mPresetVals.rbegin(); it != mPresetVals.rend(); ++it) {
        if (*it < shown) {
            setMode(0);
            setComboBoxValue(*it);
            return;
        }
    }
}

void zoomCtrl2::myButtonPlus_Action()
{
    setMode(0);
    const int64_t shown = getValFromText(mPopup->caption());
    // The first larger preset is the next step, 87 to 100; past the largest nothing is raised.
    for (const int64_t preset : mPresetVals) {
        if (preset > shown) {
            setMode(0);
            setComboBoxValue(preset);
            return;
        }
    }
}

void zoomCtrl2::BevelButton1_MenuAction(QAction *item)
{
    if (uiUpdateInProgress)
        return;
    // A failure here, the host's handlers included, ends the choice quietly.
    try {
        mPopup->setListIndexToMenuItem(item);
        const int64_t i = mPopup->getListIndex();
        if (i < 0)
            return;
        const int64_t n = static_cast<int64_t>(mPresetVals.size());
        if (i < n) {
            // Any fit ends before the new percentage is announced, so the host's handler hears
            // mode 0 first.
            setMode(0);
            setComboBoxValue(mPresetVals[size_t(i)]);
        } else if (i >= n + 1 && i <= n + 3) {
            // Undoes the row layout: with n = 14, row 16 gives -2. The separator, row n, matches
            // neither branch.
            setMode(n - i);
        }
        focusWindow();
    } catch (...) {
    }
}
