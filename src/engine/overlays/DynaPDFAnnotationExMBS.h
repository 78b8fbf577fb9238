#pragma once
// One annotation of a document's current page, as the overlays, the relays and the
// annotations window see it: the library's type code, its identifier, its /Rect, its
// two colours, its text, date and author, plus which document and which place in the
// page's list it came from, so that an annotation is recognised across calls
// (isSameAnnotation).
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfTypes.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <string>

struct DynaPDFAnnotationExMBS {
    // Type codes: 0 caret, 1 circle, 2 file link, 3 free text, 4 highlight, 5 ink,
    // 6 line, 7 page link, 8 polygon, 9 polyline, 10 pop-up, 11 square, 12 squiggly,
    // 13 stamp, 14 strike-out, 15 text note, 16 underline, 17 web link, 18 widget,
    // 19 3D, 20 sound, 21 file attachment, 22 redaction, 23 watermark, 24 unknown,
    // 25 movie, 26 printer mark, 27 projection, 28 rich media, 29 screen, 30 trap net.
    qint64 Type = 24;
    qint64 Handle = 0;          // the object number; 0 for an annotation held directly
    PdfRect BBox;               // /Rect as written, page coordinates, y upwards
    // Colours packed as the colour helpers read them (red in the low byte); an absent
    // colour is white, which the display turns into grey.
    quint32 BackColor = kNoColor;    // /IC
    quint32 BorderColor = kNoColor;  // /C
    bool HasBackColor = false;
    bool HasBorderColor = false;
    QString Subtype;
    QString Content;
    QString ModDate;         // /M as written, a PDF date text when well made
    QString Author;          // /T
    qint64 Flags = 0;

    qint64 PDFNum = 0;       // 1 or 2: the document it was read from
    QString DocumentID;      // that document's identifier
    qint64 Index = -1;       // its place in the page's /Annots, from 0

    static constexpr quint32 kNoColor = 0xFFFFFF;

    // The library's type code of a /Subtype name; 24 (unknown) for names it lacks.
    static qint64 typeCodeForSubtype(const std::string &subtype);
    // The record of an annotation read from document pdfNum.
    static DynaPDFAnnotationExMBS fromPdf(const pdflib::Annotation &a, qint64 pdfNum, const QString &documentID);
};

using DynaPDFAnnotationExRef = std::shared_ptr<const DynaPDFAnnotationExMBS>;

// The same annotation of the same document: object numbers of two working documents
// often coincide, so the handle alone does not tell. Annotations held directly (no
// object number) are told apart by their place in the page's list.
bool isSameAnnotation(const DynaPDFAnnotationExMBS *a, const DynaPDFAnnotationExMBS *b);
