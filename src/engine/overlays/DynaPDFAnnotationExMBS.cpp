#include "engine/overlays/DynaPDFAnnotationExMBS.h"

#include "foundation/modV4Alerts.h"

#include <array>
#include <utility>

namespace {

// Link annotations are all page links: the reader does not look at their actions,
// and none of the link codes gets a mark.
constexpr std::array<std::pair<const char *, qint64>, 29> kCodes = {{
    {"Caret", 0},        {"Circle", 1},      {"FreeText", 3},      {"Highlight", 4},  {"Ink", 5},
    {"Line", 6},         {"Link", 7},        {"Polygon", 8},       {"PolyLine", 9},   {"Popup", 10},
    {"Square", 11},      {"Squiggly", 12},   {"Stamp", 13},        {"StrikeOut", 14}, {"Text", 15},
    {"Underline", 16},   {"Widget", 18},     {"3D", 19},           {"Sound", 20},     {"FileAttachment", 21},
    {"Redact", 22},      {"Watermark", 23},  {"Movie", 25},        {"PrinterMark", 26},
    {"Projection", 27},  {"RichMedia", 28},  {"Screen", 29},       {"TrapNet", 30},   {"Unknown", 24},
}};

// 0xRRGGBB as the library layer reads it, packed the other way round.
quint32 packed(uint32_t rgb)
{
    return modV4Globals::packRGB(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// The place of a /Subtype name in kCodes; kCodes.size() for names it lacks.
size_t codeIndex(const std::string &subtype)
{
    for (size_t i = 0; i < kCodes.size(); ++i)
        if (subtype == kCodes[i].first)
            return i;
    return kCodes.size();
}

}  // namespace

qint64 DynaPDFAnnotationExMBS::typeCodeForSubtype(const std::string &subtype)
{
    const size_t i = codeIndex(subtype);
    return i < kCodes.size() ? kCodes[i].second : 24;
}

DynaPDFAnnotationExMBS DynaPDFAnnotationExMBS::fromPdf(const pdflib::Annotation &a, qint64 pdfNum,
                                                       const QString &documentID)
{
    // The names of the table, made once and shared by every record (main thread
    // and workers alike read them; nothing writes them after they are made).
    static const std::array<QString, kCodes.size()> kNames = [] {
        std::array<QString, kCodes.size()> names;
        for (size_t i = 0; i < kCodes.size(); ++i)
            names[i] = QString::fromLatin1(kCodes[i].first);
        return names;
    }();
    DynaPDFAnnotationExMBS r;
    const size_t code = codeIndex(a.subtype);
    r.Type = code < kCodes.size() ? kCodes[code].second : 24;
    r.Handle = a.handle;
    r.BBox = a.rect;
    r.HasBackColor = a.interiorColor.has_value();
    r.HasBorderColor = a.color.has_value();
    if (a.interiorColor)
        r.BackColor = packed(*a.interiorColor);
    if (a.color)
        r.BorderColor = packed(*a.color);
    r.Subtype = code < kCodes.size() ? kNames[code] : QString::fromStdString(a.subtype);
    r.Content = QString::fromStdString(a.contents);
    r.ModDate = QString::fromStdString(a.modDate);
    r.Author = QString::fromStdString(a.author);
    r.Flags = a.flags;
    r.PDFNum = pdfNum;
    r.DocumentID = documentID;
    r.Index = a.place;
    return r;
}

bool isSameAnnotation(const DynaPDFAnnotationExMBS *a, const DynaPDFAnnotationExMBS *b)
{
    if (!a || !b)
        return false;
    if (a->Handle != b->Handle || a->PDFNum != b->PDFNum || a->DocumentID != b->DocumentID)
        return false;
    return a->Handle != 0 || a->Index == b->Index;
}
