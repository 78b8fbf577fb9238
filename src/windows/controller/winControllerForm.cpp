// The control window's form: its window settings and the two passes that make its
// controls. Places are window coordinates (the content area's top left); a control
// inside a group box is placed relative to the box, so the box's origin is taken off.
#include "windows/controller/winController.h"

#include "controls/cls9Point.h"
#include "controls/myBevelButton.h"
#include "controls/myButton.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifMenuRole.h"
#include "view/contPageSelector.h"
#include "view/contSensitivtySlider.h"
#include "windows/controller/ControllerControls.h"
#include "windows/controller/settings/ScaleText.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <vector>

namespace {

// The small system font is the one at 11 points as well.
QFont smallFont()
{
    return modV4Globals::smallSystemFont();
}

// Makes a control of the window (parent null) or of a group box at a place in
// window coordinates, and names it.
template <class T>
T *makeControl(QWidget *content, QWidget *box, const char *name, int left, int top, int width, int height)
{
    // Without a box the control hangs on the content area. With one, the box becomes the parent,
    // so hiding, moving or disabling the box takes the control along. Either way Qt's parent owns
    // and deletes it, and the pointers kept by the window are only references.
    QWidget *parent = box ? box : content;
    auto *control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    // The box's position is relative to its own parent. This works because the group boxes sit
    // directly on the content area, and because a box has its final geometry before anything is
    // put inside it. Moving a box in the code afterwards would shift its controls as well.
    const QPoint origin = box ? box->pos() : QPoint(0, 0);
    // For example, PushButton3 is given as 249, 37 and GroupBox1 stands at 16, 20, so inside the
    // box the button lands at 233, 17. Width and height pass through unchanged.
    control->setGeometry(left - origin.x(), top - origin.y(), width, height);
    return control;
}

// The form's labels: small system font, one line, black, right aligned unless told.
QLabel *setUpLabel(QLabel *label, const QString &text, bool rightAligned = true)
{
    label->setText(text);
    label->setFont(smallFont());
    // Fixed as plain text so that Qt does not guess the format: a text containing angle brackets
    // is shown letter for letter instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // Handing the label back lets a caller wrap makeControl in this call and store the result in
    // one statement. Callers that want another alignment, word wrap or font must set it
    // afterwards, since this function overwrites alignment and font.
    return label;
}

// The pop-up list buttons: a drop-down menu with its arrows, the small font. They
// take the focus, so the keyboard reaches and opens them as it does a combo box.
void setUpPopup(myBevelButton *button, const QString &caption, int captionDeltaX)
{
    // Only the look and the focus are set here, no rows. Those come from the button's Open handler
    // or, for the two box pop-ups, from buildBoxesPopUps.
    button->setHasMenu(1);
    button->setHideDropDownArrows(false);
    button->setCaption(caption);
    button->setCaptionDelta(captionDeltaX, 0);
    button->setFont(smallFont());
    button->setAcceptFocus(true);
}

// Tab walks the controls as the window shows them, top to bottom and left to right;
// in the scale and rotation block column by column (the two scales, "Set", the two
// rotations), as its brackets join them. What the collapsed window cuts off is
// hidden, so Tab never lands where the user cannot see.
class KeyboardOrder final : public QObject {
public:
    // The content area is the parent, so the object lives as long as the controls it orders and
    // nobody has to keep a pointer to it. All widgets in the list must already exist and belong to
    // the same window.
    KeyboardOrder(QWidget *content, const std::vector<QWidget *> &order) : QObject(content), mContent(content)
    {
        // Links neighbours pairwise: for A, B, C it sets A before B, then B before C. Starting at
        // 1 means a list with no entry or a single one sets nothing and never reads out of range.
        for (size_t i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
        // Nothing is hidden at this point. The first pass of showWhatFits comes with the content
        // area's next resize event, which Qt delivers before a widget is first shown at the
        // latest.
        content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == mContent && event->type() == QEvent::Resize)
            showWhatFits();
        // The resize is only observed. The base class answers false, so the content area still
        // handles the event itself.
        return QObject::eventFilter(watched, event);
    }

private:
    // Works on the direct children only. A group box is judged as a whole and its controls follow
    // it, so a box cut through by the lower edge disappears completely instead of showing its
    // upper half. As visibility is set in both directions, a direct child hidden elsewhere comes
    // back at the next resize if it fits.
    void showWhatFits()
    {
        const int height = mContent->height();
        for (QObject *child : mContent->children()) {
            auto *control = qobject_cast<QWidget *>(child);
            // Children that are windows of their own, such as dialogs, have a geometry in screen
            // coordinates, so comparing it with the content height would mean nothing.
            if (control && !control->isWindow())
                control->setVisible(control->geometry().bottom() < height);
        }
    }

    // Not owned: this is the object's own parent, which deletes it.
    QWidget *mContent;
};

void setUpPushButton(QPushButton *button, const QString &caption, bool enabled, const QString &helpTag = {})
{
    button->setText(caption);
    button->setFont(smallFont());
    // The two "Browse..." buttons are the ones created enabled. The other push buttons start
    // disabled and have to be enabled elsewhere once their action makes sense.
    button->setEnabled(enabled);
    button->setToolTip(helpTag);
    // Together with the next call this keeps Return from pressing a button as a dialog's default
    // button would, for instance while a scale is being typed.
    button->setAutoDefault(false);
    button->setDefault(false);
}

void setUpGroupBox(QGroupBox *box, const QString &caption)
{
    box->setTitle(caption);
    box->setFont(smallFont());
}

void setUpScaleField(QLineEdit *field)
{
    field->setFont(smallFont());
    // The validator is a child of the field and is deleted with it. It filters what the user
    // types; text put in with setText is not checked, so code must supply a well-formed scale
    // itself.
    field->setValidator(new modScaleText::ScaleValidator(field));
}

}  // namespace

// Has to run before CreateControls, which places everything on the content area made here.
void winController::Layout()
{
    setObjectName("winController");
    setWindowTitle("Quorvel Control");
    // A floating palette without close, minimise or zoom buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The content area is a widget of its own so that window coordinates start below the menu bar.
    // A menu bar of any height leaves the places used in the two passes valid.
    mContent = new QWidget(this);
    mContent->setObjectName("content");
    setCentralWidget(mContent);
    // The user cannot resize it: the window is always its content (and a menu bar).
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // With the layout constraint above, the window follows the content area's fixed size. To
    // collapse or expand the window, change this size and not the window's: that also triggers the
    // resize event on which KeyboardOrder depends.
    mContent->setFixedSize(kWidth, kFullHeight);
    // The program's menus, as every window carries them: with no viewer open they are
    // reached here.
    modRoles::get<ifMenuRole>().installMainMenuBarOn(this);
}

// The order is binding. The first pass makes GroupBox7, which the second fills, and the keyboard
// order needs the pointers from both.
void winController::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    // Creation order does not match the order on screen, so the sequence is spelled out. "Save as
    // Defaults" at left 24, for example, comes before "Reset to Defaults" at left 229 in the same
    // row, although it is made later. A new focusable control must be added at its place here. For
    // the sensitivity the inner slider is listed, since that is the part that takes the focus.
    new KeyboardOrder(mContent, {mmyButton1,
                                 mPushButton3,
                                 mPushButton4,
                                 mpbMapping,
                                 mcontPageSelector1,
                                 mpbAutocheck,
                                 mpbClear,
                                 mmyBBRes,
                                 mcbColorManage,
                                 mcontSensitivtySlider1->Slider1(),
                                 mmyBBMode,
                                 mImageWell1,
                                 mcbHiliteDiffs,
                                 mmyBBReduceJitter,
                                 mpbResetComparisonSettings1,
                                 mpbResetComparisonSettings,
                                 mmyBBAlign2Box,
                                 mcls9Point1,
                                 mmyBBBox2Rasterize,
                                 mbbAlignByPoints,
                                 mbbAlignAndScaleByPoints,
                                 mbbManualCrop,
                                 mtfPDF1Scale,
                                 mtfPDF2Scale,
                                 mbbSetPDFScalesAndRots,
                                 mmyBBPDF1Rot,
                                 mmyBBPDF2Rot,
                                 mpbResetAlignAndScale,
                                 mcbKeepViewerOpen,
                                 mmyBBUnits});
}

// Called once a control has its settings but before its signals are connected, so a hook that
// changes the control does not set off the window's handlers through those connections. The name
// check works in debug builds only, and catches a name given differently to makeControl and to
// this call.
void winController::built(QWidget *control, const QString &name)
{
    Q_ASSERT(control->objectName() == name);
    if (formStepHook)
        formStepHook(name);
}

void winController::_CreateControls0()
{
    QWidget *const w = mContent;

    // Each group box is made before its contents, because makeControl reads the box's position.
    // The order among the boxes is free; this one is made first although two others stand above
    // it.
    mGroupBox5 = makeControl<QGroupBox>(w, nullptr, "GroupBox5", 16, 197, 325, 54);
    setUpGroupBox(mGroupBox5, "Page");
    built(mGroupBox5, "GroupBox5");

    mcontPageSelector1 = makeControl<contPageSelector>(w, mGroupBox5, "contPageSelector1", 94, 217, 170, 28);
    // The selector gets the manager that mManager holds at this moment, so the manager has to be
    // in place before this pass runs. Replacing it later would not reach the selector through this
    // line.
    mcontPageSelector1->setCoordinator(mManager.get());
    mcontPageSelector1->setTakesFocus(true);
    built(mcontPageSelector1, "contPageSelector1");
    // Connections come last, here and for the other controls: the initial values set above must
    // not arrive in the handlers as if the user had chosen them.
    connect(mcontPageSelector1, &contPageSelector::valueChanged, this, &winController::contPageSelector1_valueChanged);
    connect(mcontPageSelector1, &contPageSelector::Open3, this, &winController::contPageSelector1_Open3);

    mGroupBox1 = makeControl<QGroupBox>(w, nullptr, "GroupBox1", 16, 20, 325, 48);
    setUpGroupBox(mGroupBox1, "PDF 1");
    built(mGroupBox1, "GroupBox1");
    mGroupBox1->installEventFilter(this);  // its drops

    mPushButton3 = makeControl<QPushButton>(w, mGroupBox1, "PushButton3", 249, 37, 80, 22);
    setUpPushButton(mPushButton3, "Browse...", true);
    // Replaces the small font that setUpPushButton has just set, so it has to stay after that
    // call.
    mPushButton3->setFont(modV4Globals::systemFont());
    built(mPushButton3, "PushButton3");
    connect(mPushButton3, &QPushButton::clicked, this, &winController::PushButton3_Action);

    mstPath1 = makeControl<QLabel>(w, mGroupBox1, "stPath1", 27, 41, 210, 20);
    setUpLabel(mstPath1, "Select a PDF...", false);
    mstPath1->setFont(smallFont());
    built(mstPath1, "stPath1");

    mGroupBox2 = makeControl<QGroupBox>(w, nullptr, "GroupBox2", 16, 69, 325, 48);
    setUpGroupBox(mGroupBox2, "PDF 2");
    built(mGroupBox2, "GroupBox2");
    // The window is the filter for both file boxes, so its event filter must look at the watched
    // object to know which PDF is meant.
    mGroupBox2->installEventFilter(this);

    mPushButton4 = makeControl<QPushButton>(w, mGroupBox2, "PushButton4", 251, 86, 80, 22);
    setUpPushButton(mPushButton4, "Browse...", true);
    built(mPushButton4, "PushButton4");
    connect(mPushButton4, &QPushButton::clicked, this, &winController::PushButton4_Action);

    mstPath2 = makeControl<QLabel>(w, mGroupBox2, "stPath2", 27, 90, 210, 20);
    setUpLabel(mstPath2, "Select a PDF...", false);
    mstPath2->setFont(smallFont());
    built(mstPath2, "stPath2");

    mGroupBox4 = makeControl<QGroupBox>(w, nullptr, "GroupBox4", 16, 288, 325, 188);
    setUpGroupBox(mGroupBox4, "PDF Comparison Settings");
    built(mGroupBox4, "GroupBox4");

    mstTolerance = setUpLabel(makeControl<QLabel>(w, mGroupBox4, "stTolerance", 24, 352, 56, 18), "Sensitivity");
    built(mstTolerance, "stTolerance");
    mstRes2 = setUpLabel(makeControl<QLabel>(w, mGroupBox4, "stRes2", 45, 388, 35, 20), "Mode");
    built(mstRes2, "stRes2");
    mstReduceJitter =
        setUpLabel(makeControl<QLabel>(w, mGroupBox4, "stReduceJitter", 177, 419, 94, 20), "Reduce 'Jitter'");
    built(mstReduceJitter, "stReduceJitter");

    mcbHiliteDiffs = makeControl<QCheckBox>(w, mGroupBox4, "cbHiliteDiffs", 49, 419, 136, 20);
    mcbHiliteDiffs->setText("Flag Differences");
    mcbHiliteDiffs->setFont(smallFont());
    // Set before the connection below, so the starting state does not write a flagging setting to
    // the coordinator.
    mcbHiliteDiffs->setChecked(false);
    built(mcbHiliteDiffs, "cbHiliteDiffs");
    // Set by code too (the refresh), which the handler's guard answers.
    connect(mcbHiliteDiffs, &QCheckBox::toggled, this, [this] { cbHiliteDiffs_Action(); });

    mImageWell1 = makeControl<ImageWell>(w, mGroupBox4, "ImageWell1", 304, 385, 28, 28);
    mImageWell1->setToolTip("Double-click to change the highlight color for found differences.");
    // Lets both Tab and a click give the well the focus. Without it the entry in the keyboard
    // order would have no effect.
    mImageWell1->setFocusPolicy(Qt::StrongFocus);
    built(mImageWell1, "ImageWell1");
    // Unlike MouseUp this is a callable member and not a signal: it holds one handler, whose bool
    // goes back to the well. The handler answers false while the right button is down.
    mImageWell1->MouseDown = [this](int x, int y) { return ImageWell1_MouseDown(x, y); };
    connect(mImageWell1, &ImageWell::MouseUp, this, &winController::ImageWell1_MouseUp);

    mstHighlight = setUpLabel(makeControl<QLabel>(w, mGroupBox4, "stHighlight", 190, 388, 110, 20), "Difference Color");
    built(mstHighlight, "stHighlight");

    mcontSensitivtySlider1 =
        makeControl<contSensitivtySlider>(w, mGroupBox4, "contSensitivtySlider1", 87, 345, 244, 30);
    mcontSensitivtySlider1->updateInProgress = false;
    mcontSensitivtySlider1->setToolTip("Select the threshhold in pixel values required to be considered "
                                       "\"different.\" Higher settings will find more differences.");
    built(mcontSensitivtySlider1, "contSensitivtySlider1");
    // The value is a double and is passed on unrounded as the tolerance. Moves made by code during
    // a refresh arrive here too, and the handler drops them while mUIUpdateInProgress is set.
    connect(mcontSensitivtySlider1, &contSensitivtySlider::valueChanged, this,
            &winController::contSensitivtySlider1_valueChanged);

    mmyBBMode = makeControl<myBevelButton>(w, mGroupBox4, "myBBMode", 87, 385, 90, 24);
    setUpPopup(mmyBBMode, "XXX", 8);
    built(mmyBBMode, "myBBMode");
    // Open and MenuAction divide the work: myBBMode_Open fills the rows, and myBBMode_MenuAction
    // makes the chosen one current and hands its tag to the coordinator. The rows therefore need
    // tags, as a row without one changes nothing.
    connect(mmyBBMode, &myBevelButton::Open, this, &winController::myBBMode_Open);
    connect(mmyBBMode, &myBevelButton::MenuAction, this, &winController::myBBMode_MenuAction);

    mmyBBReduceJitter = makeControl<myBevelButton>(w, mGroupBox4, "myBBReduceJitter", 276, 416, 57, 24);
    setUpPopup(mmyBBReduceJitter, "XXX", 8);
    built(mmyBBReduceJitter, "myBBReduceJitter");
    connect(mmyBBReduceJitter, &myBevelButton::Open, this, &winController::myBBReduceJitter_Open);
    connect(mmyBBReduceJitter, &myBevelButton::MenuAction, this, &winController::myBBReduceJitter_MenuAction);

    mstRes1 = setUpLabel(makeControl<QLabel>(w, mGroupBox4, "stRes1", 155, 312, 26, 20), "ppi", false);
    built(mstRes1, "stRes1");

    mmyBBRes = makeControl<myBevelButton>(w, mGroupBox4, "myBBRes", 87, 308, 64, 24);
    setUpPopup(mmyBBRes, "XXX", 10);
    built(mmyBBRes, "myBBRes");
    connect(mmyBBRes, &myBevelButton::Open, this, &winController::myBBRes_Open);
    connect(mmyBBRes, &myBevelButton::MenuAction, this, &winController::myBBRes_MenuAction);

    mstRes = setUpLabel(makeControl<QLabel>(w, mGroupBox4, "stRes", 55, 312, 25, 20), "Res.");
    built(mstRes, "stRes");

    mcbColorManage = makeControl<QCheckBox>(w, mGroupBox4, "cbColorManage", 207, 312, 125, 20);
    mcbColorManage->setText("Color Management");
    mcbColorManage->setFont(smallFont());
    mcbColorManage->setChecked(false);
    built(mcbColorManage, "cbColorManage");
    // toggled also reports changes made by code, so cbColorManage_Action runs for a refresh as
    // well as for a click.
    connect(mcbColorManage, &QCheckBox::toggled, this, [this] { cbColorManage_Action(); });

    mpbResetComparisonSettings =
        makeControl<QPushButton>(w, mGroupBox4, "pbResetComparisonSettings", 229, 444, 105, 22);
    setUpPushButton(mpbResetComparisonSettings, "Reset to Defaults", false, "Reset all comparison-related settings");
    built(mpbResetComparisonSettings, "pbResetComparisonSettings");
    // The handler passes a default-constructed difference record, so all its values go back
    // together, colours and mode included. A default is changed in that constructor, not here.
    connect(mpbResetComparisonSettings, &QPushButton::clicked, this,
            &winController::pbResetComparisonSettings_Action);

    mpbResetComparisonSettings1 =
        makeControl<QPushButton>(w, mGroupBox4, "pbResetComparisonSettings1", 24, 444, 105, 22);
    setUpPushButton(mpbResetComparisonSettings1, "Save as Defaults", false,
                    "Save comparison-related settings as default");
    built(mpbResetComparisonSettings1, "pbResetComparisonSettings1");
    connect(mpbResetComparisonSettings1, &QPushButton::clicked, this,
            &winController::pbResetComparisonSettings1_Action);

    // No group box, so the numbers are used as they stand. The button lies in the gap between the
    // "Page" box, which ends at 251, and the comparison settings, which start at 288.
    mpbAutocheck = makeControl<QPushButton>(w, nullptr, "pbAutocheck", 16, 254, 105, 22);
    setUpPushButton(mpbAutocheck, "Check All Pages", false,
                    "Start a background check of all pages using the current PDF Rendering Settings.");
    built(mpbAutocheck, "pbAutocheck");
    connect(mpbAutocheck, &QPushButton::clicked, this, &winController::pbAutocheck_Action);

    mpbClear = makeControl<QPushButton>(w, nullptr, "pbClear", 262, 254, 79, 22);
    setUpPushButton(mpbClear, "Clear", false, "Clear all PDF file-related information.");
    built(mpbClear, "pbClear");
    connect(mpbClear, &QPushButton::clicked, this, &winController::pbClear_Action);

    mGroupBox6 = makeControl<QGroupBox>(w, nullptr, "GroupBox6", 16, 119, 325, 72);
    setUpGroupBox(mGroupBox6, "Map Pages");
    built(mGroupBox6, "GroupBox6");

    mpbMapping = makeControl<QPushButton>(w, mGroupBox6, "pbMapping", 288, 148, 43, 22);
    setUpPushButton(mpbMapping, "Map", false);
    built(mpbMapping, "pbMapping");
    connect(mpbMapping, &QPushButton::clicked, this, &winController::pbMapping_Action);

    mLabelMappingStats = setUpLabel(makeControl<QLabel>(w, mGroupBox6, "LabelMappingStats", 25, 148, 251, 32), "", false);
    // The statistics may need two lines in the 32 pixels of height. Wrapping and top alignment are
    // set after setUpLabel, which would otherwise centre the text vertically again.
    mLabelMappingStats->setWordWrap(true);
    mLabelMappingStats->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    built(mLabelMappingStats, "LabelMappingStats");

    // Made in this pass but filled in the next one. If it is moved, it must still come before
    // _CreateControls1.
    mGroupBox7 = makeControl<QGroupBox>(w, nullptr, "GroupBox7", 16, 484, 325, 195);
    // Stored with a doubled ampersand, which shows as one.
    setUpGroupBox(mGroupBox7, "Alignment && Crop");
    built(mGroupBox7, "GroupBox7");
}

void winController::_CreateControls1()
{
    QWidget *const w = mContent;
    // A null box would raise no error here: makeControl would take it to mean "no box" and put the
    // controls straight on the content area, where they would no longer follow the group.
    QGroupBox *const g = mGroupBox7;

    mcls9Point1 = makeControl<cls9Point>(w, g, "cls9Point1", 267, 509, 20, 20);
    // The switched-off state and mode 0 are set before modeChanged is connected, so building the
    // form does not report an alignment choice.
    mcls9Point1->setMyEnbaled(false);
    mcls9Point1->setMode(0);
    mcls9Point1->setFocusPolicy(Qt::StrongFocus);
    built(mcls9Point1, "cls9Point1");
    connect(mcls9Point1, &cls9Point::modeChanged, this, [this](qint64 mode) { cls9Point1_modeChanged(mode); });
    connect(mcls9Point1, &cls9Point::open2, this, &winController::cls9Point1_open2);

    mstBox = setUpLabel(makeControl<QLabel>(w, g, "stBox", 45, 509, 78, 20), "Align to Box");
    built(mstBox, "stBox");
    mstBox1 = setUpLabel(makeControl<QLabel>(w, g, "stBox1", 45, 535, 78, 20), "Crop to Box");
    built(mstBox1, "stBox1");

    mbbAlignAndScaleByPoints = makeControl<myBevelButton>(w, g, "bbAlignAndScaleByPoints", 123, 567, 128, 22);
    // This caption is the lasting one. The Open and MenuAction handlers read it from the button
    // and put it back after changing the rows, so a chosen method never replaces it.
    setUpPopup(mbbAlignAndScaleByPoints, "Cust. Align & Scale", 5);
    mbbAlignAndScaleByPoints->setCaptionPlacement(1);
    built(mbbAlignAndScaleByPoints, "bbAlignAndScaleByPoints");
    connect(mbbAlignAndScaleByPoints, &myBevelButton::Open, this, &winController::bbAlignAndScaleByPoints_Open);
    connect(mbbAlignAndScaleByPoints, &myBevelButton::MenuAction, this,
            &winController::bbAlignAndScaleByPoints_MenuAction);

    mbbAlignByPoints = makeControl<myBevelButton>(w, g, "bbAlignByPoints", 27, 567, 88, 22);
    setUpPopup(mbbAlignByPoints, "Cust. Align", 5);
    mbbAlignByPoints->setCaptionPlacement(1);
    built(mbbAlignByPoints, "bbAlignByPoints");
    connect(mbbAlignByPoints, &myBevelButton::Open, this, &winController::bbAlignByPoints_Open);
    connect(mbbAlignByPoints, &myBevelButton::MenuAction, this, &winController::bbAlignByPoints_MenuAction);

    mtfPDF2Scale = makeControl<QLineEdit>(w, g, "tfPDF2Scale", 103, 623, 48, 20);
    setUpScaleField(mtfPDF2Scale);
    built(mtfPDF2Scale, "tfPDF2Scale");
    // textChanged fires for each edit, half-typed numbers included, and also when code fills the
    // field. The handler cannot take a call as a sign that the user has finished.
    connect(mtfPDF2Scale, &QLineEdit::textChanged, this, [this] { tfPDF2Scale_TextChange(); });

    mLabel4 = setUpLabel(makeControl<QLabel>(w, g, "Label4", 26, 623, 72, 20), "PDF2 Scale %");
    built(mLabel4, "Label4");

    mtfPDF1Scale = makeControl<QLineEdit>(w, g, "tfPDF1Scale", 103, 597, 48, 20);
    setUpScaleField(mtfPDF1Scale);
    built(mtfPDF1Scale, "tfPDF1Scale");
    connect(mtfPDF1Scale, &QLineEdit::textChanged, this, [this] { tfPDF1Scale_TextChange(); });

    mLabel1 = setUpLabel(makeControl<QLabel>(w, g, "Label1", 26, 597, 72, 20), "PDF1 Scale %");
    built(mLabel1, "Label1");

    mbbSetPDFScalesAndRots = makeControl<myBevelButton>(w, g, "bbSetPDFScalesAndRots", 174, 610, 32, 20);
    // Without a menu the button reports a click through Action, not MenuAction. That is why
    // setUpPopup, which turns the menu on, is not used and the font and focus are set one by one.
    mbbSetPDFScalesAndRots->setHasMenu(0);
    mbbSetPDFScalesAndRots->setFont(smallFont());
    mbbSetPDFScalesAndRots->setAcceptFocus(true);
    mbbSetPDFScalesAndRots->setCaptionAlign(3);
    mbbSetPDFScalesAndRots->setIconAlign(2);  // the word "Set" centred on the button
    built(mbbSetPDFScalesAndRots, "bbSetPDFScalesAndRots");
    connect(mbbSetPDFScalesAndRots, &myBevelButton::Action, this, &winController::bbSetPDFScalesAndRots_Action);

    // Fills the gap between the scale fields, which end at 151, and the "Set" button, which starts
    // at 174. It reaches from the middle of the upper field (597 + 10 = 607) to the middle of the
    // lower one (623 + 10 = 633), so these numbers must move together with the fields.
    mCanvas2 = makeControl<ControllerCanvas>(w, g, "Canvas2", 153, 607, 20, 26);
    built(mCanvas2, "Canvas2");
    connect(mCanvas2, &ControllerCanvas::Paint, this, &winController::Canvas2_Paint);

    mLabel2 = setUpLabel(makeControl<QLabel>(w, g, "Label2", 278, 597, 54, 20), "PDF1 Rot.");
    built(mLabel2, "Label2");
    mLabel3 = setUpLabel(makeControl<QLabel>(w, g, "Label3", 278, 623, 54, 20), "PDF2 Rot.");
    built(mLabel3, "Label3");

    // A second way to the same picker: the custom rows of the "Crop to Box" pop-up also end in
    // doCustomCrop.
    mbbManualCrop = makeControl<myBevelButton>(w, g, "bbManualCrop", 261, 567, 70, 22);
    mbbManualCrop->setHasMenu(0);
    mbbManualCrop->setCaption("Cust. Crop");
    mbbManualCrop->setFont(smallFont());
    mbbManualCrop->setAcceptFocus(true);
    mbbManualCrop->setCaptionAlign(3);
    mbbManualCrop->setCaptionPlacement(1);
    built(mbbManualCrop, "bbManualCrop");
    connect(mbbManualCrop, &myBevelButton::Action, this, &winController::bbManualCrop_Action);

    // No Open handler is connected here or for the crop pop-up below. Their rows depend on the
    // boxes found in the two PDFs, and buildBoxesPopUps fills both buttons together.
    mmyBBAlign2Box = makeControl<myBevelButton>(w, g, "myBBAlign2Box", 128, 507, 130, 22);
    setUpPopup(mmyBBAlign2Box, "", 0);
    built(mmyBBAlign2Box, "myBBAlign2Box");
    connect(mmyBBAlign2Box, &myBevelButton::MenuAction, this, &winController::myBBAlign2Box_MenuAction);

    mmyBBBox2Rasterize = makeControl<myBevelButton>(w, g, "myBBBox2Rasterize", 128, 532, 130, 22);
    setUpPopup(mmyBBBox2Rasterize, "", 0);
    built(mmyBBBox2Rasterize, "myBBBox2Rasterize");
    connect(mmyBBBox2Rasterize, &myBevelButton::MenuAction, this, &winController::myBBBox2Rasterize_MenuAction);

    mmyBBPDF1Rot = makeControl<myBevelButton>(w, g, "myBBPDF1Rot", 229, 597, 48, 20);
    setUpPopup(mmyBBPDF1Rot, "", 0);
    built(mmyBBPDF1Rot, "myBBPDF1Rot");
    connect(mmyBBPDF1Rot, &myBevelButton::Open, this, &winController::myBBPDF1Rot_Open);
    connect(mmyBBPDF1Rot, &myBevelButton::MenuAction, this, &winController::myBBPDF1Rot_MenuAction);

    mmyBBPDF2Rot = makeControl<myBevelButton>(w, g, "myBBPDF2Rot", 229, 623, 48, 20);
    setUpPopup(mmyBBPDF2Rot, "", 0);
    built(mmyBBPDF2Rot, "myBBPDF2Rot");
    connect(mmyBBPDF2Rot, &myBevelButton::Open, this, &winController::myBBPDF2Rot_Open);
    connect(mmyBBPDF2Rot, &myBevelButton::MenuAction, this, &winController::myBBPDF2Rot_MenuAction);

    // The counterpart of Canvas2 on the other side of "Set": it starts at 207, just past the
    // button's end at 206, and leads to the rotation pop-ups at 229, with the same vertical span.
    mCanvas3 = makeControl<ControllerCanvas>(w, g, "Canvas3", 207, 607, 20, 26);
    built(mCanvas3, "Canvas3");
    connect(mCanvas3, &ControllerCanvas::Paint, this, &winController::Canvas3_Paint);

    mpbResetAlignAndScale = makeControl<QPushButton>(w, g, "pbResetAlignAndScale", 227, 648, 105, 22);
    setUpPushButton(mpbResetAlignAndScale, "Reset to Defaults", false,
                    "Reset all scaling and alignment-related settings");
    built(mpbResetAlignAndScale, "pbResetAlignAndScale");
    connect(mpbResetAlignAndScale, &QPushButton::clicked, this, &winController::pbResetAlignAndScale_Action);

    // Stands below the last group box, directly on the content area, so showWhatFits decides on it
    // by itself: its bottom is 708, and it needs a content height of at least 709.
    mmyBBUnits = makeControl<myBevelButton>(w, nullptr, "myBBUnits", 241, 685, 100, 24);
    setUpPopup(mmyBBUnits, "", 0);
    built(mmyBBUnits, "myBBUnits");
    connect(mmyBBUnits, &myBevelButton::Open, this, &winController::myBBUnits_Open);
    connect(mmyBBUnits, &myBevelButton::MenuAction, this, &winController::myBBUnits_MenuAction);

    // The highest control, with its bottom at 18, so it stays visible and reachable by Tab at any
    // content height above that, even when the rest is cut off.
    mmyButton1 = makeControl<myButton>(w, nullptr, "myButton1", 333, 4, 19, 15);
    mmyButton1->PDFResourceName = "Full";
    mmyButton1->setDrawBorder(true);
    mmyButton1->value = false;
    mmyButton1->setCurrentResourceName(QString());
    mmyButton1->setCurrentResourceScalePercent(0);
    mmyButton1->setAcceptFocus(true);
    built(mmyButton1, "myButton1");
    connect(mmyButton1, &myButton::Action, this, &winController::myButton1_Action);
    connect(mmyButton1, &myButton::Open2, this, &winController::myButton1_Open2);

    // Has no text of its own, because a check box does not wrap its caption. Label5 carries the
    // words instead.
    mcbKeepViewerOpen = makeControl<QCheckBox>(w, nullptr, "cbKeepViewerOpen", 14, 687, 181, 20);
    mcbKeepViewerOpen->setFont(smallFont());
    mcbKeepViewerOpen->setChecked(false);
    built(mcbKeepViewerOpen, "cbKeepViewerOpen");
    // The user's clicks only: the window sets the box when it opens without asking
    // for viewer windows to open or close then.
    connect(mcbKeepViewerOpen, &QCheckBox::clicked, this, &winController::cbKeepViewerOpen_Action);

    // Made after the check box and therefore stacked above it: the label covers 34 to 134 of the
    // box's 14 to 195 and leaves the check mark at the left uncovered.
    mLabel5 = setUpLabel(makeControl<QLabel>(w, nullptr, "Label5", 34, 687, 100, 35), "Keep one viewer window open",
                         false);
    mLabel5->setWordWrap(true);
    mLabel5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The check box's caption: a click on it reaches the box.
    mLabel5->setAttribute(Qt::WA_TransparentForMouseEvents);
    built(mLabel5, "Label5");

    mstUnits = setUpLabel(makeControl<QLabel>(w, nullptr, "stUnits", 208, 687, 28, 20), "Units");
    built(mstUnits, "stUnits");
}
