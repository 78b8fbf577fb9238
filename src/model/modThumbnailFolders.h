#pragma once
// Where the thumbnail files of a document are found. The comparison coordinator
// keeps one folder per document slot and registers its lookup here when it is
// made; until then no folder is known and virtual pages have no thumbnails.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace modThumbnailFolders {

// pdfNum 1 or 2 -> the folder's path, or an empty text when there is none.
using Lookup = std::function<QString(qint64 pdfNum)>;

// Main thread only. An empty lookup removes the registration.
void setLookup(Lookup lookup);

// The folder of the document's thumbnails, or an empty text.
QString folderFor(qint64 pdfNum);

}
