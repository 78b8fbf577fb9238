/*
 * Gives a picker a working document of its own, holding one imported page at a given scale and
 * rotation, and renders it. keptOrOpenPage asks the PickerKeptPages store first and falls back on
 * openPage, which reads the file and returns null, with a log line unless the path is empty, when
 * it is gone or unreadable. render then sends the picture to the coordinator's picReady.
 */
#include "windows/pickers/PickerWorkingPages.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"
#include "pdf/FileStamp.h"
#include "pdf/rendering/clsPDFRasterObj_RawBM.h"
#include "windows/pickers/PickerKeptPages.h"

#include <QFileInfo>

namespace {
constexpr qint64 kImportEverything = 0x0FFFFFFE;
constexpr qint64 kMediaBox = 4;
}  // namespace

namespace modPickerWorkingPages {

clsDynaPDFMBSPtr openPage(const QString &who, int n, const QString &file, qint64 page, double scale, qint64 rotation)
{
    const auto log = [&who](const char *where, const QString &message) {
        modDebug::debug(who + QLatin1Char('.') + QLatin1String(where) + QStringLiteral(" - ") + message);
    };
    if (file.isEmpty())
        return nullptr;
    if (!QFileInfo::exists(file)) {
        log("doRasterize", QStringLiteral("the file of PDF %1 is gone: %2").arg(n).arg(file));
        return nullptr;
    }
    auto doc = std::make_shared<clsDynaPDFMBS>(kMediaBox);
    doc->CreateNewPDF();
    doc->Append();
    doc->SetImportFlags(kImportEverything);
    // Covers the opening alone: an exception from a later step, such as the import, passes on to
    // the caller.
    try {
        doc->OpenImportFile(file, 0, QString());
    } catch (const std::exception &e) {
        // The file changed since it was loaded: that side keeps the coordinator's picture.
        log("setPDF", QStringLiteral("PDF %1 (%2) cannot be read: %3")
                          .arg(n)
                          .arg(QFileInfo(file).fileName(), QString::fromUtf8(e.what())));
        return nullptr;
    }
    // Clears the document so that the imported page is its single page. Page 1 is deleted each
    // time because the remaining pages move up.
    while (doc->GetPageCount() > 0)
        doc->DeletePage(1);
    doc->Append();
    // Page numbers start at 1. The order matters: IsInPageReadable is asked about a number already
    // known to be in range.
    if (page < 1 || page > doc->GetInPageCount() || !doc->IsInPageReadable(page)) {
        log("setPage", QStringLiteral("page %1 of PDF %2 cannot be read").arg(page).arg(n));
        return nullptr;
    }
    doc->ImportPageEx(page, scale, scale);
    doc->SetOrientation(rotation);
    return doc;
}

clsDynaPDFMBSPtr keptOrOpenPage(const std::shared_ptr<clsRasterizationManager> &manager, const QString &who, int n,
                                const QString &file, qint64 page, double scale, qint64 rotation)
{
    PickerKeptPages &kept = PickerKeptPages::instance();
    // The version is taken before the file is read: a change meanwhile makes the next
    // opening read it again.
    const std::optional<FileStamp> stamp = FileStamp::of(file);
    // Without a coordinator or a file version there is nothing to check a kept document against,
    // so the old one is dropped and the new one is not stored.
    if (!manager || !stamp) {
        kept.forget(who, n);
        return openPage(who, n, file, page, scale, rotation);
    }
    const clsDynaPDFMBSPtr source = n == 1 ? manager->getPDF1() : manager->getPDF2();
    // who and n choose the slot, and the rest must match: the same page asked for at scale 1.5
    // after 1 makes find drop the old document, and a new one is opened.
    const PickerKeptPages::Key key{who, n, file, *stamp, page, scale, rotation};
    // This is the stored object itself, so what a picker changes in it is still there at the next
    // opening.
    if (clsDynaPDFMBSPtr doc = kept.find(manager.get(), key, source))
        return doc;
    clsDynaPDFMBSPtr doc = openPage(who, n, file, page, scale, rotation);
    if (doc)
        kept.keep(manager.get(), key, source, doc);
    else
        kept.forget(who, n);
    return doc;
}

void render(clsRasterizationManager &manager, const QString &job, qint64 type, const clsDynaPDFMBSPtr &doc,
            qint64 page, const clsPDFRasterParams &params)
{
    clsPDFRasterObj_RawBM raster(job);
    raster.setProps(type, doc, page, params);
    // The sink refers to the manager without owning it, so the manager must live until the result
    // has arrived. Unlike the shown-page render, no pool, file version, round or stop is set here.
    raster.setResultSink([&manager](const clsRasterizationResult &r) { manager.picReady(r); });
    raster.setPageSource(&manager.overlaySource());
    raster.run();
}

}  // namespace modPickerWorkingPages
