/*
 * Gives the PDF tests a temporary directory, removed with the fixture, and a ready document
 * holding one imported page.
 */
#pragma once
#include "fixtures/PdfFixtures.h"
#include "pdf/clsDynaPDFMBS.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds this overload by name and prints readable text when a comparison fails.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

class PdfWrapperTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Opens a file the way the comparison does and imports one page as page 1.
    std::unique_ptr<clsDynaPDFMBS> openPage(const QString &file, qint64 page = 1, qint64 box = 4)
    {
        auto doc = std::make_unique<clsDynaPDFMBS>(box);
        doc->CreateNewPDF();
        doc->Append();
        doc->SetImportFlags(0x8FFFFFFE);
        doc->OpenImportFile(file, 0, QString());
        // A failed import is reported but the document is still returned, so the calling test goes
        // on.
        EXPECT_TRUE(doc->ImportPageEx(page, 1.0, 1.0));
        return doc;
    }
};
