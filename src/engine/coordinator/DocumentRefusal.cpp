#include "engine/coordinator/DocumentRefusal.h"

#include "foundation/modV4Alerts.h"

#include <QFileInfo>

namespace modDocumentRefusal {

void refuse(const QString &filePath, qint64 pdfNum, const QString &why)
{
    QString explanation = QStringLiteral("PDF %1 could not be opened.").arg(pdfNum);
    if (!why.isEmpty())
        explanation += QLatin1Char(' ') + why;
    modV4Globals::doErrorAlert(QFileInfo(filePath).fileName() + QStringLiteral(" is either not a PDF file, or cannot be read."),
                               explanation, nullptr, true);
}

}  // namespace modDocumentRefusal
