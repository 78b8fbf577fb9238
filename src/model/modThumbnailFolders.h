#pragma once
// Where the thumbnail files of a document are found, and the pictures read from them.
// The comparison coordinator keeps one folder per document slot and registers its
// lookup here when it is made; until then no folder is known and virtual pages have no
// thumbnails.
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace modThumbnailFolders {

// pdfNum 1 or 2 -> the folder's path, or an empty text when there is none.
using Lookup = std::function<QString(qint64 pdfNum)>;

// Main thread only. An empty lookup removes the registration (and the kept pictures).
void setLookup(Lookup lookup);

// The folder of the document's thumbnails, or an empty text.
QString folderFor(qint64 pdfNum);

// The thumbnail of a page of document 1 or 2, or a null image while its file is not
// there or not readable yet. Every virtual page of one parent page gets the same
// picture data: a file is decoded once and kept (a few hundred pages at most) until it
// changes on disk. Main thread only.
QImage thumbnailOf(qint64 pdfNum, qint64 pageNum);

// How many files have been decoded since the start (for tests).
qint64 decodeCount();

}
