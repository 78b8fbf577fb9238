/*
 * Extracts the text of two pages so that they can be compared. The crop choice travels inside the
 * question with both pages, so one answer never mixes two settings. On the reading thread read
 * takes page 1 and then page 2 from that thread's cached documents, and turns an exception into a
 * failure of that page alone.
 */
#include "engine/coordinator/PageTextReader.h"

#include "foundation/modDebug.h"
#include "pdf/TextExtraction.h"
#include "pdf/rendering/RenderDocumentCache.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace {

PageTextReader::Text failed(const QString &reason)
{
    // The null text marks the failure, which keeps it apart from a page that was read but holds no
    // words.
    return PageTextReader::Text{nullptr, QStringLiteral("The text of this page could not be read: ") + reason};
}

}  // namespace

PageTextReader::PageTextReader(QObject *target, Answer answer)
    : mReading(target,
               {"PageTextReader", "qv-pagetext",
                [](const Question &q) { return Texts{read(q.page1, q.limitToCrop), read(q.page2, q.limitToCrop)}; },
                [](const QString &reason) { return Texts{failed(reason), failed(reason)}; }},
               [answer = std::move(answer)](qint64 asked, const Texts &t) { answer(asked, t.text1, t.text2); })
{
}

void PageTextReader::ask(qint64 asked, Page page1, Page page2, bool limitToCrop)
{
    mReading.ask(asked, Question{std::move(page1), std::move(page2), limitToCrop});
}

PageTextReader::Text PageTextReader::read(const Page &p, bool limitToCrop)
{
    try {
        RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
        pdflib::Document &doc = cache.document(p.path, p.layers, p.stamp);
        // Page 7 of a file with 5 pages ends as "The text of this page could not be read: the file
        // has no page 7".
        if (p.page < 1 || p.page > doc.pageCount())
            throw std::out_of_range("the file has no page " + std::to_string(p.page));
        const int index = int(p.page - 1);
        // Without limitToCrop the extraction is given no box, and the page's boxes are not even
        // read.
        const std::optional<PdfRect> crop = limitToCrop ? doc.pageBoxes(index).BBox(kBoxCrop) : std::nullopt;
        TextExtraction extraction(doc.textRecords(index), crop);
        extraction.ParsePage();
        return Text{extraction.getPageText(), QString()};
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("PageTextReader.read - ") + QString::fromUtf8(e.what()));
        return failed(QString::fromUtf8(e.what()));
    }
}
