// Opening the two documents and their thumbnails.
#include "engine/coordinator/DocumentOpenCost.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/CoordinatorAutoCheck.h"
#include "engine/coordinator/DocumentOpening.h"
#include "engine/coordinator/DocumentRefusal.h"
#include "engine/coordinator/SlotOpen.h"

#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifDocumentOpeningRole.h"
#include "foundation/modV4Globals.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "pdf/rendering/clsThumbnailFolders.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfMainThreadReads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {
constexpr qint64 kImportFlags = 0x0FFFFFFE | 0x80000000LL;

// Ascending page numbers as the user reads them: runs of three or more as "5–9", and
// after a few dozen items the count of the rest (a tree that claims two billion pages
// must not make an alert taller than the screen).
QString pageListText(const std::vector<qint64> &pages)
{
    constexpr qsizetype kMostItems = 24;
    QStringList items;
    qsizetype rest = 0;
    for (size_t i = 0; i < pages.size();) {
        size_t end = i;
        while (end + 1 < pages.size() && pages[end + 1] == pages[end] + 1)
            ++end;
        const size_t run = end - i + 1;
        if (items.size() >= kMostItems) {
            rest += qsizetype(run);
        } else if (run >= 3) {
            items << QStringLiteral("%1–%2").arg(pages[i]).arg(pages[end]);
        } else {
            for (size_t k = i; k <= end; ++k)
                items << QString::number(pages[k]);
        }
        i = end + 1;
    }
    QString text = items.join(QStringLiteral(", "));
    if (rest > 0)
        text += QStringLiteral(" and %1 more").arg(rest);
    return text;
}

// One sentence of the unreadable pages' alert: `why` follows the pages' numbers.
QString unreadableSentence(const std::vector<qint64> &pages, qint64 pdfNum, const QString &one, const QString &many)
{
    const bool single = pages.size() == 1;
    return QStringLiteral("%1 %2 of PDF %3 %4; %5 shown and checked as errors.")
        .arg(single ? QStringLiteral("Page") : QStringLiteral("Pages"), pageListText(pages))
        .arg(pdfNum)
        .arg(single ? one : many, single ? QStringLiteral("it is") : QStringLiteral("they are"));
}

// A damaged page tree loses pages: they are named once at opening (once the slot holds
// the document), then each shows and checks as an error. Pages nested deeper than the
// tree is read are in the file: their depth is why.
void tellUnreadablePages(AlertsAfterward &alerts, const clsDynaPDFMBS &pdf, const QString &filePath, qint64 pdfNum)
{
    const std::vector<qint64> pages = pdf.unreadableInPages();
    if (pages.empty())
        return;
    const std::vector<qint64> deep = pdf.unreadableInPages(true);
    std::vector<qint64> lost;
    std::set_difference(pages.begin(), pages.end(), deep.begin(), deep.end(), std::back_inserter(lost));
    modDebug::debug(QStringLiteral("clsRasterizationManager.setPDF%1 - pages that cannot be read: %2")
                        .arg(pdfNum)
                        .arg(pageListText(pages)));
    QStringList explanation;
    if (!lost.empty())
        explanation << unreadableSentence(lost, pdfNum, QStringLiteral("could not be found in the file"),
                                          QStringLiteral("could not be found in the file"));
    if (!deep.empty()) {
        const QString levels = QStringLiteral("nested more than %1 levels deep in the file's page tree")
                                   .arg(pdflib::Document::kPageTreeLevelsRead);
        explanation << unreadableSentence(deep, pdfNum, QStringLiteral("is ") + levels, QStringLiteral("are ") + levels);
    }
    alerts.tell([message = QStringLiteral("Some pages of %1 cannot be read.").arg(QFileInfo(filePath).fileName()),
                 explanation = explanation.join(QLatin1Char(' '))] {
        modV4Globals::doErrorAlert(message, explanation, nullptr, false);
    });
}
}  // namespace

void clsRasterizationManager::setPDF1(const QString &filePath) { setPDF(Slot::PDF1, filePath); }

void clsRasterizationManager::setPDF2(const QString &filePath) { setPDF(Slot::PDF2, filePath); }

clsDynaPDFMBSPtr clsRasterizationManager::openWorkingDocument(const QString &path, qint64 boxCode,
                                                              const std::atomic<bool> *stop, bool withLayers)
{
    // On the main thread only for a file that costs little to open (setPDF asked
    // mayTakeLong), or one whose read this thread holds already.
    const pdflib::MainThreadReadAllowed allowed("the open of a file that costs little to open");
    auto pdf = std::make_shared<clsDynaPDFMBS>(boxCode);
    pdf->CreateNewPDF();
    pdf->Append();
    pdf->SetImportFlags(kImportFlags);
    // Refuses (throws) a damaged file, one that needs a password and one without pages.
    pdf->OpenImportFile(path, 0, QString(), stop);
    // The file's layers come now, on the thread that opens (a long open's own), rather
    // than with the first page the main thread imports.
    if (withLayers)
        pdf->ImportLayers();
    else
        pdf->keepLayersAside();
    return pdf;
}

clsRasterizationManager::SlotDocument clsRasterizationManager::openSlotDocument(const QString &path, qint64 pdfNum,
                                                                                qint64 boxCode,
                                                                                const std::atomic<bool> *stop)
{
    SlotDocument opened{openWorkingDocument(path, boxCode, stop), 0};
    opened.pageCount = opened.pdf->GetInPageCount();
    if (opened.pageCount < 1)
        throw std::runtime_error("the document has no pages");
    opened.pdf->CreatePageMap(pdfNum, opened.pageCount);
    return opened;
}

bool clsRasterizationManager::isOpening(qint64 pdfNum) const
{
    if (pdfNum == 1 || pdfNum == 2) {
        const std::unique_ptr<SlotOpen> &other = mSlotOpens[2 - pdfNum];
        return mSlotOpens[pdfNum - 1] != nullptr || (other && other->otherSlotFollows);
    }
    return mSlotOpens[0] || mSlotOpens[1];
}

QObject &clsRasterizationManager::mainThreadTarget()
{
    if (!mMainThreadTarget)
        mMainThreadTarget = std::make_unique<QObject>();
    return *mMainThreadTarget;
}

void clsRasterizationManager::setPDF(Slot slot, const QString &filePath)
{
    if (mRasterParams->pdfBox2Rasterize() == kBoxCustom) {
        // The custom rectangle belongs to the document being replaced.
        mRasterParams->setPdfBox2Rasterize(kBoxMedia);
        notifyListenersParamsChanged();
    }
    if (filePath.isEmpty() || mShuttingDown)
        return;
    // The file asked for last wins over one that waited for the other slot's read.
    if (const std::unique_ptr<SlotOpen> &other = mSlotOpens[slot == Slot::PDF1 ? 1 : 0])
        other->otherSlotFollows.reset();
    if (const std::unique_ptr<SlotOpen> &open = mSlotOpens[slot == Slot::PDF1 ? 0 : 1]) {
        // The slot's read goes on; the last file asked for meanwhile follows it, in
        // this slot (a drop, the desktop handing files over, a reload).
        open->next = filePath;
        return;
    }
    openIntoSlot(slot, filePath);
}

void clsRasterizationManager::openIntoSlot(Slot slot, const QString &filePath)
{
    const qint64 pdfNum = slot == Slot::PDF1 ? 1 : 2;
    bool isPdf = false;
    try {
        isPdf = modV4ClassExtenders::isPDF(filePath);
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsRasterizationManager.setPDF%1 - ").arg(pdfNum) + QString::fromUtf8(e.what()));
    }
    if (!isPdf) {
        modDocumentRefusal::refuse(mAlerts, filePath, pdfNum);
        return;
    }

    // The slot keeps its document until the new one is open. The version is taken
    // before opening: a change while the file is read is found at the next render.
    const std::optional<FileStamp> stamp = FileStamp::of(filePath);
    try {
        // Its opens were written off too often: one more would tie up one more thread.
        if (const QString damaged = modWrittenOffWork::damagedReason(filePath); !damaged.isEmpty())
            throw pdflib::PdfError(damaged.toStdString());
        // A file this thread reads already (both sides the same file) shares that read at once.
        if (!clsDynaPDFMBS::IsImportOpenHere(filePath) && modDocumentOpenCost::mayTakeLong(filePath)) {
            // The other slot reads this version already: its read is shared once it is in.
            if (const std::unique_ptr<SlotOpen> &other = mSlotOpens[slot == Slot::PDF1 ? 1 : 0];
                other && stamp && other->stamp == stamp && !other->next) {
                other->otherSlotFollows = filePath;
                return;
            }
            startSlotOpen(slot, filePath, stamp);
            return;
        }
        installSlotDocument(slot, filePath, stamp,
                            openSlotDocument(filePath, pdfNum, mRasterParams->pdfBox2Rasterize(), nullptr));
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsRasterizationManager.setPDF%1 - ").arg(pdfNum) + QString::fromUtf8(e.what()));
        modDocumentRefusal::refuse(mAlerts, filePath, pdfNum, clsDynaPDFMBS::refusalReason(e));
    }
}

void clsRasterizationManager::startSlotOpen(Slot slot, const QString &path, const std::optional<FileStamp> &stamp)
{
    const qint64 pdfNum = slot == Slot::PDF1 ? 1 : 2;
    auto open = std::make_unique<SlotOpen>();
    open->path = path;
    open->stamp = stamp;
    open->reload = mReloading;
    // The documents and the page map are made on the opening thread, which hands them to
    // this one as it ends. An open written off keeps them: they go on its thread.
    const qint64 boxCode = mRasterParams->pdfBox2Rasterize();
    open->opening = std::make_unique<modDocumentOpening::Opening>(
        &mainThreadTarget(),
        [opened = open->opened, path, pdfNum, boxCode](const std::atomic<bool> &stop) {
            const auto handOver = qScopeGuard([] { pdflib::handOverThreadDocuments(); });
            *opened = openSlotDocument(path, pdfNum, boxCode, &stop);
        },
        [this, slot](modDocumentOpening::End end, std::exception_ptr failure) { slotOpenEnded(slot, end, failure); });
    mSlotOpens[pdfNum - 1] = std::move(open);
    modRoles::get<ifDocumentOpeningRole>().openingBegun(pdfNum, QFileInfo(path).fileName(), [this, pdfNum] {
        if (mSlotOpens[pdfNum - 1])
            mSlotOpens[pdfNum - 1]->opening->cancel();
    });
}

void clsRasterizationManager::slotOpenEnded(Slot slot, modDocumentOpening::End end, std::exception_ptr failure)
{
    const qint64 pdfNum = slot == Slot::PDF1 ? 1 : 2;
    std::unique_ptr<SlotOpen> open = std::move(mSlotOpens[pdfNum - 1]);
    if (!open)
        return;
    modRoles::get<ifDocumentOpeningRole>().openingEnded(pdfNum);
    open->opening.reset();  // its thread has ended, or was written off
    const QString file = QDir::toNativeSeparators(open->path);
    switch (end) {
    case modDocumentOpening::End::Done:
        if (std::optional<SlotDocument> taken = std::move(*open->opened)) {
            taken->pdf->ShareImportHere();
            installSlotDocument(slot, open->path, open->stamp, std::move(*taken));
        }
        break;
    case modDocumentOpening::End::Failed:
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            modDebug::debug(QStringLiteral("clsRasterizationManager.setPDF%1 - ").arg(pdfNum) + QString::fromUtf8(e.what()));
            modDocumentRefusal::refuse(mAlerts, open->path, pdfNum, clsDynaPDFMBS::refusalReason(e));
        }
        break;
    case modDocumentOpening::End::Cancelled:
    case modDocumentOpening::End::WrittenOff:
        modDebug::debug(
            QStringLiteral("clsRasterizationManager.setPDF%1 - the open of %2 was cancelled").arg(pdfNum).arg(file));
        if (end == modDocumentOpening::End::WrittenOff)
            modWrittenOffWork::noteWrittenOff(modWrittenOffWork::Cause::NotEndedAfterStop,
                                              QStringLiteral("the open of PDF %1").arg(pdfNum), {{open->path, std::nullopt}});
        break;
    }
    // Before this slot moves on to a file that followed: the read stays open here meanwhile.
    if (open->otherSlotFollows)
        openIntoSlot(slot == Slot::PDF1 ? Slot::PDF2 : Slot::PDF1, *open->otherSlotFollows);
    if (open->next)
        setPDF(slot, *open->next);
    // Once no read goes on (a file that followed may have opened at once): the check
    // asked for meanwhile, of what the slots hold now.
    if (!isOpening() && mAfterOpens)
        std::exchange(mAfterOpens, nullptr)();
    armThumbnailRelease();  // the slot's thumbnails waited for the other's open too
}

void clsRasterizationManager::giveUpSlotOpens()
{
    mAfterOpens = nullptr;
    for (const qint64 pdfNum : {qint64(1), qint64(2)}) {
        // Both are told before either is waited for: their graces run side by side.
        if (const std::unique_ptr<SlotOpen> &open = mSlotOpens[pdfNum - 1])
            open->opening->cancel();
    }
    for (const qint64 pdfNum : {qint64(1), qint64(2)}) {
        std::unique_ptr<SlotOpen> open = std::move(mSlotOpens[pdfNum - 1]);
        if (!open)
            continue;
        modRoles::get<ifDocumentOpeningRole>().openingEnded(pdfNum);
        if (open->opening->stopAndWait())
            modWrittenOffWork::noteWrittenOff(modWrittenOffWork::Cause::NotEndedAfterStop,
                                              QStringLiteral("the open of PDF %1").arg(pdfNum), {{open->path, std::nullopt}});
        modDebug::debug(QStringLiteral("clsRasterizationManager.giveUpSlotOpens - the open of %1 was given up")
                            .arg(QDir::toNativeSeparators(open->path)));
    }
}

void clsRasterizationManager::installSlotDocument(Slot slot, const QString &filePath,
                                                  const std::optional<FileStamp> &stamp, SlotDocument opened)
{
    const qint64 pdfNum = slot == Slot::PDF1 ? 1 : 2;
    const clsDynaPDFMBSPtr pdf = std::move(opened.pdf);
    const qint64 pageCount = opened.pageCount;

    const QFileInfo info(filePath);
    if (slot == Slot::PDF1) {
        mPic1 = QImage();
        mPDF1 = pdf;
        mPDF1Stamp = mPDF1SeenStamp = stamp;
        mPDF1PageObj.reset();
        mPDF1TotalPageCount = pageCount;
        modV4Globals::gLastUsedSourceFolder1 = info.absolutePath();
        mPDF1Path = QDir::toNativeSeparators(info.absoluteFilePath());
        mPDF1File = info.absoluteFilePath();
        mPDF1StartPage = 1;
        setPDF1Start(1);
    } else {
        mPic2 = QImage();
        mPDF2 = pdf;
        mPDF2Stamp = mPDF2SeenStamp = stamp;
        mPDF2PageObj.reset();
        mPDF2TotalPageCount = pageCount;
        modV4Globals::gLastUsedSourceFolder2 = info.absolutePath();
        mPDF2Path = QDir::toNativeSeparators(info.absoluteFilePath());
        mPDF2File = info.absoluteFilePath();
        mPDF2StartPage = 1;
        setPDF2Start(1);
    }
    dropInteractiveRounds();
    setPage(1);
    generateThumbnails(pdfNum);
    notifyListenersPageMappingChanged();
    notifyListenersPDFOpened(pdfNum);
    tellUnreadablePages(mAlerts, *pdf, filePath, pdfNum);
}

const std::optional<FileStamp> &clsRasterizationManager::stampFor(const clsDynaPDFMBSPtr &pdf) const
{
    static const std::optional<FileStamp> none;
    if (!pdf)
        return none;
    if (pdf == mPDF1 || pdf == mCheck->mAutoPDF1)
        return mPDF1Stamp;
    if (pdf == mPDF2 || pdf == mCheck->mAutoPDF2)
        return mPDF2Stamp;
    return none;
}

bool clsRasterizationManager::reloadChangedDocuments(const char *method)
{
    if (mReloading || mShuttingDown)
        return false;
    bool reloaded = false;
    for (const Slot slot : {Slot::PDF1, Slot::PDF2}) {
        const bool first = slot == Slot::PDF1;
        const QString file = first ? mPDF1File : mPDF2File;
        if (const std::unique_ptr<SlotOpen> &open = mSlotOpens[first ? 0 : 1]) {
            // A file read again on a thread of its own shows its own pair once read;
            // until then nothing of the version that changed is drawn.
            reloaded = reloaded || open->reload;
            continue;
        }
        if (!(first ? mPDF1 : mPDF2) || file.isEmpty())
            continue;
        const std::optional<FileStamp> now = FileStamp::of(file);
        std::optional<FileStamp> &seen = first ? mPDF1SeenStamp : mPDF2SeenStamp;
        if (now == (first ? mPDF1Stamp : mPDF2Stamp) || now == seen)
            continue;
        seen = now;
        modDebug::debug(QStringLiteral("clsRasterizationManager.%1 - %2 changed on disk since it was opened; %3")
                            .arg(QLatin1String(method), QDir::toNativeSeparators(file),
                                 now ? QStringLiteral("opening it again") : QStringLiteral("it cannot be read")));
        if (!now)
            continue;  // its pages fail to render until it is back; nothing of another version is shown
        mReloading = true;
        setPDF(slot, file);
        mReloading = false;
        reloaded = true;
    }
    return reloaded;
}

void clsRasterizationManager::setPDF1Start(qint64 page)
{
    if (page == mPDF1StartPage)
        return;
    mPDF1StartPage = page;
}

void clsRasterizationManager::setPDF2Start(qint64 page)
{
    if (page == mPDF2StartPage)
        return;
    mPDF2StartPage = page;
}

QString clsRasterizationManager::getThumbnailFolder(qint64 pdfNum) const
{
    if ((pdfNum != 1 && pdfNum != 2) || !mThumbnails)
        return QString();
    return mThumbnails->getThumbnailFolder(pdfNum);
}
