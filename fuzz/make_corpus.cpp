// Writes the seed corpus for fuzz_pdf: a handful of small PDFs that exercise boxes,
// rotation, text, rectangles, forms, layers, pictures, annotations and damage.
#include "fixtures/DamagedPdfFixtures.h"
#include "fixtures/PdfFixtures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_corpus <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());

    PdfFixture::Page plain;
    plain.texts.push_back({"Helvetica", 12, 72, 720, "Hello fuzz"});
    plain.rects.push_back({PdfRect(100, 300, 200, 200), 0xff0000});

    PdfFixture::Page boxed;
    boxed.media = PdfRect(36, 842, 631, 20);
    boxed.crop = PdfRect(46, 832, 621, 30);
    boxed.trim = PdfRect(56, 822, 611, 40);
    boxed.bleed = PdfRect(50, 828, 617, 34);
    boxed.rotate = 90;
    boxed.texts.push_back({"Times-Roman", 18, 100, 600, "Rotated page"});

    PdfFixture::Page formed;
    PdfFixture::Form form;
    form.rects.push_back({PdfRect(10, 60, 60, 10), 0x0000ff, "Second"});
    form.texts.push_back({"Courier", 10, 20, 30, "in a form"});
    form.layer = "First";
    formed.forms.push_back(form);
    formed.texts.push_back({"Helvetica", 9, 72, 100, "layered", "Second"});

    PdfFixture::Pdf layered;
    layered.layers = {{"First", true}, {"Second", false}};
    layered.pages = {formed, plain};

    try {
        PdfFixture::writeFixture(dir.filePath("plain.pdf"), {plain});
        PdfFixture::writeFixture(dir.filePath("boxed.pdf"), {boxed, plain});
        PdfFixture::writeFixture(dir.filePath("layered.pdf"), layered);
        PdfFixture::writeEmpty(dir.filePath("empty.pdf"));
        PdfFixture::writeDamaged(dir.filePath("damaged.pdf"));
        // What real files bring: references past the table, annotations that lead to
        // every page, pictures, inline pictures and shadings in layers, a looping page
        // tree, odd media boxes, accents set as TeX sets them.
        PdfFixture::writeDanglingReferences(dir.filePath("dangling.pdf"));
        PdfFixture::writeLinkChains(dir.filePath("links.pdf"), 3);
        PdfFixture::writeLayersOfEveryKind(dir.filePath("layers.pdf"), true);
        PdfFixture::writeLoopingPageTree(dir.filePath("loop.pdf"));
        PdfFixture::writeTexAccents(dir.filePath("accents.pdf"));
        PdfFixture::writeRaw(dir.filePath("boxes.pdf"),
                             PdfFixture::rawPages(3, [](int k) {
                                 return k == 0 ? "/MediaBox [612 792 0 0]" : k == 1 ? "/MediaBox [0 0 0 0]" : "";
                             }));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fuzz_corpus: %s\n", e.what());
        return 1;
    }
    return 0;
}
