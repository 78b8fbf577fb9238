// Opening the two documents and their thumbnails.
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/DocumentOpening.h"
#include "engine/coordinator/DocumentRefusal.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "pdf/rendering/clsThumbnailFolders.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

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

// A damaged page tree loses pages: they are named once at opening, then each shows
// and checks as an error.
void tellUnreadablePages(const clsDynaPDFMBS &pdf, const QString &filePath, qint64 pdfNum)
{
    const std::vector<qint64> pages = pdf.unreadableInPages();
    if (pages.empty())
        return;
    const QString list = pageListText(pages);
    modDebug::debug(QStringLiteral("clsRasterizationManager.setPDF%1 - pages that cannot be read: %2").arg(pdfNum).arg(list));
    modV4Globals::doErrorAlert(
        QStringLiteral("Some pages of %1 cannot be read.").arg(QFileInfo(filePath).fileName()),
        QStringLiteral("%1 %2 of PDF %3 could not be found in the file; %4 shown and checked as errors.")
            .arg(pages.size() == 1 ? QStringLiteral("Page") : QStringLiteral("Pages"), list)
            .arg(pdfNum)
            .arg(pages.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are")),
        nullptr, false);
}
}  // namespace

void clsRasterizationManager::setPDF1(const QString &filePath) { setPDF(Slot::PDF1, filePath); }

void clsRasterizationManager::setPDF2(const QString &filePath) { setPDF(Slot::PDF2, filePath); }

clsDynaPDFMBSPtr clsRasterizationManager::openWorkingDocument(const QString &path, qint64 boxCode,
                                                              const std::atomic<bool> *stop)
{
    auto pdf = std::make_shared<clsDynaPDFMBS>(boxCode);
    pdf->CreateNewPDF();
    pdf->Append();
    pdf->SetImportFlags(kImportFlags);
    // Refuses (throws) a damaged file, one that needs a password and one without pages.
    pdf->OpenImportFile(path, 0, QString(), stop);
    return pdf;
}

std::optional<clsRasterizationManager::SlotDocument> clsRasterizationManager::openSlotDocument(const QString &path,
                                                                                              qint64 pdfNum)
{
    // Its opens were written off too often: one more would tie up one more thread.
    if (const QString damaged = modWrittenOffWork::damagedReason(path); !damaged.isEmpty())
        throw pdflib::PdfError(damaged.toStdString());
    const qint64 boxCode = mRasterParams->pdfBox2Rasterize();
    const auto open = [path, boxCode, pdfNum](const std::atomic<bool> *stop) {
        SlotDocument opened{openWorkingDocument(path, boxCode, stop), 0};
        opened.pageCount = opened.pdf->GetInPageCount();
        if (opened.pageCount < 1)
            throw std::runtime_error("the document has no pages");
        opened.pdf->CreatePageMap(pdfNum, opened.pageCount);
        return opened;
    };
    // A file this thread reads already (both sides the same file) shares that read at once.
    if (clsDynaPDFMBS::IsImportOpenHere(path) || !pdflib::Document::mayTakeLong(QFile::encodeName(path).toStdString()))
        return open(nullptr);
    // The documents and the page map are made on the opening thread, which hands them to
    // this one as it ends. An open written off keeps them: they go on its thread.
    const auto opened = std::make_shared<std::optional<SlotDocument>>();
    mOpeningDocument = true;
    const auto ended = qScopeGuard([this] { mOpeningDocument = false; });
    bool writtenOff = false;
    const bool done = modDocumentOpening::runWithCancel(
        QStringLiteral("Opening PDF %1").arg(pdfNum), QStringLiteral("Opening %1 \u2026").arg(QFileInfo(path).fileName()),
        [opened, open](const std::atomic<bool> &stop) {
            const auto handOver = qScopeGuard([] { pdflib::handOverThreadDocuments(); });
            *opened = open(&stop);
        },
        &writtenOff);
    if (!done) {
        modDebug::debug(QStringLiteral("clsRasterizationManager.setPDF%1 - the open of %2 was cancelled")
                            .arg(pdfNum)
                            .arg(QDir::toNativeSeparators(path)));
        if (writtenOff)
            modWrittenOffWork::noteWrittenOff(modWrittenOffWork::Cause::NotEndedAfterStop,
                                              QStringLiteral("the open of PDF %1").arg(pdfNum), {{path, std::nullopt}});
        return std::nullopt;
    }
    std::optional<SlotDocument> taken = std::move(*opened);
    if (taken)
        taken->pdf->ShareImportHere();
    return taken;
}

void clsRasterizationManager::setPDF(Slot slot, const QString &filePath)
{
    if (mRasterParams->pdfBox2Rasterize() == kBoxCustom) {
        // The custom rectangle belongs to the document being replaced.
        mRasterParams->setPdfBox2Rasterize(kBoxMedia);
        notifyListenersParamsChanged();
    }
    if (filePath.isEmpty())
        return;
    if (mOpeningDocument) {
        // Asked from the event loop that runs while a long open goes on (the second file
        // of the command line, a timer): opened once that one has ended, in turn.
        mPendingOpens.push_back({slot, filePath});
        return;
    }
    openIntoSlot(slot, filePath);
    while (!mPendingOpens.empty()) {
        const PendingOpen next = mPendingOpens.front();
        mPendingOpens.erase(mPendingOpens.begin());
        openIntoSlot(next.slot, next.path);
    }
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
        modDocumentRefusal::refuse(filePath, pdfNum);
        return;
    }

    // The slot keeps its document until the new one is open. The version is taken
    // before opening: a change while the file is read is found at the next render.
    const std::optional<FileStamp> stamp = FileStamp::of(filePath);
    clsDynaPDFMBSPtr pdf;
    qint64 pageCount = 0;
    try {
        std::optional<SlotDocument> opened = openSlotDocument(filePath, pdfNum);
        if (!opened)
            return;  // the slot keeps what it had
        pdf = std::move(opened->pdf);
        pageCount = opened->pageCount;
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsRasterizationManager.setPDF%1 - ").arg(pdfNum) + QString::fromUtf8(e.what()));
        modDocumentRefusal::refuse(filePath, pdfNum, clsDynaPDFMBS::refusalReason(e));
        return;
    }
    tellUnreadablePages(*pdf, filePath, pdfNum);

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
}

const std::optional<FileStamp> &clsRasterizationManager::stampFor(const clsDynaPDFMBSPtr &pdf) const
{
    static const std::optional<FileStamp> none;
    if (!pdf)
        return none;
    if (pdf == mPDF1 || pdf == mAutoPDF1)
        return mPDF1Stamp;
    if (pdf == mPDF2 || pdf == mAutoPDF2)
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

void clsRasterizationManager::generateThumbnails(qint64 pdfNum)
{
    if (!mThumbnails || mShuttingDown)
        return;
    const bool first = pdfNum == 1;
    mThumbnails->generateThumbnails(first ? 1 : 2, first ? mPDF1File : mPDF2File,
                                    first ? mPDF1TotalPageCount : mPDF2TotalPageCount, 100);
}

QString clsRasterizationManager::getThumbnailFolder(qint64 pdfNum) const
{
    if ((pdfNum != 1 && pdfNum != 2) || !mThumbnails)
        return QString();
    return mThumbnails->getThumbnailFolder(pdfNum);
}
