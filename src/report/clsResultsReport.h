#pragma once
// The results report: one PDF being written for a file, page pair after page pair,
// written out when its owner closes it.
#include "engine/coordinator/ifAutocheckReport.h"
#include "platform/pdflib/PdfTypes.h"
#include "platform/pdflib/PdfWriter.h"
#include "report/modResultsRendering.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <string>

class clsResultsReport final : public ifAutocheckReport {
public:
    // What the report takes from the program when it is made.
    struct Setup {
        QString author;                // the login name
        QString version;               // the short version text
        double rasterizeFactor = 1;    // pixels per point of the comparison
        std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
        // Larger pictures are scaled down to this many pixels before they go in: the
        // page draws them at the same place and size, and memory stays bounded.
        qint64 maxPicturePixels = 100'000'000;
        // The fonts embedded for the report's text, so names in any script survive and
        // can be copied out; when a file cannot be used the text falls back to
        // Helvetica in Windows-1252 (logged).
        QString textFont = modResultsRendering::reportFontFile(false);
        QString boldTextFont = modResultsRendering::reportFontFile(true);
        // The pictures are deflated on threads of the report's own while the pages
        // go to the file in order; 0: as many threads as the processors usable.
        int deflateThreads = 0;
        // libdeflate's level 2: much faster than the zlib level 6 the report had, for
        // reports a little longer; level 1 gains little more speed and makes streams
        // much longer at high resolutions (benchmarks/README.md, export_all.sh).
        int deflateLevel = 2;
        // The memory the pictures waiting for their streams may hold. A picture too
        // large for half the deflate threads to hold one each within it is deflated in
        // pieces by all of them (benchmarks/README.md, export_all.sh): with 128 MiB a
        // page's at 150 ppi on 15 threads went whole, each beside a packed copy of its
        // samples: a peak 36 MiB higher, two fifths more processor time, streams a
        // tenth shorter.
        qint64 picturesInFlightBytes = qint64(64) << 20;
        // A picture that comes again (PDF 2's of a pair without differences is PDF 1's)
        // is written once and drawn from there each time; false: each written again
        // (tests only, the report as it was written before).
        bool picturesOnce = true;
    };

    // The hidden files of reports being written, where a folder cannot hold unnamed
    // files: ".quorvel-report-<pid>-<hex>.part" (pdflib::PendingFile).
    static constexpr const char *kHiddenStem = "quorvel-report";

    clsResultsReport(const QString &file, Setup setup);
    // The pages go to an unnamed file in the report's folder as they are added, which
    // takes the report's name only when it is whole, so a killed export leaves nothing.
    // A report nobody closed (a failed export) is discarded: the file keeps what it held.
    ~clsResultsReport() override;

    void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &settings, const QImage &pic1,
                                       const QImage &pic2, const QImage &diff, const QString &path1,
                                       const QString &path2, const QString &pageNum1, const QString &pageNum2,
                                       const clsPDFRasterParams &rasterParams,
                                       const clsPDFDifferenceParams &diffParams, double percentBad,
                                       qint64 numBad) override;
    // One page: a band and the words "Page N could not be compared: <reason>" where
    // the pictures go, and the pair's data with those words in place of its figures.
    void addUncomparedPageToPDFContext(const modV4Globals::vhExportSettings &settings, const QString &path1,
                                       const QString &path2, const QString &pageNum1, const QString &pageNum2,
                                       const clsPDFRasterParams &rasterParams,
                                       const clsPDFDifferenceParams &diffParams, const QString &reason) override;
    // One page as for a pair not compared, under a "No difference" band: the words
    // "Page N is the same in both PDFs ... It could not be drawn: <reason>", and the
    // pair's data with no pixel found different.
    void addUndrawnSamePageToPDFContext(const modV4Globals::vhExportSettings &settings, const QString &path1,
                                        const QString &path2, const QString &pageNum1, const QString &pageNum2,
                                        const clsPDFRasterParams &rasterParams,
                                        const clsPDFDifferenceParams &diffParams, const QString &reason) override;
    // Ends the file and puts it in the report's place; a failure (also one met while
    // pages were added) is shown to the user, naming the report, and thrown. A report
    // without pages gets one blank page.
    void CloseFile() override;
    // Ends the report, when it is written, with a page that says the check was
    // cancelled after `checked` of `total` page pairs.
    void noteCancelled(qint64 checked, qint64 total) override;

    // One report page with the chosen items in the layout of settings.
    void addONEresultsPageToPDFContext(const modResultsRendering::ItemFlags &items,
                                       const modV4Globals::vhExportSettings &settings, const QImage &pic1,
                                       const QImage &pic2, const QImage &diff, const QString &path1,
                                       const QString &path2, const QString &pageNum1, const QString &pageNum2,
                                       const clsPDFRasterParams &rasterParams,
                                       const clsPDFDifferenceParams &diffParams, double percentBad, qint64 numBad,
                                       qint64 reportPage);

    QString file() const override { return mFile; }
    int resolution() const { return mResolution; }
    int pageCount() const { return mPages; }
    bool isClosed() const { return mClosed; }

    // The operators of one caption band: the band filled and outlined in the grade's
    // colours, the caption in white 24-point type (fontHandle, a font of writer) 24 right
    // of and 10 above its corner.
    static std::string captionBand(pdflib::Writer &writer, const std::string &fontHandle, const PdfRect &band,
                                   const QString &caption, int grade);

private:
    class Page;
    void placePicture(Page &page, const QImage &picture, PdfRect area, const PdfRect &band, double scale,
                      const QString &caption, int grade, const char *what);
    void placeData(Page &page, const PdfRect &band, const PdfRect &area, const QString &path1, const QString &path2,
                   const QString &pageNum1, const QString &pageNum2, const clsPDFRasterParams &rasterParams,
                   const clsPDFDifferenceParams &diffParams, qint64 numBad, double fraction,
                   const QString &notCompared = {});
    // A page of a pair without pictures: a band of the caption in the grade's colours,
    // the note where the pictures go, and the pair's data (with notCompared in place of
    // its figures, where given).
    void addNotePage(const QString &caption, int grade, const QString &note, const QString &path1,
                     const QString &path2, const QString &pageNum1, const QString &pageNum2,
                     const clsPDFRasterParams &rasterParams, const clsPDFDifferenceParams &diffParams,
                     const QString &notCompared);
    // Formatted text (ReportFormattedText) in black, in the margins of area.
    void placeText(Page &page, const PdfRect &area, const QString &text);
    void write();
    // Keeps the first failure met while pages were added.
    void failed(const std::exception &e) noexcept;
    // The handle of the regular or bold text font, added on first use.
    const std::string &textFont(bool bold);

    QString mFile;
    Setup mSetup;
    pdflib::Writer mWriter;
    int mResolution = 72;
    std::string mTextFonts[2];
    int mPages = 0;
    bool mClosed = false;
    std::optional<std::pair<qint64, qint64>> mCancelled;  // pairs checked, pairs in all
    std::optional<std::string> mFailure;  // the file could not be made, or a page was lost
};
