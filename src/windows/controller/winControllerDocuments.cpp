// Choosing and loading the two documents, and moving through the page pairs.
#include "windows/controller/winController.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/FileTypes.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"
#include "view/contPageSelector.h"
#include "view/contSensitivtySlider.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

// Also the text for a refused first file: showDocumentName falls back to it whenever the slot
// holds no document.
constexpr auto kNoDocument = "Select a PDF...";

// The first dragged item's local file, or empty (remote items, plain text).
QString firstLocalFile(const QMimeData *item)
{
    // The empty list is ruled out here because constFirst below must not be called on one. Only
    // the first item counts, so dragging three files offers just one.
    if (!item || !item->hasUrls() || item->urls().isEmpty())
        return {};
    const QUrl url = item->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// What a document box accepts: a local file of the PDF type (by its name).
bool acceptsDrag(const QMimeData *item)
{
    // Only the name is judged here, as this runs for each drag movement; dropOn puts the file
    // itself through isPDF. A folder is refused even if its name ends in ".pdf".
    const QString file = firstLocalFile(item);
    if (file.isEmpty() || QFileInfo(file).isDir())
        return false;
    const auto pdfType = FileTypes::Pdf();
    // Without a registered PDF type the ending decides, in either case of letters: "REPORT.PDF"
    // passes, "report.txt" does not.
    return pdfType ? pdfType->matches(file) : file.endsWith(".pdf", Qt::CaseInsensitive);
}

QString realFileChooser(QWidget *parent, const QString &title, const QString &folder)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::LookIn, title);
    dialog.setMimeTypeFilters({"application/pdf"});
    // Cancelling gives an empty string, which browse takes as nothing chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

void winController::loadPDF1(const std::optional<QString> &path) { loadPDF(1, path); }

void winController::loadPDF2(const std::optional<QString> &path) { loadPDF(2, path); }

void winController::loadPDF(qint64 pdfNum, const std::optional<QString> &path)
{
    if (path && !path->isEmpty()) {
        // Noted before the coordinator is called, so that pdfOpened finds the request even if the
        // file opens during that call. The path is made absolute because pdfOpened compares
        // absolute paths: "a.pdf" asked for from /docs is kept as "/docs/a.pdf". Document 1 uses
        // element 0, document 2 element 1.
        mAskedFile[pdfNum - 1] = QFileInfo(*path).absoluteFilePath();
        pdfNum == 1 ? mManager->setPDF1(*path) : mManager->setPDF2(*path);
        // A file that takes long to open is named once it is open (pdfOpened).
        showDocumentName(pdfNum);
    } else {
        // No path, or an empty one, loads nothing and leaves the slot's document alone; only the
        // buttons are refreshed and the check is cancelled.
        enableControls();
        mManager->cancelAutoCheck(true);
    }
    updatePageMapping();
}

void winController::showDocumentName(qint64 pdfNum)
{
    // The label and the help tag name the document the comparison holds: a refused
    // file leaves the one before it (or none) named.
    const bool held = static_cast<bool>(pdfNum == 1 ? mManager->getPDF1() : mManager->getPDF2());
    // Read back from the coordinator, not from the path asked for, so the label and tooltip follow
    // what is really held.
    const QString file = pdfNum == 1 ? mManager->getPDF1FolderItem() : mManager->getPDF2FolderItem();
    QLabel *label = pdfNum == 1 ? mstPath1 : mstPath2;
    QGroupBox *box = pdfNum == 1 ? mGroupBox1 : mGroupBox2;
    // A name too long for the label loses its middle; the help tag keeps the whole path.
    const QString name = QFileInfo(file).fileName();
    label->setText(held ? label->fontMetrics().elidedText(name, Qt::ElideMiddle, label->width()) : QString(kNoDocument));
    box->setToolTip(held ? QDir::toNativeSeparators(file) : QString());
    setNumPages();
    mcontSensitivtySlider1->repaint();
}

void winController::pdfOpened(qint64 pdfNum)
{
    // The name is refreshed for every notification, before the tests below decide whether a check
    // has to end.
    showDocumentName(pdfNum);
    // Keeps the index below within the two elements; a number of 0 would give -1.
    if (pdfNum != 1 && pdfNum != 2)
        return;
    std::optional<QString> &asked = mAskedFile[pdfNum - 1];
    const QString held = pdfNum == 1 ? mManager->getPDF1FolderItem() : mManager->getPDF2FolderItem();
    // Leaves the check alone unless the slot now holds the very file asked for. If "/docs/b.pdf"
    // was requested and the slot still holds "/docs/a.pdf", the request stays pending.
    if (!asked || QFileInfo(held).absoluteFilePath() != *asked)
        return;
    // The request is used up, so a later notification for the same file does not cancel a check
    // started since.
    asked.reset();
    // The rows were of the document this one replaced.
    mManager->cancelAutoCheck(true);
}

void winController::setNumPages()
{
    const qint64 count = mManager->getNumPages();
    // Every picture of a page step comes here: a list of thousands of pages is made
    // again only when the count changed.
    if (count != mListedPageCount) {
        mcontPageSelector1->setNumPages(count);
        mListedPageCount = count;
    }
    if (count < 1) {
        mcontPageSelector1->setEnabled(false);
    } else {
        mcontPageSelector1->setEnabled(true);
        mcontPageSelector1->setPage(mManager->getCurrentPage());
    }
}

// Qt delivers drag and drop events only to widgets that accept drops; without this, eventFilter
// would have no drags on this box to judge.
void winController::GroupBox1_Open() { mGroupBox1->setAcceptDrops(true); }

void winController::GroupBox2_Open() { mGroupBox2->setAcceptDrops(true); }

bool winController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mGroupBox1 && watched != mGroupBox2)
        return workaroundWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // This cast serves both cases, since QDragEnterEvent derives from QDragMoveEvent.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (acceptsDrag(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Tested again at the drop, so that nothing unsuitable is handed on whatever the earlier
        // drag events answered.
        if (!acceptsDrag(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        if (watched == mGroupBox1)
            GroupBox1_DropObject(drop->mimeData());
        else
            GroupBox2_DropObject(drop->mimeData());
        // Returning true ends the event here, so the group box does not handle it as well.
        return true;
    }
    default:
        return workaroundWindow::eventFilter(watched, event);
    }
}

void winController::GroupBox1_DropObject(const QMimeData *item) { dropOn(1, item); }

void winController::GroupBox2_DropObject(const QMimeData *item) { dropOn(2, item); }

void winController::dropOn(qint64 pdfNum, const QMimeData *item)
{
    const QString file = firstLocalFile(item);
    if (file.isEmpty())
        return;
    bool pdf = false;
    try {
        // The check may throw. The flag then keeps its false, and the user gets the same alert as
        // for a file of another type.
        pdf = modV4ClassExtenders::isPDF(file);
    } catch (const std::exception &e) {
        // Unreadable: told as a file that is no PDF, nothing is loaded.
        modDebug::debug(QStringLiteral("winController.GroupBox%1_DropObject - ").arg(pdfNum) + QString::fromUtf8(e.what()));
    }
    if (!pdf) {
        modV4Globals::doErrorAlert("Oops", QFileInfo(file).fileName() + " doesn't appear to be a PDF file.", nullptr,
                                   true);
        return;
    }
    loadPDF(pdfNum, file);
}

void winController::PushButton3_Action() { browse(1); }

void winController::PushButton4_Action() { browse(2); }

void winController::browse(qint64 pdfNum)
{
    const QString title = pdfNum == 1 ? QStringLiteral("Select PDF file 1") : QStringLiteral("Select PDF file 2");
    // A reference to the global, so the assignment further down stores the folder for the next
    // time. Each document remembers its own.
    QString &lastFolder = pdfNum == 1 ? modV4Globals::gLastUsedSourceFolder1 : modV4Globals::gLastUsedSourceFolder2;
    // A remembered folder that no longer exists is replaced by an empty string, leaving the
    // starting place to the dialog.
    const QString folder = !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir() ? lastFolder : QString();
    ifApplicationRole &app = modRoles::get<ifApplicationRole>();
    // Hides the floating windows while the dialog is up. The matching call at the end must be
    // reached after a cancel too, so an early return may not be put in between.
    app.showHideFloaters(false);
    const QString file = mChooseFile ? mChooseFile(this, title, folder) : realFileChooser(this, title, folder);
    if (!file.isEmpty()) {
        // The selector goes back to page 1 before the new document is loaded, and only if a file
        // was chosen; a cancel keeps the page.
        mcontPageSelector1->setPage(1);
        loadPDF(pdfNum, file);
        lastFolder = QFileInfo(file).absolutePath();
    }
    app.showHideFloaters(true);
}

void winController::PushButton3_Open() { modV4Globals::setControlSize(mPushButton3, modV4Globals::Small); }

void winController::PushButton4_Open() { modV4Globals::setControlSize(mPushButton4, modV4Globals::Small); }

// There are no pages to choose from yet; setNumPages enables the selector once the count is at
// least 1.
void winController::contPageSelector1_Open3() { mcontPageSelector1->setEnabled(false); }

void winController::contPageSelector1_valueChanged(int64_t page)
{
    // The window also sets the selector from the coordinator's page, in picReady and setNumPages.
    // A value equal to the current page is therefore dropped here, or such an update could ask for
    // the same page again.
    if (page != mManager->getCurrentPageNum())
        mManager->setPage(page);
}

// The four moves only tell the coordinator. The selector is not touched here; it follows when
// picReady brings the new page.
void winController::MoveFirst() { mManager->moveFirst(); }

void winController::MoveLast() { mManager->moveLast(); }

void winController::MoveNext() { mManager->moveNext(); }

void winController::MovePrevious() { mManager->movePrevious(); }
