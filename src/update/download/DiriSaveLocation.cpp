/*
 * Asks the user two modal questions about a download: where to save the installer, and whether to
 * go on with an update that must be paid for. Both hide the program's floaters through the
 * application role before exec and show them again right after it, so a return placed between the
 * two calls would leave them hidden.
 */
#include "update/download/DiriSaveLocation.h"

#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "update/DiriLocale.h"
#include "update/download/DiriDownloadRules.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace Diri {

QString AskDownloadLocation(QWidget *parent, const QString &offeredName)
{
    QFileDialog dialog(parent, kSaveDialogTitle, DownloadFolder());
    dialog.setObjectName(QStringLiteral("DownloadLocationDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which a first download needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(offeredName);
    auto &app = modRoles::get<ifApplicationRole>();
    app.showHideFloaters(false);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    app.showHideFloaters(true);
    return chosen ? dialog.selectedFiles().constFirst() : QString();
}

bool AskPaymentConsent(QWidget *window)
{
    QMessageBox box(window);
    box.setObjectName(QStringLiteral("PaymentQuestion"));
    box.setWindowModality(Qt::WindowModal);
    // Titled like every other alert, so the desktop names it by the program.
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setText(DiriLocale::kPaymentRequiredMessage());
    QPushButton *proceed = box.addButton(DiriLocale::kProceedButton(), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(proceed);
    auto &app = modRoles::get<ifApplicationRole>();
    app.showHideFloaters(false);
    box.exec();
    app.showHideFloaters(true);
    // Cancel, Escape and closing the box leave another button or none as the clicked one, so they
    // all count as a refusal.
    return box.clickedButton() == proceed;
}

}  // namespace Diri
