/*
 * Asks a three-way question in a modal dialog and returns the answer as a number. A button's click
 * goes through answer, which stores the button's value and hides the dialog; hiding ends exec() in
 * askWhich, which then returns the stored value. The value starts at 0, so closing the dialog
 * without a button counts as Cancel.
 */
#include "windows/filedrop/winFileDropAsk.h"
#include "controls/modNamedPictures.h"
#include "foundation/modRoles.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifApplicationRole.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

void clsFileDropAskIcon::paintEvent(QPaintEvent *)
{
    const QImage icon = modNamedPictures::namedPicture("Icon_4_128");
    if (icon.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), icon);
}

winFileDropAsk::winFileDropAsk(QWidget *parent) : QDialog(parent)
{
    Layout();
    CreateControls();
    modV4ClassExtenders::adjustControls(this);
}

void winFileDropAsk::Layout()
{
    setObjectName("winFileDropAsk");
    setWindowTitle("Which PDF ?");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(476, 124);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
}

void winFileDropAsk::CreateControls()
{
    mCanvas1 = new clsFileDropAskIcon(this);
    mCanvas1->setObjectName("Canvas1");
    mCanvas1->setGeometry(20, 12, 64, 64);
    mCanvas1->setFocusPolicy(Qt::NoFocus);

    // The value is captured by copy because the clicks come long after this lambda has returned;
    // 1, 2 and 0 are what askWhich returns.
    const auto button = [this](const char *name, const QString &caption, int left, qint64 value) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(left, 85, 75, 20);
        // With autoDefault on, Return would press the focused button before the dialog's
        // keyPressEvent could swallow it.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
        modV4Globals::setControlSize(b, modV4Globals::Small);
        connect(b, &QPushButton::clicked, this, [this, value] { answer(value); });
        return b;
    };
    mPb1 = button("pb1", "PDF 1", 381, 1);
    mPb2 = button("pb2", "PDF 2", 299, 2);
    mPbCancel = button("pbCancel", "Cancel", 110, 0);

    mLabel1 = new QLabel(QString::fromUtf8("You\u2019ve dropped only one file."), this);
    mLabel1->setObjectName("Label1");
    mLabel1->setGeometry(105, 13, 249, 20);
    QFont bold = modV4Globals::systemFont();
    bold.setBold(true);
    mLabel1->setFont(bold);

    mLabel2 = new QLabel("Do you want it to be used as PDF 1 or PDF 2?", this);
    mLabel2->setObjectName("Label2");
    mLabel2->setGeometry(105, 36, 269, 20);
    mLabel2->setFont(modV4Globals::smallSystemFont());

    // Keyboard focus runs from "PDF 1" to "PDF 2" to "Cancel".
    setTabOrder(mPb1, mPb2);
    setTabOrder(mPb2, mPbCancel);
}

void winFileDropAsk::answer(qint64 value)
{
    mButtonPushed = value;
    hide();  // ends the modal run; askWhich closes
}

void winFileDropAsk::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape and click a default button on Return, so these keys stop
    // here; others keep their usual effect.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

qint64 winFileDropAsk::askWhich()
{
    ifApplicationRole &app = modRoles::get<ifApplicationRole>();
    app.showHideFloaters(false);
    exec();
    app.showHideFloaters(true);
    close();
    // Nothing resets mButtonPushed before a run: after an answer of 2, a second run ended by the
    // close box would return 2 again, hence one question per object.
    return mButtonPushed;
}
