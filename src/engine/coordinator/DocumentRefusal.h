#pragma once
// The alert for a document that cannot be opened: the file's name followed by " is
// either not a PDF file, or cannot be read.", with "PDF n could not be opened." and
// what is known of the reason as the explanation. Shown through the coordinator's
// alerts, once the step that refused the file has returned.
#include <QString>

class AlertsAfterward;

namespace modDocumentRefusal {

// `why`: the reason in words for the user, appended to the explanation (may be empty).
void refuse(AlertsAfterward &alerts, const QString &filePath, qint64 pdfNum, const QString &why = QString());

}  // namespace modDocumentRefusal
