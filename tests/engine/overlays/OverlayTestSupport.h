/*
 * Builds overlay test inputs in memory: a fixture page is written to a temporary PDF, imported
 * into a fresh working document and handed to the fake source as one of its two sides. Overlay
 * code under test reads pages and parameters from that source, and its notifications are recorded
 * there for the test to inspect. The helpers at the end unpack drawn shapes and colours for
 * comparison.
 */
#pragma once
// A stand-in coordinator over real working documents made from small fixtures.
#include "engine/overlays/ifOverlaySource.h"
#include "fixtures/PdfFixtures.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/clsDynaPDFMBS.h"
#include "platform/shapes/Shapes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class FakeOverlaySource : public ifOverlaySource {
public:
    std::unique_ptr<clsDynaPDFMBS> pdf1, pdf2;
    clsPDFRasterParams params;

    struct Sent {
        DynaPDFAnnotationExRef annotation;
        qint64 pdfNum;
        bool zoomTo;
        bool selection;
    };
    // Both kinds of notification land here in call order; `selection` tells them apart, and a
    // highlight is stored with `zoomTo` false.
    std::vector<Sent> sent;

    bool getPDFsValid() const override { return pdf1 && pdf2; }
    std::shared_ptr<const PdfPageBoxes> getPDF1PageObject() const override { return pdf1 ? pdf1->GetPage(1) : nullptr; }
    std::shared_ptr<const PdfPageBoxes> getPDF2PageObject() const override { return pdf2 ? pdf2->GetPage(1) : nullptr; }
    clsDynaPDFMBS *getPDF1() const override { return pdf1.get(); }
    clsDynaPDFMBS *getPDF2() const override { return pdf2.get(); }
    const clsPDFRasterParams &getRasterParams() const override { return params; }
    void notifyListeners2HighlightAnnotation(const DynaPDFAnnotationExRef &a, qint64 n) override
    {
        sent.push_back({a, n, false, false});
    }
    void notifyListeners2SelectAnnotation(const DynaPDFAnnotationExRef &a, qint64 n, bool zoomTo) override
    {
        sent.push_back({a, n, zoomTo, true});
    }
};

class OverlayDocTest : public ::testing::Test {
protected:
    // Declared before `source`, so it is destroyed after it: documents held there are gone before
    // the folder is removed.
    QTemporaryDir dir;
    FakeOverlaySource source;
    int files = 0;

    // A working document holding page 1 of a fixture, as the coordinator's page change leaves it.
    std::unique_ptr<clsDynaPDFMBS> load(const PdfFixture::Page &page)
    {
        const QString path = dir.filePath(QStringLiteral("f%1.pdf").arg(++files));
        PdfFixture::writeFixture(path, std::vector<PdfFixture::Page>{page});
        auto doc = std::make_unique<clsDynaPDFMBS>(4);
        doc->CreateNewPDF();
        doc->Append();
        doc->OpenImportFile(path, 0, QString());
        // A failed import is recorded, but the document is still returned.
        EXPECT_TRUE(doc->ImportPageEx(1, 1.0, 1.0));
        return doc;
    }
};

// A member of another type fails the test without ending it, and the caller gets null.
inline std::shared_ptr<RectShape> rectAt(const Group2D &g, qsizetype i)
{
    auto r = std::dynamic_pointer_cast<RectShape>(g.Item(i));
    EXPECT_TRUE(r) << "member " << i << " is no rectangle";
    return r;
}

// Forces the top byte to FF: 0x123456 becomes 0xFF123456, with red 0x12 and blue 0x56.
inline QColor rgbColor(quint32 c) { return QColor::fromRgb(QRgb(0xFF000000u | c)); }
