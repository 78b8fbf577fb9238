#pragma once
// The "Comments" window on a coordinator of its own (see CoordinatorTest), reached
// through the floating windows role as the program reaches it, with a preferences
// store in a scratch folder and an observer that writes down every selection.
#include "../../engine/coordinator/CoordinatorTestSupport.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/tqXMLPrefs.h"
#include "windows/annotations/clsAnnotationRow.h"
#include "windows/annotations/winPDFComments.h"
#include "windows/clsFloatingWindows.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

struct Selection {
    DynaPDFAnnotationExRef annotation;
    qint64 pdfNum;
    bool zoom;
};

struct SelectionObserver : ifPDFRasterizationObserver {
    std::vector<Selection> selections;
    void selectAnnotation(const DynaPDFAnnotationExRef &a, qint64 pdfNum, bool zoom) override
    {
        selections.push_back({a, pdfNum, zoom});
    }
};

inline pdflib::AnnotationSpec annotationSpec(const char *subtype, const std::string &contents,
                                             const std::string &date = {}, const std::string &author = {})
{
    pdflib::AnnotationSpec a;
    a.subtype = subtype;
    a.rect = PdfRect(100, 500, 200, 450);
    a.contents = contents;
    if (!date.empty())
        a.modDate = date;
    a.author = author;
    return a;
}

// One page of text with the given annotations.
inline std::vector<PdfFixture::Page> annotatedPage(const std::vector<pdflib::AnnotationSpec> &annotations)
{
    auto pages = textPages(1);
    pages[0].annotations = annotations;
    return pages;
}

class AnnotationsWindowTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(prefsDir.path(), QString(), QStringLiteral("prefs"));
        modV4Globals::setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1440, 900)});
        windows = std::make_shared<clsFloatingWindows>(coordinator.get());
        mRole.emplace(windows);
        coordinator->subscribe(&selections);
    }
    void TearDown() override
    {
        coordinator->unSubscribe(&selections);
        mRole.reset();
        windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        modV4Globals::setDisplayAreasForTesting(std::nullopt);
        modV4Globals::gThePrefs.reset();
        CoordinatorTest::TearDown();
    }

    winPDFComments *window() const { return windows->annotations().existingWindow(); }

    // PDF 1: a text note with its pop-up and a highlight; PDF 2: a square.
    void loadTheUsualPair()
    {
        auto note = annotationSpec("Text", "Please check", "D:20240131235959Z", "Ann");
        note.popup = PdfRect(300, 700, 500, 600);
        loadPair(write(QStringLiteral("a.pdf"), annotatedPage({note, annotationSpec("Highlight", "Marked")})),
                 write(QStringLiteral("b.pdf"), annotatedPage({annotationSpec("Square", "Boxed", "", "Bo")})));
    }

    // Opens the window as the menu command does.
    winPDFComments &open()
    {
        coordinator->setShowAnnotations(true);
        EXPECT_NE(window(), nullptr);
        return *window();
    }

    // The texts of the first two cells of every row, and their cell tags.
    static std::vector<std::tuple<QString, QString, qint64>> rows(const winPDFComments &w)
    {
        std::vector<std::tuple<QString, QString, qint64>> out;
        for (int i = 0; i < w.ListCount(); ++i) {
            const clsAnnotationRow *r = w.row(i);
            out.emplace_back(r->text(0), r->text(1), r->data(0, Qt::UserRole).toLongLong());
        }
        return out;
    }

    static int windowsOpen()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += dynamic_cast<winPDFComments *>(w) ? 1 : 0;
        return n;
    }

    QTemporaryDir prefsDir;
    std::shared_ptr<clsFloatingWindows> windows;
    SelectionObserver selections;

private:
    std::optional<modRoles::ScopedRole<ifFloatingWindowsRole>> mRole;
};
