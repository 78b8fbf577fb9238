#pragma once
#include "fixtures/PdfFixtures.h"
#include "foundation/modDebug.h"
#include "pdf/PageBoxOutlines.h"
#include "pdf/clsDynaPDFMBS.h"

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

// Collects log lines while it lives.
class LogCapture : public ifDebugReceiver {
public:
    LogCapture()
    {
        mWasOn = modDebug::gDebuggingON.exchange(true);
        modDebug::subscribe(this);
    }
    ~LogCapture() override
    {
        modDebug::unSubscribe(this);
        modDebug::gDebuggingON = mWasOn;
    }
    void handleMessage(const QString &message) override
    {
        std::lock_guard<std::mutex> l(mLock);
        mLines << message;
    }
    QStringList lines() const
    {
        std::lock_guard<std::mutex> l(mLock);
        return mLines;
    }
    // Lines that begin with the prefix.
    QStringList startingWith(const QString &prefix) const
    {
        QStringList out;
        for (const QString &l : lines())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }

private:
    mutable std::mutex mLock;
    QStringList mLines;
    bool mWasOn = false;
};

// The coordinator as the outlines see it: both documents loaded, page objects from
// the wrappers.
class FakePages : public ifDisplayedPageSource {
public:
    const clsDynaPDFMBS *pdf1 = nullptr;
    const clsDynaPDFMBS *pdf2 = nullptr;
    bool valid = true;
    bool getPDFsValid() const override { return valid; }
    std::shared_ptr<const PdfPageBoxes> getPDF1PageObject() const override { return pdf1 ? pdf1->GetPage(1) : nullptr; }
    std::shared_ptr<const PdfPageBoxes> getPDF2PageObject() const override { return pdf2 ? pdf2->GetPage(1) : nullptr; }
};

inline bool isDark(QRgb c) { return qGray(c) < 128; }

// The bounding box of the dark pixels (null when there are none).
inline QRect darkBounds(const QImage &img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (isDark(img.pixel(x, y)))
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

inline bool allWhite(const QImage &img, const QRect &area)
{
    const QRect a = area.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
    return !a.isEmpty();
}

class RenderFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A 200 x 200 point page with a black 50 point square at (50..100, 50..100).
    QString squareFile(const char *name = "square.pdf", std::optional<int> rotate = std::nullopt)
    {
        PdfFixture::Page p;
        p.media = PdfRect(0, 200, 200, 0);
        p.rotate = rotate;
        p.rects.push_back(PdfFixture::Rect(PdfRect(50, 100, 100, 50)));
        const QString file = path(name);
        PdfFixture::writeFixture(file, {p});
        return file;
    }

    // A 200 x 300 point page with a black 50 point square at (50..100, 50..100).
    QString tallFile(const char *name = "tall.pdf")
    {
        PdfFixture::Page p;
        p.media = PdfRect(0, 300, 200, 0);
        p.rects.push_back(PdfFixture::Rect(PdfRect(50, 100, 100, 50)));
        const QString file = path(name);
        PdfFixture::writeFixture(file, {p});
        return file;
    }

    // The file opened as the comparison does, its page imported as page 1.
    std::shared_ptr<clsDynaPDFMBS> openPage(const QString &file, qint64 page = 1)
    {
        auto doc = std::make_shared<clsDynaPDFMBS>(4);
        doc->CreateNewPDF();
        doc->Append();
        doc->SetImportFlags(0x8FFFFFFE);
        doc->OpenImportFile(file, 0, QString());
        EXPECT_TRUE(doc->ImportPageEx(page, 1.0, 1.0));
        return doc;
    }
};
