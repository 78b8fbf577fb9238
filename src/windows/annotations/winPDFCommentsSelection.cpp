// What turns on the list's selection: the details box, the selection handed to the
// coordinator (and so to the viewers), a double-click's zoom, and following a
// selection made elsewhere.
#include "windows/annotations/winPDFComments.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modV4TextHelpers.h"
#include "windows/annotations/clsAnnotationRow.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTreeWidget>

namespace {

// Laying out a run of thousands of characters without a blank while looking for a
// word boundary to break it at takes time that grows with the square of the run
// (seconds for a pasted blob of 100,000); breaking anywhere takes time in step with it.
bool hasLongUnbrokenRun(const QString &text)
{
    constexpr qsizetype kLongRun = 1000;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongRun)
            return true;
    }
    return false;
}

}  // namespace

int winPDFComments::ListIndex() const
{
    const QModelIndexList selected = mListbox1->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void winPDFComments::setListIndex(int index)
{
    if (clsAnnotationRow *r = row(index))
        mListbox1->setCurrentItem(r, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        mListbox1->clearSelection();
}

void winPDFComments::Listbox1_Change()
{
    clsRasterizationManager *m = manager();
    const clsAnnotationRow *selected = row(ListIndex());
    if (!selected) {
        clearDetails();
        if (m)
            m->selectAnnotation(nullptr, 1, false);
        return;
    }
    // Held here: the coordinator's observers may rebuild the list meanwhile.
    const DynaPDFAnnotationExRef annotation = selected->annotation();
    const qint64 pdfNum = selected->pdfNum();
    fillDetails(*annotation);
    if (m)
        m->selectAnnotation(annotation, pdfNum, false);
}

void winPDFComments::Listbox1_DoubleClick()
{
    const clsAnnotationRow *selected = row(ListIndex());
    if (!selected)
        return;
    const DynaPDFAnnotationExRef annotation = selected->annotation();
    const qint64 pdfNum = selected->pdfNum();
    fillDetails(*annotation);
    if (clsRasterizationManager *m = manager())
        m->selectAnnotation(annotation, pdfNum, true);
}

void winPDFComments::selectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool)
{
    // The echo of a selection this window is making itself.
    if (mSelfUpdateInProgress)
        return;
    const QScopedValueRollback<bool> guard(mSelfUpdateInProgress, true);
    if (!annotation)
        return;
    const int count = ListCount();
    for (int i = 0; i < count; ++i) {
        const clsAnnotationRow *r = row(i);
        if (r->pdfNum() == pdfNum && isSameAnnotation(r->annotation().get(), annotation.get())) {
            setListIndex(i);
            return;
        }
    }
}

void winPDFComments::fillDetails(const DynaPDFAnnotationExMBS &annotation)
{
    const qint64 type = annotation.Type;
    mTfDate1->setText(modV4ClassExtenders::getPDFDateStrForUI(annotation.ModDate));
    mTfType1->setText(modV4Globals::getAnnotationTypeNameFromInt(type));
    mTfUser1->setText(annotation.Author);
    mTaContents1->setWordWrapMode(hasLongUnbrokenRun(annotation.Content) ? QTextOption::WrapAnywhere
                                                                          : QTextOption::WrapAtWordBoundaryOrAnywhere);
    mTaContents1->setPlainText(annotation.Content);
}

void winPDFComments::clearDetails()
{
    mTfDate1->clear();
    mTfType1->clear();
    mTfUser1->clear();
    mTaContents1->clear();
}
