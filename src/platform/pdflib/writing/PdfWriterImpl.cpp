#include "platform/pdflib/writing/PdfWriterImpl.h"

#include <QString>

#include <cmath>
#include <cstdio>

namespace pdflib::writer {

std::string num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", std::isfinite(v) ? v : 0.0);
    std::string s(buf);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

std::u32string utf32(const std::string &utf8)
{
    const QList<uint> u = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4();
    return std::u32string(u.begin(), u.end());
}

void putRect(fz_context *ctx, pdf_obj *dict, pdf_obj *key, const PdfRect &r)
{
    pdf_obj *arr = pdf_dict_put_array(ctx, dict, key, 4);
    pdf_array_push_real(ctx, arr, r.Left);
    pdf_array_push_real(ctx, arr, r.Bottom);
    pdf_array_push_real(ctx, arr, r.Right);
    pdf_array_push_real(ctx, arr, r.Top);
}

void putColor(fz_context *ctx, pdf_obj *dict, pdf_obj *key, uint32_t rgb)
{
    pdf_obj *arr = pdf_dict_put_array(ctx, dict, key, 3);
    pdf_array_push_real(ctx, arr, ((rgb >> 16) & 0xFF) / 255.0);
    pdf_array_push_real(ctx, arr, ((rgb >> 8) & 0xFF) / 255.0);
    pdf_array_push_real(ctx, arr, (rgb & 0xFF) / 255.0);
}

}  // namespace pdflib::writer
