#pragma once
// A source document opened and an empty destination, for the graft map between them.
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/document/PdfGraft.h"

#include <memory>
#include <string>

class GraftPair {
public:
    explicit GraftPair(const std::string &path) : mContext(pdflib::detail::threadContext())
    {
        fz_context *ctx = mContext->ctx;
        pdflib::detail::mu(ctx, [&] { map.src = pdf_open_document(ctx, path.c_str()); });
        pdflib::detail::mu(ctx, [&] { map.dst = pdf_create_document(ctx); });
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
        pdflib::detail::mu(ctx(), [&] {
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
