/*
 * Builds the error report window and turns its contents into a message for support. The
 * constructor runs Layout, CreateControls and Event_Open in that order, each relying on what the
 * one before it made. Both ways out, the mail button and the clipboard button, gather their data
 * afresh through currentReport, but only the mail's text may be shortened to fit a URL. The window
 * stays open after either, so the user can still copy the whole report if the mail did not work
 * out.
 */
#include "windows/diagnostics/winReportError.h"

#include "controls/containerOKCancel.h"
#include "foundation/modRoles.h"
#include "foundation/modV4TextHelpers.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifMenuRole.h"
#include "windows/diagnostics/AnchoredControls.h"
#include "windows/diagnostics/modSupportMail.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr QSize kFormSize(523, 547);
constexpr QSize kLargestForm(2048, 1024);

using Edge = AnchoredControls::Edge;

// The label belongs to its parent, which deletes it. Its place is in form coordinates for the
// form's original size; the anchors set in Event_Open take over from there.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(modV4Globals::smallSystemFont());
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QPlainTextEdit *makeTextArea(QWidget *parent, const char *name, const QRect &place)
{
    auto *area = new QPlainTextEdit(parent);
    area->setObjectName(name);
    area->setGeometry(place);
    area->setFont(modV4Globals::smallSystemFont());
    area->setFrameShape(QFrame::StyledPanel);
    return area;
}

}  // namespace

// The text sends the user to the button at bottom right, so it has to change if containerOKCancel1
// is moved.
QString winReportError::kST_Sorry()
{
    return QStringLiteral("Sorry, but an unexpected error has occurred. Please take a moment to tell us what you were "
                          "doing prior to the error in the text area below. \n\n"
                          "Press the button at bottom right to compose a message in your email client for the "
                          "Varnholt Systems support department containing this information, along with information "
                          "about your system and the state of the program. \n\n"
                          "We will get back to you as soon as we can, and we apologize for any inconvenience this has "
                          "caused. Thank you. ");
}

QString winReportError::kWin_Title()
{
    return QStringLiteral("An unexpected error occured");
}

winReportError::winReportError(const QString &errorMessage, QWidget *parent)
    : workaroundWindow(parent), mErrorMessage(errorMessage)
{
    Layout();
    CreateControls();
    // The box is only a view: the report takes its error text from mErrorMessage.
    mTA_Stack->setPlainText(mErrorMessage);
    Event_Open();
}

void winReportError::Layout()
{
    setObjectName(QStringLiteral("winReportError"));
    // The window has to be created with new, and a pointer to it must not be used once it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kWin_Title());
    // The form has no close box; the window manager's close does what Cancel does.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    mForm = new AnchoredForm(kFormSize, this);
    setCentralWidget(mForm);
    // Installed here because Event_Open adds the bar's height to the window's size limits.
    modRoles::get<ifMenuRole>().installMainMenuBarOn(this);
}

void winReportError::CreateControls()
{
    mST_Sorry = makeLabel(mForm, "ST_Sorry", kST_Sorry(), QRect(19, 14, 483, 124));
    mST_Sorry->setWordWrap(true);
    mST_Sorry->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    mTA_Report = makeTextArea(mForm, "TA_Report", QRect(20, 171, 483, 147));
    mTA_Report->setTabChangesFocus(true);
    // Lines wrap at the box's width by default, so nothing is hidden without a horizontal bar.
    mTA_Report->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTA_Report->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    mcontainerOKCancel1 = new containerOKCancel(mForm);
    mcontainerOKCancel1->setObjectName(QStringLiteral("containerOKCancel1"));
    // Ends at 178 + 324 = 502, in line with the text boxes' right edge at 503. The copy button
    // ends at 20 + 138 = 158, which leaves 20 pixels between the two.
    mcontainerOKCancel1->setGeometry(178, 507, 324, 23);

    mTA_Stack = makeTextArea(mForm, "TA_Stack", QRect(20, 348, 483, 147));
    mTA_Stack->setReadOnly(true);
    // Keeps each line of the error text on one row, so long ones need the horizontal bar below.
    mTA_Stack->setLineWrapMode(QPlainTextEdit::NoWrap);
    mTA_Stack->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mTA_Stack->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Each heading ends where its box begins: 151 + 20 = 171 for the comments and 328 + 20 = 348
    // for the program state. Move a box and its heading together.
    mLabel2 = makeLabel(mForm, "Label2", QStringLiteral("Your Comments:"), QRect(20, 151, 100, 20));
    mLabel1 = makeLabel(mForm, "Label1", QStringLiteral("Program State:"), QRect(20, 328, 100, 20));

    mpbCopyToClip = new QPushButton(QStringLiteral("Copy to Clipboard"), mForm);
    mpbCopyToClip->setObjectName(QStringLiteral("pbCopyToClip"));
    mpbCopyToClip->setGeometry(20, 508, 138, 20);
    mpbCopyToClip->setFont(modV4Globals::systemFont());
    mpbCopyToClip->setAutoDefault(false);
    mpbCopyToClip->setDefault(false);

    connect(mcontainerOKCancel1, &containerOKCancel::okPushed, this, [this] { containerOKCancel1_okPushed(); });
    connect(mcontainerOKCancel1, &containerOKCancel::cancelPushed, this, [this] { containerOKCancel1_cancelPushed(); });
    connect(mpbCopyToClip, &QPushButton::clicked, this, [this] { pbCopyToClip_Action(); });

    // Each call continues from the widget the previous one ended with, which makes a single chain:
    // comments, the two buttons of the pair, program state, copy button.
    setTabOrder(mTA_Report, mcontainerOKCancel1->PushButton1());
    setTabOrder(mcontainerOKCancel1->PushButton1(), mcontainerOKCancel1->PushButton2());
    setTabOrder(mcontainerOKCancel1->PushButton2(), mTA_Stack);
    setTabOrder(mTA_Stack, mpbCopyToClip);
}

void winReportError::Event_Open()
{
    mcontainerOKCancel1->ensureOpened();
    mcontainerOKCancel1->setOKButtonCaption(QStringLiteral("Prepare Email for support"));
    // The comments come first: the pair's opening gave its OK button the focus.
    mTA_Report->setFocus();

    AnchoredControls &anchors = mForm->controls();
    anchors.add(mST_Sorry, Edge::Left | Edge::Top | Edge::Right);
    // The comments box is the one control tied to all four edges, so it takes up added height. The
    // program state box and its heading are both tied to the bottom and so stay together.
    anchors.add(mTA_Report, Edge::AllEdges);
    anchors.add(mcontainerOKCancel1, Edge::Right | Edge::Bottom);
    anchors.add(mTA_Stack, Edge::Left | Edge::Right | Edge::Bottom);
    anchors.add(mLabel2, Edge::Left | Edge::Top);
    anchors.add(mLabel1, Edge::Left | Edge::Bottom);
    anchors.add(mpbCopyToClip, Edge::Left | Edge::Bottom);

    // The form's limits are the client area's; a menu bar of the window's own comes on top.
    const int bar = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    // The smallest size is also the opening size, so the controls never have to fit in less room
    // than they were laid out for. With a bar 22 pixels high the window ranges from 523 by 569 to
    // 2048 by 1046.
    setMinimumSize(kFormSize + QSize(0, bar));
    setMaximumSize(kLargestForm + QSize(0, bar));
    resize(kFormSize + QSize(0, bar));
    // Left to the window manager it may open squeezed into a corner of the screen.
    modV4Globals::placeNewWindow(this);
}

modSupportMail::ErrorReport winReportError::currentReport() const
{
    modSupportMail::ErrorReport report;
    report.shortVersion = modRoles::get<ifApplicationRole>().appShortVersion();
    report.errorText = mErrorMessage;
    // Read at the moment of the call and passed on untrimmed; errorReportBody does the trimming.
    report.comments = mTA_Report->toPlainText();
    report.systemInformation = modV4Globals::getSysInformation();
    report.address = modSupportMail::supportAddress();
    return report;
}

QString winReportError::getBodyString() const
{
    return modSupportMail::errorReportBody(currentReport());
}

void winReportError::containerOKCancel1_okPushed()
{
    // The URL may carry a shortened error text, unlike getBodyString, which the clipboard button
    // uses.
    modSupportMail::handOver(modSupportMail::errorReportUrl(currentReport()));
}

void winReportError::containerOKCancel1_cancelPushed()
{
    // Closing also deletes the window, and comments typed but not sent or copied go with it.
    close();
}

void winReportError::pbCopyToClip_Action()
{
    QGuiApplication::clipboard()->setText(getBodyString());
}
