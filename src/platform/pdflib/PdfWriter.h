#pragma once
// Writes new PDF documents: pages with chosen boxes and rotation, content streams,
// base-14 fonts, images, form XObjects, optional-content groups and annotations.
#include "platform/pdflib/PdfTypes.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pdflib {

struct PageSpec {
    PdfRect mediaBox{0, 792, 612, 0};
    std::optional<PdfRect> cropBox, bleedBox, trimBox, artBox;
    std::optional<int> rotate;  // written as given; no /Rotate key when absent
    std::string content;        // the page's content stream
    // MediaBox, CropBox and Rotate go on an intermediate /Pages node of their own,
    // so the page inherits them.
    bool inheritMediaCropRotate = false;
    bool omitMediaBox = false;  // a page without any MediaBox (readers assume Letter)
};

struct AnnotationSpec {
    std::string subtype = "Square";
    PdfRect rect;  // PDF user space
    std::optional<uint32_t> color;          // /C, 0xRRGGBB
    std::optional<uint32_t> interiorColor;  // /IC, 0xRRGGBB
    std::string contents;                   // UTF-8
    int flags = 4;                          // /F (4 = print)
    std::optional<std::string> modDate;     // /M, written as given (any text)
    std::string author;                     // /T, UTF-8; no key when empty
    // A pop-up of its own after it in /Annots (/Popup and /Parent link the two).
    std::optional<PdfRect> popup;
    // Written into /Annots itself rather than as an object of its own (no object
    // number); a direct annotation gets no pop-up.
    bool direct = false;
};

// How a document written to its file as it is made (Writer::streamTo) deflates.
struct StreamOptions {
    int threads = 1;  // threads deflating pictures; below 2, each is deflated as it is added
    int level = 6;    // libdeflate's level for pictures and pages (1 fastest to 12 smallest)
    // The memory the pictures in flight may hold (their pixels until deflated, then their
    // streams until written); one picture is always let through. A picture too large
    // for half the threads to hold one each within it is deflated in pieces by all the
    // threads, by a matcher of our own that has no levels (PdfPictureFlate.h).
    size_t bytesInFlight = size_t(256) << 20;
    // A picture given again (the same pixels, size and form) is the image written for
    // it before, within the document; false writes each one again (tests only: the
    // document as it was written before pictures were told apart).
    bool picturesOnce = true;
    // The file is written unseen and takes its name when whole (PendingFile): where the
    // folder cannot hold an unnamed file, as the hidden ".<hiddenStem>-<pid>-<hex>.part".
    std::string hiddenStem = "quorvel-stream";
};

struct SaveOptions {
    std::string userPassword;   // non-empty: encrypt (AES-256)
    std::string ownerPassword;
    bool compress = true;
};

class Writer {
public:
    Writer();
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Resource names to use in content streams; all pages and forms share one
    // resource dictionary. The same font twice gives the same name.
    std::string font(const std::string &base14Name);  // "Helvetica", "Times-Roman", ...
    // A font for text in any script: the TrueType or OpenType file is embedded whole as
    // a CID font (Identity-H, with a ToUnicode map, so the text can be copied out of the
    // PDF); characters it lacks come from MuPDF's built-in fonts for their script. The
    // same file twice gives the same handle. Throws PdfError for a file it cannot use.
    std::string unicodeFont(const std::string &fontFile);
    // A text line as content in a font handle from font() or unicodeFont():
    // "BT ... Tf x y Td ... Tj ET"; base-14 fonts take Windows-1252 bytes ('?' for the rest).
    std::string text(const std::string &fontHandle, double size, double x, double y, const std::string &utf8);
    // The advance width of each character of a UTF-8 text in a font handle, in points.
    std::vector<double> advances(const std::string &fontHandle, double size, const std::string &utf8);
    std::string layer(const std::string &name, bool visible = true);  // for "/OC /name BDC"
    // for "/name Do"; in a document going to a file, the name of a picture it had
    // before (the same pixels, size and form) names the image written for that one
    std::string image(const QImage &picture);
    std::string form(const PdfRect &bbox, const std::string &content, const PdfMatrix &matrix = {},
                     const std::string &layerName = {});               // layerName: from layer()

    int addPage(const PageSpec &page);  // returns the 0-based page index
    void addAnnotation(int page, const AnnotationSpec &annotation);
    void setInfo(const std::string &key, const std::string &value);  // "Title", "Author", ...

    // Writes the document; call it last.
    void save(const std::string &path, const SaveOptions &options = {});

    // Before any page: from now on every page and picture goes to a file as it is
    // added (a picture once deflated, on the option's threads, in the order added), so
    // memory no longer grows with the pages. The file takes the name `path`, replacing
    // what had it, only when finishStream() ends it; till then nothing of it shows
    // under that name, and a writer destroyed first (or a process killed) leaves no
    // file (PendingFile). Pages cannot take annotations or inherit their boxes, and
    // save() is refused. Throws PdfError when the file cannot be made; any later
    // failure to write is thrown where it is met. Messages name `path`.
    void streamTo(const std::string &path, const StreamOptions &options = {});
    // Writes what is left, closes the file and gives it its name.
    void finishStream();

    // A text line as content: "BT /font size Tf x y Td (text) Tj ET", the UTF-8 text
    // turned into the font's Windows-1252 bytes (unmappable characters become '?').
    static std::string textLine(const std::string &fontName, double size, double x, double y,
                                const std::string &utf8);
    // The advance width of a UTF-8 text in a base-14 font at a size, in points.
    double textWidth(const std::string &base14Name, double size, const std::string &utf8);
    // The advance width of each character of a UTF-8 text, in points, as textWidth adds them up.
    std::vector<double> textAdvances(const std::string &base14Name, double size, const std::string &utf8);
    // A text as a PDF string literal "(...)" in the font's Windows-1252 bytes.
    static std::string winAnsiLiteral(const std::string &utf8);
    // A number as content streams want it: at most four decimals, never "nan" or "-0".
    static std::string number(double value);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace pdflib
