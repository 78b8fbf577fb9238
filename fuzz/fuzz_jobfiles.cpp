// Arbitrary bytes through the three job-file readers: the settings file, the page-map
// file (checked against two documents of 3 and 5 pages) and the export-settings file.
// With -seeds=<folder> as the only argument it writes writer-made seed files instead.
#include "FuzzSeeds.h"
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "model/clsPageMap.h"
#include "report/formats/ExportSettingsFormat.h"
#include "report/formats/PageMapFile.h"
#include "report/formats/SettingsFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

constexpr qint64 kPages1 = 3, kPages2 = 5;

using fuzzseeds::writeSeed;

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    clsPDFRasterParams r;
    r.setPDF1RefPt1({-10.5, 20.25});
    r.setPDF2RotAngle(90);
    clsPDFDifferenceParams d;
    d.setDiffHilite(QColor(1, 2, 3));
    writeSeed(dir, "settings.qrvls", modJobFiles::settingsDocument(r, d, 2, QLocale::c()).toByteArray());
    writeSeed(dir, "settings-comma.qrvls",
              modJobFiles::settingsDocument(r, d, 4, QLocale(QLocale::German)).toByteArray());

    clsPageMap map1(1, kPages1), map2(2, kPages2);
    auto pages = map1.getVirtualPagesClone();
    pages->push_back((*pages)[0]->splitSpreadAndReturnRightPage());
    map1.setVirtualPages(pages);
    auto hidden = std::make_shared<clsVirtualPageList>(clsVirtualPageList{(*map2.getVirtualPagesClone())[4]});
    map2.setVirtualPagesHidden(hidden);
    writeSeed(dir, "pagemap.qrvlm", modJobFiles::pageMapDocument(map1, map2).toByteArray());
    writeSeed(dir, "pagemap-swapped.qrvlm", modJobFiles::pageMapDocument(map2, map1).toByteArray());

    modV4Globals::vhExportSettings e{true, false, true, false, 3, true, false};
    writeSeed(dir, "export.qrvle", modJobFiles::exportSettingsDocument(e).toByteArray());

    // Hostile files the readers refuse: a page listed three times, maps without a page
    // pair, far more entries than the documents give, values no control sets, and
    // more elements than a settings file holds.
    clsPageMap thrice(1, kPages1);
    auto three = thrice.getVirtualPagesClone();
    three->push_back((*three)[1]->clone());
    three->push_back((*three)[1]->clone());
    thrice.setVirtualPages(three);
    writeSeed(dir, "pagemap-thrice.qrvlm", modJobFiles::pageMapDocument(thrice, map2).toByteArray());
    clsPageMap empty(2, kPages2);
    empty.setVirtualPages(std::make_shared<clsVirtualPageList>());
    empty.setVirtualPagesHidden(map2.getVirtualPagesClone());
    writeSeed(dir, "pagemap-empty.qrvlm", modJobFiles::pageMapDocument(map1, empty).toByteArray());
    clsPageMap many(1, kPages1);
    auto entries = std::make_shared<clsVirtualPageList>();
    for (int i = 0; i < 60; ++i)
        entries->push_back(std::make_shared<clsVirtualPage>(1, i % kPages1 + 1, 0));
    many.setVirtualPages(entries);
    writeSeed(dir, "pagemap-many.qrvlm", modJobFiles::pageMapDocument(many, map2).toByteArray());
    clsPDFRasterParams tiny;
    tiny.setRasterizeFactor(1e-300);
    tiny.setPDF1Scale(1e-300);
    writeSeed(dir, "settings-absurd.qrvls", modJobFiles::settingsDocument(tiny, d, 9, QLocale::c()).toByteArray());
    writeSeed(dir, "settings-many.qrvls",
              "<root><Raster_Settings>" + QByteArray("<uom value=\"0\"/>").repeated(300) + "</Raster_Settings></root>");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzseeds::writeSeedsWhenAsked(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const modJobFiles::SettingsContents settings = modJobFiles::readSettings(bytes);
        if (settings.read != modJobFiles::SettingsContents::Read::Nothing) {
            // What reaches the coordinator is what the controls could have set.
            const clsPDFRasterParams &r = settings.raster;
            if (!(r.rasterizeFactor() >= 0.5 && r.rasterizeFactor() <= 8.34) || !(r.PDF1Scale() >= 0.001) ||
                !(r.PDF2Scale() >= 0.001) || r.PDF1Scale() > 100 || r.PDF2Scale() > 100 ||
                (settings.uom && (*settings.uom < 0 || *settings.uom > 4)))
                __builtin_trap();
        }
        const modJobFiles::PageMapContents maps = modJobFiles::readPageMaps(bytes, kPages1, kPages2);
        if (maps.fits()) {
            // A map that is taken leaves page pairs, and gives no page more than twice.
            if (maps.pdf1Map->getMappedPageCount() < 1 || maps.pdf2Map->getMappedPageCount() < 1 ||
                maps.pdf1Map->getMappedPageCount() > 2 * kPages1 || maps.pdf2Map->getMappedPageCount() > 2 * kPages2)
                __builtin_trap();
            // What the comparison does with a map it was given must hold for every page.
            for (qint64 n = 1; n <= maps.pdf1Map->getMappedPageCount(); ++n) {
                const qint64 page = maps.pdf1Map->getOriginalPageNumber(n);
                if (page < 1 || page > kPages1)
                    __builtin_trap();
            }
            for (qint64 n = 1; n <= maps.pdf2Map->getMappedPageCount(); ++n) {
                const qint64 page = maps.pdf2Map->getOriginalPageNumber(n);
                if (page < 1 || page > kPages2)
                    __builtin_trap();
            }
        }
        const modJobFiles::ExportSettingsContents e = modJobFiles::readExportSettings(bytes);
        if (e.settings.layoutMode < -1 || e.settings.layoutMode > 3)
            __builtin_trap();
    } catch (const std::exception &) {
        // The readers raise nothing; an exception escaping one is a fault worth a crash.
        __builtin_trap();
    }
    return 0;
}
