// The list of the current page's annotations: rebuilt from scratch for every page,
// PDF 1's rows before PDF 2's, pop-ups left out; empty unless both documents are
// loaded.
#include "windows/annotations/winPDFComments.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "windows/annotations/clsAnnotationDates.h"
#include "windows/annotations/clsAnnotationRow.h"

#include <QScopeGuard>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

constexpr qint64 kPopupType = 10;

}  // namespace

void winPDFComments::newPage()
{
    // Removing the rows reports no selection change in Qt: without this the details
    // box would go on showing an annotation of the former page.
    const bool hadSelection = ListIndex() >= 0;
    mListbox1->clear();
    if (hadSelection)
        clearDetails();
    clsRasterizationManager *m = manager();
    if (!m)
        return;
    const auto pdf1 = m->getAnnotationsPDF1();
    const auto pdf2 = m->getAnnotationsPDF2();
    if (!pdf1 || !pdf2)
        return;

    // The rows go in all at once (one insertion, not one per row); a failure part of
    // the way still leaves the rows made so far.
    std::vector<std::unique_ptr<clsAnnotationRow>> rows;
    rows.reserve(pdf1->size() + pdf2->size());
    const auto handOver = qScopeGuard([&] {
        QList<QTreeWidgetItem *> items;
        items.reserve(qsizetype(rows.size()));
        for (auto &r : rows)
            items.append(r.release());
        mListbox1->addTopLevelItems(items);
    });
    // PDF 1's rows are numbered by the annotation's place in the page's list, so
    // the pop-ups left out leave gaps; PDF 2's by the row's own place in the list.
    const auto dates = std::make_shared<clsAnnotationDates>();
    for (const DynaPDFAnnotationExRef &a : *pdf1) {
        if (a->Type == kPopupType)
            continue;
        rows.push_back(std::make_unique<clsAnnotationRow>(a, 1, a->Index + 1, dates));
    }
    for (const DynaPDFAnnotationExRef &a : *pdf2) {
        if (a->Type == kPopupType)
            continue;
        rows.push_back(std::make_unique<clsAnnotationRow>(a, 2, qint64(rows.size()) + 1, dates));
    }
}

void winPDFComments::clear()
{
    mListbox1->clear();
    clearDetails();
}

int winPDFComments::ListCount() const
{
    return mListbox1->topLevelItemCount();
}

clsAnnotationRow *winPDFComments::row(int index) const
{
    if (index < 0 || index >= mListbox1->topLevelItemCount())
        return nullptr;
    return static_cast<clsAnnotationRow *>(mListbox1->topLevelItem(index));
}
