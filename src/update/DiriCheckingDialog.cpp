/*
 * Builds a small modeless window with a busy bar and passes the user's wish to cancel to a
 * callback. The Cancel button goes to QDialog::reject, and Event_close runs the callback.
 */
#include "update/DiriCheckingDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

DiriCheckingDialog::DiriCheckingDialog(std::function<void()> cancel) : mOnCancel(std::move(cancel))
{
    setWindowTitle(kTitle);
    setModal(false);
    mMessage = new QLabel(QStringLiteral("Looking for a newer version of Quorvel…"), this);
    mBusy = new QProgressBar(this);
    mBusy->setRange(0, 0);  // no measure of how long the server takes: a busy bar
    mBusy->setTextVisible(false);
    mCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Buttons in a QDialog are auto-default otherwise, and Enter could then cancel the check.
    mCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(mCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mMessage);
    layout->addWidget(mBusy);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    connect(mCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DiriCheckingDialog::showChecking()
{
    // Centred only when it was hidden, so a window the user has moved stays where it is. The size
    // is settled first, since the centring uses it.
    if (!isVisible()) {
        adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        show();
    }
    raise();
    activateWindow();
}

void DiriCheckingDialog::Event_close()
{
    if (mOnCancel)
        mOnCancel();
}
