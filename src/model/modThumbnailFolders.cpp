#include "model/modThumbnailFolders.h"

#include <utility>

namespace modThumbnailFolders {

namespace {
Lookup &registered()
{
    static Lookup lookup;
    return lookup;
}
}

void setLookup(Lookup lookup)
{
    registered() = std::move(lookup);
}

QString folderFor(qint64 pdfNum)
{
    const Lookup &lookup = registered();
    return lookup ? lookup(pdfNum) : QString();
}

}
