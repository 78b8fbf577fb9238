// A graft map keeps what it copied for the jobs after (pages of one source share their
// resources), but its log of one job's copies starts each job empty: the pages a large
// job's log took are given back, and a later small job holds only its own.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/document/PdfGraft.h"

using pdflib::detail::mu;

namespace {

// A source document opened and an empty destination, for the graft map between them.
class GraftPair {
public:
    explicit GraftPair(const std::string &path) : mContext(pdflib::detail::threadContext())
    {
        fz_context *ctx = mContext->ctx;
        mu(ctx, [&] { map.src = pdf_open_document(ctx, path.c_str()); });
        mu(ctx, [&] { map.dst = pdf_create_document(ctx); });
    }
    ~GraftPair()
    {
        pdf_drop_document(ctx(), map.dst);
        pdf_drop_document(ctx(), map.src);
    }
    GraftPair(const GraftPair &) = delete;
    GraftPair &operator=(const GraftPair &) = delete;
    fz_context *ctx() const { return mContext->ctx; }

    // One job that copies the source's objects first..last.
    void copy(int first, int last)
    {
        map.prepare(ctx());
        mu(ctx(), [&] {
            for (int num = first; num <= last; ++num) {
                // The reference is only lent to the copy, which takes one of its own.
                pdf_obj *ref = pdf_new_indirect(ctx(), map.src, num, 0);
                pdf_drop_obj(ctx(), pdflib::detail::graftValue(ctx(), map, ref));
                pdf_drop_obj(ctx(), ref);
            }
            pdflib::detail::graftDrain(ctx(), map);
        });
        pdflib::detail::graftCommit(map);
    }

    pdflib::detail::GraftMap map;

private:
    std::shared_ptr<pdflib::detail::Context> mContext;
};

class GraftLog : public FixtureDirTest {};

}  // namespace

TEST_F(GraftLog, AJobsLogHoldsOnlyItsOwnCopiesNotThoseOfTheJobsBefore)
{
    constexpr int kObjects = 5000;  // the log's entries of the first job fill five pages
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(std::to_string(i));
    PdfFixture::writeRaw(path("objects.pdf"), objects);
    GraftPair pair(path("objects.pdf").toStdString());

    pair.copy(4, 3 + kObjects);
    ASSERT_EQ(pair.map.pending.pagesHeld(), 5u);
    const size_t mapPages = pair.map.dstFromSrc.pagesHeld();

    pair.copy(3, 3);  // the page, never copied before
    EXPECT_EQ(pair.map.pending.pagesHeld(), 1u) << "the first job's log is kept";
    EXPECT_EQ(pair.map.dstFromSrc.pagesHeld(), mapPages) << "what was copied stays known";
    pair.copy(4, 3 + kObjects);  // all copied already: nothing logged
    EXPECT_EQ(pair.map.pending.pagesHeld(), 0u);
    EXPECT_EQ(pair.map.pendingCount, 0);
}
