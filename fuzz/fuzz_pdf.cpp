// Arbitrary bytes through everything the program does with a PDF it is handed:
// open, import into a working document, parse the content, extract the text,
// read the annotations and the layers, render a small region, digest the pages' inputs.
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfPageInputs.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

struct CountingHandler : pdflib::ContentHandler {
    int events = 0;
    std::set<int> layers;
    void rectangle(double, double, double, double) override { ++events; }
    void beginLayer(int64_t handle) override
    {
        ++events;
        if (handle >= 0 && handle <= INT32_MAX)
            layers.insert(int(handle));
    }
    void endLayer() override { ++events; }
};

std::string scratchFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/quorvel-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = scratchFile();
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    try {
        const pdflib::Document source = pdflib::Document::open(path);
        pdflib::Document work = pdflib::Document::create();
        // The source's own content too: pictures, inline pictures and shadings, forms.
        CountingHandler own;
        if (source.pageReadable(0)) {
            source.parseContent(0, own);
            // The quick read of the page's layers answers as the parser does, or not at all.
            // (The parser runs again after it: a first read may have repaired the file.)
            bool quick = false;
            const std::vector<int> used = source.layersUsed(0, &quick);
            CountingHandler again;
            source.parseContent(0, again);
            if (quick && used != std::vector<int>(again.layers.begin(), again.layers.end()))
                __builtin_trap();
        }
        // What the all-pages check reads to know a pair unchanged: every page's inputs,
        // twice, the second time from what the first kept; the same answer both times,
        // or none the second time (a read in between may have rebuilt a damaged file).
        {
            pdflib::PageInputDigests digests(source, {true, false});
            const int read = std::min(source.pageCount(), 4);
            std::vector<std::optional<pdflib::PageInputDigest>> first;
            for (int i = 0; i < read; ++i)
                first.push_back(digests.page(i));
            for (int i = 0; i < read; ++i)
                if (const auto again = digests.page(i); first[size_t(i)] && again && again != first[size_t(i)])
                    __builtin_trap();
        }
        const int pages = std::min(source.pageCount(), 4);
        for (int i = 0; i < pages; ++i) {
            if (!source.pageReadable(i))
                continue;
            // The import copies the page's annotations (what the overlays read) too.
            work.importPage(source, i);
            const int w = work.pageCount() - 1;
            const PdfPageBoxes boxes = work.pageBoxes(w);
            CountingHandler handler;
            work.parseContent(w, handler);
            (void)work.textRecords(w);
            (void)work.annotations(w);
            const PdfRect media = boxes.BBox(kBoxMedia).value_or(PdfRect(0, 792, 612, 0));
            pdflib::RenderRequest request;
            request.clip = media;
            request.rotation = boxes.Orientation();
            // Keep renders small: the point is the interpreter, not the rasterizer.
            const double side = std::max(std::abs(media.Width()), std::abs(media.Height()));
            request.scale = side > 0 ? std::min(1.0, 64.0 / side) : 1.0;
            request.annotations = true;
            (void)work.renderRegion(w, request);
        }
        for (int l = 0; l < std::min(work.layerCount(), 8); ++l) {
            (void)work.layerName(l);
            work.setLayerVisible(l, !work.layerVisible(l));
            (void)work.layerHasContent(l);
        }
    } catch (const std::exception &) {
        // Refusing a file is a fine outcome; crashing, hanging or leaking is not.
    }
    return 0;
}
