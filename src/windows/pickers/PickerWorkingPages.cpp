#include "windows/pickers/PickerWorkingPages.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"
#include "pdf/rendering/clsPDFRasterObj_RawBM.h"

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
    try {
        doc->OpenImportFile(file, 0, QString());
    } catch (const std::exception &e) {
        // The file changed since it was loaded: that side keeps the coordinator's picture.
        log("setPDF", QStringLiteral("PDF %1 (%2) cannot be read: %3")
                          .arg(n)
                          .arg(QFileInfo(file).fileName(), QString::fromUtf8(e.what())));
        return nullptr;
    }
    while (doc->GetPageCount() > 0)
        doc->DeletePage(1);
    doc->Append();
    if (page < 1 || page > doc->GetInPageCount() || !doc->IsInPageReadable(page)) {
        log("setPage", QStringLiteral("page %1 of PDF %2 cannot be read").arg(page).arg(n));
        return nullptr;
    }
    doc->ImportPageEx(page, scale, scale);
    doc->SetOrientation(rotation);
    return doc;
}

void render(clsRasterizationManager &manager, const QString &job, qint64 type, const clsDynaPDFMBSPtr &doc,
            qint64 page, const clsPDFRasterParams &params)
{
    clsPDFRasterObj_RawBM raster(job);
    raster.setProps(type, doc, page, params);
    raster.setResultSink([&manager](const clsRasterizationResult &r) { manager.picReady(r); });
    raster.setPageSource(&manager.overlaySource());
    raster.run();
}

}  // namespace modPickerWorkingPages
