#pragma once
// Where the user saves the installer: a save dialog titled "Select Download
// Location", opened at the Desktop (else home) with the name offered (a plain file
// name, PlainFileName). Modal; empty when dismissed.
#include <QString>

class QWidget;

namespace Diri {

inline const QString kSaveDialogTitle = QStringLiteral("Select Download Location");

QString AskDownloadLocation(QWidget *parent, const QString &offeredName);

// The payment question for an update that must be paid for, modal to window ("Proceed"
// and the standard Cancel); true to go on.
bool AskPaymentConsent(QWidget *window);

}  // namespace Diri
