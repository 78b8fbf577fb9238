// Arbitrary bytes through the three job-file readers: the settings file, the page-map
// file (checked against two documents of 3 and 5 pages) and the export-settings file.
// With -seeds=<folder> as the only argument it writes writer-made seed files instead.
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

void writeSeed(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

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
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (*argc == 2 && std::strncmp((*argv)[1], "-seeds=", 7) == 0) {
        writeSeeds(QString::fromLocal8Bit((*argv)[1] + 7));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        (void)modJobFiles::readSettings(bytes);
        const modJobFiles::PageMapContents maps = modJobFiles::readPageMaps(bytes, kPages1, kPages2);
        if (maps.fits()) {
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
