#pragma once
// Whether a file may take long to open, asked on the main thread before it opens one:
// the answer reads only the file's tail, however large the file is.
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMainThreadReads.h"

#include <QFile>
#include <QString>

namespace modDocumentOpenCost {

inline bool mayTakeLong(const QString &path)
{
    const pdflib::MainThreadReadAllowed allowed("whether a file may take long to open");
    return pdflib::Document::mayTakeLong(QFile::encodeName(path).toStdString());
}

}  // namespace modDocumentOpenCost
