/*
 * Writes the results report as a PDF that is streamed to disk while its pages come in. Each
 * compared pair becomes the pages that pagePlan asks for, a pair without pictures one note page; a
 * Page gathers the operators and hands them to the writer in end(). The first failure is kept in
 * mFailure: later pages are skipped, and CloseFile tells the failure instead of finishing the
 * file. CloseFile has to be called for a finished report, and adding pages after it throws.
 */
#include "report/clsResultsReport.h"

#include "foundation/FailureText.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "platform/pdflib/PdfError.h"
#include "platform/rawbitmap/UsableCpus.h"
#include "report/ReportFormattedText.h"
#include "platform/pdflib/PdfMainThreadReads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// In points, 72 to the inch: 8.5 by 11 inches. Pages that never call setSize, such as the cancel
// note and the blank page, keep this size.
constexpr double kLetterWidth = 612, kLetterHeight = 792;

std::string num(double v)
{
    return pdflib::Writer::number(v);
}

// PDF takes colour parts from 0 to 1, so 255 becomes 1 and 0 stays 0. The operator "rg" sets the
// fill colour and "RG" the stroke colour.
std::string rgb(int r, int g, int b, const char *op)
{
    return num(r / 255.0) + " " + num(g / 255.0) + " " + num(b / 255.0) + " " + op + "\n";
}

void logLine(const char *method, const QString &message)
{
    modDebug::debug(QStringLiteral("clsResultsReport.") + QLatin1String(method) + QStringLiteral(" - ") + message);
}

}  // namespace

// One report page being written: its size and content, added to the document when it
// ends, so a page is always complete whatever failed while it was drawn.
class clsResultsReport::Page {
public:
    // Nothing calls end() on its own: a Page that goes out of scope without it adds nothing to the
    // report. Code that draws on one therefore has to end it on its failure path too.
    explicit Page(clsResultsReport &report) : mReport(report) {}
    void setSize(double w, double h)
    {
        mWidth = w;
        mHeight = h;
    }
    void add(const std::string &operators) { mContent += operators; }
    const std::string &font(bool bold) { return mReport.textFont(bold); }
    void end()
    {
        pdflib::PageSpec spec;
        spec.mediaBox = PdfRect(0, mHeight, mWidth, 0);
        spec.content = mContent;
        mReport.mWriter.addPage(spec);
        // Counted after addPage, so a page the writer refused with an exception is not included.
        // write() relies on this count to see whether the report has any page.
        ++mReport.mPages;
    }

private:
    clsResultsReport &mReport;
    double mWidth = kLetterWidth, mHeight = kLetterHeight;
    std::string mContent;
};

// mResolution is worked out from mSetup, because the parameter has been moved from by then. This
// needs mSetup to be declared before mResolution in the class, since members are initialised in
// the order of their declaration.
clsResultsReport::clsResultsReport(const QString &file, Setup setup)
    : mFile(file), mSetup(std::move(setup)), mResolution(modResultsRendering::reportResolution(mSetup.rasterizeFactor))
{
    if (file.isEmpty())
        throw std::invalid_argument("no report file");
    pdflib::StreamOptions stream;
    // A thread count of 0 or less means as many threads as there are usable processors.
    stream.threads = mSetup.deflateThreads > 0 ? mSetup.deflateThreads : qv::usableCpuCount();
    stream.level = mSetup.deflateLevel;
    // The floor of 0 comes before the cast, as a negative limit would turn into a huge unsigned
    // one.
    stream.bytesInFlight = size_t(std::max<qint64>(0, mSetup.picturesInFlightBytes));
    stream.hiddenStem = kHiddenStem;
    stream.picturesOnce = mSetup.picturesOnce;
    try {
        mWriter.streamTo(QFile::encodeName(QFileInfo(file).absoluteFilePath()).toStdString(), stream);
    } catch (const std::exception &e) {
        // Told when the report is closed, as every other failure to write it (its
        // threads not started is memory that ran out).
        mFailure = qv::failureText(e).toStdString();
        logLine("clsResultsReport", QString::fromStdString(*mFailure));
    }
    const std::string product = ("Quorvel " + mSetup.version).toStdString();
    mWriter.setInfo("Author", mSetup.author.toStdString());
    mWriter.setInfo("Creator", product);
    mWriter.setInfo("Keywords", "");
    mWriter.setInfo("Producer", product);
    mWriter.setInfo("Subject", "");
    mWriter.setInfo("Title", QFileInfo(file).fileName().toStdString());
}

clsResultsReport::~clsResultsReport()
{
    if (mClosed)
        return;
    // Whatever stopped the report before it was closed, a half report must not take
    // the place of the file the user chose.
    logLine("~clsResultsReport", QStringLiteral("the unfinished report of %1 page(s) for %2 is discarded")
                                     .arg(mPages)
                                     .arg(mFile));
}

void clsResultsReport::noteCancelled(qint64 checked, qint64 total)
{
    // Only remembered here; write() adds the note when the report is closed, so it follows all
    // result pages.
    mCancelled = std::make_pair(checked, total);
}

void clsResultsReport::addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &settings,
                                                     const QImage &pic1, const QImage &pic2, const QImage &diff,
                                                     const QString &path1, const QString &path2,
                                                     const QString &pageNum1, const QString &pageNum2,
                                                     const clsPDFRasterParams &rasterParams,
                                                     const clsPDFDifferenceParams &diffParams, double percentBad,
                                                     qint64 numBad)
{
    if (mClosed)
        throw std::logic_error("the report is already written");
    if (mFailure)
        return;  // nowhere to go; said when the report is closed
    try {
        // Each entry of the plan is one report page and tells which of the four items it shows, in
        // the order PDF1, PDF2, difference and data. The same pictures and figures serve them all.
        const std::vector<modResultsRendering::ItemFlags> plan = modResultsRendering::pagePlan(settings);
        qint64 number = 0;
        for (const modResultsRendering::ItemFlags &items : plan)
            addONEresultsPageToPDFContext(items, settings, pic1, pic2, diff, path1, path2, pageNum1, pageNum2,
                                          rasterParams, diffParams, percentBad, numBad, ++number);
    } catch (const std::exception &e) {
        // Noted before the exception goes on, so a caller that catches it and carries on still
        // cannot close the report as a complete one.
        failed(e);
        throw;
    }
}

void clsResultsReport::failed(const std::exception &e) noexcept
{
    // A report that lost a picture or a page is never written as if whole: the failure
    // stays, and closing the report tells it.
    if (mFailure)
        return;
    try {
        mFailure = qv::failureText(e).toStdString();
    } catch (...) {
        mFailure.emplace();  // no room for the words: memory ran out
    }
}

void clsResultsReport::addUncomparedPageToPDFContext(const modV4Globals::vhExportSettings &settings,
                                                     const QString &path1, const QString &path2,
                                                     const QString &pageNum1, const QString &pageNum2,
                                                     const clsPDFRasterParams &rasterParams,
                                                     const clsPDFDifferenceParams &diffParams, const QString &reason)
{
    (void)settings;  // with no pictures one stacked page holds it all, whatever the layout
    const QString pages = pageNum1 == pageNum2 ? QStringLiteral("Page %1").arg(pageNum1)
                                               : QStringLiteral("Pages %1 and %2").arg(pageNum1, pageNum2);
    // With labels 5 and 5 the note begins "Page 5 could not be compared", with 5 and 6 "Pages 5
    // and 6 could not be compared".
    const QString note = pages + QStringLiteral(" could not be compared: ") + reason;
    // Grade 2 gives the red band. The note is passed twice: as the text in the place of the
    // pictures, and as the last argument, which the comparison data gets.
    addNotePage(QStringLiteral("Not compared"), 2, note, path1, path2, pageNum1, pageNum2, rasterParams, diffParams,
                note);
}

void clsResultsReport::addUndrawnSamePageToPDFContext(const modV4Globals::vhExportSettings &settings,
                                                      const QString &path1, const QString &path2,
                                                      const QString &pageNum1, const QString &pageNum2,
                                                      const clsPDFRasterParams &rasterParams,
                                                      const clsPDFDifferenceParams &diffParams, const QString &reason)
{
    (void)settings;  // as a pair not compared: no pictures
    const bool one = pageNum1 == pageNum2;
    const QString same = one ? QStringLiteral("Page %1 is the same in both PDFs").arg(pageNum1)
                             : QStringLiteral("Pages %1 and %2 are the same").arg(pageNum1, pageNum2);
    const QString undrawn = one ? QStringLiteral("It could not be drawn") : QStringLiteral("They could not be drawn");
    // The closing part depends on the reason: without one the sentence ends in a full stop, with
    // one it goes on after a colon.
    const QString note = same + QStringLiteral(": both are drawn from the same content and resources, so no pixel "
                                               "can differ. ") +
                         undrawn + (reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason);
    // Grade 0 gives the green band. The last argument stays empty, because this pair counts as
    // equal and not as left uncompared.
    addNotePage(QStringLiteral("No difference"), 0, note, path1, path2, pageNum1, pageNum2, rasterParams, diffParams,
                QString());
}

void clsResultsReport::addNotePage(const QString &caption, int grade, const QString &note, const QString &path1,
                                   const QString &path2, const QString &pageNum1, const QString &pageNum2,
                                   const clsPDFRasterParams &rasterParams, const clsPDFDifferenceParams &diffParams,
                                   const QString &notCompared)
{
    if (mClosed)
        throw std::logic_error("the report is already written");
    if (mFailure)
        return;  // nowhere to go; said when the report is closed
    double scale = 0;
    // Layout 1 is the stacked one. The first rectangle is the page; then come a band and an area
    // for the note, and a band and an area for the data.
    const std::vector<PdfRect> rects = modResultsRendering::getRects(kLetterWidth, kLetterHeight, 1, scale);
    try {
        Page page(*this);
        try {
            page.setSize(rects[0].Width(), rects[0].Height());
            page.add(captionBand(mWriter, page.font(false), rects[1], caption, grade));
            // placeText reads backslash commands, and the reason may hold backslashes of its own,
            // as in a file path; the note therefore goes through literalFText first.
            placeText(page, rects[2], modResultsRendering::literalFText(note));
            placeData(page, rects[3], rects[4], path1, path2, pageNum1, pageNum2, rasterParams, diffParams, 0, 0,
                      notCompared);
        } catch (...) {
            // The page goes in with whatever was drawn up to the failure. The exception then
            // reaches the outer handler, which marks the whole report as failed.
            page.end();
            throw;
        }
        page.end();
    } catch (const std::exception &e) {
        failed(e);
        throw;
    }
}

void clsResultsReport::addONEresultsPageToPDFContext(const modResultsRendering::ItemFlags &items,
                                                     const modV4Globals::vhExportSettings &settings,
                                                     const QImage &pic1, const QImage &pic2, const QImage &diff,
                                                     const QString &path1, const QString &path2,
                                                     const QString &pageNum1, const QString &pageNum2,
                                                     const clsPDFRasterParams &rasterParams,
                                                     const clsPDFDifferenceParams &diffParams, double percentBad,
                                                     qint64 numBad, qint64 /*reportPage*/)
{
    using namespace modResultsRendering;
    const QString figures = differenceFigures(numBad, percentBad);
    const int grade = severityGrade(percentBad);
    // Width and height are each the larger of the two pages, so both fit at one common scale: 600
    // x 800 and 700 x 500 give 700 x 800.
    const int widest = std::max(pic1.width(), pic2.width());
    const int tallest = std::max(pic1.height(), pic2.height());
    double scale = 0;
    const std::vector<PdfRect> rects = getRects(widest, tallest, settings.layoutMode, scale);

    Page page(*this);
    try {
        // When getRects has no rectangles for the layout, the page keeps its letter size and goes
        // in blank.
        if (!rects.empty()) {
            page.setSize(rects[0].Width(), rects[0].Height());
            const QString diffCaption = QStringLiteral("Difference - ") + figures;
            const QImage *pictures[3] = {&pic1, &pic2, &diff};
            const QString captions[3] = {QStringLiteral("PDF1"), QStringLiteral("PDF2"), diffCaption};
            // Only the difference is coloured by how much differs; the bands of the two source
            // pages stay black.
            const int grades[3] = {-1, -1, grade};
            const char *names[3] = {"PDF1", "PDF2", "difference"};
            const auto mode = static_cast<uint8_t>(settings.layoutMode);
            size_t slot = 0;  // stacked and side by side fill their two slots in item order
            for (size_t item = 0; item < 4; ++item) {
                if (!items[item])
                    continue;
                // In mode 0 an item's slot is its own number, so an item left out leaves its place
                // free. Modes 1 and 2 fill two slots in turn: PDF1 and the difference alone go to
                // slots 0 and 1. The cap at 1 keeps a further item from reading past the
                // rectangles of these layouts. Any other mode uses slot 0.
                size_t s = 0;
                if (mode == 0)
                    s = item;
                else if (mode == 1 || mode == 2)
                    s = std::min<size_t>(slot++, 1);
                // After the page's own rectangle come pairs of band and area: slot 0 uses entries
                // 1 and 2, slot 1 entries 3 and 4.
                const PdfRect &band = rects[1 + 2 * s];
                const PdfRect &area = rects[2 + 2 * s];
                if (item < 3)
                    placePicture(page, *pictures[item], area, band, scale, captions[item], grades[item], names[item]);
                else
                    placeData(page, band, area, path1, path2, pageNum1, pageNum2, rasterParams, diffParams, numBad,
                              percentBad);
                // This layout shows one item to a page, so the loop ends after the first one
                // drawn.
                if (mode == 3)
                    break;
            }
        }
    } catch (...) {
        page.end();
        throw;
    }
    page.end();
}

void clsResultsReport::placePicture(Page &page, const QImage &picture, PdfRect area, const PdfRect &band,
                                    double scale, const QString &caption, int grade, const char *what)
{
    // The whole slot is kept for clipping before area takes on the picture's own height. At a
    // scale of 0.5 a picture of 800 rows gets 400 points, and what reaches beyond the slot is cut
    // off.
    const PdfRect clip = area;
    area.setHeight(picture.height() * scale);
    // A missing picture is no failure: it is logged, and the slot shows its caption band alone.
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        logLine("addONEresultsPageToPDFContext", QStringLiteral("no %1 picture").arg(QLatin1String(what)));
    } else {
        // Multiplied in 64 bits, since 60000 x 60000 pixels is more than an int can hold.
        const qint64 pixels = qint64(picture.width()) * picture.height();
        std::string name;
        // A limit of 0 or less turns the shrinking off.
        if (pixels > mSetup.maxPicturePixels && mSetup.maxPicturePixels > 0) {
            // The root shares the reduction between both sides: with a limit of 1,000,000 a
            // picture of 2000 x 2000 gets k = 0.5 and goes in at 1000 x 1000. Each side keeps at
            // least one pixel, however narrow the picture is.
            const double k = std::sqrt(double(mSetup.maxPicturePixels) / double(pixels));
            const QSize smaller(std::max(1, int(picture.width() * k)), std::max(1, int(picture.height() * k)));
            logLine("addONEresultsPageToPDFContext",
                    QStringLiteral("the %1 picture of %2 x %3 pixels goes in at %4 x %5")
                        .arg(QLatin1String(what))
                        .arg(picture.width())
                        .arg(picture.height())
                        .arg(smaller.width())
                        .arg(smaller.height()));
            name = mWriter.image(picture.scaled(smaller, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        } else {
            name = mWriter.image(picture);
        }
        // An image in PDF fills a unit square, which the cm matrix stretches over area; a picture
        // with fewer pixels therefore takes the same room on the page. The clip comes first and
        // ends with Q, so it does not touch what is drawn later.
        page.add("q " + num(clip.Left) + " " + num(clip.Bottom) + " " + num(clip.Width()) + " " +
                 num(clip.Height()) + " re W n " + num(area.Width()) + " 0 0 " + num(area.Height()) + " " +
                 num(area.Left) + " " + num(area.Bottom) + " cm /" + name + " Do Q\n");
    }
    // Drawn after the picture, so that the band lies on top wherever the two meet.
    page.add(captionBand(mWriter, page.font(false), band, caption, grade));
}

void clsResultsReport::placeData(Page &page, const PdfRect &band, const PdfRect &area, const QString &path1,
                                 const QString &path2, const QString &pageNum1, const QString &pageNum2,
                                 const clsPDFRasterParams &rasterParams, const clsPDFDifferenceParams &diffParams,
                                 qint64 numBad, double fraction, const QString &notCompared)
{
    page.add(captionBand(mWriter, page.font(false), band, QStringLiteral("Comparison Data"), -1));
    // The clock is asked anew for every page that carries data.
    placeText(page, area,
              modResultsRendering::dataText(area, path1, path2, pageNum1, pageNum2, rasterParams, diffParams, numBad,
                                            fraction, mSetup.clock(), notCompared));
}

void clsResultsReport::placeText(Page &page, const PdfRect &area, const QString &text)
{
    ReportFormattedText::Box box;
    // The text keeps 36 points clear at the left and right: an area from 100 to 400 gives a box
    // from 136 to 364. An area no higher than 72 gives a box without height, for which layout
    // draws nothing.
    box.x = area.Left + 36;
    box.y = area.Top - 108;
    box.width = area.Width() - 72;
    box.height = area.Height() - 72;
    // The black fill also colours the underline bars, which layout draws as filled rectangles. The
    // q and Q pair keeps it from what follows on the page.
    page.add("q 0 0 0 rg\n" +
             ReportFormattedText::layout(mWriter, page.font(true), modResultsRendering::dataFontSize(area), box, text) +
             "Q\n");
}

const std::string &clsResultsReport::textFont(bool bold)
{
    // The handle is kept for each weight, so a font file is loaded once for the report however
    // many pages use it, and the fallback is logged once.
    std::string &handle = mTextFonts[bold ? 1 : 0];
    if (!handle.empty())
        return handle;
    const QString file = bold ? mSetup.boldTextFont : mSetup.textFont;
    if (!file.isEmpty()) {
        try {
            // Covers the reading of this one font file and ends with the try block.
            const pdflib::MainThreadReadAllowed allowed("a font file for the report");
            handle = mWriter.unicodeFont(QFile::encodeName(file).toStdString());
            return handle;
        } catch (const std::exception &e) {
            // The handle is still empty at this point, so a font file that cannot be read leads on
            // to the built-in font below and the report goes on.
            logLine("textFont", QString::fromUtf8(e.what()));
        }
    }
    logLine("textFont", QStringLiteral("no Unicode font for the report's text; characters outside Windows-1252 become '?'"));
    handle = mWriter.font(bold ? "Helvetica-Bold" : "Helvetica");
    return handle;
}

std::string clsResultsReport::captionBand(pdflib::Writer &writer, const std::string &fontHandle, const PdfRect &band,
                                          const QString &caption, int grade)
{
    std::string out = "q\n";
    // Grade -1 is neutral and black, 0 green, 1 purple and 2 red, each for the fill and the
    // outline. Another grade sets no colour, and the band takes the colours in force on the page.
    switch (grade) {
    case -1: out += rgb(0, 0, 0, "rg") + rgb(0, 0, 0, "RG"); break;
    case 0: out += rgb(0, 200, 0, "rg") + rgb(0, 255, 0, "RG"); break;
    case 1: out += rgb(155, 0, 200, "rg") + rgb(155, 0, 200, "RG"); break;
    case 2: out += rgb(200, 0, 0, "rg") + rgb(200, 0, 0, "RG"); break;
    default: break;
    }
    // The path runs from the lower left corner up, across and down; "h" closes it and "B" fills
    // and outlines it in one step.
    out += num(band.Left) + " " + num(band.Bottom) + " m " + num(band.Left) + " " + num(band.Top) + " l " +
           num(band.Right) + " " + num(band.Top) + " l " + num(band.Right) + " " + num(band.Bottom) + " l h B\n";
    // White is set only once the band is painted, because the fill colour serves the caption's
    // letters as well.
    out += rgb(255, 255, 255, "rg");
    out += writer.text(fontHandle, 24, band.Left + 24, band.Bottom + 10, caption.toStdString());
    out += "Q\n";
    return out;
}

void clsResultsReport::CloseFile()
{
    if (mClosed)
        return;
    // Set before writing, so a failed close is final: a second call returns without another
    // attempt or alert. write() can still add its own pages, since Page does not look at this
    // flag.
    mClosed = true;
    try {
        write();
    } catch (const std::exception &e) {
        const QString why = qv::failureText(e);
        logLine("CloseFile", why);
        modV4Globals::doErrorAlert(QStringLiteral("The report could not be written."),
                                   QDir::toNativeSeparators(mFile) + QStringLiteral("\n") + why);
        // When memory ran out, the caller gets the same words as the alert in a runtime_error;
        // other exceptions go on with their own type.
        if (qv::ranOutOfMemory(e))
            throw std::runtime_error(why.toStdString());
        throw;
    }
}

void clsResultsReport::write()
{
    // Thrown before finishStream, so a report that lost a page is never finished. A failure
    // without words is one whose text failed() had no memory to store.
    if (mFailure)
        throw std::runtime_error(mFailure->empty() ? "memory ran out" : *mFailure);
    // After 12 of 40 pairs the note says that the report holds the first 12 of 40. It counts as a
    // page, so a check cancelled before its first pair gets no blank page as well.
    if (mCancelled) {
        Page note(*this);
        const std::string &font = note.font(false);
        note.add("q 0 0 0 rg\n" + mWriter.text(font, 18, 72, 700, "Check cancelled.") +
                 mWriter.text(font, 12, 72, 670,
                                          QStringLiteral("This report holds the first %1 of %2 page pairs only.")
                                              .arg(mCancelled->first)
                                              .arg(mCancelled->second)
                                              .toStdString()) +
                 "Q\n");
        note.end();
    }
    // A report to which nothing was added still gets one empty page, as a PDF without pages is of
    // no use to a viewer.
    if (mPages == 0) {
        Page blank(*this);
        blank.end();
    }
    // Comes last, as the notes above have to be in the stream before it is finished. A failure
    // here reaches the user through CloseFile.
    mWriter.finishStream();
}
