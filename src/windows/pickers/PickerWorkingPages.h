#pragma once
// What the rectangle pickers share of their own renders: a working document holding
// one page of a document's file, opened again from the file, and its render at one
// pixel per point handed back through a coordinator's results queue.
#include "model/clsPDFRasterParams.h"
#include "pdf/clsDynaPDFMBS.h"

#include <QString>
#include <memory>

class clsRasterizationManager;

namespace modPickerWorkingPages {

// A document of page `page` of `file` (scaled by `scale`, turned by `rotation`), or
// none when the file is gone, unreadable or has no such page; `who` names the
// logging picker ("winPickRasterRect" ...).
clsDynaPDFMBSPtr openPage(const QString &who, int n, const QString &file, qint64 page, double scale, qint64 rotation);

// The document openPage makes, or the one made so at an earlier opening of the picker
// while the file on disk, the page and the coordinator's document of that side are
// the same (PickerKeptPages): a kept document renders without loading its fonts again.
clsDynaPDFMBSPtr keptOrOpenPage(const std::shared_ptr<clsRasterizationManager> &manager, const QString &who, int n,
                                const QString &file, qint64 page, double scale, qint64 rotation);

// Renders the document's page (the whole media box of the parameters) and hands the
// picture, as job `job` of type `type`, to the coordinator's results queue.
void render(clsRasterizationManager &manager, const QString &job, qint64 type, const clsDynaPDFMBSPtr &doc,
            qint64 page, const clsPDFRasterParams &params);

}  // namespace modPickerWorkingPages
