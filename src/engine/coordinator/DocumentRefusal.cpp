/*
 * Words the alert for a refused file and passes it on in a closure with its own copies of both
 * texts, as the caller's strings may be gone when it runs.
 */
#include "engine/coordinator/DocumentRefusal.h"
#include "engine/coordinator/AlertsAfterward.h"

#include "foundation/modV4Alerts.h"

#include <QFileInfo>

namespace modDocumentRefusal {

void refuse(AlertsAfterward &alerts, const QString &filePath, qint64 pdfNum, const QString &why)
{
    QString explanation = QStringLiteral("PDF %1 could not be opened.").arg(pdfNum);
    // The space comes only with a reason, so the sentence never ends in a stray blank.
    if (!why.isEmpty())
        explanation += QLatin1Char(' ') + why;
    alerts.tell([message = QFileInfo(filePath).fileName() + QStringLiteral(" is either not a PDF file, or cannot be read."),
                 explanation] { modV4Globals::doErrorAlert(message, explanation, nullptr, true); });
}

}  // namespace modDocumentRefusal
