// The control window's form: the window's settings, every control with its kind,
// place (window coordinates), text and state as the window opens, the order in
// which the form builds them, and a failing step ending the build.
#include "ControllerTestSupport.h"

#include <QLayout>
#include <QtTest/qtestspontaneevent.h>

namespace {

using ControllerForm = ControllerTest;

// One expected control. The order of the rows matters as much as their content: one test looks
// each control up by name, another compares the whole sequence of names with the steps the form
// reports. A control added to the form needs its row at the place where it is built.
struct Row {
    const char *name;
    const char *kind;  // the class
    QRect place;       // in window coordinates
    // Null and empty differ here: the "" of LabelMappingStats demands an empty label, while kNone
    // skips the comparison.
    QString text;      // caption or text; null: not looked at
    bool enabled;
    // A row that leaves this out still checks something: the control must then have no tool tip at
    // all.
    QString helpTag = {};
};

// Default-constructed, so isNull() is true; a QString made from "" would be empty but not null,
// and the text would be compared.
const QString kNone;

// In creation order.
const std::vector<Row> &formTable()
{
    // Built at the first call and shared by the tests after that, so nothing may change it. The
    // places are window coordinates even for controls inside a group box.
    static const std::vector<Row> rows = {
        {"GroupBox5", "QGroupBox", {16, 197, 325, 54}, "Page", true},
        {"contPageSelector1", "contPageSelector", {94, 217, 170, 28}, kNone, true},
        {"GroupBox1", "QGroupBox", {16, 20, 325, 48}, "PDF 1", true},
        {"PushButton3", "QPushButton", {249, 37, 80, 22}, "Browse...", true},
        {"stPath1", "QLabel", {27, 41, 210, 20}, "Select a PDF...", true},
        {"GroupBox2", "QGroupBox", {16, 69, 325, 48}, "PDF 2", true},
        {"PushButton4", "QPushButton", {251, 86, 80, 22}, "Browse...", true},
        {"stPath2", "QLabel", {27, 90, 210, 20}, "Select a PDF...", true},
        {"GroupBox4", "QGroupBox", {16, 288, 325, 188}, "PDF Comparison Settings", true},
        {"stTolerance", "QLabel", {24, 352, 56, 18}, "Sensitivity", true},
        {"stRes2", "QLabel", {45, 388, 35, 20}, "Mode", true},
        {"stReduceJitter", "QLabel", {177, 419, 94, 20}, "Reduce 'Jitter'", true},
        {"cbHiliteDiffs", "QCheckBox", {49, 419, 136, 20}, "Flag Differences", true},
        {"ImageWell1", "ImageWell", {304, 385, 28, 28}, kNone, true,
         "Double-click to change the highlight color for found differences."},
        {"stHighlight", "QLabel", {190, 388, 110, 20}, "Difference Color", true},
        {"contSensitivtySlider1", "contSensitivtySlider", {87, 345, 244, 30}, kNone, true,
         "Select the threshhold in pixel values required to be considered \"different.\" Higher settings will find "
         "more differences."},
        {"myBBMode", "myBevelButton", {87, 385, 90, 24}, kNone, true},
        {"myBBReduceJitter", "myBevelButton", {276, 416, 57, 24}, kNone, true},
        {"stRes1", "QLabel", {155, 312, 26, 20}, "ppi", true},
        {"myBBRes", "myBevelButton", {87, 308, 64, 24}, kNone, true},
        {"stRes", "QLabel", {55, 312, 25, 20}, "Res.", true},
        {"cbColorManage", "QCheckBox", {207, 312, 125, 20}, "Color Management", true},
        {"pbResetComparisonSettings", "QPushButton", {229, 444, 105, 22}, "Reset to Defaults", false,
         "Reset all comparison-related settings"},
        {"pbResetComparisonSettings1", "QPushButton", {24, 444, 105, 22}, "Save as Defaults", false,
         "Save comparison-related settings as default"},
        {"pbAutocheck", "QPushButton", {16, 254, 105, 22}, "Check All Pages", false,
         "Start a background check of all pages using the current PDF Rendering Settings."},
        {"pbClear", "QPushButton", {262, 254, 79, 22}, "Clear", false, "Clear all PDF file-related information."},
        {"GroupBox6", "QGroupBox", {16, 119, 325, 72}, "Map Pages", true},
        {"pbMapping", "QPushButton", {288, 148, 43, 22}, "Map", false},
        {"LabelMappingStats", "QLabel", {25, 148, 251, 32}, "", true},
        {"GroupBox7", "QGroupBox", {16, 484, 325, 195}, "Alignment && Crop", true},
        // The second pass.
        {"cls9Point1", "cls9Point", {267, 509, 20, 20}, kNone, true},
        {"stBox", "QLabel", {45, 509, 78, 20}, "Align to Box", true},
        {"stBox1", "QLabel", {45, 535, 78, 20}, "Crop to Box", true},
        {"bbAlignAndScaleByPoints", "myBevelButton", {123, 567, 128, 22}, kNone, true},
        {"bbAlignByPoints", "myBevelButton", {27, 567, 88, 22}, kNone, true},
        {"tfPDF2Scale", "QLineEdit", {103, 623, 48, 20}, kNone, true},
        {"Label4", "QLabel", {26, 623, 72, 20}, "PDF2 Scale %", true},
        {"tfPDF1Scale", "QLineEdit", {103, 597, 48, 20}, kNone, true},
        {"Label1", "QLabel", {26, 597, 72, 20}, "PDF1 Scale %", true},
        {"bbSetPDFScalesAndRots", "myBevelButton", {174, 610, 32, 20}, kNone, false},  // nothing pending: "Set" greyed
        {"Canvas2", "ControllerCanvas", {153, 607, 20, 26}, kNone, true},
        {"Label2", "QLabel", {278, 597, 54, 20}, "PDF1 Rot.", true},
        {"Label3", "QLabel", {278, 623, 54, 20}, "PDF2 Rot.", true},
        {"bbManualCrop", "myBevelButton", {261, 567, 70, 22}, "Cust. Crop", true},
        {"myBBAlign2Box", "myBevelButton", {128, 507, 130, 22}, "", true},
        {"myBBBox2Rasterize", "myBevelButton", {128, 532, 130, 22}, "", true},
        {"myBBPDF1Rot", "myBevelButton", {229, 597, 48, 20}, kNone, true},
        {"myBBPDF2Rot", "myBevelButton", {229, 623, 48, 20}, kNone, true},
        {"Canvas3", "ControllerCanvas", {207, 607, 20, 26}, kNone, true},
        {"pbResetAlignAndScale", "QPushButton", {227, 648, 105, 22}, "Reset to Defaults", false,
         "Reset all scaling and alignment-related settings"},
        {"myBBUnits", "myBevelButton", {241, 685, 100, 24}, kNone, true},
        {"myButton1", "myButton", {333, 4, 19, 15}, kNone, true},
        {"cbKeepViewerOpen", "QCheckBox", {14, 687, 181, 20}, "", true},
        {"Label5", "QLabel", {34, 687, 100, 35}, "Keep one viewer window open", true},
        {"stUnits", "QLabel", {208, 687, 28, 20}, "Units", true},
    };
    return rows;
}

// Reads the visible text through whichever accessor the control's class has. The first matching
// class wins, so a PictureButton answers with its caption before the general button case is tried.
QString textOf(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *box = qobject_cast<const QGroupBox *>(w))
        return box->title();
    if (auto *picture = qobject_cast<const PictureButton *>(w))
        return picture->caption();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (auto *field = qobject_cast<const QLineEdit *>(w))
        return field->text();
    // A control of no kind above gives a null string. QString compares null equal to empty, so a
    // row expecting "" would pass for such a control; give it kNone or add its class here.
    return {};
}

}  // namespace

TEST_F(ControllerForm, OpensAsAFixedFloatingPaletteWithoutACloseButton)
{
    winController &w = window();
    EXPECT_EQ(w.windowTitle(), QString("Quorvel Control"));
    EXPECT_EQ(w.objectName(), QString("winController"));
    // The mask strips the hint bits and leaves the window type. Equality is needed because
    // Qt::Tool shares bits with other types, such as Qt::Dialog, so a plain bit test would accept
    // those too.
    EXPECT_EQ(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.contentHeight(), 722);
    EXPECT_EQ(w.centralWidget()->size(), QSize(357, 722));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the user cannot resize it";
    EXPECT_TRUE(shell.controlWindowShowing);
    // One subscriber is there without the window, and the window adds the second. The count falls
    // back to 1 once the window has closed.
    EXPECT_EQ(coordinator->subscriberCount(), 2);

    // Closing by the user (through the window manager) is refused; the program's
    // quit closes it.
    QCloseEvent byTheUser;
    // The spontaneous mark says that the event comes from the window system. It is what sets this
    // close apart from the program's own below.
    QSpontaneKeyEvent::setSpontaneous(&byTheUser);
    QCoreApplication::instance()->notify(&w, &byTheUser);  // as delivered: sendEvent would unmark it
    // A QCloseEvent starts out accepted, so false here means that the window itself turned the
    // close down.
    EXPECT_FALSE(byTheUser.isAccepted());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(coordinator->subscriberCount(), 2);
    closeWindow();
    EXPECT_FALSE(shell.controlWindowShowing);
    EXPECT_EQ(coordinator->subscriberCount(), 1);
}

// Walks the table and compares each row with the control of that object name, then checks what the
// table has no column for: alignment, word wrap, parents and the starting state of the composite
// controls.
TEST_F(ControllerForm, EveryControlHasItsKindPlaceTextAndStateBeforeAnyDocument)
{
    winController &w = window();
    for (const Row &row : formTable()) {
        SCOPED_TRACE(row.name);
        const auto *control = w.findChild<QWidget *>(row.name);
        // Ends the test at once, since the lines below use the pointer. The other comparisons let
        // the loop go on, so one run reports the wrong values of several controls.
        ASSERT_NE(control, nullptr);
        // True for subclasses as well, so a row may name a base class.
        EXPECT_TRUE(control->inherits(row.kind)) << control->metaObject()->className();
        // PushButton3 shows why pos() would not do: its parent GroupBox1 starts at (16, 20), so
        // its expected (249, 37) in the window is only (233, 17) within the box.
        EXPECT_EQ(windowRect(control), row.place);
        if (!row.text.isNull()) {
            EXPECT_EQ(textOf(control), row.text);
        }
        EXPECT_EQ(control->isEnabled(), row.enabled);
        EXPECT_EQ(control->toolTip(), row.helpTag);
        // Qt reports a widget visible only when its ancestors are shown too, so this needs the
        // window open.
        EXPECT_TRUE(control->isVisible());
    }
    // Labels end against what they name; "ppi", the paths and the statistics start left.
    for (const char *name : {"stTolerance", "stRes2", "stReduceJitter", "stHighlight", "stRes", "stBox", "Label1"})
        EXPECT_TRUE(w.findChild<QLabel *>(name)->alignment() & Qt::AlignRight) << name;
    for (const char *name : {"stRes1", "stPath1", "stPath2", "LabelMappingStats", "Label5"})
        EXPECT_TRUE(w.findChild<QLabel *>(name)->alignment() & Qt::AlignLeft) << name;
    EXPECT_TRUE(w.LabelMappingStats()->wordWrap());
    EXPECT_TRUE(w.Label5()->wordWrap());
    EXPECT_FALSE(w.cbHiliteDiffs()->isChecked());
    // The page selector opens switched off: its list and its arrows.
    EXPECT_FALSE(w.contPageSelector1()->myBevelButton1()->isEnabled());
    EXPECT_FALSE(w.contPageSelector1()->myButtonForward()->isEnabled());
    // Controls in a group box lie in it.
    EXPECT_EQ(w.PushButton3()->parentWidget(), w.GroupBox1());
    EXPECT_EQ(w.contPageSelector1()->parentWidget(), w.GroupBox5());
    EXPECT_EQ(w.pbMapping()->parentWidget(), w.GroupBox6());
    EXPECT_EQ(w.myBBUnits()->parentWidget(), w.centralWidget());
    // The anchor chooser starts switched off at the top-left cell; the box pop-ups are empty.
    EXPECT_EQ(w.cls9Point1()->getMode(), 0);
    EXPECT_EQ(w.myBBAlign2Box()->listCount(), 0);
    EXPECT_EQ(w.myBBBox2Rasterize()->listCount(), 0);
    EXPECT_EQ(w.myButton1()->PDFResourceName, QString("Full"));
    EXPECT_TRUE(w.myButton1()->drawBorder());
    EXPECT_EQ(w.myButton1()->CurrentResourceName(), QString("Full"));
}

// The table's row order is the expectation here. The hook runs once for each step with the
// control's name, and an exception thrown from it stands in for a step that fails.
TEST_F(ControllerForm, BuildsInAFixedOrderAndAFailingStepEndsTheBuild)
{
    QStringList built;
    // The hook is a static member and is called while the form is being built, so it has to be in
    // place before window() makes the window.
    winController::formStepHook = [&](const QString &name) { built << name; };
    window();
    QStringList expected;
    for (const Row &row : formTable())
        expected << row.name;
    EXPECT_EQ(built, expected);
    // The window must be gone before the loop, or window() would have no form to build and the
    // hooks set there would never run.
    closeWindow();

    // A step of the first pass fails: nothing after it is made, the second pass
    // never runs, and there is no window.
    for (const char *failing : {"cbHiliteDiffs", "bbSetPDFScalesAndRots"}) {
        SCOPED_TRACE(failing);
        built.clear();
        // Set anew in each round, because the lambda holds that round's name.
        winController::formStepHook = [&](const QString &name) {
            // Recorded before the throw, so the failing step is itself the last entry of the list.
            built << name;
            if (name == failing)
                throw std::runtime_error("no control");
        };
        EXPECT_THROW(window(), std::runtime_error);
        // Nothing half-built is kept, which also lets the next round start a fresh build.
        EXPECT_EQ(mWindow, nullptr);
        EXPECT_EQ(built.last(), QString(failing));
        // The index counts from 0, hence the 1 added: cbHiliteDiffs is at index 12, so 13 steps
        // are recorded, and bbSetPDFScalesAndRots, in the second pass, is at 39, so 40 are.
        EXPECT_EQ(built.size(), expected.indexOf(failing) + 1);
        // The one left is the subscriber that is there without a window.
        EXPECT_EQ(coordinator->subscriberCount(), 1) << "a failed build subscribes nothing";
    }
}
