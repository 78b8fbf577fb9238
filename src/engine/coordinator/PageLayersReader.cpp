/*
 * Finds which layers the content of each page in a pair uses. A question goes from ask through
 * mReading to the reading thread, where read runs for page 1 and then page 2. A failure is kept as
 * text in that page's own result, so one unreadable page leaves the other's layers intact.
 */
#include "engine/coordinator/PageLayersReader.h"

#include "foundation/modDebug.h"
#include "pdf/rendering/RenderDocumentCache.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

PageLayersReader::Layers failed(const QString &reason)
{
    return PageLayersReader::Layers{{}, QStringLiteral("The layers of this page could not be read: ") + reason};
}

// A page not given yields no layers and no failure, unlike one that could not be read.
PageLayersReader::Layers readIfAsked(const std::optional<PageLayersReader::Page> &page)
{
    return page ? PageLayersReader::read(*page) : PageLayersReader::Layers{};
}

}  // namespace

PageLayersReader::PageLayersReader(QObject *target, Answer answer)
    : mReading(target,
               {"PageLayersReader", "qv-pagelayers",
                [](const Question &q) { return Pair{readIfAsked(q.page1), readIfAsked(q.page2)}; },
                [](const QString &reason) { return Pair{failed(reason), failed(reason)}; }},
               [answer = std::move(answer)](qint64 asked, const Pair &p) { answer(asked, p.layers1, p.layers2); })
{
}

void PageLayersReader::ask(qint64 asked, std::optional<Page> page1, std::optional<Page> page2)
{
    mReading.ask(asked, Question{std::move(page1), std::move(page2)});
}

PageLayersReader::Layers PageLayersReader::read(const Page &p)
{
    try {
        RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
        pdflib::Document &doc = cache.document(p.path, p.layers, p.stamp);
        // Pages count from 1 here but from 0 in the calls below, so page 1 is read as index 0.
        if (p.page < 1 || p.page > doc.pageCount())
            throw std::out_of_range("the file has no page " + std::to_string(p.page));
        const int count = doc.layerCount();
        const std::vector<int> used = doc.layersUsed(int(p.page - 1));
        Layers layers;
        // Walked backwards for the highest handle first, which relies on layersUsed giving rising
        // handles. With count 3 and used 0, 2, 5, handle 5 is dropped and the list is 2, 0.
        for (auto h = used.rbegin(); h != used.rend(); ++h)
            if (*h < count)
                layers.used.push_back(Layer{*h, QString::fromStdString(doc.layerName(*h))});
        return layers;
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("PageLayersReader.read - ") + QString::fromUtf8(e.what()));
        return failed(QString::fromUtf8(e.what()));
    }
}
